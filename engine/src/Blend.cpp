// blendLaplacian and its pass-per-step reference: weight mask, pyramids of both images and the
// mask, level-wise mix, collapse.
#include "veldrin/Blend.h"

#include "FastBlend.h"
#include "UsableCpus.h"
#include "veldrin/ParallelFor.h"
#include "veldrin/Pyramid.h"
#include "veldrin/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace veldrin {

namespace {

// Mixes one pyramid level; the weight of `first` is the red channel of the mask level.
ImageBuffer blendLevel(const ImageBuffer& first, const ImageBuffer& second,
                       const ImageBuffer& weight) {
    ImageBuffer out;
    // `second` and `weight` are read at the same index i, so each must hold at least first's pixel
    // count; the reference road passes matching levels of pyramids built from images of one size.
    out.allocate(first.width, first.height);
    const int32_t count = static_cast<int32_t>(out.pixels.size());
    parallel_for(0, count, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i) {
            const float m = weight.pixels[i].r;
            // Every channel, alpha included, gets the same weight: with m = 0.25, a.r = 1 and b.r
            // = 0, out.r is 0.25 * 1 + 0.75 * 0 = 0.25.
            const float rest = 1.0f - m;
            const FloatPixel& a = first.pixels[i];
            const FloatPixel& b = second.pixels[i];
            out.pixels[i] = {m * a.r + rest * b.r, m * a.g + rest * b.g, m * a.b + rest * b.b,
                             m * a.a + rest * b.a};
        }
    });
    return out;
}

float cleanChannel(float value, bool clampToUnit) {
    // Non-finite values are zeroed before the clamp, so NaN and both infinities give 0 even when
    // clampToUnit is set.
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    if (!clampToUnit) {
        return value;
    }
    // Upper bound first, then lower: 1.5 gives 1 and -0.2 gives 0, while an unclamped -0.2 passes
    // through unchanged.
    const float upper = value < 1.0f ? value : 1.0f;
    return upper > 0.0f ? upper : 0.0f;
}

// Non-finite values become 0; integer host depths also get every channel clamped to [0, 1].
void cleanForOutput(ImageBuffer& image, bool is32f) {
    const bool clampToUnit = !is32f;
    const int32_t count = static_cast<int32_t>(image.pixels.size());
    parallel_for(0, count, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            FloatPixel& p = image.pixels[i];
            p = {cleanChannel(p.r, clampToUnit), cleanChannel(p.g, clampToUnit),
                 cleanChannel(p.b, clampToUnit), cleanChannel(p.a, clampToUnit)};
        }
    });
}

} // namespace

int32_t blendLevelCount(int32_t width, int32_t height, int32_t requested) {
    // A zero or negative side is raised to 1, whose log2 is 0, so the result falls back to 1. For
    // 1920 x 1080, log2(1080) is about 10.08, which floors to 10; a request of 5 then stays 5.
    const float shorter = std::max(static_cast<float>(std::min(width, height)), 1.0f);
    const int32_t byImage = static_cast<int32_t>(std::floor(std::log2(shorter)));
    return std::max(1, std::min(requested, byImage));
}

Mask blendWeightMask(const ImageBuffer& first, const ImageBuffer& second, const LTParams& params) {
    const float t = params.transitionAmount;
    const bool hasBrightness =
        params.maskSource == MaskMode::Target || params.maskSource == MaskMode::Source;
    const bool hasGradient = params.direction != GradientDirection::None;
    if (!hasBrightness && !hasGradient) {
        // With neither mask, the weight is uniform: t = 0.3 gives 0.7 everywhere, and a NaN t
        // gives 0 because clampUnit reads NaN as 1.
        return Mask(first.pixels.size(), 1.0f - clampUnit(t));
    }

    Mask brightness;
    if (hasBrightness) {
        // MaskMode::Target reads the brightness of `second` and Source that of `first`; both
        // images have first's size here, so the result lines up with the gradient.
        brightness = computeLuma(params.maskSource == MaskMode::Target ? second : first);
        remapMask(brightness, t, params.smoothness);
    }
    Mask gradient;
    if (hasGradient) {
        gradient = generateGradientMask(first.width, first.height, params.direction);
        // Both masks are cut with the same transition amount and smoothness before they are
        // combined.
        remapMask(gradient, t, params.smoothness);
    }
    if (!hasBrightness) {
        return gradient;
    }
    if (!hasGradient) {
        return brightness;
    }
    const int32_t count = static_cast<int32_t>(brightness.size());
    parallel_for(0, count, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i) {
            // Both factors lie in [0, 1] after remapMask, so the product does too: 0.5 and 0.5
            // give 0.25.
            brightness[i] = brightness[i] * gradient[i];
        }
    });
    return brightness;
}

namespace {

// The steps every road shares: the early returns, whose exact copies copy(image) makes, and
// fitting the second image to the first. Calls blend(first, second on the canvas) when there is
// something to blend.
template <typename Copy, typename Blend>
ImageBuffer blendOrReturnEarly(const ImageBuffer& first, const ImageBuffer& second,
                               const LTParams& params, Copy copy, Blend blend) {
    const float t = params.transitionAmount;
    // A NaN transition amount fails this test and also the t >= 1 test below, so it reaches the
    // blend.
    if (t <= 0.0f || first.pixels.empty()) {
        return copy(first);
    }
    // Callers bring both images onto one canvas; anything else is fitted rather than over-read.
    const int32_t w = first.width;
    const int32_t h = first.height;
    const ImageBuffer* secondOnCanvas = &second;
    ImageBuffer fitted;
    // Only a size mismatch costs a resample; for example, 3840 x 2160 onto 1920 x 1080 is a single
    // exact halving in resampleTo.
    if (second.width != w || second.height != h) {
        fitted = resampleTo(second, w, h);
        secondOnCanvas = &fitted;
    }
    const ImageBuffer& other = *secondOnCanvas;

    // Here the uniform weight 1 - clampUnit(t) would be 0 everywhere, so the result is the fitted
    // second image; the copy is taken after fitting and therefore has first's size.
    if (t >= 1.0f && params.maskSource == MaskMode::Full &&
        params.direction == GradientDirection::None) {
        return copy(other);
    }
    return blend(first, other);
}

} // namespace

ImageBuffer blendLaplacianReference(const ImageBuffer& first, const ImageBuffer& second,
                                    const LTParams& params, bool is32f) {
    const auto copy = [](const ImageBuffer& image) { return image; };
    return blendOrReturnEarly(
        first, second, params, copy, [&](const ImageBuffer& a, const ImageBuffer& other) {
            const int32_t w = a.width;
            const int32_t h = a.height;
            const int32_t levels = blendLevelCount(w, h, params.pyramidLevels);
            Pyramid blended;
            {
                const ImageBuffer maskImage = maskToImage(blendWeightMask(a, other, params), w, h);
                Pyramid lapFirst = buildLaplacianPyramid(a, levels);
                Pyramid lapOther = buildLaplacianPyramid(other, levels);
                const Pyramid weights = buildGaussianPyramid(maskImage, levels);
                blended.reserve(lapFirst.size());
                // All three pyramids have levels + 1 entries of the same sizes, because `a`,
                // `other` and maskImage share one size.
                for (size_t k = 0; k < lapFirst.size(); ++k) {
                    blended.push_back(blendLevel(lapFirst[k], lapOther[k], weights[k]));
                    // Each input level is done with once mixed; freeing it now lowers the peak.
                    lapFirst[k] = ImageBuffer{};
                    lapOther[k] = ImageBuffer{};
                }
            }
            ImageBuffer result = collapseLaplacianPyramid(blended);
            // The clean-up runs only on blended results; the early returns above stay exact
            // copies.
            cleanForOutput(result, is32f);
            return result;
        });
}

ImageBuffer blendLaplacianUsing(const ImageBuffer& first, const ImageBuffer& second,
                                const LTParams& params, bool is32f, unsigned threadCount,
                                InstructionSet instructionSet) {
    // The early returns copy through copyImage with the caller's thread count, so the fast road's
    // copies use the same threads as its blend.
    const auto copy = [&](const ImageBuffer& image) { return copyImage(image, threadCount); };
    return blendOrReturnEarly(
        first, second, params, copy, [&](const ImageBuffer& a, const ImageBuffer& other) {
            return blendLaplacianFused(a, other, params, is32f, threadCount, instructionSet);
        });
}

ImageBuffer blendLaplacian(const ImageBuffer& first, const ImageBuffer& second,
                           const LTParams& params, bool is32f, unsigned threadCount) {
    // The instruction set comes from widestInstructionSet; blendLaplacianUsing takes it as an
    // argument, so a caller can choose another.
    return blendLaplacianUsing(first, second, params, is32f, threadCount, widestInstructionSet());
}

ImageBuffer blendLaplacian(const ImageBuffer& first, const ImageBuffer& second,
                           const LTParams& params, bool is32f) {
    // usableCpuCount supplies one thread per CPU the process may run on, as Blend.h documents.
    return blendLaplacian(first, second, params, is32f, usableCpuCount());
}

} // namespace veldrin

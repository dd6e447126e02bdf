// Small image builders shared by the engine tests.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace veldrin::test {

inline ImageBuffer makeImage(int32_t width, int32_t height) {
    ImageBuffer image;
    image.allocate(width, height);
    return image;
}

// Every channel distinct and reproducible: useful to see which input pixel a result came from.
inline ImageBuffer makeRamp(int32_t width, int32_t height) {
    ImageBuffer image = makeImage(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Each pixel holds its row-major index v as {v, v/2, -v, 1 + v}. For example, (2, 1)
            // in a 5-wide image has v = 7 and gives {7, 3.5, -7, 8}.
            const float v = static_cast<float>(y * width + x);
            image.pixels[static_cast<size_t>(y) * width + x] = {v, v * 0.5f, -v, 1.0f + v};
        }
    }
    return image;
}

inline ImageBuffer makeRandom(int32_t width, int32_t height, uint32_t seed, float low = -0.25f,
                              float high = 1.25f) {
    // A fixed seed produces the same image each time within one build, so expected and actual
    // results can be computed from equal inputs.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(low, high);
    ImageBuffer image = makeImage(width, height);
    for (FloatPixel& p : image.pixels) {
        // Braced initializers are evaluated left to right, so the draws fill r, g, b, a in that
        // order.
        p = {dist(rng), dist(rng), dist(rng), dist(rng)};
    }
    return image;
}

inline bool sameBits(float a, float b) {
    // Comparing representations is stricter than ==: +0 and -0 differ, and a NaN matches only an
    // identical NaN.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameBits(const FloatPixel& a, const FloatPixel& b) {
    return sameBits(a.r, b.r) && sameBits(a.g, b.g) && sameBits(a.b, b.b) && sameBits(a.a, b.a);
}

inline bool sameImage(const ImageBuffer& a, const ImageBuffer& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return false;
    }
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (!sameBits(a.pixels[i], b.pixels[i])) {
            return false;
        }
    }
    return true;
}

// Output pixel (x, y) of pyrUp(image, width, height), evaluated as the rule is written.
inline FloatPixel enlargedPixel(const ImageBuffer& image, int32_t width, int32_t height, int32_t x,
                                int32_t y) {
    const auto at = [&](int32_t px, int32_t py) -> const FloatPixel& {
        return image.pixels[static_cast<size_t>(py) * image.width + px];
    };
    // Output centres are mapped back into the source. For example, 7 to 4 gives a scale of 1.75,
    // and x = 0 lands at 0.5 * 1.75 - 0.5 = 0.375.
    const float scaleX = static_cast<float>(image.width) / static_cast<float>(width);
    const float scaleY = static_cast<float>(image.height) / static_cast<float>(height);
    const float sy = (static_cast<float>(y) + 0.5f) * scaleY - 0.5f;
    const float sx = (static_cast<float>(x) + 0.5f) * scaleX - 0.5f;
    // floor is applied before the cast so that a negative sx such as -0.25 gives -1 rather than
    // truncating to 0. This keeps fx in [0, 1).
    const int32_t y0 = static_cast<int32_t>(std::floor(sy));
    const int32_t x0 = static_cast<int32_t>(std::floor(sx));
    const float fy = sy - std::floor(sy);
    const float fx = sx - std::floor(sx);
    // Clamping repeats the edge pixels, and on a one-pixel side both taps are the same pixel. The
    // image needs at least one pixel per side for the clamp range to be valid.
    const int32_t xa = std::clamp(x0, 0, image.width - 1);
    const int32_t xb = std::clamp(x0 + 1, 0, image.width - 1);
    const int32_t ya = std::clamp(y0, 0, image.height - 1);
    const int32_t yb = std::clamp(y0 + 1, 0, image.height - 1);
    const float wTL = (1.0f - fx) * (1.0f - fy);
    const float wTR = fx * (1.0f - fy);
    const float wBL = (1.0f - fx) * fy;
    const float wBR = fx * fy;
    const FloatPixel& tl = at(xa, ya);
    const FloatPixel& tr = at(xb, ya);
    const FloatPixel& bl = at(xa, yb);
    const FloatPixel& br = at(xb, yb);
    // Each channel adds its taps in the order top-left, top-right, bottom-left, bottom-right,
    // which pyrUp must follow to match bit for bit.
    return {wTL * tl.r + wTR * tr.r + wBL * bl.r + wBR * br.r,
            wTL * tl.g + wTR * tr.g + wBL * bl.g + wBR * br.g,
            wTL * tl.b + wTR * tr.b + wBL * bl.b + wBR * br.b,
            wTL * tl.a + wTR * tr.a + wBL * bl.a + wBR * br.a};
}

} // namespace veldrin::test

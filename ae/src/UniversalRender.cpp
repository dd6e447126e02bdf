// UniversalRender: placement, coverage reconciliation, blend and write-back of one frame.
#include "UniversalRender.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "WorldConversion.h"

#include "veldrin/Blend.h"
#include "veldrin/Canvas.h"
#include "veldrin/ImageBuffer.h"
#include "veldrin/Warp.h"

namespace veldrin::ae {

namespace {

// An image's rectangle on the canvas.
struct Placement {
    // Offsets on the canvas, which can be negative; width and height are the image's own size.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    // Compares all four fields, so rectangles that differ in position alone still count as
    // different and their coverage is reconciled.
    bool operator==(const Placement& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Placement& other) const { return !(*this == other); }
};

Placement atOrigin(const PF_LayerDef& world) {
    return {0, 0, world.width, world.height};
}

// Centred by truncated halves, so an image larger than the canvas by 2 or more starts at a
// negative position. The difference is taken in 64 bits; its half always fits 32.
Placement centred(const PF_LayerDef& world, int32_t canvasWidth, int32_t canvasHeight) {
    // Example: a canvas 100 wide and an image 103 wide give (100 - 103) / 2 = -1 after truncation
    // toward zero; an image 101 wide gives 0.
    const int64_t x = (static_cast<int64_t>(canvasWidth) - world.width) / 2;
    const int64_t y = (static_cast<int64_t>(canvasHeight) - world.height) / 2;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), world.width, world.height};
}

double downsampleFactor(const PF_RationalScale& scale) {
    // A zero numerator or a 0/0 scale gives a value that fails UniversalRender's > 0 check, so the
    // warp is skipped.
    return static_cast<double>(scale.num) / static_cast<double>(scale.den);
}

bool hasPixels(const PF_LayerDef* world) {
    return world != nullptr && world->data != nullptr;
}

} // namespace

std::array<double, 6> targetWarpMatrix(const PF_InData& in_data, const LTParams& params) {
    const double* a = params.affine;
    const double sx = downsampleFactor(in_data.downsample_x);
    const double sy = downsampleFactor(in_data.downsample_y);
    const double D = in_data.pre_effect_source_origin_x;
    const double E = in_data.pre_effect_source_origin_y;
    const double F = params.targetOriginX;
    const double G = params.targetOriginY;

    std::array<double, 6> M{};
    M[0] = a[0];
    // The off-diagonal terms are rescaled by the ratio of the two downsample factors, so both
    // factors must be non-zero.
    M[1] = a[1] * sx / sy;
    // Example: identity params.affine, unit downsampling, a pre-effect origin of (0, 0) and a
    // target origin of (10, 20) give M = {1, 0, -10, 0, 1, -20}.
    M[2] = a[2] * sx - (a[0] * D + M[1] * E + F);
    M[3] = a[3] * sy / sx;
    M[4] = a[4];
    M[5] = a[5] * sy - (M[3] * D + a[4] * E + G);
    return M;
}

void UniversalRender(const PF_InData* in_data, const PF_LayerDef* input, PF_LayerDef* output,
                     const LTParams& params, int depth, bool bgra, const PF_LayerDef* target) {
    const int32_t W = output->width;
    const int32_t H = output->height;
    // Nothing to write, and a blend needs at least one pixel.
    if (W <= 0 || H <= 0 || output->data == nullptr) {
        return;
    }

    // A target without pixels has nothing to give: it never becomes either image.
    const PF_LayerDef* targetWorld = hasPixels(target) ? target : nullptr;
    // Swapping needs a target with pixels; otherwise the input stays first even when params.swap
    // is set.
    const bool swapped = params.swap && targetWorld != nullptr;
    const PF_LayerDef* first = swapped ? targetWorld : input;
    const PF_LayerDef* second = swapped ? input : targetWorld;
    // A target can have pixels yet not take part when params.hasTarget is false; its rectangle is
    // then computed but never used.
    const bool secondTakesPart = second != nullptr && params.hasTarget;

    // Each layer keeps its own position: the input sits at the origin and the target is centred,
    // whichever of them is first.
    Placement firstRect = swapped ? centred(*first, W, H) : atOrigin(*first);
    Placement secondRect;
    if (second != nullptr) {
        secondRect = swapped ? atOrigin(*second) : centred(*second, W, H);
    }
    // Selecting the affine warp turns resizing off, because the warp matrix then decides where the
    // second image lands.
    const int32_t resize = params.useAffine ? ResizeMode::Off : params.resize;
    if (secondTakesPart && resize == ResizeMode::TargetToSource) {
        // The second image is placed with the first one's position and size.
        secondRect = firstRect;
    } else if (secondTakesPart && resize == ResizeMode::SourceToTarget) {
        firstRect = secondRect;
    }

    ImageBuffer firstImage;
    worldToImageBuffer(first, firstImage, depth, bgra);
    ImageBuffer canvasA = placeInCanvas(std::move(firstImage), W, H, firstRect.x, firstRect.y,
                                        firstRect.width, firstRect.height);

    // With no second image taking part, or an amount of 0 or less, the output is the first image
    // as placed on the canvas.
    if (!secondTakesPart || params.transitionAmount <= 0.0f) {
        imageBufferToWorld(canvasA, output, depth, bgra);
        return;
    }

    ImageBuffer secondImage;
    worldToImageBuffer(second, secondImage, depth, bgra);

    ImageBuffer canvasB;
    // targetWarpMatrix divides by the downsample factors, so the warp runs only when both are
    // positive; otherwise the placed second image is used.
    const bool warp = params.useAffine && downsampleFactor(in_data->downsample_x) > 0.0 &&
                      downsampleFactor(in_data->downsample_y) > 0.0;
    if (warp) {
        const std::array<double, 6> M = targetWarpMatrix(*in_data, params);
        std::vector<float> coverageB;
        canvasB = warpInCanvas(secondImage, W, H, M.data(), coverageB);
        // The source image is no longer needed after warping, so its pixels are released before
        // the blend.
        secondImage = ImageBuffer();
        const std::vector<float> coverageA =
            rectCoverage(W, H, firstRect.x, firstRect.y, firstRect.width, firstRect.height);
        reconcileCoverage(canvasA, canvasB, coverageA, coverageB);
    } else {
        canvasB = placeInCanvas(std::move(secondImage), W, H, secondRect.x, secondRect.y,
                                secondRect.width, secondRect.height);
        // Identical rectangles cover the same pixels, so the reconciliation is skipped.
        if (firstRect != secondRect) {
            reconcileCoverage(canvasA, canvasB, firstRect.x, firstRect.y, firstRect.width,
                              firstRect.height, secondRect.x, secondRect.y, secondRect.width,
                              secondRect.height);
        }
    }

    // The blend is told whether the frame is 32-bit float.
    const ImageBuffer result = blendLaplacian(canvasA, canvasB, params, depth == 32);
    imageBufferToWorld(result, output, depth, bgra);
}

} // namespace veldrin::ae

// LTParams, the blend settings of one render, and the code sets that its integer fields hold.
#pragma once

#include <cstdint>

namespace veldrin {

// How images of different sizes are fitted together; "first" and "second" are taken after swap.
// Any other value behaves as Off.
namespace ResizeMode {
constexpr int32_t Off = 1;
constexpr int32_t TargetToSource = 2;
constexpr int32_t SourceToTarget = 3;
} // namespace ResizeMode

// Which image's brightness drives the blend mask; other values take no brightness at all.
namespace MaskMode {
constexpr int32_t Target = 1;
constexpr int32_t Source = 2;
constexpr int32_t Full = 3;
} // namespace MaskMode

// Popup values of the gradient directions; 2 and 7 are the popup's separators.
namespace GradientDirection {
constexpr int32_t None = 1;
constexpr int32_t Left = 3;
constexpr int32_t Right = 4;
constexpr int32_t Top = 5;
constexpr int32_t Bottom = 6;
constexpr int32_t TopLeft = 8;
constexpr int32_t TopRight = 9;
constexpr int32_t BottomLeft = 10;
constexpr int32_t BottomRight = 11;
} // namespace GradientDirection

struct LTParams {
    int32_t resize = ResizeMode::Off;
    bool followTransforms = false;
    // When set, `affine` maps effect-layer pixels to target-layer pixels at full resolution and
    // the second image is warped onto the canvas instead of placed.
    bool useAffine = false;
    double affine[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    int32_t targetOriginX = 0; // downsampled target-layer pixels
    int32_t targetOriginY = 0;
    int32_t maskSource = MaskMode::Target;
    int32_t direction = GradientDirection::None;
    float transitionAmount = 0.5f;
    float smoothness = 0.5f;
    int32_t pyramidLevels = 5;
    bool hasTarget = false;
    bool swap = false;
};

} // namespace veldrin

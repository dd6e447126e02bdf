// Per-value mask arithmetic shared by the mask passes and the fused blend: brightness, gradient
// value and the cut at the transition amount.
#pragma once

#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"
#include "veldrin/Mask.h"

#include <cstdint>

namespace veldrin {

constexpr float kOneThird = 0.33333334f;
// Narrowest ramp the cut divides by, so a zero smoothness gives a step instead of a division by 0.
constexpr float kMinRampWidth = 0.000001f;

inline float lumaOf(const FloatPixel& p) {
    return ((p.r + p.g) + p.b) * kOneThird;
}

inline float gradientValue(int32_t direction, float gx, float gy) {
    switch (direction) {
    case GradientDirection::Left:
        return 1.0f - gx;
    case GradientDirection::Right:
        return gx;
    case GradientDirection::Top:
        return 1.0f - gy;
    case GradientDirection::Bottom:
        return gy;
    case GradientDirection::TopLeft:
        return 1.0f - (gx + gy) * 0.5f;
    case GradientDirection::TopRight:
        return (gx + (1.0f - gy)) * 0.5f;
    case GradientDirection::BottomLeft:
        return ((1.0f - gx) + gy) * 0.5f;
    case GradientDirection::BottomRight:
        return (gx + gy) * 0.5f;
    default:
        return 0.5f;
    }
}

// Reciprocals of the gradient's spans: 1 / max(size - 1, 1).
inline float gradientStep(int32_t size) {
    return 1.0f / (size - 1 > 1 ? static_cast<float>(size - 1) : 1.0f);
}

// The linear ramp from lo to hi that a mask is cut with, its reciprocal width taken once.
struct MaskCut {
    float lo;
    float scale;

    static MaskCut at(float transitionAmount, float smoothness) {
        const float c = clampUnit(transitionAmount);
        const float k = clampUnit(smoothness);
        const float w = k * ((1.0f - c) < c ? (1.0f - c) : c);
        const float lo = c - w;
        const float hi = c + w;
        return {lo, 1.0f / (kMinRampWidth > hi - lo ? kMinRampWidth : hi - lo)};
    }

    float operator()(float value) const {
        const float ramp = (value - lo) * scale;
        // Upper bound first, so a NaN value ends as 1.
        const float upper = ramp < 1.0f ? ramp : 1.0f;
        return upper > 0.0f ? upper : 0.0f;
    }
};

} // namespace veldrin

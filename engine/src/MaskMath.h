// Per-value mask arithmetic shared by the mask passes and the fused blend: brightness, gradient
// value and the cut at the transition amount.
#pragma once

#include "PixelQuad.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"
#include "veldrin/Mask.h"

#include <cstdint>
#include <type_traits>

namespace veldrin {

constexpr float kOneThird = 0.33333334f;
// Narrowest ramp the cut divides by, so a zero smoothness gives a step instead of a division by 0.
constexpr float kMinRampWidth = 0.000001f;

inline float lumaOf(const FloatPixel& p) {
    return ((p.r + p.g) + p.b) * kOneThird;
}

// The brightness of four consecutive pixels.
VELDRIN_ALWAYS_INLINE Quad lumaOf4(const FloatPixel* pixels) {
    const QuadColours c = coloursOf(pixels);
    return ((c.r + c.g) + c.b) * splat(kOneThird);
}

template <typename T> T broadcast(float value);
template <> inline float broadcast<float>(float value) {
    return value;
}
template <> inline Quad broadcast<Quad>(float value) {
    return splat(value);
}

// The gradient of one direction code at (gx, gy), for one value (float) or four (Quad); codes
// without a direction give 0.5.
template <int32_t direction, typename T> VELDRIN_ALWAYS_INLINE T gradientAt(T gx, T gy) {
    const T one = broadcast<T>(1.0f);
    const T half = broadcast<T>(0.5f);
    if constexpr (direction == GradientDirection::Left) {
        return one - gx;
    } else if constexpr (direction == GradientDirection::Right) {
        return gx;
    } else if constexpr (direction == GradientDirection::Top) {
        return one - gy;
    } else if constexpr (direction == GradientDirection::Bottom) {
        return gy;
    } else if constexpr (direction == GradientDirection::TopLeft) {
        return one - (gx + gy) * half;
    } else if constexpr (direction == GradientDirection::TopRight) {
        return (gx + (one - gy)) * half;
    } else if constexpr (direction == GradientDirection::BottomLeft) {
        return ((one - gx) + gy) * half;
    } else if constexpr (direction == GradientDirection::BottomRight) {
        return (gx + gy) * half;
    } else {
        return half;
    }
}

// Calls run(std::integral_constant<int32_t, code>) with the code of a direction, or with
// GradientDirection::None for every code without one.
template <typename Run> decltype(auto) withDirection(int32_t direction, Run run) {
    switch (direction) {
    case GradientDirection::Left:
        return run(std::integral_constant<int32_t, GradientDirection::Left>{});
    case GradientDirection::Right:
        return run(std::integral_constant<int32_t, GradientDirection::Right>{});
    case GradientDirection::Top:
        return run(std::integral_constant<int32_t, GradientDirection::Top>{});
    case GradientDirection::Bottom:
        return run(std::integral_constant<int32_t, GradientDirection::Bottom>{});
    case GradientDirection::TopLeft:
        return run(std::integral_constant<int32_t, GradientDirection::TopLeft>{});
    case GradientDirection::TopRight:
        return run(std::integral_constant<int32_t, GradientDirection::TopRight>{});
    case GradientDirection::BottomLeft:
        return run(std::integral_constant<int32_t, GradientDirection::BottomLeft>{});
    case GradientDirection::BottomRight:
        return run(std::integral_constant<int32_t, GradientDirection::BottomRight>{});
    default:
        return run(std::integral_constant<int32_t, GradientDirection::None>{});
    }
}

inline float gradientValue(int32_t direction, float gx, float gy) {
    return withDirection(direction,
                         [&](auto code) { return gradientAt<decltype(code)::value>(gx, gy); });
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

    // The upper bound first, so a NaN value ends as 1.
    float operator()(float value) const {
        const float ramp = (value - lo) * scale;
        const float upper = ramp < 1.0f ? ramp : 1.0f;
        return upper > 0.0f ? upper : 0.0f;
    }
    // The same for four values; the operand order of lesserOf and greaterOf keeps NaN's road.
    VELDRIN_ALWAYS_INLINE Quad operator()(Quad values) const {
        const Quad ramp = (values - splat(lo)) * splat(scale);
        return greaterOf(lesserOf(ramp, splat(1.0f)), splat(0.0f));
    }
};

} // namespace veldrin

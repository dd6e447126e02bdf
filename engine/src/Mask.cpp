// Brightness and gradient masks, the cut at the transition amount, and the mask image.
#include "veldrin/Mask.h"

#include "veldrin/BlendSettings.h"
#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace veldrin {

namespace {

constexpr float kOneThird = 0.33333334f;
// Narrowest ramp the cut divides by, so a zero smoothness gives a step instead of a division by 0.
constexpr float kMinRampWidth = 0.000001f;

float gradientValue(int32_t direction, float gx, float gy) {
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

} // namespace

float clampUnit(float value) {
    const float upper = value < 1.0f ? value : 1.0f;
    return upper > 0.0f ? upper : 0.0f;
}

Mask computeLuma(const ImageBuffer& image) {
    const int32_t count = static_cast<int32_t>(image.pixels.size());
    Mask luma(static_cast<size_t>(count));
    parallel_for(0, count, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            const FloatPixel& p = image.pixels[i];
            luma[i] = ((p.r + p.g) + p.b) * kOneThird;
        }
    });
    return luma;
}

void remapMask(Mask& mask, float transitionAmount, float smoothness) {
    const float c = clampUnit(transitionAmount);
    const float k = clampUnit(smoothness);
    const float w = k * ((1.0f - c) < c ? (1.0f - c) : c);
    const float lo = c - w;
    const float hi = c + w;
    const float scale = 1.0f / (kMinRampWidth > hi - lo ? kMinRampWidth : hi - lo);
    const int32_t count = static_cast<int32_t>(mask.size());
    parallel_for(0, count, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            const float ramp = (mask[i] - lo) * scale;
            // Upper bound first, so a NaN value ends as 1.
            const float upper = ramp < 1.0f ? ramp : 1.0f;
            mask[i] = upper > 0.0f ? upper : 0.0f;
        }
    });
}

Mask generateGradientMask(int32_t width, int32_t height, int32_t direction) {
    assert(width >= 0 && height >= 0);
    Mask gradient(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    if (gradient.empty()) {
        return gradient;
    }
    const float invW = 1.0f / (width - 1 > 1 ? static_cast<float>(width - 1) : 1.0f);
    const float invH = 1.0f / (height - 1 > 1 ? static_cast<float>(height - 1) : 1.0f);
    parallel_for(0, height, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const float gy = static_cast<float>(y) * invH;
            float* row = &gradient[static_cast<size_t>(y) * static_cast<size_t>(width)];
            for (int32_t x = 0; x < width; ++x) {
                const float gx = static_cast<float>(x) * invW;
                row[x] = gradientValue(direction, gx, gy);
            }
        }
    });
    return gradient;
}

ImageBuffer maskToImage(const Mask& mask, int32_t width, int32_t height) {
    ImageBuffer image;
    image.allocate(width, height);
    const size_t count = std::min(mask.size(), image.pixels.size());
    for (size_t i = 0; i < count; ++i) {
        const float m = mask[i];
        image.pixels[i] = {m, m, m, 1.0f};
    }
    return image;
}

} // namespace veldrin

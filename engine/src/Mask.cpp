// Brightness and gradient masks, the cut at the transition amount, and the mask image.
#include "veldrin/Mask.h"

#include "MaskMath.h"
#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace veldrin {

// The upper bound is taken first, so NaN fails "value < 1", becomes 1 and stays 1; 1.7 gives 1 and
// -0.2 gives 0.
float clampUnit(float value) {
    const float upper = value < 1.0f ? value : 1.0f;
    return upper > 0.0f ? upper : 0.0f;
}

// Alpha takes no part in the brightness, and each index is written by exactly one slice, so the
// slices need no locking.
Mask computeLuma(const ImageBuffer& image) {
    // The int32_t cast relies on the pixel count being within int32_t, which ImageBuffer::allocate
    // and imageForOverwrite enforce.
    const int32_t count = static_cast<int32_t>(image.pixels.size());
    Mask luma(static_cast<size_t>(count));
    parallel_for(0, count, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            luma[i] = lumaOf(image.pixels[i]);
        }
    });
    return luma;
}

// With transition 0.5 and smoothness 0.2, the half width is 0.2 * 0.5 = 0.1, so lo is 0.4 and
// scale is 5; a value of 0.5 maps to 0.5, 0.35 maps to 0 and 0.65 maps to 1.
void remapMask(Mask& mask, float transitionAmount, float smoothness) {
    const MaskCut cut = MaskCut::at(transitionAmount, smoothness);
    const int32_t count = static_cast<int32_t>(mask.size());
    parallel_for(0, count, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            mask[i] = cut(mask[i]);
        }
    });
}

// Coordinates run from 0 to 1 across each axis; at width 5 the step is 0.25, and at width 1 it is
// 1, so gx is always 0.
Mask generateGradientMask(int32_t width, int32_t height, int32_t direction) {
    assert(width >= 0 && height >= 0);
    Mask gradient(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    if (gradient.empty()) {
        return gradient;
    }
    const float invW = gradientStep(width);
    const float invH = gradientStep(height);
    // The work is split by rows, so each slice fills whole rows of its own.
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

// Only the shorter of the mask and the pixels is copied; any remaining pixels keep what allocate
// gave them.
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

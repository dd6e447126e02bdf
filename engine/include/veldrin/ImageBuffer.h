// FloatPixel and ImageBuffer: the picture records that every engine operation takes and returns.
#pragma once

#include "veldrin/PixelAllocator.h"

#include <cstdint>
#include <vector>

namespace veldrin {

// One pixel, alpha last; channels are nominally 0 to 1 but never clamped while the engine works.
struct FloatPixel {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Pixel storage: a plain vector whose large blocks live on huge pages (see PixelAllocator.h).
using PixelVector = std::vector<FloatPixel, PixelAllocator<FloatPixel>>;

// One picture, row-major with row 0 at the top: pixel (x, y) is pixels[y * width + x].
struct ImageBuffer {
    PixelVector pixels;
    int32_t width = 0;
    int32_t height = 0;

    // Sets the size and resizes `pixels` to width * height: existing pixels stay, new ones are
    // zero. Throws std::length_error when a size is negative or the pixel count does not fit in
    // int32 (every pixel index in the engine is 32-bit).
    void allocate(int32_t newWidth, int32_t newHeight);
};

} // namespace veldrin

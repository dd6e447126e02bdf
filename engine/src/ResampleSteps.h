// The two steps of resampleTo, apart, so that placement can draw only the part of the bilinear
// step that lands on its canvas.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>

namespace veldrin {

// resampleTo's halvings: pyrDown while the image is at least twice width x height in both
// directions. Every image it makes is no larger than the one it is given.
ImageBuffer halveTowards(ImageBuffer image, int32_t width, int32_t height);

// A block of a resize's output in the output's own pixels: columns [columnFirst, columnLast)
// and rows [rowFirst, rowLast).
struct OutputWindow {
    int32_t columnFirst;
    int32_t columnLast;
    int32_t rowFirst;
    int32_t rowLast;
};

// Computes the window's pixels of pyrUp(image, width, height), with pyrUp's arithmetic, and
// writes output pixel (x, y) to target pixel (x + shiftX, y + shiftY), which must exist. The
// window must lie within width x height. An image without pixels draws nothing.
void drawPyrUpWindow(const ImageBuffer& image, int32_t width, int32_t height,
                     const OutputWindow& window, ImageBuffer& target, int32_t shiftX,
                     int32_t shiftY);

} // namespace veldrin

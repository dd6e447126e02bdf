// Placing images on a common canvas, coverage maps of placed rectangles, and the reconciliation
// that fills each canvas where only the other image has picture.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <vector>

namespace veldrin {

// A placement is a rectangle in canvas pixels: columns x .. x + width - 1 and rows
// y .. y + height - 1. It may lie partly or wholly off the canvas, or be empty; only its part on
// the canvas is drawn or counted.

// Resizes the image to the placement with resampleTo and copies it onto a zeroed canvas of
// canvasWidth x canvasHeight (both >= 0), clipped. A placement that exactly fills the canvas
// returns the resampled image itself; one with nothing on the canvas is never resampled. Only the
// visible part of the resized image is computed, so the cost follows the canvas and the image,
// not the rectangle.
ImageBuffer placeInCanvas(ImageBuffer image, int32_t canvasWidth, int32_t canvasHeight, int32_t x,
                          int32_t y, int32_t width, int32_t height);

// One float per canvas pixel, row-major: 1 inside the placement's visible part, 0 elsewhere.
// Requires canvasWidth and canvasHeight >= 0.
std::vector<float> rectCoverage(int32_t canvasWidth, int32_t canvasHeight, int32_t x, int32_t y,
                                int32_t width, int32_t height);

// a and b are canvases of one size, placed at (ax, ay, aw, ah) and (bx, by, bw, bh). Each pixel
// that only one placement covers is copied from that canvas into the other. Canvases of
// different sizes are reconciled over the columns and rows both have.
void reconcileCoverage(ImageBuffer& a, ImageBuffer& b, int32_t ax, int32_t ay, int32_t aw,
                       int32_t ah, int32_t bx, int32_t by, int32_t bw, int32_t bh);

// Per pixel of the smaller image, moves the less covered image's pixel towards the other's by
// the difference of the coverages: b += (a - b) * (coverageA - coverageB) when a covers more, and
// the mirror image when b does. Equal or NaN differences change nothing. Pixels past the end of
// a shorter map are left as they are.
void reconcileCoverage(ImageBuffer& a, ImageBuffer& b, const std::vector<float>& coverageA,
                       const std::vector<float>& coverageB);

} // namespace veldrin

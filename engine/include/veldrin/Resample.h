// Resampling: 2x2 box halving, bilinear resizing, and the two combined into an exact resize.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>

namespace veldrin {

// Halves with a 2x2 box filter to max(1, w / 2) x max(1, h / 2); an odd last column or row is
// never read. An image without pixels gives a blank result.
ImageBuffer pyrDown(const ImageBuffer& image);

// Resizes bilinearly to exactly width x height with pixel centres aligned; taps outside the
// source repeat its edge. From an image without pixels the result is blank.
ImageBuffer pyrUp(const ImageBuffer& image, int32_t width, int32_t height);

// Resizes to exactly max(width, 0) x max(height, 0): halves while the image is at least twice
// the target in both directions, then finishes with one pyrUp unless the size already matches.
// An image that already has the size is returned untouched.
ImageBuffer resampleTo(ImageBuffer image, int32_t width, int32_t height);

} // namespace veldrin

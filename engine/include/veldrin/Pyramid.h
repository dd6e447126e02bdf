// Gaussian and Laplacian pyramids, finest level first, and the collapse that inverts the latter.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <vector>

namespace veldrin {

using Pyramid = std::vector<ImageBuffer>;

// levels + 1 entries (one when levels <= 0): a copy of the image, then repeated pyrDown halvings.
// Sizes stop at 1x1 but the count is always honoured.
Pyramid buildGaussianPyramid(const ImageBuffer& image, int32_t levels);

// levels + 1 entries of the Gaussian pyramid's sizes: band images (level minus the next level
// enlarged by pyrUp), never clamped, then a copy of the coarsest Gaussian level. A negative count
// is taken as 0.
Pyramid buildLaplacianPyramid(const ImageBuffer& image, int32_t levels);

// Sums the pyramid back into one image of entry 0's size, coarsest level first.
// An empty pyramid gives an empty image.
ImageBuffer collapseLaplacianPyramid(const Pyramid& pyramid);

} // namespace veldrin

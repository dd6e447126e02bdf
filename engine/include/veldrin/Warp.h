// The affine warp that puts an image onto the canvas through a canvas-to-source transform.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <vector>

namespace veldrin {

// Samples the image bilinearly at m * (canvas position) for every canvas pixel, where matrix
// holds six doubles m0..m5 mapping a canvas position (px, py) to the source position
// (m0 px + m1 py + m2, m3 px + m4 py + m5); pixel i spans i .. i + 1 in both spaces. While the
// transform shrinks by 2 or more in both directions the source is first halved with pyrDown.
// Each result pixel is already multiplied by its coverage (1 inside the source, falling linearly
// to 0 over one pixel beyond its edge), and coverage is refilled with that weight per canvas
// pixel, row-major. Empty images or canvases give a zero canvas and a zero coverage map.
ImageBuffer warpInCanvas(const ImageBuffer& image, int32_t canvasWidth, int32_t canvasHeight,
                         const double* matrix, std::vector<float>& coverage);

} // namespace veldrin

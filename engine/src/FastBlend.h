// The fused, allocation-light road of blendLaplacian; bit-identical to the pass-per-step one.
#pragma once

#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

namespace veldrin {

// Blends two images of one size (first non-empty, transition amount above 0, no early return
// due) with memberCount threads, the calling one included.
ImageBuffer blendLaplacianFused(const ImageBuffer& first, const ImageBuffer& second,
                                const LTParams& params, bool is32f, unsigned memberCount);

// An exact copy of the image (pixels, width and height), large ones copied by memberCount threads.
ImageBuffer copyImage(const ImageBuffer& image, unsigned memberCount);

} // namespace veldrin

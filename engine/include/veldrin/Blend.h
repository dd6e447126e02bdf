// blendLaplacian, the multi-band blend of two images under a weight mask, and its two settings.
#pragma once

#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"
#include "veldrin/Mask.h"

#include <cstdint>

namespace veldrin {

// Pyramid depth for a width x height blend: the request capped at floor(log2) of the shorter side,
// taken in single precision, and at least 1.
int32_t blendLevelCount(int32_t width, int32_t height, int32_t requested);

// The weight of `first` per pixel: the cut brightness of the image maskSource names, the cut
// gradient of `direction`, their product when both apply, or else the uniform 1 - transition
// amount. Both images must have first's size.
Mask blendWeightMask(const ImageBuffer& first, const ImageBuffer& second, const LTParams& params);

// Blends `first` over `second` band by band under the Gaussian pyramid of blendWeightMask; the
// result has first's size. Non-finite results become 0 and, unless is32f, every channel is
// clamped to [0, 1]. A transition amount of 0 or less returns `first`, and 1 or more with
// MaskMode::Full and no direction returns `second`, as exact copies without that clean-up. A
// `second` of another size is resampled to first's size first; an empty `first` gives an empty
// copy. Runs fused passes on one team of threads, one per CPU the process may run on, that the
// call starts and joins.
ImageBuffer blendLaplacian(const ImageBuffer& first, const ImageBuffer& second,
                           const LTParams& params, bool is32f);

// The same with the number of threads given, the calling one included (0 counts as 1).
ImageBuffer blendLaplacian(const ImageBuffer& first, const ImageBuffer& second,
                           const LTParams& params, bool is32f, unsigned threadCount);

// The same result from one pass per step: pyramids of both images and of the mask image, one
// mixed pyramid, its collapse, the clean-up. Slow; the fast road is tested bit for bit against it.
ImageBuffer blendLaplacianReference(const ImageBuffer& first, const ImageBuffer& second,
                                    const LTParams& params, bool is32f);

} // namespace veldrin

// The fused, allocation-light road of blendLaplacian; bit-identical to the pass-per-step one.
#pragma once

#include "InstructionSet.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

#include <cstdint>

namespace veldrin {

// Blends two images of one size (first non-empty, transition amount above 0, no early return
// due) with up to memberCount threads (teamSizeFor the height), the calling one included, and the
// widest passes built for a supported instruction set.
ImageBuffer blendLaplacianFused(const ImageBuffer& first, const ImageBuffer& second,
                                const LTParams& params, bool is32f, unsigned memberCount,
                                InstructionSet instructionSet);

// blendLaplacian with the instruction set given instead of the widest one, so that tests can run
// every kernel; the early returns and the fitting of the second image are blendLaplacian's.
ImageBuffer blendLaplacianUsing(const ImageBuffer& first, const ImageBuffer& second,
                                const LTParams& params, bool is32f, unsigned threadCount,
                                InstructionSet instructionSet);

// An exact copy of the image (pixels, width and height), large ones copied by up to memberCount
// threads.
ImageBuffer copyImage(const ImageBuffer& image, unsigned memberCount);

// The members a team gets for passes of at most `rows` rows when `requested` are asked for (0
// counts as 1): each member is meant to take several chunks of a pass, so members beyond that
// would find no work; and never more than kMaxWorkers.
unsigned teamSizeFor(unsigned requested, int32_t rows);

} // namespace veldrin

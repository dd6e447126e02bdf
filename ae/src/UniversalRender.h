// The one render road of every After Effects build: host worlds in, blended frame out.
#pragma once

#include <array>

#include "HostApi.h"

#include "veldrin/BlendSettings.h"

namespace veldrin::ae {

// Reads the input world (and the target world when it takes part), lays both on a canvas of the
// output world's size, reconciles their coverage, blends them and writes every output pixel at
// `depth` in the given channel order. The input sits at the canvas origin, the target is centred;
// `swap` exchanges their roles. in_data is read only when params.useAffine selects the warp.
// A target without pixel data is treated as no target; an output world without pixels (zero
// size or no data) is left alone.
void UniversalRender(const PF_InData* in_data, const PF_LayerDef* input, PF_LayerDef* output,
                     const LTParams& params, int depth, bool bgra, const PF_LayerDef* target);

// The canvas-to-target matrix of the warp: a canvas pixel is taken to the effect layer at full
// resolution, through params.affine, back to the host's downsampled pixels and into the target's
// checked-out rectangle.
std::array<double, 6> targetWarpMatrix(const PF_InData& in_data, const LTParams& params);

} // namespace veldrin::ae

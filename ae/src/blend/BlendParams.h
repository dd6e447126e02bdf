// Indices of the blend build's parameters in the host's params[] array, and the persistent ids of
// the two controls only this build has.
#pragma once

#include "HostApi.h"

namespace veldrin::ae::blend {

// Index 0 is the layer the effect is applied to (the source), which the host supplies.
enum BlendParamIndex : A_long {
    kParamInput = 0,
    kParamPreset,
    kParamTargetLayer,
    kParamResize,
    kParamFollowTransforms,
    kParamSwap,
    kParamMask,
    kParamDirection,
    kParamTransition,
    kParamSmoothness,
    kParamPyramidLevels,
    kParamCount
};

static_assert(kParamCount == 11, "the blend build registers eleven parameters");

// Identifiers the host stores in projects.
constexpr A_long kDiskIdSwap = 10;
constexpr A_long kDiskIdFollowTransforms = 13;

} // namespace veldrin::ae::blend

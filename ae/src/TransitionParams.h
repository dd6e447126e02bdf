// Indices of the transition build's parameters in the host's params[] array.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

// Index 0 is the layer the effect is applied to, which the host supplies.
enum TransitionParamIndex : A_long {
    kParamInput = 0,
    kParamPreset,
    kParamTargetLayer,
    kParamResize,
    kParamMask,
    kParamDirection,
    kParamTransition,
    kParamSmoothness,
    kParamPyramidLevels,
    kParamCount
};

static_assert(kParamCount == 9, "the transition build registers nine parameters");

} // namespace veldrin::ae

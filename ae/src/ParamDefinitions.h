// The controls both After Effects builds declare, each as a complete host definition, and their
// persistent identifiers.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

// Identifiers the host stores in projects; fixed per control, whatever its index.
enum ParamDiskId : A_long {
    kDiskIdPreset = 3,
    kDiskIdTargetLayer = 4,
    kDiskIdMask = 5,
    kDiskIdDirection = 6,
    kDiskIdTransition = 7,
    kDiskIdSmoothness = 8,
    kDiskIdPyramidLevels = 9,
    kDiskIdResize = 12,
};

// Every field a definition below does not name is zero.
PF_ParamDef presetParam(); // the only supervised control: a choice applies the preset
PF_ParamDef targetLayerParam();
PF_ParamDef resizeParam();
PF_ParamDef maskParam();
PF_ParamDef directionParam();
PF_ParamDef transitionParam();
PF_ParamDef smoothnessParam();
PF_ParamDef pyramidLevelsParam();

} // namespace veldrin::ae

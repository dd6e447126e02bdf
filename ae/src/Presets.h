// Applying a chosen preset to the controls it sets.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

// Where a build keeps the controls that a preset reads and writes.
struct PresetParamIndices {
    PF_ParamIndex preset;
    PF_ParamIndex mask;
    PF_ParamIndex direction;
    PF_ParamIndex smoothness;
    PF_ParamIndex pyramidLevels;
};

// Answers a user's change of the control at `changed`. A change of "Preset" writes the chosen
// preset into params[] with change flags and sets "Preset" back to "Choose Preset...". A control
// of a type that holds no number stops the writes with PF_Err_UNRECOGNIZED_PARAM_TYPE; values
// already written stay. Every change except "Choose Preset..." asks the host to refresh the UI.
PF_Err applyPresetChange(PF_OutData* out_data, PF_ParamDef* params[], PF_ParamIndex changed,
                         const PresetParamIndices& indices);

} // namespace veldrin::ae

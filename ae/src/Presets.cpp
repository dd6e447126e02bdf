// Applying a chosen preset to the controls it sets.
#include "Presets.h"

#include "veldrin/ParamVocabulary.h"

namespace veldrin::ae {

namespace {

// Writes the value by the definition's type and marks it changed; false for a type without a
// number to write.
bool writeParamValue(PF_ParamDef& def, double value) {
    switch (def.param_type) {
    case PF_Param_SLIDER:
        def.u.sd.value = static_cast<PF_ParamValue>(value);
        break;
    case PF_Param_POPUP:
        def.u.pd.value = static_cast<PF_ParamValue>(value);
        break;
    case PF_Param_FLOAT_SLIDER:
        def.u.fs_d.value = value;
        break;
    default:
        return false;
    }
    def.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
    return true;
}

// Mask, direction, smoothness and pyramid levels, in this order; stops at the first control of
// an unexpected type.
PF_Err writePreset(PF_ParamDef* params[], const PresetParamIndices& indices,
                   const PresetSettings& preset) {
    const struct {
        PF_ParamIndex index;
        double value;
    } writes[] = {
        {indices.mask, static_cast<double>(preset.maskSource)},
        {indices.direction, static_cast<double>(preset.direction)},
        {indices.smoothness, preset.smoothness},
        {indices.pyramidLevels, static_cast<double>(preset.pyramidLevels)},
    };
    for (const auto& write : writes) {
        if (!writeParamValue(*params[write.index], write.value)) {
            return PF_Err_UNRECOGNIZED_PARAM_TYPE;
        }
    }
    return PF_Err_NONE;
}

} // namespace

PF_Err applyPresetChange(PF_OutData* out_data, PF_ParamDef* params[], PF_ParamIndex changed,
                         const PresetParamIndices& indices) {
    if (changed != indices.preset) {
        out_data->out_flags |= PF_OutFlag_REFRESH_UI;
        return PF_Err_NONE;
    }

    const PF_ParamValue chosen = params[indices.preset]->u.pd.value;
    if (chosen == PresetId::ChoosePreset) {
        return PF_Err_NONE;
    }

    // A value that names no preset (0, or one past the items) only puts the popup back at rest.
    PF_Err err = PF_Err_NONE;
    if (const PresetSettings* preset = findPreset(chosen)) {
        err = writePreset(params, indices, *preset);
    }
    if (err == PF_Err_NONE &&
        !writeParamValue(*params[indices.preset], static_cast<double>(PresetId::ChoosePreset))) {
        err = PF_Err_UNRECOGNIZED_PARAM_TYPE;
    }

    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    return err;
}

} // namespace veldrin::ae

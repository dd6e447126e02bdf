// The blend build's parameters: their set-up, presets and interface updates.
#include <cstring>

#include "BlendParams.h"
#include "CommandHandlers.h"
#include "GlobalData.h"
#include "ParamDefinitions.h"
#include "ParamVisibility.h"
#include "Presets.h"

namespace veldrin::ae {

namespace {

using namespace blend;

constexpr PresetParamIndices kPresetIndices = {kParamPreset, kParamMask, kParamDirection,
                                               kParamSmoothness, kParamPyramidLevels};

// A checkbox with no text beside the box.
PF_ParamDef checkboxParam(const char* name, A_long diskId, PF_ParamValue value, PF_Boolean dephault,
                          PF_ParamFlags flags) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_CHECKBOX;
    std::strncpy(def.name, name, PF_MAX_EFFECT_PARAM_NAME_LEN);
    def.uu.id = diskId;
    def.flags = flags;
    def.u.bd.value = value;
    def.u.bd.dephault = dephault;
    def.u.bd.u.nameptr = "";
    return def;
}

// On for a newly applied effect, off for projects saved before the control existed; supervised
// so that toggling it refreshes the interface.
PF_ParamDef followTransformsParam() {
    return checkboxParam("Follow Transforms", kDiskIdFollowTransforms, 0, 1,
                         PF_ParamFlag_SUPERVISE | PF_ParamFlag_USE_VALUE_FOR_OLD_PROJECTS);
}

PF_ParamDef swapParam() {
    return checkboxParam("Swap Source/Target", kDiskIdSwap, 0, 0, 0);
}

PF_Err addParam(PF_InData* in_data, PF_ParamDef def) {
    return PF_ADD_PARAM(in_data, -1, &def);
}

// Greys "Resize" out or enables it, asking the host to redraw only when the state changes. The
// host's own definition stays as it is; the host takes the change from a copy.
PF_Err setResizeDisabled(const AEGP_SuiteHandler& suites, const PF_InData* in_data,
                         PF_ParamDef* params[], bool disabled) {
    const PF_ParamDef& current = *params[kParamResize];
    const PF_ParamUIFlags flags =
        disabled ? (current.ui_flags | PF_PUI_DISABLED) : (current.ui_flags & ~PF_PUI_DISABLED);
    if (flags == current.ui_flags) {
        return PF_Err_NONE;
    }
    PF_ParamDef def = current;
    def.ui_flags = flags;
    return suites.ParamUtilsSuite3()->PF_UpdateParamUI(in_data->effect_ref, kParamResize, &def);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
    if (const PF_Err err = addParam(in_data, presetParam()); err != PF_Err_NONE) {
        return err;
    }
    // Failures of the other adds leave the host with fewer controls, which it reports itself.
    addParam(in_data, targetLayerParam());
    addParam(in_data, resizeParam());
    addParam(in_data, followTransformsParam());
    if (const PF_Err err = addParam(in_data, swapParam()); err != PF_Err_NONE) {
        return err;
    }
    addParam(in_data, maskParam());
    addParam(in_data, directionParam());
    addParam(in_data, transitionParam());
    addParam(in_data, smoothnessParam());
    addParam(in_data, pyramidLevelsParam());

    out_data->num_params = kParamCount;
    return PF_Err_NONE;
}

PF_Err UserChangedParam(PF_OutData* out_data, PF_ParamDef* params[],
                        const PF_UserChangedParamExtra* extra) {
    // "Follow Transforms" only asks for a refresh, which greys "Resize" out or enables it.
    return applyPresetChange(out_data, params, extra->param_index, kPresetIndices);
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_ParamDef* params[]) {
    if (in_data->global_data == nullptr) {
        return PF_Err_NONE;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const GlobalDataLock lock(suites.HandleSuite1(), in_data->global_data);
    if (lock.get() == nullptr) {
        return PF_Err_NONE;
    }

    bool disableResize = false;
    if (in_data->appl_id == kAfterEffectsAppId) {
        // While the target follows its transform, the warp ignores the resize mode.
        disableResize = params[kParamFollowTransforms]->u.bd.value != 0;
    } else {
        // Only After Effects has layer transforms to follow.
        const PF_Err err = setParamVisibility(lock.get()->aegpPluginId, in_data, params,
                                              kParamFollowTransforms, 0);
        if (err != PF_Err_NONE) {
            return err;
        }
    }
    return setResizeDisabled(suites, in_data, params, disableResize);
}

} // namespace veldrin::ae

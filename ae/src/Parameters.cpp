// The transition build's parameters: their set-up, presets and interface updates.
#include "CommandHandlers.h"
#include "GlobalData.h"
#include "ParamDefinitions.h"
#include "ParamVisibility.h"
#include "Presets.h"
#include "TransitionParams.h"

namespace veldrin::ae {

namespace {

constexpr const char* kMissingSuiteMessage = "Not able to acquire AEFX Suite.";

constexpr PresetParamIndices kPresetIndices = {kParamPreset, kParamMask, kParamDirection,
                                               kParamSmoothness, kParamPyramidLevels};

// Premiere Pro: "Target Layer" becomes the transition's second clip. Without the suite the
// effect still loads; the host shows why the input is missing.
void registerTransitionInput(PF_InData* in_data, PF_OutData* out_data) {
    const SPBasicSuite* pica = in_data->pica_basicP;
    const void* suite = nullptr;
    const bool acquired =
        pica != nullptr &&
        pica->AcquireSuite(kPFTransitionSuite, kPFTransitionSuiteVersion2, &suite) == kSPNoError;
    if (acquired && suite != nullptr) {
        static_cast<const PF_TransitionSuite*>(suite)->RegisterTransitionInputParam(
            in_data->effect_ref, kParamTargetLayer);
    } else {
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        PF_SPRINTF(out_data->return_msg, kMissingSuiteMessage);
    }
    if (acquired) {
        pica->ReleaseSuite(kPFTransitionSuite, kPFTransitionSuiteVersion2);
    }
}

PF_Err addParam(PF_InData* in_data, PF_ParamDef def) {
    return PF_ADD_PARAM(in_data, -1, &def);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
    if (const PF_Err err = addParam(in_data, presetParam()); err != PF_Err_NONE) {
        return err;
    }
    // Failures of the later adds leave the host with fewer controls, which it reports itself.
    addParam(in_data, targetLayerParam());
    if (in_data->appl_id == kPremiereProAppId) {
        registerTransitionInput(in_data, out_data);
    }
    addParam(in_data, resizeParam());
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
    // This build hides its amount slider in every host: Premiere Pro drives the transition from
    // its timeline.
    return setParamVisibility(lock.get()->aegpPluginId, in_data, params, kParamTransition, 0);
}

} // namespace veldrin::ae

// Showing and hiding a parameter, each host its own way.
#include "ParamVisibility.h"

namespace veldrin::ae {

namespace {

// After Effects keeps a parameter's visibility on its stream.
PF_Err setStreamHidden(const AEGP_SuiteHandler& suites, AEGP_PluginID pluginId,
                       const PF_InData* in_data, PF_ParamIndex index, bool hidden) {
    // Every suite is taken before the first reference exists, so that a missing suite cannot
    // leave a reference undisposed.
    AEGP_PFInterfaceSuite1* pfInterface = suites.PFInterfaceSuite1();
    AEGP_StreamSuite5* streams = suites.StreamSuite5();
    AEGP_DynamicStreamSuite4* dynamicStreams = suites.DynamicStreamSuite4();
    AEGP_EffectSuite4* effects = suites.EffectSuite4();

    AEGP_EffectRefH effect = nullptr;
    AEGP_StreamRefH stream = nullptr;
    PF_Err err = pfInterface->AEGP_GetNewEffectForEffect(pluginId, in_data->effect_ref, &effect);
    if (err == PF_Err_NONE && effect != nullptr) {
        err = streams->AEGP_GetNewEffectStreamByIndex(pluginId, effect, index, &stream);
        if (err == PF_Err_NONE && stream != nullptr) {
            err = dynamicStreams->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN,
                                                            false, hidden);
        }
    }

    if (effect != nullptr) {
        const PF_Err disposeErr = effects->AEGP_DisposeEffect(effect);
        err = err != PF_Err_NONE ? err : disposeErr;
    }
    if (stream != nullptr) {
        const PF_Err disposeErr = streams->AEGP_DisposeStream(stream);
        err = err != PF_Err_NONE ? err : disposeErr;
    }
    return err;
}

// Premiere Pro and the other hosts read the interface flags of the definition they are handed.
PF_Err setInterfaceHidden(const AEGP_SuiteHandler& suites, const PF_InData* in_data,
                          PF_ParamDef* params[], PF_ParamIndex index, bool hidden) {
    // The host's own definition stays as it is; the host takes the change from a copy.
    PF_ParamDef def = *params[index];
    if (hidden) {
        def.ui_flags |= PF_PUI_INVISIBLE;
    } else {
        def.ui_flags &= ~PF_PUI_INVISIBLE;
    }
    return suites.ParamUtilsSuite3()->PF_UpdateParamUI(in_data->effect_ref, index, &def);
}

} // namespace

PF_Err setParamVisibility(AEGP_PluginID pluginId, PF_InData* in_data, PF_ParamDef* params[],
                          PF_ParamIndex index, A_u_char visible) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const bool hidden = visible == 0;
    if (in_data->appl_id == kAfterEffectsAppId) {
        return setStreamHidden(suites, pluginId, in_data, index, hidden);
    }
    return setInterfaceHidden(suites, in_data, params, index, hidden);
}

} // namespace veldrin::ae

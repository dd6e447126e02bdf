// The handlers of the commands the effect answers, and the table through which EffectMain calls
// them.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_LayerDef* output);
PF_Err GlobalSetdown(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                     PF_LayerDef* output);
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err UserChangedParam(PF_OutData* out_data, PF_ParamDef* params[],
                        const PF_UserChangedParamExtra* extra);
PF_Err UpdateParamsUI(PF_InData* in_data, PF_ParamDef* params[]);
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err SmartPreRender(PF_InData* in_data, PF_PreRenderExtra* extra);
PF_Err SmartRender(PF_InData* in_data, PF_SmartRenderExtra* extra);

// One entry per handled command; EffectMain uses the handlers above, tests substitute their own.
struct CommandHandlers {
    decltype(&GlobalSetup) globalSetup = GlobalSetup;
    decltype(&GlobalSetdown) globalSetdown = GlobalSetdown;
    decltype(&ParamsSetup) paramsSetup = ParamsSetup;
    decltype(&UserChangedParam) userChangedParam = UserChangedParam;
    decltype(&UpdateParamsUI) updateParamsUI = UpdateParamsUI;
    decltype(&Render) render = Render;
    decltype(&SmartPreRender) smartPreRender = SmartPreRender;
    decltype(&SmartRender) smartRender = SmartRender;
};

} // namespace veldrin::ae

// The effect's parameters: their set-up, presets and interface updates.
#include "CommandHandlers.h"

namespace veldrin::ae {

PF_Err ParamsSetup(PF_InData*, PF_OutData*) {
    return PF_Err_NONE;
}

PF_Err UserChangedParam(PF_OutData*, PF_ParamDef*[], const PF_UserChangedParamExtra*) {
    return PF_Err_NONE;
}

PF_Err UpdateParamsUI(PF_InData*, PF_ParamDef*[]) {
    return PF_Err_NONE;
}

} // namespace veldrin::ae

// The classic render and the two smart-render commands.
#include "CommandHandlers.h"

namespace veldrin::ae {

PF_Err Render(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) {
    return PF_Err_NONE;
}

PF_Err SmartPreRender(PF_InData*, PF_PreRenderExtra*) {
    return PF_Err_NONE;
}

PF_Err SmartRender(PF_InData*, PF_SmartRenderExtra*) {
    return PF_Err_NONE;
}

} // namespace veldrin::ae

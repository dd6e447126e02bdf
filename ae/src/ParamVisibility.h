// Showing and hiding a parameter, each host its own way.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

// Shows (visible non-zero) or hides the parameter at `index`. After Effects: through the
// parameter's stream, with the plug-in id from global set-up; references are disposed of on every
// path and the first error wins. Other hosts: through its interface flags, handed to the host in
// a copy of the definition. Throws PF_Err_BAD_CALLBACK_PARAM when a suite is missing.
PF_Err setParamVisibility(AEGP_PluginID pluginId, PF_InData* in_data, PF_ParamDef* params[],
                          PF_ParamIndex index, A_u_char visible);

} // namespace veldrin::ae

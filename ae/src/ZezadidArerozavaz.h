// The effect's entry points and the command dispatch behind EffectMain.
#pragma once

#include <string>

#include "CommandHandlers.h"
#include "HostApi.h"

// Windows hosts look the registration entry up by name; the macOS bundle keeps it internal.
#if defined(__APPLE__)
#define VELDRIN_REGISTRATION_EXPORT
#else
#define VELDRIN_REGISTRATION_EXPORT DllExport
#endif

extern "C" {

// Every command of the effect's life; the PiPL names it.
DllExport PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                            PF_ParamDef* params[], PF_LayerDef* output, void* extra);

// Hands the host the effect's name, match name, category and entry point.
VELDRIN_REGISTRATION_EXPORT PF_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr,
                                                           PF_PluginDataCB inPluginDataCallBackPtr,
                                                           SPBasicSuite* inSPBasicSuitePtr,
                                                           const char* inHostName,
                                                           const char* inHostVersion);
}

namespace veldrin::ae {

// EffectMain's work with the handlers given: runs the handler of a handled command, logs its
// error and turns every exception into a log line and a status code.
PF_Err dispatchCommand(const CommandHandlers& handlers, PF_Cmd cmd, PF_InData* in_data,
                       PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                       void* extra);

// This source file's name as the entry point's error lines show it.
std::string adapterSourceName();

} // namespace veldrin::ae

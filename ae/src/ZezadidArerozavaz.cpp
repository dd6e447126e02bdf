// The effect's entry points: registration, and EffectMain with its command dispatch.
#include "ZezadidArerozavaz.h"

#include <exception>
#include <sstream>
#include <utility>

#include "BuildConfig.h"
#include "HostCodeNames.h"
#include "LogsController.h"

namespace veldrin::ae {

namespace {

// Source lines that EffectMain's error messages name.
constexpr int kHandlerErrorLine = 1066;
// Fixed numbers rather than __LINE__, so each message names the same line wherever this code sits.
constexpr int kErrorCodeExceptionLine = 1068;
constexpr int kStdExceptionLine = 1071;
constexpr int kUnknownExceptionLine = 1074;

constexpr const char* kFunction = "EffectMain";

// EffectMain always dispatches to this default-constructed handler set; dispatchCommand takes the
// set as an argument.
constexpr CommandHandlers kCommandHandlers{};

// The error lines of the exception clauses are written under their own guard: nothing may leave
// EffectMain, not even an allocation failure while reporting.
template <typename WriteText> void logCaught(int line, WriteText writeText) noexcept {
    // writeText adds the message after the header that errorStream starts; any exception from
    // building or logging the line is dropped.
    try {
        std::stringstream stream = errorStream(__FILE__, line, kFunction);
        writeText(stream);
        spdlog_log(std::move(stream));
    } catch (...) {
    }
}

} // namespace

std::string adapterSourceName() {
    // Built from __FILE__, the same value that errorStream receives in this file.
    return sourceFileName(__FILE__);
}

PF_Err dispatchCommand(const CommandHandlers& handlers, PF_Cmd cmd, PF_InData* in_data,
                       PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                       void* extra) {
    PF_Err err = PF_Err_NONE;
    try {
        // Only the commands listed here reach a handler; the handler's status becomes the
        // command's result.
        switch (cmd) {
        case PF_Cmd_GLOBAL_SETUP:
            err = handlers.globalSetup(in_data, out_data, params, output);
            break;
        case PF_Cmd_GLOBAL_SETDOWN:
            // The set-down reports its own failures.
            handlers.globalSetdown(in_data, out_data, params, output);
            // The set-down handler's result is ignored, and the command always succeeds.
            return PF_Err_NONE;
        case PF_Cmd_PARAMS_SETUP:
            err = handlers.paramsSetup(in_data, out_data);
            break;
        case PF_Cmd_RENDER:
            err = handlers.render(in_data, out_data, params, output);
            break;
        case PF_Cmd_USER_CHANGED_PARAM:
            err = handlers.userChangedParam(out_data, params,
                                            static_cast<const PF_UserChangedParamExtra*>(extra));
            break;
        case PF_Cmd_UPDATE_PARAMS_UI:
            err = handlers.updateParamsUI(in_data, params);
            break;
        case PF_Cmd_SMART_PRE_RENDER:
            err = handlers.smartPreRender(in_data, static_cast<PF_PreRenderExtra*>(extra));
            break;
        case PF_Cmd_SMART_RENDER:
            err = handlers.smartRender(in_data, static_cast<PF_SmartRenderExtra*>(extra));
            break;
        // Unhandled commands succeed without running a handler or writing a log line.
        default:
            return PF_Err_NONE;
        }

        // Only handled commands get here, so cmd indexes CMD_NAMES.
        if (err != PF_Err_NONE && err != PF_Interrupt_CANCEL) {
            std::stringstream stream = errorStream(__FILE__, kHandlerErrorLine, kFunction);
            stream << CMD_NAMES[cmd] << ". Code: " << GET_PF_ERR(err);
            spdlog_log(std::move(stream));
        }
        return err;
    } catch (const A_long code) {
        logCaught(kErrorCodeExceptionLine, [&](std::stringstream& stream) {
            stream << "Exception code at event " << CMD_NAMES[cmd] << " is " << GET_PF_ERR(code);
        });
        return code;
    } catch (const std::exception& e) {
        logCaught(kStdExceptionLine, [&](std::stringstream& stream) {
            stream << "Exception at event " << CMD_NAMES[cmd] << ". Error is " << e.what();
        });
        // A standard exception's text is logged, and the host is given a fixed internal error.
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    } catch (...) {
        logCaught(kUnknownExceptionLine, [&](std::stringstream& stream) {
            stream << "Unknown Exception at event " << CMD_NAMES[cmd];
        });
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

} // namespace veldrin::ae

// The host's only command entry point; every call goes through dispatchCommand, so no exception
// leaves it.
extern "C" DllExport PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                       PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
    return veldrin::ae::dispatchCommand(veldrin::ae::kCommandHandlers, cmd, in_data, out_data,
                                        params, output, extra);
}

extern "C" VELDRIN_REGISTRATION_EXPORT PF_Err
PluginDataEntryFunction(PF_PluginDataPtr inPtr, PF_PluginDataCB inPluginDataCallBackPtr,
                        SPBasicSuite*, const char*, const char*) {
    using namespace veldrin::ae::config;
    // PF_REGISTER_EFFECT is a statement that assigns the host's answer to `result`.
    PF_Err result = PF_Err_INVALID_CALLBACK;
    // Registers with the build's names from config; the host name, version and basic suite
    // arguments are not used.
    PF_REGISTER_EFFECT(inPtr, inPluginDataCallBackPtr, kEffectName, kMatchName, kCategory,
                       AE_RESERVED_INFO);
    // result holds the status the host gave for the registration.
    return result;
}

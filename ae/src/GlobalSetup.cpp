// Global set-up and set-down: version, output flags, log, Premiere Pro pixel formats and the
// global-data handle.
#include <exception>
#include <sstream>
#include <utility>

#include "BuildConfig.h"
#include "CommandHandlers.h"
#include "GlobalData.h"
#include "HostCodeNames.h"
#include "LogsController.h"
#include "ZezadidArerozavaz.h"

namespace veldrin::ae {

namespace {

// Source line that the set-down's error message names.
constexpr int kSetdownErrorLine = 677;

// The formats Premiere Pro may hand the render, in the order announced.
constexpr PrPixelFormat kPremierePixelFormats[] = {
    PrPixelFormat_BGRA_4444_8u,  PrPixelFormat_ARGB_4444_8u,  PrPixelFormat_BGRA_4444_16u,
    PrPixelFormat_ARGB_4444_16u, PrPixelFormat_BGRA_4444_32f, PrPixelFormat_ARGB_4444_32f,
};

void logWelcome(const PF_InData& in_data) {
    spdlog_log("Welcome!");
    std::stringstream line;
    line << config::kEffectName << ", v" << config::kVersionMajor << "." << config::kVersionMinor
         << "." << config::kVersionFix << " in "
         << (in_data.appl_id == kAfterEffectsAppId ? "AE" : "Premiere") << in_data.version.major
         << "." << in_data.version.minor;
    spdlog_log(std::move(line));
}

// Tells Premiere Pro which pixel formats the render takes, and asks for checked-out frames in the
// render's format. A suite that cannot be had shows the host's error message and throws.
void announcePremierePixelFormats(PF_InData* in_data, PF_OutData* out_data) {
    AEFX_SuiteScoper<PF_PixelFormatSuite> pixelFormats(in_data, kPFPixelFormatSuite,
                                                       kPFPixelFormatSuiteVersion1, out_data);
    // A host may grant a suite without a table; there is nothing to call then.
    if (pixelFormats.get() != nullptr) {
        pixelFormats->ClearSupportedPixelFormats(in_data->effect_ref);
        for (const PrPixelFormat format : kPremierePixelFormats) {
            pixelFormats->AddSupportedPixelFormat(in_data->effect_ref, format);
        }
    }

    AEFX_SuiteScoper<PF_UtilitySuite4> utility(in_data, kPFUtilitySuite, kPFUtilitySuiteVersion4,
                                               out_data);
    if (utility.get() != nullptr) {
        utility->EffectWantsCheckedOutFramesToMatchRenderPixelFormat(in_data->effect_ref);
    }
}

} // namespace

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);

    out_data->my_version = config::kEffectVersion;

    // A log that cannot be set up has reported itself; the effect works without it.
    if (LoggerInit(config::kAppId, config::kMakerName).empty()) {
        logWelcome(*in_data);
    }

    const bool premiere = in_data->appl_id == kPremiereProAppId;
    if (premiere) {
        announcePremierePixelFormats(in_data, out_data);
    }

    // Premiere Pro: the effect lives there as a transition, so it does not call itself obsolete,
    // although the PiPL (which After Effects compares with these flags) does.
    out_data->out_flags = premiere ? config::kPremiereOutFlags : config::kOutFlags;
    out_data->out_flags2 |= config::kOutFlags2;

    PF_HandleSuite1* handleSuite = suites.HandleSuite1();
    const PF_Handle handle = handleSuite->host_new_handle(sizeof(GlobalData));
    if (handle == nullptr) {
        // Every reader of the global data copes with its absence.
        return PF_Err_NONE;
    }

    GlobalDataLock lock(handleSuite, handle);
    GlobalData* globals = lock.get();
    if (globals == nullptr) {
        // A record that cannot be written would hand later commands an undefined plug-in id.
        handleSuite->host_dispose_handle(handle);
        return PF_Err_NONE;
    }
    out_data->global_data = handle;
    globals->aegpPluginId = 0;

    // Premiere Pro has no AEGP services; the id stays 0 there.
    if (premiere) {
        return PF_Err_NONE;
    }
    return suites.UtilitySuite3()->AEGP_RegisterWithAEGP(nullptr, config::kEffectName,
                                                         &globals->aegpPluginId);
}

PF_Err GlobalSetdown(PF_InData* in_data, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    if (in_data->global_data == nullptr) {
        return PF_Err_NONE;
    }

    const PF_Err err = PF_Err_NONE;
    try {
        spdlog_log("plugin setdown");
        suites.HandleSuite1()->host_dispose_handle(in_data->global_data);
    } catch (const std::exception&) {
        // The host is unloading the effect: report and let it go on.
        std::stringstream stream =
            errorStream(adapterSourceName().c_str(), kSetdownErrorLine, "GlobalSetdown");
        stream << "error in global setdown " << GET_PF_ERR(err);
        spdlog_log(std::move(stream));
    }
    return PF_Err_NONE;
}

} // namespace veldrin::ae

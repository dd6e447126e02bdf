// The effect's identity and flags; the values that differ between the transition and the blend
// build come from the one header that the build's compile definition selects.
#pragma once

#include "HostApi.h"

namespace veldrin::ae::config {

constexpr const char* kEffectName = "Veldrin";
constexpr const char* kCategory = "Orbenwick";
// The log folder is named after the maker.
constexpr const char* kMakerName = "Orbenwick";

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 4;
constexpr int kVersionFix = 0;
constexpr int kVersionStage = PF_Stage_DEVELOP;
constexpr int kVersionBuild = 1;
constexpr A_u_long kEffectVersion =
    PF_VERSION(kVersionMajor, kVersionMinor, kVersionFix, kVersionStage, kVersionBuild);

// Output flags without PF_OutFlag_I_AM_OBSOLETE: what every build declares in Premiere Pro.
constexpr PF_OutFlags kPremiereOutFlags =
    PF_OutFlag_SEND_UPDATE_PARAMS_UI | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_USE_OUTPUT_EXTENT;

constexpr PF_OutFlags2 kOutFlags2 =
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING | PF_OutFlag2_I_MIX_GUID_DEPENDENCIES |
    PF_OutFlag2_FLOAT_COLOR_AWARE | PF_OutFlag2_SUPPORTS_SMART_RENDER |
    PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG | PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS;

} // namespace veldrin::ae::config

// Each defines kMatchName, kAppId (the log file's name) and kOutFlags (After Effects and PiPL).
#if defined(VELDRIN_AE_TRANSITION_BUILD)
#include "TransitionBuild.h"
#elif defined(VELDRIN_AE_BLEND_BUILD)
#include "BlendBuild.h"
#else
#error "Define VELDRIN_AE_TRANSITION_BUILD or VELDRIN_AE_BLEND_BUILD."
#endif

static_assert(veldrin::ae::config::kEffectVersion == 0x000A0001, "effect version 1.4.0 d1");
static_assert(veldrin::ae::config::kOutFlags2 == 0x08201409, "output flags 2");

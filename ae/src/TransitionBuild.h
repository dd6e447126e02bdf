// Values of the transition build ("Veldrin Transition"): obsolete to After Effects, its own log.
#pragma once

// Included by BuildConfig.h only, after the values both builds share.

namespace veldrin::ae::config {

constexpr const char* kMatchName = "rizizivuv";
constexpr const char* kAppId = "com.qrv.veldrintransition";
constexpr PF_OutFlags kOutFlags = kPremiereOutFlags | PF_OutFlag_I_AM_OBSOLETE;

static_assert(kOutFlags == 0x06200040, "transition build output flags");

} // namespace veldrin::ae::config

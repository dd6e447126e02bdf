// Values of the blend build ("Veldrin"): never obsolete, its own log.
#pragma once

// Included by BuildConfig.h only, after the values both builds share.

namespace veldrin::ae::config {

constexpr const char* kMatchName = "qrvlblend";
constexpr const char* kAppId = "com.qrv.veldrin";
constexpr PF_OutFlags kOutFlags = kPremiereOutFlags;

static_assert(kOutFlags == 0x06000040, "blend build output flags");

} // namespace veldrin::ae::config

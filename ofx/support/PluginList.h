// The binary's plug-in records, behind its two exported entry points.
#pragma once

#include "api/OfxAbiCore.h"

namespace OFX {
namespace Private {

// The number of plug-ins; 0 when the list could not be built. Never throws.
int pluginCount() noexcept;

// The nth plug-in's record, valid while the binary is loaded; null out of range. Never throws.
OfxPlugin* plugin(int nth) noexcept;

} // namespace Private
} // namespace OFX

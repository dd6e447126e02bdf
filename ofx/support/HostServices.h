// The host record and the suites the layer fetched from it, shared by every object of the layer.
#pragma once

#include "api/OfxAbiCore.h"
#include "api/OfxAbiSuites.h"

namespace OFX {
namespace Private {

// Set by the plug-ins' setHost; only kept, never called there.
extern OfxHost* gHost;
extern const OfxPropertySuiteV1* gPropSuite;
extern const OfxImageEffectSuiteV1* gEffectSuite;
extern const OfxParameterSuiteV1* gParamSuite;

void setHost(OfxHost* host);

// Fetches the suites on the first load of any plug-in of the binary; throws
// Exception::HostInadequate when the host has no host record or lacks one of them.
void loadSuites();

// Forgets the suites when the last loaded plug-in unloads.
void unloadSuites();

} // namespace Private
} // namespace OFX

// The test host's fetchSuite: the suites it offers, by name and version.
#pragma once

#include "api/OfxAbiCore.h"

namespace ofxhost {

// Null for a suite or version the host lacks, or when told to fail the fetch.
const void* fetchHostSuite(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);

} // namespace ofxhost

// Suite fetching on load and release on unload, counted over the binary's plug-ins.
#include "support/HostServices.h"

#include "support/OfxExceptions.h"

namespace OFX {
namespace Private {

OfxHost* gHost = nullptr;
const OfxPropertySuiteV1* gPropSuite = nullptr;
const OfxImageEffectSuiteV1* gEffectSuite = nullptr;
const OfxParameterSuiteV1* gParamSuite = nullptr;

namespace {

// Loads minus unloads over all plug-ins; hosts send load and unload one at a time.
int gLoadCount = 0;

const void* fetchSuite(const char* name) {
    const void* suite = gHost->fetchSuite(gHost->host, name, 1);
    if (suite == nullptr) {
        throw Exception::HostInadequate(std::string("host lacks the suite ") + name);
    }
    return suite;
}

} // namespace

void setHost(OfxHost* host) {
    gHost = host;
}

void loadSuites() {
    if (gLoadCount == 0) {
        if (gHost == nullptr || gHost->fetchSuite == nullptr) {
            throw Exception::HostInadequate("no host record before the load action");
        }
        // All or none: a partly loaded layer would pass for a loaded one.
        const auto* prop = static_cast<const OfxPropertySuiteV1*>(fetchSuite(kOfxPropertySuite));
        const auto* effect =
            static_cast<const OfxImageEffectSuiteV1*>(fetchSuite(kOfxImageEffectSuite));
        const auto* param = static_cast<const OfxParameterSuiteV1*>(fetchSuite(kOfxParameterSuite));
        gPropSuite = prop;
        gEffectSuite = effect;
        gParamSuite = param;
    }
    ++gLoadCount;
}

void unloadSuites() {
    if (gLoadCount > 0 && --gLoadCount == 0) {
        gPropSuite = nullptr;
        gEffectSuite = nullptr;
        gParamSuite = nullptr;
    }
}

} // namespace Private
} // namespace OFX

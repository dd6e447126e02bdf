// The two entry points a bundle exports to OpenFX hosts; every other symbol stays hidden.
#include "api/OfxAbiCore.h"
#include "support/PluginList.h"

#if defined(_WIN32)
#define VELDRIN_OFX_EXPORT __declspec(dllexport)
#else
#define VELDRIN_OFX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VELDRIN_OFX_EXPORT int OfxGetNumberOfPlugins(void) {
    return OFX::Private::pluginCount();
}

VELDRIN_OFX_EXPORT OfxPlugin* OfxGetPlugin(int nth) {
    return OFX::Private::plugin(nth);
}

} // extern "C"

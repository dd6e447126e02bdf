// Loading an OpenFX bundle from its directory layout with the platform's loader.
#pragma once

#include "api/OfxAbiCore.h"

#include <string>

namespace ofxhost {

// The binary inside "<dir>/NAME.ofx.bundle": Contents/<architecture folder>/NAME.ofx.
std::string bundleBinaryPath(const std::string& bundleDirectory);

// A loaded bundle binary; unloaded on destruction. Throws std::runtime_error when the binary
// cannot be loaded or lacks either entry point.
class Bundle {
public:
    explicit Bundle(const std::string& bundleDirectory);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    int pluginCount() const;
    // Null when the binary has no plug-in at that index.
    OfxPlugin* plugin(int nth) const;
    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;

private:
    void* library = nullptr;
    OfxGetNumberOfPluginsFunction* getNumberOfPlugins = nullptr;
    OfxGetPluginFunction* getPlugin = nullptr;
};

} // namespace ofxhost

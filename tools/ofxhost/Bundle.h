// Loading an OpenFX bundle from its directory layout with the platform's loader.
#pragma once

#include "api/OfxAbiCore.h"

#include <stdexcept>
#include <string>

namespace ofxhost {

// Thrown instead of loading a binary that is cut short or otherwise damaged where the system
// loader would read past its end, or is no regular file; the message names the binary and the
// fault.
class DamagedBundle : public std::runtime_error {
public:
    explicit DamagedBundle(const std::string& message) : std::runtime_error(message) {}
};

// The binary inside "<dir>/NAME.ofx.bundle": Contents/<architecture folder>/NAME.ofx.
std::string bundleBinaryPath(const std::string& bundleDirectory);

// A loaded bundle binary; unloaded on destruction. Throws DamagedBundle when the binary fails the
// sanity check made before loading, std::runtime_error when it cannot be loaded or lacks either
// entry point.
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

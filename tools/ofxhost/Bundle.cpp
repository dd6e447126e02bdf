// Bundle loading through dlopen and the two entry points.
#include "Bundle.h"

#include "ElfCheck.h"

#include <dlfcn.h>
#include <stdexcept>

namespace ofxhost {

namespace {

#if defined(__x86_64__)
constexpr const char* kArchitectureFolder = "Linux-x86-64";
#elif defined(__aarch64__)
constexpr const char* kArchitectureFolder = "Linux-aarch64";
#else
constexpr const char* kArchitectureFolder = "Linux-x86";
#endif

constexpr const char* kBundleSuffix = ".ofx.bundle";

} // namespace

std::string bundleBinaryPath(const std::string& bundleDirectory) {
    std::string dir = bundleDirectory;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::string folder = dir.substr(dir.find_last_of('/') + 1);
    const std::string suffix = kBundleSuffix;
    if (folder.size() <= suffix.size() ||
        folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) != 0) {
        throw std::runtime_error("not an OpenFX bundle folder: " + bundleDirectory);
    }
    const std::string name = folder.substr(0, folder.size() - suffix.size());
    return dir + "/Contents/" + kArchitectureFolder + "/" + name + ".ofx";
}

Bundle::Bundle(const std::string& bundleDirectory) {
    const std::string path = bundleBinaryPath(bundleDirectory);
    // The loader maps what the headers name and faults on pages past the end of the file; it
    // opens a FIFO, and waits for a writer, before it can see what it is.
    const std::string fault = elfExtentFault(path);
    if (!fault.empty())
        throw DamagedBundle(path + ": " + fault);
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + path + ": " + (error ? error : "unknown"));
    }
    getNumberOfPlugins =
        reinterpret_cast<OfxGetNumberOfPluginsFunction*>(dlsym(library, "OfxGetNumberOfPlugins"));
    getPlugin = reinterpret_cast<OfxGetPluginFunction*>(dlsym(library, "OfxGetPlugin"));
    if (getNumberOfPlugins == nullptr || getPlugin == nullptr) {
        dlclose(library);
        throw std::runtime_error(path + " lacks the OpenFX entry points");
    }
}

Bundle::~Bundle() {
    dlclose(library);
}

int Bundle::pluginCount() const {
    return getNumberOfPlugins();
}

OfxPlugin* Bundle::plugin(int nth) const {
    return getPlugin(nth);
}

void* Bundle::symbol(const char* name) const {
    return dlsym(library, name);
}

} // namespace ofxhost

// Bundle loading through LoadLibrary and the two entry points: the test host's Windows form.
#include "Bundle.h"

#include <windows.h>

#include <stdexcept>

namespace ofxhost {

namespace {

constexpr const char* kArchitectureFolder = "Win64";
constexpr const char* kBundleSuffix = ".ofx.bundle";

// Bundle keeps its library as void*, a type shared with the dlopen form; here it holds the HMODULE
// from LoadLibraryA.
HMODULE moduleOf(void* library) {
    return static_cast<HMODULE>(library);
}

// GetProcAddress yields a generic function pointer; the caller knows the real type.
template <typename Function> Function* entryPoint(void* library, const char* name) {
    // Null when the module has no export of that name; the step through void* lets the result be
    // cast to any function or data pointer type.
    return reinterpret_cast<Function*>(
        reinterpret_cast<void*>(GetProcAddress(moduleOf(library), name)));
}

} // namespace

std::string bundleBinaryPath(const std::string& bundleDirectory) {
    std::string dir = bundleDirectory;
    // Strips trailing slashes and backslashes but keeps one character, so "C:\fx\Blur.ofx.bundle\"
    // gives folder "Blur.ofx.bundle" and binary "C:\fx\Blur.ofx.bundle/Contents/Win64/Blur.ofx".
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    const std::string folder = dir.substr(dir.find_last_of("/\\") + 1);
    const std::string suffix = kBundleSuffix;
    // The folder name must be longer than the suffix, so ".ofx.bundle" alone, which leaves an
    // empty name, is refused.
    if (folder.size() <= suffix.size() ||
        folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) != 0) {
        throw std::runtime_error("not an OpenFX bundle folder: " + bundleDirectory);
    }
    const std::string name = folder.substr(0, folder.size() - suffix.size());
    return dir + "/Contents/" + kArchitectureFolder + "/" + name + ".ofx";
}

Bundle::Bundle(const std::string& bundleDirectory) {
    const std::string path = bundleBinaryPath(bundleDirectory);
    library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        throw std::runtime_error("cannot load " + path + ": error " +
                                 std::to_string(GetLastError()));
    }
    getNumberOfPlugins =
        entryPoint<OfxGetNumberOfPluginsFunction>(library, "OfxGetNumberOfPlugins");
    getPlugin = entryPoint<OfxGetPluginFunction>(library, "OfxGetPlugin");
    if (getNumberOfPlugins == nullptr || getPlugin == nullptr) {
        // The destructor does not run for a constructor that throws, so the module is freed here
        // before the throw.
        FreeLibrary(moduleOf(library));
        throw std::runtime_error(path + " lacks the OpenFX entry points");
    }
}

Bundle::~Bundle() {
    FreeLibrary(moduleOf(library));
}

int Bundle::pluginCount() const {
    return getNumberOfPlugins();
}

OfxPlugin* Bundle::plugin(int nth) const {
    return getPlugin(nth);
}

void* Bundle::symbol(const char* name) const {
    // Uses the same lookup as the two entry points; null when nothing of that name is exported.
    return entryPoint<void>(library, name);
}

} // namespace ofxhost

// The bundle search: beside the program first, so a build tree uses its own bundle.
#include "BundleLocation.h"

#include "ToolError.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

constexpr const char* kBundleName = "Veldrin.ofx.bundle";
constexpr const char* kStandardOfxFolder = "/usr/OFX/Plugins";

// The folder holding this program, from /proc/self/exe; empty when it cannot be read.
std::string programFolder() {
    // readlink does not add a terminator and returns the number of bytes written. A result that
    // fills the whole 4096-byte buffer may be cut short, so it is treated as unreadable.
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return {};
    path.resize(static_cast<size_t>(n));
    // For example, "/opt/v/bin/veldrin-render" gives "/opt/v/bin".
    return path.substr(0, path.find_last_of('/'));
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::vector<std::string> bundleCandidates() {
    std::vector<std::string> candidates;
    const std::string folder = programFolder();
    if (!folder.empty()) {
        // VELDRIN_BUILD_BUNDLE_FROM_TOOL: the build tree's bundle, relative to this program.
        candidates.push_back(folder + "/" + VELDRIN_BUILD_BUNDLE_FROM_TOOL);
        candidates.push_back(folder + "/../OFX/Plugins/" + kBundleName);
    }
    if (const char* searchPath = std::getenv("OFX_PLUGIN_PATH")) {
        const std::string paths = searchPath;
        size_t start = 0;
        // The path is split at colons, keeping order and skipping empty entries. For "a::b:" this
        // gives a/ and b/ followed by the bundle name: start runs 0, 2, 3 and 5, and at 5 no colon
        // remains, so the loop ends.
        while (start <= paths.size()) {
            const size_t colon = paths.find(':', start);
            const std::string dir =
                paths.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!dir.empty())
                candidates.push_back(dir + "/" + kBundleName);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    candidates.push_back(std::string(kStandardOfxFolder) + "/" + kBundleName);
    return candidates;
}

std::string findBundle() {
    const std::vector<std::string> candidates = bundleCandidates();
    for (const std::string& candidate : candidates) {
        // Only a directory counts, so a plain file with the bundle's name is passed over.
        if (isFolder(candidate))
            return candidate;
    }
    std::string tried;
    for (const std::string& candidate : candidates)
        tried += (tried.empty() ? "" : ", ") + candidate;
    throw ToolError("found no " + std::string(kBundleName) + " (looked in " + tried +
                    "); give one with --bundle");
}

} // namespace render

// The built-in demonstration: generated pictures blended with every preset.
#include "Commands.h"

#include "DemoPictures.h"
#include "EffectSession.h"
#include "ImageFiles.h"
#include "ProgressBar.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace render {

namespace {

constexpr int kDemoWidth = 768;
constexpr int kDemoHeight = 512;

struct DemoBlend {
    const char* preset; // the preset's label
    const char* file;
};

constexpr DemoBlend kDemoBlends[] = {
    {"Default", "blend-default.png"},
    {"Linear Wipe", "blend-linear-wipe.png"},
    {"Linear Wipe (Smooth)", "blend-linear-wipe-smooth.png"},
    {"Linear Wipe (Extra Smooth)", "blend-linear-wipe-extra-smooth.png"},
};

// Creates the folder and any missing parents.
void makeFolders(const std::string& path) {
    // Each slash-ended prefix is checked in turn, and the search starts at index 1 so that a
    // leading slash gives no empty prefix. "/a/b" checks "/a" and then "/a/b"; the last pass, with
    // end at npos, takes the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        struct stat info {};
        if (stat(part.c_str(), &info) != 0) {
            // EEXIST is tolerated because the folder can appear between the stat and the mkdir.
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                throw ToolError("cannot create the folder '" + part + "': " + std::strerror(errno));
            }
        } else if (!S_ISDIR(info.st_mode)) {
            throw ToolError("cannot create the folder '" + path + "': '" + part + "' is a file");
        }
        if (end == std::string::npos)
            break;
    }
}

std::string newTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/veldrin-demo-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw ToolError("cannot create a folder like '" + pattern + "': " + std::strerror(errno));
    }
    return buffer.data();
}

} // namespace

void runDemo(const std::string& bundleDirectory, const std::string& requestedFolder) {
    // The session is built before any folder is made, so a missing or failing plug-in stops the
    // demonstration before anything is created on disk.
    EffectSession session(bundleDirectory, EffectKind::Blend);
    const std::string folder = requestedFolder.empty() ? newTemporaryFolder() : requestedFolder;
    if (!requestedFolder.empty())
        makeFolders(folder);

    auto source = warmPicture(kDemoWidth, kDemoHeight);
    auto target = coolPicture(kDemoWidth, kDemoHeight);
    writeImageFile(folder + "/source.png", *source);
    writeImageFile(folder + "/target.png", *target);
    // The inputs are connected once; every render below reuses them, and only the preset changes.
    session.connectInputs(source, target);

    ofxhost::ImageLayout layout;
    layout.depth = kOfxBitDepthByte;
    layout.components = kOfxImageComponentRGBA;
    layout.bounds = {0, 0, kDemoWidth, kDemoHeight};
    {
        ProgressBar progress("Blending", static_cast<int>(std::size(kDemoBlends)));
        for (const DemoBlend& blend : kDemoBlends) {
            // The preset is matched by its label: exact first, then ignoring case.
            session.setParameter("preset", blend.preset);
            // A fresh output image is made for each preset, with the same 768 by 512 byte RGBA
            // layout as the inputs.
            auto image = std::make_shared<ofxhost::HostImage>(layout);
            session.render(0.0, image);
            writeImageFile(folder + "/" + blend.file, *image);
            progress.step();
        }
    }

    std::printf("Veldrin demonstration written to %s\n", folder.c_str());
    std::printf("  %-38s %s\n", "source.png, target.png", "the two generated pictures");
    for (const DemoBlend& blend : kDemoBlends) {
        std::printf("  %-38s target over source, preset \"%s\"\n", blend.file, blend.preset);
    }
}

} // namespace render

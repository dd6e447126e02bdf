// The command line of veldrin-render: what to render, with which plug-in, settings and depth.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace render {

enum class EffectKind { Blend, Transition };

// Channel depth of the images the plug-in sees and of the written file.
enum class Depth { Byte, Short, Float };

struct Options {
    bool help = false;
    EffectKind effect = EffectKind::Blend;
    // (name, value) in command-line order.
    std::vector<std::pair<std::string, std::string>> settings;
    int frames = 1;
    std::optional<Depth> depth;
    std::string bundleDirectory; // empty: look in the usual places
    std::string demoDirectory;   // empty: a new folder in the temporary folder
    // Source, target and output; empty for the demonstration.
    std::vector<std::string> files;

    bool isDemo() const { return files.empty(); }
};

// Throws ToolError for an unknown option, a missing or malformed value, or a wrong number of
// image arguments.
Options parseOptions(int argc, char** argv);

std::string usageText();

const char* depthName(Depth depth);

} // namespace render

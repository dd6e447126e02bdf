// Command-line parsing and the help text.
#include "Options.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdlib>

namespace render {

namespace {

// Upper bound that parseFrames accepts for --frames.
constexpr int kMaxFrames = 100000;

// The value of an option given as "--name value" or "--name=value"; advances i past it.
std::string optionValue(const std::string& option, const std::string& inlineValue,
                        bool hasInlineValue, int argc, char** argv, int& i) {
    // An inline value may be empty: "--set=" passes "" on to parseSetting, which rejects it.
    if (hasInlineValue)
        return inlineValue;
    // The value is the next argument even when that argument starts with '-', so "-s -n" sets
    // "-n".
    if (i + 1 >= argc)
        throw ToolError("option " + option + " needs a value");
    return argv[++i];
}

int parseFrames(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    // strtol skips leading spaces and takes a sign, so " 5" and "+5" pass. Trailing text ("24x"),
    // overflow (ERANGE in errno) and values outside 1 .. kMaxFrames ("0") are rejected.
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > kMaxFrames) {
        throw ToolError("--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) +
                        ", not '" + text + "'");
    }
    return static_cast<int>(n);
}

// "32" and "float" name the same depth.
Depth parseDepth(const std::string& text) {
    if (text == "8" || text == "byte")
        return Depth::Byte;
    if (text == "16" || text == "short")
        return Depth::Short;
    if (text == "32" || text == "float")
        return Depth::Float;
    throw ToolError("--depth takes 8, 16, 32 or float, not '" + text + "'");
}

EffectKind parseEffect(const std::string& text) {
    if (text == "blend")
        return EffectKind::Blend;
    if (text == "transition")
        return EffectKind::Transition;
    throw ToolError("--effect takes blend or transition, not '" + text + "'");
}

std::pair<std::string, std::string> parseSetting(const std::string& text) {
    const size_t equals = text.find('=');
    // An empty name ("=5") is rejected, but an empty value ("swap=") is not. Only the first '='
    // splits, so a value may itself hold '='.
    if (equals == std::string::npos || equals == 0)
        throw ToolError("--set takes NAME=VALUE, not '" + text + "'");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

} // namespace

Options parseOptions(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    bool renderOptionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An empty argument, any argument not starting with '-', and a lone "-" are files. After
        // "--", every argument is a file, including ones that start with '-'.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        std::string name = arg;
        std::string inlineValue;
        bool hasInlineValue = false;
        const size_t equals = arg.find('=');
        // Only long options split at '='. A short option takes its value from the next argument,
        // so "-n=5" falls through to the unknown-option error.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
            hasInlineValue = true;
        }
        // i is captured by reference, so calling value() moves the loop past a separate value
        // argument. Options that take no value never call it.
        auto value = [&] { return optionValue(name, inlineValue, hasInlineValue, argc, argv, i); };
        // Parsing continues after --help, so an unknown option or bad value later on the line
        // still throws before help is shown.
        if (name == "-h" || name == "--help") {
            options.help = true;
        } else if (name == "-e" || name == "--effect") {
            options.effect = parseEffect(value());
            // renderOptionGiven marks options that only apply to a render of three files. --bundle
            // does not set it because the demonstration also takes --bundle.
            renderOptionGiven = true;
        } else if (name == "-s" || name == "--set") {
            options.settings.push_back(parseSetting(value()));
            renderOptionGiven = true;
        } else if (name == "-n" || name == "--frames") {
            options.frames = parseFrames(value());
            renderOptionGiven = true;
        } else if (name == "-d" || name == "--depth") {
            options.depth = parseDepth(value());
            renderOptionGiven = true;
        } else if (name == "--bundle") {
            options.bundleDirectory = value();
            // Rejects "--bundle=" and "--bundle ''", which would otherwise name no folder.
            if (options.bundleDirectory.empty())
                throw ToolError("--bundle needs a folder");
        } else if (name == "--demo-dir") {
            options.demoDirectory = value();
            if (options.demoDirectory.empty())
                throw ToolError("--demo-dir needs a folder");
        } else {
            throw ToolError("unknown option " + name + " (see --help)");
        }
    }
    // With --help set, the file-count and demonstration checks below are skipped.
    if (options.help)
        return options;
    // No files means the demonstration and exactly three means a render. Any other count, such as
    // two, throws.
    if (!options.files.empty() && options.files.size() != 3) {
        throw ToolError("expected SOURCE TARGET OUTPUT, or no image arguments for the "
                        "demonstration (see --help)");
    }
    // The demonstration case, as isDemo() reports it, accepts only --demo-dir and --bundle. Any
    // effect, setting, frame count or depth given with it is an error, not silently ignored.
    if (options.isDemo() && renderOptionGiven) {
        throw ToolError("--effect, --set, --frames and --depth need SOURCE TARGET OUTPUT; the "
                        "demonstration takes only --demo-dir and --bundle");
    }
    // The converse check: --demo-dir given together with image arguments is an error.
    if (!options.isDemo() && !options.demoDirectory.empty())
        throw ToolError("--demo-dir is for the demonstration, which takes no image arguments");
    return options;
}

// Returns the word used in error messages, for example "PNG holds no float channels".
const char* depthName(Depth depth) {
    switch (depth) {
    case Depth::Byte:
        return "8-bit";
    case Depth::Short:
        return "16-bit";
    case Depth::Float:
        return "float";
    }
    // Only reached for a value outside the three enumerators.
    return "?";
}

// The raw-string delimiter USAGE lets the text contain quotes and ")" without escapes. The
// defaults the text describes are applied elsewhere, so the text must be changed along with them.
std::string usageText() {
    return R"USAGE(Usage: veldrin-render [OPTIONS] SOURCE TARGET OUTPUT
       veldrin-render [--demo-dir DIR] [--bundle DIR]

Renders SOURCE and TARGET through the Veldrin OpenFX bundle into OUTPUT, driving the
bundle as an OpenFX host does. Without image arguments it renders a demonstration: two
generated pictures blended with each preset, written into a folder that it names.

Options:
  -e, --effect blend|transition
        The plug-in: blend ("com.qrv.veldrin", the default) lays TARGET over SOURCE;
        transition ("com.qrv.veldrintransition") passes from SOURCE to TARGET.
  -s, --set NAME=VALUE
        Sets a parameter of the plug-in; repeatable. A preset is applied first, through
        the plug-in's own change handling; the other settings then override it.
  -n, --frames N
        Renders N frames with the progress going evenly from 0 to 1 (the transition's
        Transition, the blend's transitionAmount from 0 to 100). OUTPUT names the frames:
        a run of '#' becomes the frame number 0 .. N-1, padded to the run's length;
        without one, ".####" goes before the extension. Default 1: one frame, which
        a run of '#' also numbers and renders at progress 0.
  -d, --depth 8|16|32|float
        Channel depth of the render and of OUTPUT; 32 is float. Default: float for
        .exr; otherwise SOURCE's depth (8-bit, 16-bit, else float), but 16-bit for a
        float SOURCE written to .png. The plug-in sees every image at this depth:
        input files of another depth are converted on reading.
      --bundle DIR
        The Veldrin.ofx.bundle folder to load. Default: the bundle built beside this
        program, else <prefix>/OFX/Plugins next to its bin folder, else each folder of
        OFX_PLUGIN_PATH, else /usr/OFX/Plugins.
      --demo-dir DIR
        Where the demonstration writes (created if missing). Default: a new folder
        veldrin-demo-XXXXXX in $TMPDIR, or /tmp.
  -h, --help
        Shows this text.

Parameters (choices by their labels):
  preset            Default | Linear Wipe | Linear Wipe (Smooth) | Linear Wipe (Extra Smooth)
  resize            Off | Target to Source | Source to Target
  swap              on | off                                        (blend only)
  maskSource        Target | Source | Full
  direction         None | Left | Right | Top | Bottom | Top-Left | Top-Right
                    | Bottom-Left | Bottom-Right
  transitionAmount  0 to 100, percent                               (blend only)
  smoothness        0 to 100, percent
  pyramidLevels     1 to 10
  Transition        0 to 1, the progress (alias: progress)          (transition only)

Files: PNG (8 or 16-bit), TIFF (8, 16-bit or float) and OpenEXR (float) are written;
anything OpenImageIO reads is read. Images are RGBA; a file without alpha reads as
opaque, a grey one as equal red, green and blue. The output has SOURCE's size.
SOURCE and TARGET must be regular files; OUTPUT (every frame's name) must not be
either of them, by any path or link. The result is written under a temporary name in
OUTPUT's folder and renamed when complete, so a failed run never leaves a partial OUTPUT.

Example:
  veldrin-render -s preset="Linear Wipe (Smooth)" -s transitionAmount=40 a.png b.png out.png
  veldrin-render -e transition -n 24 a.exr b.exr wipe.####.exr
)USAGE";
}

} // namespace render

// veldrin-render on small generated files: every depth and format, both plug-ins, presets and
// sequences, each written image compared exactly with the engine's render of the same settings.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rendertest::Depth;
using rendertest::RawImage;
using rendertest::ScratchFolder;

// Builds the parameters the engine should be given from the fields a case sets; every other field
// keeps its LTParams default. The first case, for example, expects the smooth linear wipe preset
// with the amount overridden to mean Full mask, Left, 40 %, 6 % smoothness and 10 levels.
veldrin::LTParams settings(int32_t mask, int32_t direction, float amount, float smoothness,
                           int32_t levels, int32_t resize = veldrin::ResizeMode::Off,
                           bool swap = false) {
    veldrin::LTParams p;
    p.maskSource = mask;
    p.direction = direction;
    p.transitionAmount = amount;
    p.smoothness = smoothness;
    p.pyramidLevels = levels;
    p.resize = resize;
    p.swap = swap;
    return p;
}

// The engine reads 6 / 100 in double and stores it as float, as the plug-in does.
float percent(double value) {
    // Dividing in double and then narrowing can give a float one step away from 6.0f / 100.0f.
    // compareImages tolerates no difference, so the expected value must be rounded the way the
    // plug-in rounds it.
    return static_cast<float>(value / 100.0);
}

// One tool run: the input files' depth and extension, the options placed before the three paths,
// the output name, which plug-in runs, and the parameters the options should resolve to.
struct Case {
    const char* name;
    Depth depth; // of the input files
    const char* inputExtension;
    const char* output;
    std::vector<std::string> options;
    bool transition;
    veldrin::LTParams expected;
};

// Each case writes two test pictures and runs the tool on them. The written file must then match,
// value for value, what expectedRender produces from the same pictures and the case's expected
// parameters.
TEST(RenderTool, WritesWhatTheEngineRendersAtEveryDepth) {
    using namespace veldrin;
    // Rows that set nothing leave the defaults the table shows: Target mask, no direction, 0.5
    // amount, 0.5 smoothness and 5 levels. Blend amounts are percentages passed through percent(),
    // while a transition's progress is taken as given (0.35 stays 0.35f). In the fifth and sixth
    // rows the preset comes after a setting, yet the setting still holds.
    const Case cases[] = {
        {"8-bit PNG, preset then an override",
         Depth::Byte,
         "png",
         "out.png",
         {"--set", "preset=Linear Wipe (Smooth)", "--set", "transitionAmount=40"},
         false,
         settings(MaskMode::Full, GradientDirection::Left, percent(40), percent(6), 10)},
        {"16-bit PNG, target resized to the source",
         Depth::Short,
         "png",
         "out.png",
         {"-s", "maskSource=Source", "-s", "direction=Top-Right", "-s", "smoothness=25", "-s",
          "pyramidLevels=3", "-s", "resize=Target to Source"},
         false,
         settings(MaskMode::Source, GradientDirection::TopRight, 0.5f, percent(25), 3,
                  ResizeMode::TargetToSource)},
        {"16-bit TIFF, swapped",
         Depth::Short,
         "tif",
         "out.tif",
         {"--set=swap=on", "--set=transitionAmount=70", "--set=smoothness=12.5"},
         false,
         settings(MaskMode::Target, GradientDirection::None, percent(70), percent(12.5), 5,
                  ResizeMode::Off, true)},
        {"float EXR, values beyond 0..1 kept",
         Depth::Float,
         "exr",
         "out.exr",
         {"-s", "direction=Bottom", "-s", "maskSource=Full", "-s", "transitionAmount=55"},
         false,
         settings(MaskMode::Full, GradientDirection::Bottom, percent(55), 0.5f, 5)},
        {"8-bit TIFF, source resized to the target, the preset applied before the setting",
         Depth::Byte,
         "tiff",
         "out.tiff",
         {"-s", "smoothness=10", "-s", "resize=Source to Target", "-s", "preset=Default"},
         false,
         settings(MaskMode::Target, GradientDirection::None, 0.5f, percent(10), 5,
                  ResizeMode::SourceToTarget)},
        {"transition, float EXR, centred",
         Depth::Float,
         "exr",
         "out.exr",
         {"-e", "transition", "-s", "Transition=0.35", "-s", "preset=Linear Wipe"},
         true,
         settings(MaskMode::Full, GradientDirection::Left, 0.35f, 0.0f, 5)},
        {"transition, 8-bit PNG, labels in any case",
         Depth::Byte,
         "png",
         "out.png",
         {"--effect=transition", "-s", "progress=0.6", "-s", "direction=bottom-left", "-s",
          "maskSource=full", "-s", "smoothness=30"},
         true,
         settings(MaskMode::Full, GradientDirection::BottomLeft, 0.6f, percent(30), 5)},
        {"transition, 16-bit PNG, progress 0 writes the first image alone",
         Depth::Short,
         "png",
         "out.png",
         {"-e", "transition", "-s", "Transition=0"},
         true,
         settings(MaskMode::Target, GradientDirection::None, 0.0f, 0.5f, 5)},
    };
    // A failing case is named by its trace, and each case gets its own folder, so the entry count
    // below covers only that run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string ext = c.inputExtension;
        // Sizes differ, so placement, centring and reconciliation all count.
        const RawImage source = rendertest::testPicture(40, 30, c.depth, 1);
        // Smaller in both dimensions than the 40 x 30 source, with a different seed, so the two
        // inputs never agree pixel for pixel.
        const RawImage target = rendertest::testPicture(34, 22, c.depth, 2);
        // Both inputs are written in the case's format at the depth the pictures were made with.
        rendertest::writeFile(folder / ("source." + ext), source);
        rendertest::writeFile(folder / ("target." + ext), target);

        std::vector<std::string> args = c.options;
        // The three paths come after all options: source, target, then output.
        args.insert(args.end(),
                    {folder / ("source." + ext), folder / ("target." + ext), folder / c.output});
        const rendertest::RunResult run = rendertest::runTool(args);
        // An ASSERT inside the loop returns from the whole test, so a failing run also skips the
        // cases after it.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Standard error is not a terminal here, so a successful run prints nothing to it.
        EXPECT_EQ(run.err, "");

        const RawImage written = rendertest::readFile(folder / c.output);
        EXPECT_EQ(
            rendertest::compareImages(
                rendertest::expectedRender(c.transition, source, target, c.expected), written),
            "");
        // Nothing but the inputs and the output is left in the folder.
        EXPECT_EQ(folder.entries().size(), 3u);
    }
}

// The expected depth follows the format's capacity unless --depth is given. 8-bit stays 8-bit in
// TIFF, float becomes 16-bit in PNG, and 8-bit becomes float in EXR. An explicit 8, 16, 32 or
// float wins, and 32 means float.
TEST(RenderTool, OutputDepthFollowsTheOptionElseTheFormatAndTheSource) {
    struct DepthCase {
        const char* name;
        Depth inputs;
        const char* inputExtension;
        std::vector<std::string> options;
        const char* output;
        Depth written;
    };
    const DepthCase cases[] = {
        {"8-bit source to TIFF", Depth::Byte, "png", {}, "out.tif", Depth::Byte},
        {"16-bit source to PNG", Depth::Short, "tif", {}, "out.png", Depth::Short},
        {"8-bit source to EXR", Depth::Byte, "png", {}, "out.exr", Depth::Float},
        {"float source to PNG", Depth::Float, "exr", {}, "out.png", Depth::Short},
        {"float source to TIFF", Depth::Float, "exr", {}, "out.tif", Depth::Float},
        {"asked 16-bit from 8-bit", Depth::Byte, "png", {"--depth", "16"}, "out.tif", Depth::Short},
        {"asked 8-bit from float", Depth::Float, "exr", {"-d", "8"}, "out.png", Depth::Byte},
        {"asked float from 16-bit",
         Depth::Short,
         "png",
         {"--depth=float"},
         "out.tif",
         Depth::Float},
        {"asked 32 (float) from 8-bit", Depth::Byte, "png", {"-d", "32"}, "out.tif", Depth::Float},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string ext = c.inputExtension;
        rendertest::writeFile(folder / ("a." + ext), rendertest::testPicture(24, 16, c.inputs, 3));
        rendertest::writeFile(folder / ("b." + ext), rendertest::testPicture(24, 16, c.inputs, 4));
        std::vector<std::string> args = c.options;
        // The mask and the paths are added after the case's own options, so --depth or -d always
        // comes first.
        args.insert(args.end(), {"-s", "maskSource=Full", folder / ("a." + ext),
                                 folder / ("b." + ext), folder / c.output});
        const rendertest::RunResult run = rendertest::runTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        // The plug-in saw both inputs converted to the written depth.
        const RawImage source = rendertest::readFileAs(folder / ("a." + ext), c.written);
        const RawImage target = rendertest::readFileAs(folder / ("b." + ext), c.written);
        const RawImage written = rendertest::readFile(folder / c.output);
        // Checked on its own because the comparison below could not show that the file was saved
        // at the wrong depth.
        EXPECT_EQ(written.depth, c.written);
        EXPECT_EQ(rendertest::compareImages(
                      rendertest::expectedRender(false, source, target,
                                                 settings(veldrin::MaskMode::Full,
                                                          veldrin::GradientDirection::None, 0.5f,
                                                          0.5f, 5)),
                      written),
                  "");
    }
}

// A 3-channel input must come out with every colour value untouched and alpha at full scale.
TEST(RenderTool, FileWithoutAlphaReadsAsOpaque) {
    ScratchFolder folder;
    // The fifth argument, 3, makes an RGB picture with no alpha channel.
    const RawImage rgb = rendertest::testPicture(20, 12, Depth::Byte, 5, 3);
    rendertest::writeFile(folder / "rgb.png", rgb);
    rendertest::writeFile(folder / "b.png", rendertest::testPicture(20, 12, Depth::Byte, 6));
    // Transition 0: the output is the first image unchanged.
    const rendertest::RunResult run =
        rendertest::runTool({"-e", "transition", "-s", "Transition=0", folder / "rgb.png",
                             folder / "b.png", folder / "out.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RawImage written = rendertest::readFile(folder / "out.png");
    // Checked before indexing, since at() does no bounds checking and a smaller output would be
    // read out of range.
    ASSERT_EQ(written.width, 20);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(written.at(x, y, c), rgb.at(x, y, c)) << x << "," << y;
            // Full scale at 8 bits; 255 is exactly representable as a float, so the comparison is
            // exact.
            ASSERT_EQ(written.at(x, y, 3), 255.0f);
        }
    }
}

// With n frames the amount for frame k is k / (n - 1): 3 frames give 0, 0.5 and 1. A run of '#' in
// the output name sets the zero-padded width ("##" gives 00..02). A name without '#' gets a
// four-digit number before the extension.
TEST(RenderTool, SequenceRunsTheProgressFromZeroToOneInNumberedFiles) {
    struct SequenceCase {
        const char* name;
        std::vector<std::string> options;
        const char* output;
        std::vector<const char*> files;
        bool transition;
        std::vector<float> amounts;
    };
    const SequenceCase cases[] = {
        {"transition, '#' run",
         {"-e", "transition", "-n", "3"},
         "wipe.##.png",
         {"wipe.00.png", "wipe.01.png", "wipe.02.png"},
         true,
         {0.0f, 0.5f, 1.0f}},
        {"blend, number before the extension",
         {"--frames", "4"},
         "blend.png",
         {"blend.0000.png", "blend.0001.png", "blend.0002.png", "blend.0003.png"},
         false,
         // The tool sets frame / 3 * 100; the plug-in divides by 100 in double.
         {0.0f, static_cast<float>(1.0 / 3 * 100.0 / 100.0),
          static_cast<float>(2.0 / 3 * 100.0 / 100.0), 1.0f}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // 16-bit pictures of different sizes, shared by every frame of the case.
        const RawImage source = rendertest::testPicture(36, 20, Depth::Short, 7);
        const RawImage target = rendertest::testPicture(30, 24, Depth::Short, 8);
        rendertest::writeFile(folder / "a.png", source);
        rendertest::writeFile(folder / "b.png", target);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-s", "direction=Left", "-s", "maskSource=Full", folder / "a.png",
                                 folder / "b.png", folder / c.output});
        const rendertest::RunResult run = rendertest::runTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, ""); // no progress bar when standard error is no terminal

        std::vector<std::string> expectedEntries = {"a.png", "b.png"};
        expectedEntries.insert(expectedEntries.end(), c.files.begin(), c.files.end());
        // entries() returns sorted names, so the expected list is sorted too. Equality means only
        // the inputs and the numbered frames remain, with no unnumbered output and no leftover
        // file.
        std::sort(expectedEntries.begin(), expectedEntries.end());
        EXPECT_EQ(folder.entries(), expectedEntries);
        for (size_t frame = 0; frame < c.files.size(); ++frame) {
            SCOPED_TRACE(c.files[frame]);
            // Frames differ only in the amount; smoothness 0.5 and 5 levels are the defaults the
            // tool leaves untouched.
            const veldrin::LTParams p =
                settings(veldrin::MaskMode::Full, veldrin::GradientDirection::Left,
                         c.amounts[frame], 0.5f, 5);
            EXPECT_EQ(rendertest::compareImages(
                          rendertest::expectedRender(c.transition, source, target, p),
                          rendertest::readFile(folder / c.files[frame])),
                      "");
        }
    }
}

// Passing true as runTool's third argument makes standard error a pseudo-terminal, and only then
// is the bar drawn.
TEST(RenderTool, ProgressBarOnlyOnATerminal) {
    ScratchFolder folder;
    rendertest::writeFile(folder / "a.png", rendertest::testPicture(16, 16, Depth::Byte, 1));
    rendertest::writeFile(folder / "b.png", rendertest::testPicture(16, 16, Depth::Byte, 2));
    const rendertest::RunResult run = rendertest::runTool(
        {"-e", "transition", "-n", "3", folder / "a.png", folder / "b.png", folder / "f#.png"}, {},
        true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Rendering ["), std::string::npos) << run.err;
    // The count only reaches 3/3 once the last frame is done, and f2.png is that frame.
    EXPECT_NE(run.err.find("] 3/3"), std::string::npos) << run.err;
    EXPECT_TRUE(rendertest::exists(folder / "f2.png"));
}

TEST(RenderTool, HelpDescribesTheOptionsAndParameters) {
    // Help goes to standard output with exit status 0, and standard error must stay empty.
    const rendertest::RunResult run = rendertest::runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    for (const char* word :
         {"--effect", "--set", "--frames", "--depth", "--bundle", "--demo-dir",
          "--depth 8|16|32|float", "preset", "pyramidLevels", "Transition", "/usr/OFX/Plugins"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

} // namespace

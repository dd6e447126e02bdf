// The demonstration: with no image arguments the tool writes two generated pictures and their
// blend under each preset into a folder it names.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rendertest::RawImage;
using rendertest::ScratchFolder;

// Kept in alphabetical order, because it is compared element by element with the folder listings
// below.
const std::vector<std::string> kDemoFiles = {
    "blend-default.png",
    "blend-linear-wipe-extra-smooth.png",
    "blend-linear-wipe-smooth.png",
    "blend-linear-wipe.png",
    "source.png",
    "target.png",
};

TEST(RenderToolDemo, WritesEveryPresetsBlendAsTheEngineRendersIt) {
    ScratchFolder scratch;
    // None of these nested folders exist yet, so the tool must create every one of them.
    const std::string folder = scratch / "made/for/the/demo";
    const rendertest::RunResult run = rendertest::runTool({"--demo-dir", folder});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // An rfind from position 0 that returns 0 means the output starts with this line.
    EXPECT_EQ(run.out.rfind("Veldrin demonstration written to " + folder + "\n", 0), 0u) << run.out;
    ASSERT_EQ(scratch.entries("made/for/the/demo"), kDemoFiles);

    const RawImage source = rendertest::readFile(folder + "/source.png");
    const RawImage target = rendertest::readFile(folder + "/target.png");
    EXPECT_EQ(source.depth, rendertest::Depth::Byte);
    EXPECT_GT(source.width, 256);
    EXPECT_GT(source.height, 256);

    struct Case {
        const char* file;
        int32_t mask;
        int32_t direction;
        double smoothness;
        int32_t levels;
    };
    using namespace veldrin;
    // Each preset's expected settings, with smoothness given as a percentage.
    const Case cases[] = {
        {"blend-default.png", MaskMode::Target, GradientDirection::None, 50, 5},
        {"blend-linear-wipe.png", MaskMode::Full, GradientDirection::Left, 0, 5},
        {"blend-linear-wipe-smooth.png", MaskMode::Full, GradientDirection::Left, 6, 10},
        {"blend-linear-wipe-extra-smooth.png", MaskMode::Full, GradientDirection::Left, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LTParams p;
        p.maskSource = c.mask;
        p.direction = c.direction;
        // The percentage becomes a fraction, so 6 gives 0.06.
        p.smoothness = static_cast<float>(c.smoothness / 100.0);
        p.pyramidLevels = c.levels;
        // compareImages returns an empty string when the images match, and otherwise text
        // describing the difference.
        EXPECT_EQ(rendertest::compareImages(rendertest::expectedRender(false, source, target, p),
                                            rendertest::readFile(folder + "/" + c.file)),
                  "");
    }
}

TEST(RenderToolDemo, WithoutAFolderMakesANewOneInTheTemporaryFolder) {
    ScratchFolder scratch;
    // Running with no arguments writes the demonstration. TMPDIR points at the scratch folder, so
    // the folder the tool makes is the scratch folder's only entry.
    const rendertest::RunResult run = rendertest::runTool({}, {{"TMPDIR", scratch.path()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> made = scratch.entries();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("veldrin-demo-", 0), 0u) << made[0];
    EXPECT_NE(run.out.find(scratch / made[0]), std::string::npos) << run.out;
    EXPECT_EQ(scratch.entries(made[0]), kDemoFiles);
}

} // namespace

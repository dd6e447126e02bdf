// The memory a render needs against what this process may use: the cgroup's memory limit and the
// address-space limit count before any pixel is read, and an allocation failure in the plug-in
// reads in words.
#include "EffectSession.h"
#include "Host.h"
#include "ProcessMemory.h"
#include "RenderToolSupport.h"
#include "TestCgroup.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rendertest::ScratchFolder;

TEST(ProcessMemory, CgroupLimitFilesGiveTheirBytesOrNone) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"1610612736\n", 1610612736.0},
        {"4096", 4096.0},
        {"9223372036854771712\n", 9223372036854771712.0}, // v1's "no limit"
        {"max\n", 0.0},
        {"", 0.0},
        {"0\n", 0.0},
        {"-1\n", 0.0},
        {"1.5G\n", 0.0},
        {"1024 2048\n", 0.0},
        {"99999999999999999999\n", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(render::cgroupMemoryLimit(c.text), c.expected);
    }
}

// A render of 6000 x 6000 pixels needs about 3.1 GB: under a limit of 1.5 GB it is refused, in
// one line that names the limit, before the pixels (which this file lacks) are read.
TEST(RenderToolMemory, TheProcesssOwnLimitsAreCountedBeforeAnyPixelIsRead) {
    ScratchFolder folder;
    rendertest::writeBytes(folder / "large.png", rendertest::pngWithoutPixels(6000));
    const std::vector<std::string> args = {folder / "large.png", folder / "large.png",
                                           folder / "out.png"};
    const std::string needed = "'" + folder / "large.png" +
                               "': 6000 x 6000 pixels need about 3.1 GB of memory to render; ";
    {
        SCOPED_TRACE("address-space limit");
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow memory alone is larger than any such limit.
#else
        const rendertest::RunResult run =
            rendertest::runAfterShellPrologue("ulimit -v \"$0\"", "1500000", args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "veldrin-render: cannot read " + needed +
                               "this process may use 1.4 GB (its address-space limit)\n");
#endif
    }
    {
        SCOPED_TRACE("cgroup's memory limit");
        const std::string limit = "1610612736";
        const veldrin::test::TestCgroup group("memory", [&](const std::string& path, bool v2) {
            return veldrin::test::writeControlFile(
                path + (v2 ? "/memory.max" : "/memory.limit_in_bytes"), limit);
        });
        if (!group.made())
            GTEST_SKIP() << "no cgroup with a memory limit can be made here";
        const rendertest::RunResult run =
            rendertest::runAfterShellPrologue("echo $$ > \"$0/cgroup.procs\"", group.path(), args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "veldrin-render: cannot read " + needed +
                               "this process may use 1.5 GB (its cgroup's memory limit)\n");
    }
    EXPECT_FALSE(rendertest::exists(folder / "out.png"));
}

// The plug-in answers kOfxStatErrMemory when an allocation fails, here because the host had no
// memory for an image it asked for.
TEST(RenderToolMemory, AnAllocationFailureInTheRenderReadsInWords) {
    render::EffectSession session(rendertest::bundleFolderOf(VELDRIN_OFX_BINARY),
                                  render::EffectKind::Blend);
    ofxhost::ImageLayout layout;
    layout.depth = kOfxBitDepthByte;
    layout.bounds = {0, 0, 16, 16};
    session.connectInputs(std::make_shared<ofxhost::HostImage>(layout),
                          std::make_shared<ofxhost::HostImage>(layout));
    ofxhost::Host::current().failCall("clipGetImage", "", kOfxStatErrMemory, 1);
    std::string message;
    try {
        session.render(0.0, std::make_shared<ofxhost::HostImage>(layout));
    } catch (const render::ToolError& e) {
        message = e.what();
    }
    EXPECT_EQ(message.rfind("plug-in com.qrv.veldrin failed to render: not enough memory", 0), 0u)
        << message;
    EXPECT_EQ(message.find("kOfxStat"), std::string::npos) << message;
}

} // namespace

// The memory a render needs against what this process may use: the cgroups' memory limits and
// the address-space limit count before any pixel is read, the decoders' buffers among what is
// needed, and an allocation failure in the plug-in reads in words.
#include "EffectSession.h"
#include "Host.h"
#include "ProcessMemory.h"
#include "RenderToolSupport.h"
#include "TestCgroup.h"
#include "ToolError.h"
#include "api/OfxAbiNames.h"

#include <gtest/gtest.h>
#include <tiff.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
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

using Entered = veldrin::test::TestCgroup::Entered;

// Runs the tool in a new memory cgroup whose limit is set on that group or on the group above it;
// nothing where no such group can be made here.
std::optional<rendertest::RunResult>
runUnderCgroupMemoryLimit(const std::string& limit, Entered where,
                          const std::vector<std::string>& args) {
    const veldrin::test::TestCgroup group(
        "memory",
        [&](const std::string& path, bool v2) {
            return veldrin::test::writeControlFile(
                path + (v2 ? "/memory.max" : "/memory.limit_in_bytes"), limit);
        },
        where);
    if (!group.made())
        return std::nullopt;
    return rendertest::runAfterShellPrologue("echo $$ > \"$0/cgroup.procs\"", group.path(), args);
}

// Renders whose inputs' pixels (which these files lack) would need more than the process may use
// are refused, in one line that names the limit, before any pixel is read.
TEST(RenderToolMemory, TheProcesssOwnLimitsAreCountedBeforeAnyPixelIsRead) {
    ScratchFolder folder;
    rendertest::writeBytes(folder / "large.png", rendertest::pngWithoutPixels(6000));
    rendertest::writeBytes(folder / "small.png", rendertest::pngWithoutPixels(1500));
    const std::string large = folder / "large.png";
    const std::string needsLarge = "veldrin-render: cannot read '" + large +
                                   "': 6000 x 6000 pixels need about 3.1 GiB of memory to render; ";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's shadow memory alone is larger than any such limit.
#else
    // The libraries mapped before the tool starts take about 0.4 GiB of the address space: what a
    // render needs must fit in what they leave.
    struct AddressSpaceCase {
        const char* what;
        const char* kibibytes;
        std::string input;
        std::string expectedStart;
    };
    const AddressSpaceCase addressSpaceCases[] = {
        {"more than the limit", "1500000", large,
         needsLarge + "this process may use 1.4 GiB (its address-space limit), of which "},
        {"less than the limit, more than the libraries leave of it", "560000", folder / "small.png",
         "veldrin-render: cannot read '" + folder / "small.png" +
             "': 1500 x 1500 pixels need about 0.2 GiB of memory to render; this process may "
             "use 0.5 GiB (its address-space limit), of which "},
    };
    for (const AddressSpaceCase& c : addressSpaceCases) {
        SCOPED_TRACE(c.what);
        const rendertest::RunResult run = rendertest::runAfterShellPrologue(
            "ulimit -v \"$0\"", c.kibibytes, {c.input, c.input, folder / "out.png"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.substr(0, c.expectedStart.size()), c.expectedStart) << run.err;
        const std::string mapped = run.err.substr(std::min(c.expectedStart.size(), run.err.size()));
        EXPECT_TRUE(std::regex_match(mapped, std::regex("0\\.[3-9] GiB is mapped already\n")))
            << run.err;
    }
#endif
    // The kernel holds a process to the smallest limit of its group and every group above it.
    for (const Entered where : {Entered::Limited, Entered::BelowTheLimited}) {
        SCOPED_TRACE(where == Entered::Limited ? "cgroup's own limit" : "limit one group up");
        const std::optional<rendertest::RunResult> run =
            runUnderCgroupMemoryLimit("1610612736", where, {large, large, folder / "out.png"});
        if (!run)
            GTEST_SKIP() << "no cgroup with a memory limit can be made here";
        EXPECT_EQ(run->exitCode, 1);
        EXPECT_EQ(run->err,
                  needsLarge + "this process may use 1.5 GiB (its cgroup's memory limit)\n");
    }
    EXPECT_FALSE(rendertest::exists(folder / "out.png"));
}

// A TIFF of 64-bit channels is decoded a strip or a tile at a time, into buffers its header sizes:
// they count before any is made, whatever the picture's own size.
TEST(RenderToolMemory, TheDecodersBuffersCountBeforeAnyIsMade) {
    ScratchFolder folder;
    // 32 channels of doubles in one strip: 256 MB of them for a host image of 16 MB.
    rendertest::writeFlatDoubleTiff(folder / "channels.tif", 1000, 1000, 32);
    // A deflate tile of 11 x 9 pixels whose header says it is 16777216 pixels wide: 6 GiB of
    // doubles.
    rendertest::DoubleTiffLayout tiled;
    tiled.tileWidth = 16;
    tiled.tileHeight = 16;
    tiled.compression = rendertest::TiffCompression::Deflate;
    rendertest::writeDoubleTiff(folder / "wide-tile.tif", 11, 9, 3,
                                std::vector<double>(11 * 9 * 3, 0.5), tiled);
    std::string wideTile = rendertest::readBytes(folder / "wide-tile.tif");
    rendertest::setTiffTagValue(wideTile, TIFFTAG_TILEWIDTH, 0, 16777216);
    rendertest::writeBytes(folder / "wide-tile.tif", wideTile);
    struct Case {
        const char* what;
        std::string input;
        const char* limit;
        std::string expected;
    };
    const Case cases[] = {
        {"many channels in one strip", folder / "channels.tif", "209715200",
         "1000 x 1000 pixels need about 0.3 GiB of memory to render; this process may use 0.2 "
         "GiB (its cgroup's memory limit)"},
        {"a tile far wider than the picture", folder / "wide-tile.tif", "2147483648",
         "11 x 9 pixels need about 6.0 GiB of memory to render; this process may use 2.0 GiB "
         "(its cgroup's memory limit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<rendertest::RunResult> run = runUnderCgroupMemoryLimit(
            c.limit, Entered::Limited, {c.input, c.input, folder / "out.exr"});
        if (!run)
            GTEST_SKIP() << "no cgroup with a memory limit can be made here";
        EXPECT_EQ(run->exitCode, 1);
        EXPECT_EQ(run->err, "veldrin-render: cannot read '" + c.input + "': " + c.expected + "\n");
    }
    EXPECT_FALSE(rendertest::exists(folder / "out.exr"));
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

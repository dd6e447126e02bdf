// Where veldrin-render finds the bundle when not told: beside itself in the build tree, under
// its install prefix, on OFX_PLUGIN_PATH.
#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using rendertest::Depth;
using rendertest::ScratchFolder;

// ASSERT_EQ in a helper ends only this helper on failure, so the test goes on after a failed
// command; the command is streamed into the message so the log shows which shell line failed.
void run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(BundleSearch, FindsTheInstalledBundleOrOneOnThePluginPath) {
    ScratchFolder scratch;
    // The bundle folder around the built plug-in binary, copied below into each layout the tool
    // searches.
    const std::string bundle = rendertest::bundleFolderOf(VELDRIN_OFX_BINARY);
    // Two different pictures, one per seed, give the tool distinct first and second inputs to
    // blend.
    rendertest::writeFile(scratch / "a.png", rendertest::testPicture(12, 8, Depth::Byte, 1));
    rendertest::writeFile(scratch / "b.png", rendertest::testPicture(12, 8, Depth::Byte, 2));
    // The layout cmake --install makes under a prefix, and a program alone with the bundle
    // elsewhere.
    run("mkdir -p '" + scratch / "prefix/bin" + "' '" + scratch / "prefix/OFX/Plugins" + "' '" +
        scratch / "alone/bin" + "' '" + scratch / "plugins" + "'");
    // The prefix copy sits in bin with the bundle in OFX/Plugins beside it, so only searching its
    // own install prefix can find that bundle.
    run("cp '" + std::string(VELDRIN_RENDER_TOOL) + "' '" + scratch / "prefix/bin" + "'");
    run("cp -R '" + bundle + "' '" + scratch / "prefix/OFX/Plugins" + "'");
    // This copy has no bundle anywhere near it, so OFX_PLUGIN_PATH is its only way to a bundle.
    run("cp '" + std::string(VELDRIN_RENDER_TOOL) + "' '" + scratch / "alone/bin" + "'");
    run("cp -R '" + bundle + "' '" + scratch / "plugins" + "'");

    struct Case {
        const char* name;
        const char* program;
        std::string pluginPath;
        const char* output;
    };
    // The first case clears OFX_PLUGIN_PATH so that only the prefix layout can succeed. The second
    // lists a "nothing" folder that was never made, ahead of the real one, so the search must pass
    // over a missing entry and go on to the next colon-separated one.
    const Case cases[] = {
        {"installed under a prefix", "prefix/bin/veldrin-render", "", "prefixed.png"},
        {"on OFX_PLUGIN_PATH", "alone/bin/veldrin-render",
         scratch / "nothing" + ":" + scratch / "plugins", "searched.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copied program named by c.program is started, not the build-tree tool, so being
        // beside itself in the build tree cannot be what finds the bundle.
        const rendertest::RunResult result =
            rendertest::runTool({scratch / "a.png", scratch / "b.png", scratch / c.output},
                                {{"OFX_PLUGIN_PATH", c.pluginPath}}, false, scratch / c.program);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(rendertest::exists(scratch / c.output));
    }

    // A bundle on the path whose binary is cut short is refused before it is loaded.
    run("mkdir -p '" + scratch / "damaged" + "'");
    run("cp -R '" + bundle + "' '" + scratch / "damaged" + "'");
    // The bundle stays complete in layout but its plug-in binary is cut to a fixed size. The path
    // names the Linux-x86-64 folder, so this step expects that platform's bundle layout.
    run("truncate -s 100000 '" +
        scratch / "damaged/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx" + "'");
    {
        const rendertest::RunResult result =
            rendertest::runTool({scratch / "a.png", scratch / "b.png", scratch / "none.png"},
                                {{"OFX_PLUGIN_PATH", scratch / "damaged"}}, false,
                                scratch / "alone/bin/veldrin-render");
        // A refused bundle gives exit code 1 and the "is damaged" message, and no output file is
        // written.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("is damaged: "), std::string::npos) << result.err;
        EXPECT_FALSE(rendertest::exists(scratch / "none.png"));
    }

    // Nowhere to be found (unless this machine has it in the standard folder).
    if (!rendertest::exists("/usr/OFX/Plugins/Veldrin.ofx.bundle")) {
        // With an empty plug-in path and the lone copy, nothing can be found, and the error must
        // name the standard location it tried.
        const rendertest::RunResult result = rendertest::runTool(
            {scratch / "a.png", scratch / "b.png", scratch / "none.png"}, {{"OFX_PLUGIN_PATH", ""}},
            false, scratch / "alone/bin/veldrin-render");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("found no Veldrin.ofx.bundle"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("/usr/OFX/Plugins/Veldrin.ofx.bundle"), std::string::npos);
        EXPECT_FALSE(rendertest::exists(scratch / "none.png"));
    }
}

TEST(BundleSearch, AnExplicitBundleIsUsed) {
    ScratchFolder scratch;
    rendertest::writeFile(scratch / "a.png", rendertest::testPicture(12, 8, Depth::Byte, 1));
    rendertest::writeFile(scratch / "b.png", rendertest::testPicture(12, 8, Depth::Byte, 2));
    // With --bundle the default tool is run and the named folder is used directly.
    const rendertest::RunResult result =
        rendertest::runTool({"--bundle", rendertest::bundleFolderOf(VELDRIN_OFX_BINARY),
                             scratch / "a.png", scratch / "b.png", scratch / "out.png"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(rendertest::exists(scratch / "out.png"));
}

} // namespace

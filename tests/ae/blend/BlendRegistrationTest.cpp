// The blend build's identity: registration entry, PiPL resource, global set-up and set-down, and
// the commands its entry point leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BlendTestSupport.h"
#include "ExpectedPipl.h"
#include "PiplResource.h"

namespace {

using blendtest::LoadedBlend;

// The log's folder separator: the Windows form writes backslashes.
#if defined(_WIN32)
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif
using aetest::Bytes;

// Builds the PiPL bytes the blend build must carry, from the match name and the same flags value
// that global set-up is expected to report in out_flags.
Bytes expectedBlendResource() {
    return aetest::expectedPiplResource(0x06000040, "qrvlblend");
}

TEST(BlendPipl, MatchesByteForByteInTheGeneratedFile) {
    const Bytes expected = expectedBlendResource();
    // The length is asserted first, so a resource of the wrong size fails here before the byte
    // comparisons run.
    ASSERT_EQ(expected.size(), 278u);
    EXPECT_EQ(veldrin::ae::buildPiplResource(veldrin::ae::piplTable()), expected);

    // The path comes from a compile definition, and the stream is opened binary so that no
    // line-ending translation alters the bytes compared with the builder's output.
    std::ifstream file(VELDRIN_AE_BLEND_PIPL_FILE, std::ios::binary);
    ASSERT_TRUE(file) << VELDRIN_AE_BLEND_PIPL_FILE;
    const Bytes onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, expected);
}

TEST(BlendRegistration, CallsTheHostOnceWithTheBlendIdentityAndReturnsItsAnswer) {
    // Runs once with success and once with an out-of-memory answer, which shows the entry function
    // returns the host's result rather than its own.
    for (const PF_Err answer : {PF_Err_NONE, PF_Err_OUT_OF_MEMORY}) {
        SCOPED_TRACE(answer);
        fakehost::FakeHost host(EffectMain);
        host.registrationResult = answer;
        EXPECT_EQ(host.registerEffect(PluginDataEntryFunction), answer);
        const auto registrations = host.registrations();
        // Exactly one registration is expected per call, so registering twice would fail here.
        ASSERT_EQ(registrations.size(), 1u);
        const fakehost::Registration& r = registrations[0];
        EXPECT_EQ(r.name, "Veldrin");
        EXPECT_EQ(r.matchName, "qrvlblend");
        EXPECT_EQ(r.category, "Orbenwick");
        EXPECT_EQ(r.entryPoint, "EffectMain");
        EXPECT_EQ(r.kind, 0x65464B54);
        EXPECT_EQ(r.apiMajor, 13);
        EXPECT_EQ(r.apiMinor, 28);
        EXPECT_EQ(r.reservedInfo, 8);
    }
}

// One host per row: its application id, whether AEGP registration is expected, and the last line
// set-up writes to the log.
struct SetupCase {
    A_long applId;
    bool registers;
    const char* versionLine;
};

TEST(BlendGlobalSetup, DeclaresTheSameFlagsInEveryHostAndKeepsItsOwnLog) {
    // The unknown id 'XXXX' registers like After Effects but logs the Premiere version line, so
    // the test keeps those two outcomes separate.
    const SetupCase cases[] = {
        {fakehost::kAfterEffects, true, "KVT :: Veldrin, v1.4.0 in AE13.28"},
        {fakehost::kPremierePro, false, "KVT :: Veldrin, v1.4.0 in Premiere13.28"},
        {'XXXX', true, "KVT :: Veldrin, v1.4.0 in Premiere13.28"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(blendtest::hostName(c.applId));
        LoadedBlend effect(c.applId);
        // A bit is preset in out_flags2 so the check below shows that set-up ORs its flags into
        // the field instead of overwriting it.
        effect.host.outData.out_flags2 = 0x10;
        ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);

        EXPECT_EQ(effect.host.outData.my_version, 0x000A0001u);
        EXPECT_EQ(effect.host.outData.out_flags, 0x06000040);
        EXPECT_EQ(effect.host.outData.out_flags2, 0x08201409 | 0x10);
        EXPECT_EQ(effect.host.countCalls("AEGP_RegisterWithAEGP"), c.registers ? 1u : 0u);
        const bool premiere = c.applId == fakehost::kPremierePro;
        // Only Premiere Pro gets pixel formats added, six of them, and no host acquires the
        // transition suite.
        EXPECT_EQ(effect.host.countCalls("AddSupportedPixelFormat"), premiere ? 6u : 0u);
        EXPECT_EQ(effect.host.suiteAcquisitions(kPFTransitionSuite), 0);

        const auto* globals =
            reinterpret_cast<const veldrin::ae::GlobalData*>(*effect.host.inData.global_data);
        // The fake host hands out plugin id 42 on registration; without registration the global
        // data keeps 0.
        EXPECT_EQ(globals->aegpPluginId, c.registers ? 42 : 0);

        EXPECT_EQ(effect.logLines(),
                  (std::vector<std::string>{"KVT :: Folder \"" + effect.home.path().string() +
                                                kSeparator + ".orbenwick" + kSeparator +
                                                "\" doesn't exist. Creating...",
                                            "KVT :: Welcome!", c.versionLine}));
        // The lines are read through logLines while no log file exists yet in the home folder.
        EXPECT_FALSE(std::filesystem::exists(effect.home.logFile()));

        EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        // After set-down the host must have no handles left outstanding.
        EXPECT_EQ(effect.host.outstandingHandles(), 0);
        EXPECT_EQ(effect.logLines().back(), "KVT :: plugin setdown");
        blendtest::expectBalanced(effect.host);
    }
}

TEST(BlendEffectMain, LeavesUnhandledCommandsAlone) {
    LoadedBlend effect(fakehost::kAfterEffects);
    const PF_OutData before = effect.host.outData;
    const PF_Cmd commands[] = {
        PF_Cmd_ABOUT, PF_Cmd_SEQUENCE_SETUP, PF_Cmd_DO_DIALOG, PF_Cmd_QUERY_DYNAMIC_FLAGS, 25, -1};
    for (const PF_Cmd cmd : commands) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(effect.host.send(cmd), PF_Err_NONE);
    }
    // A byte comparison of the whole out data shows that none of these commands touched any field.
    EXPECT_EQ(std::memcmp(&before, &effect.host.outData, sizeof before), 0);
    EXPECT_TRUE(effect.host.calls().empty());
    EXPECT_TRUE(effect.logLines().empty());
}

} // namespace

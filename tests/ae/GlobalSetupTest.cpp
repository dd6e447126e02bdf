// Global set-up and set-down through EffectMain: version, flags, log, Premiere Pro pixel formats,
// the global-data handle and the registration, with every failure path.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AdapterTestSupport.h"

namespace {

using aetest::entryErrorLine;
using aetest::expectBalanced;
using aetest::LoadedEffect;

// This code matches neither host. The table expects it to get After Effects' flags and
// registration, but the Premiere version line.
constexpr A_long kOtherHost = 'XXXX';
// Preset in out_flags2 before set-up, so the test can check that set-up ORs its bits onto it
// instead of replacing it.
constexpr PF_OutFlags2 kHostOutFlags2 = PF_OutFlag2_I_AM_THREADSAFE; // set by the host beforehand

// Each case sends GLOBAL_SETUP and checks every output for one host: flags, log lines, the one
// global-data handle, registration, and the pixel-format calls with their suites.
TEST(GlobalSetup, DeclaresVersionFlagsAndGlobalDataForEachHost) {
    struct Case {
        A_long applId;
        PF_OutFlags outFlags;
        bool registers;
        bool announcesPixelFormats;
        const char* versionLine;
    };
    const Case cases[] = {
        {fakehost::kAfterEffects, 0x06200040, true, false, "KVT :: Veldrin, v1.4.0 in AE25.3"},
        {fakehost::kPremierePro, 0x06000040, false, true, "KVT :: Veldrin, v1.4.0 in Premiere25.3"},
        {kOtherHost, 0x06200040, true, false, "KVT :: Veldrin, v1.4.0 in Premiere25.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(aetest::hostName(c.applId));
        LoadedEffect effect(c.applId);
        fakehost::FakeHost& host = effect.host;
        host.inData.version = {25, 3};
        // The expected out_flags do not contain this preset flag, so set-up must overwrite
        // out_flags.
        host.outData.out_flags = PF_OutFlag_I_DO_DIALOG; // replaced, not added to
        host.outData.out_flags2 = kHostOutFlags2;

        ASSERT_EQ(host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);

        // This is the same value that the expected PiPL resource carries under "REVe".
        EXPECT_EQ(host.outData.my_version, 0x000A0001u);
        EXPECT_EQ(host.outData.out_flags, c.outFlags);
        // The declared bits equal the "2LGe" value of the expected PiPL resource, ORed with the
        // host's preset bit.
        EXPECT_EQ(host.outData.out_flags2, 0x08201409 | kHostOutFlags2);
        EXPECT_EQ(effect.logLines(), (std::vector<std::string>{"KVT :: Welcome!", c.versionLine}));

        // Exactly one handle, sized for veldrin::ae::GlobalData, must stay outstanding after
        // set-up, because the global data lives until set-down.
        const auto newHandles = host.callsTo("host_new_handle");
        ASSERT_EQ(newHandles.size(), 1u);
        EXPECT_EQ(newHandles[0].args[0], std::to_string(sizeof(veldrin::ae::GlobalData)));
        EXPECT_EQ(host.outstandingHandles(), 1);
        // Only a registering host stores an id. In Premiere Pro the id stays 0.
        EXPECT_EQ(effect.globalData().aegpPluginId, c.registers ? host.pluginIdToAssign : 0);

        const auto registrations = host.callsTo("AEGP_RegisterWithAEGP");
        ASSERT_EQ(registrations.size(), c.registers ? 1u : 0u);
        if (c.registers) {
            EXPECT_EQ(registrations[0].args[1], "Veldrin");
        }

        // Reduces the host's call log to the order of pixel-format calls: "clear", then each added
        // format's second argument, then "match". The comparison below therefore checks the order
        // too, not only the count.
        const std::vector<std::string> formatCalls = [&] {
            std::vector<std::string> names;
            for (const fakehost::Call& call : host.calls()) {
                if (call.name == "ClearSupportedPixelFormats") {
                    names.push_back("clear");
                } else if (call.name == "AddSupportedPixelFormat") {
                    names.push_back(call.args[1]);
                } else if (call.name == "EffectWantsCheckedOutFramesToMatchRenderPixelFormat") {
                    names.push_back("match");
                }
            }
            return names;
        }();
        const std::vector<std::string> premiereFormats = {
            "clear",
            std::to_string(PrPixelFormat_BGRA_4444_8u),
            std::to_string(PrPixelFormat_ARGB_4444_8u),
            std::to_string(PrPixelFormat_BGRA_4444_16u),
            std::to_string(PrPixelFormat_ARGB_4444_16u),
            std::to_string(PrPixelFormat_BGRA_4444_32f),
            std::to_string(PrPixelFormat_ARGB_4444_32f),
            "match",
        };
        EXPECT_EQ(formatCalls,
                  c.announcesPixelFormats ? premiereFormats : std::vector<std::string>{});
        // Each suite is acquired once and only for Premiere Pro. expectBalanced then checks that
        // every acquisition was released.
        EXPECT_EQ(host.suiteAcquisitions(kPFPixelFormatSuite), c.announcesPixelFormats ? 1 : 0);
        EXPECT_EQ(host.suiteAcquisitions(kPFUtilitySuite), c.announcesPixelFormats ? 1 : 0);
        expectBalanced(host);
    }
}

// Failures of the format calls are ignored: all six adds are still attempted, set-up reports
// success, and the flags and global data are set as usual.
TEST(GlobalSetup, PremiereFormatCallsThatFailChangeNothing) {
    LoadedEffect effect(fakehost::kPremierePro);
    effect.host.failCall("ClearSupportedPixelFormats");
    effect.host.failCall("AddSupportedPixelFormat");
    effect.host.failCall("EffectWantsCheckedOutFramesToMatchRenderPixelFormat");

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    EXPECT_EQ(effect.host.countCalls("AddSupportedPixelFormat"), 6u);
    EXPECT_EQ(effect.host.outData.out_flags, 0x06000040);
    EXPECT_NE(effect.host.outData.global_data, nullptr);
    expectBalanced(effect.host);
}

// Missing basic, handle or AEGP utility suites give 516. Missing Premiere pixel-format or utility
// suites give 13. my_version stays 0 only when there is no basic suite at all. Global data is kept
// only when the AEGP utility suite is missing, because the handle is already stored by then.
TEST(GlobalSetup, MissingSuitesRaiseTheirCodes) {
    struct Case {
        const char* what;
        A_long applId;
        const char* suite; // null: no basic suite at all
        int32 version;
        PF_Err result;
        bool versionSet;
        PF_OutFlags outFlags;
        bool globalDataStored;
    };
    const Case cases[] = {
        {"no basic suite", fakehost::kAfterEffects, nullptr, 0, 516, false, 0, false},
        {"no handle suite", fakehost::kAfterEffects, kPFHandleSuite, kPFHandleSuiteVersion1, 516,
         true, 0x06200040, false},
        {"no AEGP utility suite", fakehost::kAfterEffects, kAEGPUtilitySuite,
         kAEGPUtilitySuiteVersion3, 516, true, 0x06200040, true},
        {"no handle suite in Premiere Pro", fakehost::kPremierePro, kPFHandleSuite,
         kPFHandleSuiteVersion1, 516, true, 0x06000040, false},
        {"no pixel format suite", fakehost::kPremierePro, kPFPixelFormatSuite,
         kPFPixelFormatSuiteVersion1, 13, true, PF_OutFlag_DISPLAY_ERROR_MESSAGE, false},
        {"no utility suite", fakehost::kPremierePro, kPFUtilitySuite, kPFUtilitySuiteVersion4, 13,
         true, PF_OutFlag_DISPLAY_ERROR_MESSAGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedEffect effect(c.applId);
        fakehost::FakeHost& host = effect.host;
        // A log set up beforehand, for a set-up that fails before it sets up its own.
        ASSERT_EQ(veldrin::ae::LoggerInit("com.qrv.veldrintransition", "Orbenwick"), "");
        // A null basic-suite pointer is a different case from a basic suite that lacks one suite.
        if (c.suite == nullptr) {
            host.inData.pica_basicP = nullptr;
        } else {
            host.removeSuite(c.suite, c.version);
        }
        host.outData.out_flags2 = kHostOutFlags2;

        EXPECT_EQ(host.send(PF_Cmd_GLOBAL_SETUP), c.result);

        EXPECT_EQ(host.outData.my_version, c.versionSet ? 0x000A0001u : 0u);
        EXPECT_EQ(host.outData.out_flags, c.outFlags);
        EXPECT_EQ(host.outData.global_data != nullptr, c.globalDataStored);
        // For code 13 the suite scoper writes its message and replaces out_flags with
        // PF_OutFlag_DISPLAY_ERROR_MESSAGE. out_flags2 keeps only the host's preset bit.
        if (c.result == 13) {
            EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");
            EXPECT_EQ(host.outData.out_flags2, kHostOutFlags2);
        } else {
            EXPECT_STREQ(host.outData.return_msg, "");
        }
        // GET_PF_ERR has no name for 13, so that code is shown as unknown.
        const std::string code =
            c.result == 13 ? "PF_Err?UNKNOWN (13)" : "PF_Err_BAD_CALLBACK_PARAM (516)";
        const std::vector<std::string> lines = effect.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(),
                  entryErrorLine(1068, "Exception code at event PF_Cmd_GLOBAL_SETUP is " + code));
        expectBalanced(host);
    }
}

// When host_new_handle fails, set-up still succeeds, without global data and without registering.
TEST(GlobalSetup, WithoutAHandleTheEffectRunsWithoutGlobalData) {
    LoadedEffect effect(fakehost::kAfterEffects);
    fakehost::FakeHost& host = effect.host;
    host.failCall("host_new_handle");

    EXPECT_EQ(host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    EXPECT_EQ(host.outData.global_data, nullptr);
    EXPECT_EQ(host.outData.out_flags, 0x06200040);
    EXPECT_EQ(host.countCalls("AEGP_RegisterWithAEGP"), 0u);

    // Neither the interface update nor the set-down has a record to work on.
    fakehost::FakeParams params = effect.paramsFromSetup();
    // The count is taken so that the two later commands can be shown to make no host calls at all.
    const std::size_t before = host.calls().size();
    EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
    EXPECT_EQ(host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    EXPECT_EQ(aetest::callNamesSince(host, before), std::vector<std::string>{});
    EXPECT_EQ(effect.logLines().size(), 2u); // the welcome lines only
    expectBalanced(host);
    EXPECT_EQ(host.outstandingHandles(), 0);
}

// When the lock fails, the handle is disposed without an unlock, and registration is skipped.
TEST(GlobalSetup, AHandleThatCannotBeLockedIsGivenBack) {
    LoadedEffect effect(fakehost::kAfterEffects);
    effect.host.failCall("host_lock_handle");

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    EXPECT_EQ(effect.host.outData.global_data, nullptr);
    EXPECT_EQ(effect.host.outstandingHandles(), 0);
    EXPECT_EQ(effect.host.countCalls("host_unlock_handle"), 0u);
    EXPECT_EQ(effect.host.countCalls("AEGP_RegisterWithAEGP"), 0u);
    expectBalanced(effect.host);
}

// The registration's error becomes the command's result. The handle stays allocated and stored,
// with plugin id 0, and the error is logged as an unknown code.
TEST(GlobalSetup, AFailedRegistrationIsTheResultAndKeepsTheHandle) {
    LoadedEffect effect(fakehost::kAfterEffects);
    effect.host.failCall("AEGP_RegisterWithAEGP", A_Err_GENERIC);

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), A_Err_GENERIC);
    ASSERT_NE(effect.host.outData.global_data, nullptr);
    EXPECT_EQ(effect.host.outstandingHandles(), 1);
    EXPECT_EQ(effect.globalData().aegpPluginId, 0);
    EXPECT_EQ(effect.logLines().back(),
              entryErrorLine(1066, "PF_Cmd_GLOBAL_SETUP. Code: PF_Err?UNKNOWN (1)"));
    expectBalanced(effect.host);
}

// Windows always has a place for the log: the temporary folder stands in for a missing profile.
#if !defined(_WIN32)
TEST(GlobalSetup, WithoutAHomeFolderTheWelcomeLinesAreLeftOut) {
    LoadedEffect effect(fakehost::kAfterEffects);
    unsetenv("HOME"); // the fixture's folder restores it

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    EXPECT_EQ(effect.host.outData.my_version, 0x000A0001u);
    EXPECT_EQ(effect.host.outData.out_flags, 0x06200040);
    ASSERT_NE(effect.host.outData.global_data, nullptr);
    EXPECT_EQ(effect.globalData().aegpPluginId, effect.host.pluginIdToAssign);
    // Without HOME no log file is created, yet version, flags, global data and registration come
    // out as in a normal set-up.
    EXPECT_FALSE(std::filesystem::exists(effect.home.logFile()));
    expectBalanced(effect.host);
}
#endif

// For each host, set-down adds exactly one log line and disposes of the one handle that set-up
// made, leaving none outstanding.
TEST(GlobalSetdown, WritesOneLineAndDisposesOfTheHandle) {
    for (const A_long applId : {fakehost::kAfterEffects, fakehost::kPremierePro}) {
        SCOPED_TRACE(aetest::hostName(applId));
        LoadedEffect effect(applId);
        ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        const std::size_t linesBefore = effect.logLines().size();

        EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
        const std::vector<std::string> lines = effect.logLines();
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_EQ(lines.back(), "KVT :: plugin setdown");
        EXPECT_EQ(effect.host.countCalls("host_dispose_handle"), 1u);
        EXPECT_EQ(effect.host.outstandingHandles(), 0);
        expectBalanced(effect.host);
    }
}

// Set-down without a prior set-up finds no global data: it logs nothing and disposes of nothing.
TEST(GlobalSetdown, WithoutGlobalDataWritesNothing) {
    LoadedEffect effect(fakehost::kAfterEffects);
    effect.startLog();

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    EXPECT_TRUE(effect.logLines().empty());
    EXPECT_EQ(effect.host.countCalls("host_dispose_handle"), 0u);
    expectBalanced(effect.host);
}

TEST(GlobalSetdown, ALibraryExceptionIsLoggedAndTheCommandSucceeds) {
    LoadedEffect effect(fakehost::kAfterEffects);
    ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    // The fake host throws std::logic_error for a handle it never made.
    int foreign = 0;
    effect.host.inData.global_data = reinterpret_cast<PF_Handle>(&foreign);

    // The set-down line is written before the exception. The exception is caught and logged, and
    // the command still returns PF_Err_NONE.
    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    const std::vector<std::string> lines = effect.logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "KVT :: plugin setdown");
    // The error line carries PF_Err_NONE (0), because the thrown exception is not a host code.
    EXPECT_EQ(lines.back(), "KVT :: ERROR [ZezadidArerozavaz.cpp:677:GlobalSetdown] :: error in "
                            "global setdown PF_Err_NONE (0)");
    expectBalanced(effect.host);
}

// Removing the handle suite after set-up makes set-down fail. The 516 reaches EffectMain, which
// returns it and logs it as the event's exception code.
TEST(GlobalSetdown, AMissingHandleSuiteReachesTheEntryPoint) {
    LoadedEffect effect(fakehost::kAfterEffects);
    ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    effect.host.removeSuite(kPFHandleSuite, kPFHandleSuiteVersion1);

    EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(effect.logLines().back(),
              entryErrorLine(1068, "Exception code at event PF_Cmd_GLOBAL_SETDOWN is "
                                   "PF_Err_BAD_CALLBACK_PARAM (516)"));
    expectBalanced(effect.host);
}

} // namespace

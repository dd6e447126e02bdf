// Hiding "Transition" at every interface update, through the stream in After Effects and through
// a changed copy of the definition elsewhere, with disposal and first-error-wins.
#include <gtest/gtest.h>

#include <cstring>

#include "AdapterTestSupport.h"
#include "ParamVisibility.h"

namespace {

using aetest::expectBalanced;
using aetest::LoadedEffect;
using namespace veldrin::ae;

// Fixture for one host application: the loaded effect runs global and parameter set-up, then keeps
// the definitions and the call count so each test sees only what the interface update itself does.
class InterfaceUpdate : public testing::Test {
protected:
    // The application id picks the host's branch: the subclasses pass After Effects or Premiere
    // Pro.
    explicit InterfaceUpdate(A_long applId) : effect(applId) {}

    // Each set-up command must succeed, or the ASSERT ends the test before any update is sent.
    void SetUp() override {
        ASSERT_EQ(host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        ASSERT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
        // The definitions the effect added during set-up, so the update works on the same controls
        // the host holds.
        params = effect.paramsFromSetup();
        // Taken after both set-up commands, so their own host calls never show up in
        // callsSinceSetUp.
        callsBefore = host.calls().size();
    }

    // Host call names from the mark taken in SetUp onward, in order.
    std::vector<std::string> callsSinceSetUp() const {
        return aetest::callNamesSince(host, callsBefore);
    }

    LoadedEffect effect;
    // Bound to the effect's host, so the effect must be declared above it: members are built in
    // declaration order.
    fakehost::FakeHost& host = effect.host;
    // One definition per control index, from 0 to kParamCount - 1.
    fakehost::FakeParams params{kParamCount};
    std::size_t callsBefore = 0;
};

class AfterEffectsUpdate : public InterfaceUpdate {
protected:
    AfterEffectsUpdate() : InterfaceUpdate(fakehost::kAfterEffects) {}
};

class PremiereUpdate : public InterfaceUpdate {
protected:
    PremiereUpdate() : InterfaceUpdate(fakehost::kPremierePro) {}
};

// The full After Effects sequence: effect reference, stream reference, the flag, then the effect
// disposed before the stream.
const std::vector<std::string> kStreamCalls = {
    "AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex", "AEGP_SetDynamicStreamFlag",
    "AEGP_DisposeEffect", "AEGP_DisposeStream"};

// The AEGP calls only, in order.
std::vector<std::string> aegpCalls(const std::vector<std::string>& names) {
    // Keeps host order, so a comparison also checks the order of the AEGP calls.
    std::vector<std::string> aegp;
    for (const std::string& name : names) {
        // rfind from position 0 matches only a leading prefix, so "AEGP_DisposeStream" is kept and
        // "AcquireSuite" is dropped.
        if (name.rfind("AEGP_", 0) == 0) {
            aegp.push_back(name);
        }
    }
    return aegp;
}

TEST_F(AfterEffectsUpdate, HidesTheTransitionStreamWithThePluginId) {
    // Copied byte for byte, so the test can show that the After Effects path never writes to the
    // host's definition.
    const PF_ParamDef before = params[kParamTransition];

    ASSERT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);

    EXPECT_EQ(aegpCalls(callsSinceSetUp()), kStreamCalls);
    // The id the host handed the effect; the effect reference must be asked for with it.
    const std::string pluginId = std::to_string(host.pluginIdToAssign);
    EXPECT_EQ(host.callsTo("AEGP_GetNewEffectForEffect")[0].args[0], pluginId);
    const auto stream = host.callsTo("AEGP_GetNewEffectStreamByIndex")[0].args;
    EXPECT_EQ(stream[0], pluginId);
    // Argument 2 of the stream request is the control index, here the Transition's.
    EXPECT_EQ(stream[2], std::to_string(kParamTransition));
    // Stream index, flag, undoable, set.
    EXPECT_EQ(host.callsTo("AEGP_SetDynamicStreamFlag")[0].args,
              (std::vector<std::string>{std::to_string(kParamTransition),
                                        std::to_string(AEGP_DynStreamFlag_HIDDEN), "0", "1"}));
    // In After Effects the change goes through the stream alone, never through PF_UpdateParamUI.
    EXPECT_EQ(host.countCalls("PF_UpdateParamUI"), 0u);
    EXPECT_EQ(std::memcmp(&params[kParamTransition], &before, sizeof before), 0);
    expectBalanced(host);
}

// Called directly with plugin id 7 and a visible value of 1, so the last flag argument becomes "0"
// where hiding passes "1".
TEST_F(AfterEffectsUpdate, ShowingClearsTheHiddenFlag) {
    ASSERT_EQ(setParamVisibility(7, &host.inData, params.list(), kParamSmoothness, 1), PF_Err_NONE);
    EXPECT_EQ(host.callsTo("AEGP_SetDynamicStreamFlag")[0].args,
              (std::vector<std::string>{std::to_string(kParamSmoothness),
                                        std::to_string(AEGP_DynStreamFlag_HIDDEN), "0", "0"}));
    // The id given to setParamVisibility is used as it is, not the host's assigned id.
    EXPECT_EQ(host.callsTo("AEGP_GetNewEffectForEffect")[0].args[0], "7");
    expectBalanced(host);
}

// Each case names the calls that fail, the result and the AEGP calls made, and the cases show
// disposal. A failed effect request stops at once, with nothing to dispose of. A failed stream
// request still disposes of the effect. A later failure still makes all five calls. When two calls
// fail, the first error is returned.
TEST_F(AfterEffectsUpdate, TheFirstErrorWinsAndEveryReferenceIsDisposedOf) {
    constexpr PF_Err kFirst = A_Err_GENERIC;
    constexpr PF_Err kSecond = A_Err_PARAMETER;
    struct Case {
        std::vector<std::pair<const char*, PF_Err>> failures;
        PF_Err result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{{"AEGP_GetNewEffectForEffect", kFirst}}, kFirst, {"AEGP_GetNewEffectForEffect"}},
        {{{"AEGP_GetNewEffectStreamByIndex", kFirst}},
         kFirst,
         {"AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex", "AEGP_DisposeEffect"}},
        {{{"AEGP_SetDynamicStreamFlag", kFirst}}, kFirst, kStreamCalls},
        {{{"AEGP_DisposeEffect", kFirst}}, kFirst, kStreamCalls},
        {{{"AEGP_DisposeStream", kFirst}}, kFirst, kStreamCalls},
        {{{"AEGP_SetDynamicStreamFlag", kFirst}, {"AEGP_DisposeEffect", kSecond}},
         kFirst,
         kStreamCalls},
        {{{"AEGP_DisposeEffect", kFirst}, {"AEGP_DisposeStream", kSecond}}, kFirst, kStreamCalls},
    };
    // Logging starts here, so logLines holds only what the update commands write.
    effect.startLog();
    for (const Case& c : cases) {
        // Labels each case with its first failing call, plus " and more" when there are two.
        SCOPED_TRACE(c.failures.front().first +
                     std::string(c.failures.size() > 1 ? " and more" : ""));
        // Clears the previous case's failures, so only this case's calls fail.
        host.clearFailures();
        for (const auto& failure : c.failures) {
            host.failCall(failure.first, failure.second);
        }
        // Marks where this case's calls begin in the shared call list.
        const std::size_t from = host.calls().size();

        EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), c.result);
        EXPECT_EQ(aegpCalls(aetest::callNamesSince(host, from)), c.calls);
        // Every case returns kFirst, so the same entry-error line is expected each time.
        EXPECT_EQ(
            effect.logLines().back(),
            aetest::entryErrorLine(1066, "PF_Cmd_UPDATE_PARAMS_UI. Code: PF_Err?UNKNOWN (1)"));
        expectBalanced(host);
    }
}

TEST_F(AfterEffectsUpdate, AMissingSuiteRaises516AndStrandsNoReference) {
    struct Case {
        const char* suite;
        int32 version;
    };
    // Each case removes one suite; any one of them missing gives the same error.
    const Case cases[] = {
        {kPFHandleSuite, kPFHandleSuiteVersion1},
        {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1},
        {kAEGPStreamSuite, kAEGPStreamSuiteVersion5},
        {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion4},
        {kAEGPEffectSuite, kAEGPEffectSuiteVersion4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suite);
        // Puts back the suite removed by the previous case, so only one suite is missing at a
        // time.
        host.restoreSuites();
        host.removeSuite(c.suite, c.version);
        EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_BAD_CALLBACK_PARAM);
        expectBalanced(host);
    }
    // All four suites are taken before the first reference is asked for.
    EXPECT_EQ(host.countCalls("AEGP_GetNewEffectForEffect"), 0u);
}

// Two early exits that both report success. With no global data, the host sees no call at all.
// When the lock fails, the suite taken before it is still released.
TEST_F(AfterEffectsUpdate, WithoutGlobalDataOrItsLockNothingHappens) {
    // Kept so the second half can put the handle back.
    const PF_Handle handle = host.inData.global_data;
    host.inData.global_data = nullptr;
    EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
    EXPECT_EQ(callsSinceSetUp(), std::vector<std::string>{});

    host.inData.global_data = handle;
    // No error code is given, so the fake host chooses the failure's code.
    host.failCall("host_lock_handle");
    EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
    const std::vector<std::string> calls = callsSinceSetUp();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"AcquireSuite", "host_lock_handle", "ReleaseSuite"}));
    expectBalanced(host);
}

TEST_F(PremiereUpdate, HidesTheTransitionThroughAChangedCopyOfItsDefinition) {
    // Bits already set on the definition, so the test can show the invisible bit is added to them
    // and does not replace them: the expected flags are kOtherBits | PF_PUI_INVISIBLE.
    constexpr PF_ParamUIFlags kOtherBits = PF_PUI_DISABLED | PF_PUI_STD_CONTROL_ONLY;
    params[kParamTransition].ui_flags = kOtherBits;
    const PF_ParamDef before = params[kParamTransition];

    ASSERT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);

    const auto updates = host.updatedParamUIs();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, kParamTransition);
    EXPECT_EQ(updates[0].second.ui_flags, kOtherBits | PF_PUI_INVISIBLE);
    // The copy sent to the host, with its flags set back to the originals, must equal the
    // untouched definition byte for byte.
    PF_ParamDef passed = updates[0].second;
    passed.ui_flags = before.ui_flags;
    EXPECT_EQ(std::memcmp(&passed, &before, sizeof before), 0) << "only the interface flags differ";
    // The host's own definition is left as the host made it.
    EXPECT_EQ(std::memcmp(&params[kParamTransition], &before, sizeof before), 0);
    // The Premiere Pro path makes no AEGP call.
    EXPECT_EQ(aegpCalls(callsSinceSetUp()), std::vector<std::string>{});
    // Argument 1 of PF_UpdateParamUI is the control index.
    EXPECT_EQ(host.callsTo("PF_UpdateParamUI")[0].args[1], std::to_string(kParamTransition));
    expectBalanced(host);
}

TEST_F(PremiereUpdate, ShowingClearsOnlyTheInvisibleBit) {
    // Starts hidden and disabled; showing must remove PF_PUI_INVISIBLE and keep PF_PUI_DISABLED.
    params[kParamSmoothness].ui_flags = PF_PUI_INVISIBLE | PF_PUI_DISABLED;
    ASSERT_EQ(setParamVisibility(0, &host.inData, params.list(), kParamSmoothness, 1), PF_Err_NONE);
    const auto updates = host.updatedParamUIs();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, kParamSmoothness);
    EXPECT_EQ(updates[0].second.ui_flags, PF_PUI_DISABLED);
    // The host's array keeps both bits, because the change goes through a copy.
    EXPECT_EQ(params[kParamSmoothness].ui_flags, PF_PUI_INVISIBLE | PF_PUI_DISABLED);
    expectBalanced(host);
}

TEST_F(PremiereUpdate, TheHostsErrorsAreTheCommands) {
    effect.startLog();
    // Every PF_UpdateParamUI call fails with this code, which becomes the command's result and
    // shows in the log line.
    host.failCall("PF_UpdateParamUI", PF_Err_INVALID_INDEX);
    EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_INVALID_INDEX);
    EXPECT_EQ(
        effect.logLines().back(),
        aetest::entryErrorLine(1066, "PF_Cmd_UPDATE_PARAMS_UI. Code: PF_Err_INVALID_INDEX (513)"));

    // Clears the failure first, so the second send fails only because the suite is missing.
    host.clearFailures();
    host.removeSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
    EXPECT_EQ(host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_BAD_CALLBACK_PARAM);
    expectBalanced(host);
}

} // namespace

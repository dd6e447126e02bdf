// EffectMain: which commands reach a handler, and how handler errors and exceptions turn into log
// lines and status codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "FakeHost.h"
#include "FakeWorld.h"
#include "TestSupport.h"
#include "ZezadidArerozavaz.h"

using veldrin::ae::CommandHandlers;
using veldrin::ae::dispatchCommand;

namespace {

// What the scripted handlers do; each records the command it served.
std::function<PF_Err()> behaviour;
// The handler names in call order; tests clear it to see exactly which handler a command reached.
std::vector<std::string> served;

// Records the handler first, so it is counted even when behaviour throws; with no behaviour set it
// returns PF_Err_NONE.
PF_Err act(const char* handler) {
    served.push_back(handler);
    return behaviour ? behaviour() : PF_Err_NONE;
}

// Handlers that check they got the command's records, then act.
struct Expected {
    // Filled in SetUp with the fixture's own records; each handler compares what it received
    // against these.
    PF_InData* in = nullptr;
    PF_OutData* out = nullptr;
    PF_ParamDef** params = nullptr;
    PF_LayerDef* output = nullptr;
    void* extra = nullptr;
} expected;

// The lambdas capture nothing and reach the test only through the globals expected, served and
// behaviour; each checks just the arguments its handler signature carries.
CommandHandlers scriptedHandlers() {
    CommandHandlers handlers;
    handlers.globalSetup = [](PF_InData* in, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(out, expected.out);
        return act("GlobalSetup");
    };
    handlers.globalSetdown = [](PF_InData* in, PF_OutData*, PF_ParamDef*[], PF_LayerDef*) {
        EXPECT_EQ(in, expected.in);
        return act("GlobalSetdown");
    };
    handlers.paramsSetup = [](PF_InData* in, PF_OutData* out) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(out, expected.out);
        return act("ParamsSetup");
    };
    handlers.userChangedParam = [](PF_OutData* out, PF_ParamDef* params[],
                                   const PF_UserChangedParamExtra* extra) {
        EXPECT_EQ(out, expected.out);
        EXPECT_EQ(params, expected.params);
        EXPECT_EQ(static_cast<const void*>(extra), expected.extra);
        return act("UserChangedParam");
    };
    handlers.updateParamsUI = [](PF_InData* in, PF_ParamDef* params[]) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(params, expected.params);
        return act("UpdateParamsUI");
    };
    handlers.render = [](PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                         PF_LayerDef* output) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(out, expected.out);
        EXPECT_EQ(params, expected.params);
        EXPECT_EQ(output, expected.output);
        return act("Render");
    };
    handlers.smartPreRender = [](PF_InData* in, PF_PreRenderExtra* extra) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(static_cast<void*>(extra), expected.extra);
        return act("SmartPreRender");
    };
    handlers.smartRender = [](PF_InData* in, PF_SmartRenderExtra* extra) {
        EXPECT_EQ(in, expected.in);
        EXPECT_EQ(static_cast<void*>(extra), expected.extra);
        return act("SmartRender");
    };
    return handlers;
}

// A fake host with a fresh log, whose commands go to scripted handlers.
class Dispatch : public testing::Test {
protected:
    // The globals outlive each test, so behaviour and served are reset here. LoggerInit's console
    // output is captured and discarded.
    void SetUp() override {
        behaviour = nullptr;
        served.clear();
        testing::internal::CaptureStdout();
        ASSERT_EQ(veldrin::ae::LoggerInit("com.qrv.veldrintransition", "Orbenwick"), "");
        testing::internal::GetCapturedStdout();
        // Start from an empty log: without the line about the new folder.
        std::filesystem::remove(home.logFile());
        // Set after the members are built, so the addresses are the ones dispatch will pass.
        expected = {&host.inData, &host.outData, params.list(), &output.def(), &extraRecord};
    }

    // Goes through dispatchCommand with the scripted handlers instead of through EffectMain,
    // passing exactly the records held in expected.
    PF_Err dispatch(PF_Cmd cmd) {
        return dispatchCommand(handlers, cmd, &host.inData, &host.outData, params.list(),
                               &output.def(), &extraRecord);
    }

    std::vector<std::string> logLines() const {
        if (!std::filesystem::exists(home.logFile())) {
            return {};
        }
        return aetest::logMessages(home.logFile());
    }

    // The number in an entry marks how the failure was reported: 1066 for a returned error, 1068
    // for a thrown code, 1071 for a std::exception and 1074 for anything else.
    static std::string line(int number, const std::string& text) {
        return "KVT :: ERROR [ZezadidArerozavaz.cpp:" + std::to_string(number) +
               ":EffectMain] :: " + text;
    }

    aetest::TempHome home;
    fakehost::FakeHost host{EffectMain};
    // Nine empty parameter slots; only the array's address is compared.
    fakehost::FakeParams params{9};
    fakehost::FakeWorld output{4, 4, 8};
    // An opaque block of bytes: only its address matters, as the extra pointer every handler
    // checks.
    std::uint8_t extraRecord[64] = {};
    CommandHandlers handlers = scriptedHandlers();
};

TEST_F(Dispatch, RoutesEachHandledCommandToItsHandler) {
    struct Case {
        PF_Cmd cmd;
        const char* handler;
    };
    const Case cases[] = {
        {PF_Cmd_GLOBAL_SETUP, "GlobalSetup"},
        {PF_Cmd_GLOBAL_SETDOWN, "GlobalSetdown"},
        {PF_Cmd_PARAMS_SETUP, "ParamsSetup"},
        {PF_Cmd_RENDER, "Render"},
        {PF_Cmd_USER_CHANGED_PARAM, "UserChangedParam"},
        {PF_Cmd_UPDATE_PARAMS_UI, "UpdateParamsUI"},
        {PF_Cmd_SMART_PRE_RENDER, "SmartPreRender"},
        {PF_Cmd_SMART_RENDER, "SmartRender"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        // Cleared for each case, so exactly one handler may run per command.
        served.clear();
        EXPECT_EQ(dispatch(c.cmd), PF_Err_NONE);
        EXPECT_EQ(served, std::vector<std::string>{c.handler});
    }
    // Successful commands write no log.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Dispatch, IgnoresEveryOtherCommandWithoutTouchingAnything) {
    // Any handler that runs would throw and so turn into a logged error and a non-zero code.
    behaviour = []() -> PF_Err { throw std::runtime_error("no handler may run"); };
    const PF_Cmd ignored[] = {PF_Cmd_ABOUT,
                              PF_Cmd_UNUSED_0,
                              PF_Cmd_SEQUENCE_SETUP,
                              PF_Cmd_DO_DIALOG,
                              PF_Cmd_FRAME_SETUP,
                              PF_Cmd_EVENT,
                              PF_Cmd_QUERY_DYNAMIC_FLAGS,
                              PF_Cmd_SMART_RENDER_GPU,
                              PF_Cmd_NUM_CMDS,
                              25,
                              1000,
                              -1,
                              -2147483647 - 1};
    for (const PF_Cmd cmd : ignored) {
        SCOPED_TRACE(cmd);
        // Fills outData with the 0xA5 byte pattern, so any write by either path shows up in the
        // memcmp below.
        std::memset(&host.outData, 0xA5, sizeof host.outData);
        const PF_OutData before = host.outData;

        aetest::captureConsole();
        // Checks both the real EffectMain and the dispatcher, which must ignore the same commands,
        // including values outside the command range.
        EXPECT_EQ(host.send(cmd), PF_Err_NONE); // the real EffectMain
        EXPECT_EQ(dispatch(cmd), PF_Err_NONE);  // failing handlers
        EXPECT_EQ(aetest::capturedConsole(), "");

        // outData is left byte for byte as it was.
        EXPECT_EQ(std::memcmp(&before, &host.outData, sizeof before), 0);
    }
    EXPECT_TRUE(served.empty());
    // The real EffectMain made no call into the host for any ignored command.
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Dispatch, SetdownReturnsNoneWhateverItsHandlerReturns) {
    // 13 has no PF_Err name; even that and a cancel turn into PF_Err_NONE.
    for (const PF_Err result : {PF_Err(PF_Err_NONE), PF_Err(PF_Err_OUT_OF_MEMORY),
                                PF_Err(PF_Interrupt_CANCEL), PF_Err(13)}) {
        SCOPED_TRACE(result);
        behaviour = [result] { return result; };
        EXPECT_EQ(dispatch(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    }
    // Set-down errors are dropped without a log line, unlike those of every other command.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Dispatch, PassesCancelOnSilently) {
    // A returned cancel comes back unchanged and is never logged.
    behaviour = [] { return PF_Err(PF_Interrupt_CANCEL); };
    for (const PF_Cmd cmd :
         {PF_Cmd(PF_Cmd_RENDER), PF_Cmd(PF_Cmd_SMART_RENDER), PF_Cmd(PF_Cmd_PARAMS_SETUP)}) {
        EXPECT_EQ(dispatch(cmd), PF_Interrupt_CANCEL);
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(Dispatch, LogsAHandlersErrorWithTheCommandAndReturnsIt) {
    struct Case {
        PF_Cmd cmd;
        PF_Err err;
        const char* text;
    };
    const Case cases[] = {
        {PF_Cmd_RENDER, PF_Err_BAD_CALLBACK_PARAM,
         "PF_Cmd_RENDER. Code: PF_Err_BAD_CALLBACK_PARAM (516)"},
        {PF_Cmd_USER_CHANGED_PARAM, PF_Err_UNRECOGNIZED_PARAM_TYPE,
         "PF_Cmd_USER_CHANGED_PARAM. Code: PF_Err_UNRECOGNIZED_PARAM_TYPE (514)"},
        {PF_Cmd_GLOBAL_SETUP, PF_Err_OUT_OF_MEMORY,
         "PF_Cmd_GLOBAL_SETUP. Code: PF_Err_OUT_OF_MEMORY (4)"},
        {PF_Cmd_PARAMS_SETUP, 13, "PF_Cmd_PARAMS_SETUP. Code: PF_Err?UNKNOWN (13)"},
        {PF_Cmd_UPDATE_PARAMS_UI, -1, "PF_Cmd_UPDATE_PARAMS_UI. Code: PF_Err?UNKNOWN (-1)"},
        {PF_Cmd_SMART_PRE_RENDER, PF_Err_INTERNAL_STRUCT_DAMAGED,
         "PF_Cmd_SMART_PRE_RENDER. Code: PF_Err_INTERNAL_STRUCT_DAMAGED (512)"},
        {PF_Cmd_SMART_RENDER, PF_Err_CANNOT_PARSE_KEYFRAME_TEXT,
         "PF_Cmd_SMART_RENDER. Code: PF_Err_CANNOT_PARSE_KEYFRAME_TEXT (518)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is deleted for each case, so exactly one line is expected; the console gets the
        // same line with a newline.
        std::filesystem::remove(home.logFile());
        // Captures the case by reference, which holds because cases outlives the dispatch.
        behaviour = [&c] { return c.err; };

        aetest::captureConsole();
        EXPECT_EQ(dispatch(c.cmd), c.err);
        EXPECT_EQ(aetest::capturedConsole(), line(1066, c.text) + "\n");
        EXPECT_EQ(logLines(), std::vector<std::string>{line(1066, c.text)});
    }
}

TEST_F(Dispatch, TurnsEachKindOfExceptionIntoALineAndACode) {
    struct Case {
        PF_Cmd cmd;
        std::function<PF_Err()> thrower;
        PF_Err returned;
        std::string line;
    };
    // A thrown A_long or PF_Err is returned as its own value; anything else gives 512, which is
    // PF_Err_INTERNAL_STRUCT_DAMAGED, with what() in the line when it is a std::exception.
    const Case cases[] = {
        {PF_Cmd_RENDER, []() -> PF_Err { throw A_long(13); }, 13,
         line(1068, "Exception code at event PF_Cmd_RENDER is PF_Err?UNKNOWN (13)")},
        {PF_Cmd_UPDATE_PARAMS_UI, []() -> PF_Err { throw PF_Err(PF_Err_BAD_CALLBACK_PARAM); }, 516,
         line(1068, "Exception code at event PF_Cmd_UPDATE_PARAMS_UI is "
                    "PF_Err_BAD_CALLBACK_PARAM (516)")},
        // The clauses do not pass over a thrown cancel.
        {PF_Cmd_SMART_RENDER, []() -> PF_Err { throw A_long(PF_Interrupt_CANCEL); }, 517,
         line(1068, "Exception code at event PF_Cmd_SMART_RENDER is PF_Interrupt_CANCEL (517)")},
        {PF_Cmd_PARAMS_SETUP, []() -> PF_Err { throw std::bad_alloc(); }, 512,
         line(1071, "Exception at event PF_Cmd_PARAMS_SETUP. Error is std::bad_alloc")},
        {PF_Cmd_GLOBAL_SETUP, []() -> PF_Err { throw std::runtime_error("disk gone"); }, 512,
         line(1071, "Exception at event PF_Cmd_GLOBAL_SETUP. Error is disk gone")},
        {PF_Cmd_SMART_PRE_RENDER, []() -> PF_Err { throw 2.5; }, 512,
         line(1074, "Unknown Exception at event PF_Cmd_SMART_PRE_RENDER")},
        {PF_Cmd_USER_CHANGED_PARAM, []() -> PF_Err { throw "text"; }, 512,
         line(1074, "Unknown Exception at event PF_Cmd_USER_CHANGED_PARAM")},
        // The set-down's exceptions are reported like every other handler's.
        {PF_Cmd_GLOBAL_SETDOWN, []() -> PF_Err { throw std::length_error("too long"); }, 512,
         line(1071, "Exception at event PF_Cmd_GLOBAL_SETDOWN. Error is too long")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove(home.logFile());
        behaviour = c.thrower;

        aetest::captureConsole();
        EXPECT_EQ(dispatch(c.cmd), c.returned);
        EXPECT_EQ(aetest::capturedConsole(), c.line + "\n");
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(Dispatch, ReportsAMissingSuiteFromTheSuiteHandler) {
    // AEGP_SuiteHandler reports the removed suite by throwing PF_Err_BAD_CALLBACK_PARAM, which
    // takes the thrown-code path.
    handlers.updateParamsUI = [](PF_InData* in, PF_ParamDef*[]) {
        AEGP_SuiteHandler suites(in->pica_basicP);
        suites.ParamUtilsSuite3();
        return PF_Err(PF_Err_NONE);
    };
    host.removeSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);

    testing::internal::CaptureStdout();
    EXPECT_EQ(dispatch(PF_Cmd_UPDATE_PARAMS_UI), PF_Err_BAD_CALLBACK_PARAM);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              line(1068, "Exception code at event PF_Cmd_UPDATE_PARAMS_UI is "
                                         "PF_Err_BAD_CALLBACK_PARAM (516)")});
    // The suites the handler did acquire are all released, even though it threw.
    EXPECT_EQ(host.outstandingSuites(), 0);
}

TEST_F(Dispatch, ReportsAMissingScopedSuiteAndLeavesTheHostItsMessage) {
    // The scoper is given outData, so when the suite cannot be acquired it leaves a message and
    // the display flag there for the host as well as throwing 13.
    handlers.render = [](PF_InData* in, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*) {
        AEFX_SuiteScoper<PF_PixelFormatSuite1> formats(in, kPFPixelFormatSuite,
                                                       kPFPixelFormatSuiteVersion1, out);
        return PF_Err(PF_Err_NONE);
    };
    host.removeSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(dispatch(PF_Cmd_RENDER), 13);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(logLines(),
              std::vector<std::string>{
                  line(1068, "Exception code at event PF_Cmd_RENDER is PF_Err?UNKNOWN (13)")});
    EXPECT_NE(host.outData.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
    EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");
}

TEST_F(Dispatch, LogsNothingAndStillAnswersWhenTheLogCannotBeWritten) {
    // Removing the log's folder makes the file impossible to open; the line still reaches the
    // console, stderr gets one complaint, and the handler's code still comes back.
    std::filesystem::remove_all(home.logFile().parent_path());
    behaviour = [] { return PF_Err(PF_Err_INVALID_INDEX); };
    testing::internal::CaptureStderr();
    aetest::captureConsole();
    EXPECT_EQ(dispatch(PF_Cmd_RENDER), PF_Err_INVALID_INDEX);
    EXPECT_EQ(aetest::capturedConsole(),
              line(1066, "PF_Cmd_RENDER. Code: PF_Err_INVALID_INDEX (513)") + "\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
}

TEST_F(Dispatch, EffectMainAnswersTheHandledCommandsThroughTheFakeHost) {
    // The handled commands in a host's order, through the real EffectMain; only set-down's result
    // is checked, then the host is checked for anything left outstanding.
    host.send(PF_Cmd_GLOBAL_SETUP);
    host.send(PF_Cmd_PARAMS_SETUP);
    host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list());
    host.sendUserChangedParam(1, params.list());
    host.send(PF_Cmd_RENDER, params.list(), &output.def());
    host.sendSmartPreRender();
    host.sendSmartRender();
    EXPECT_EQ(host.send(PF_Cmd_GLOBAL_SETDOWN), PF_Err_NONE);
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.outstandingHandles(), 0);
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
    EXPECT_EQ(host.outstandingLayerCheckouts(), 0);
}

} // namespace

// Parameter set-up through EffectMain: the definitions byte for byte, the Premiere Pro transition
// input with its fallback, and which add failures end the command.
#include <gtest/gtest.h>

#include <cstring>

#include "AdapterTestSupport.h"

namespace {

using aetest::expectBalanced;
using aetest::LoadedEffect;

// Zeroes the whole struct, padding included, so the memcmp in the test compares only the fields a
// helper sets. The name must fit PF_ParamDef's name field for strcpy.
PF_ParamDef zeroed(PF_ParamType type, const char* name, A_long id) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strcpy(def.name, name);
    def.uu.id = id;
    return def;
}

// Value and default are 1, the first item of the popup.
PF_ParamDef popup(const char* name, A_long id, A_short choices) {
    PF_ParamDef def = zeroed(PF_Param_POPUP, name, id);
    def.u.pd.value = 1;
    def.u.pd.dephault = 1;
    def.u.pd.num_choices = choices;
    return def;
}

// A slider from 0 to 100 with default and value 50, two decimals, shown as a percent; the minimums
// stay 0 from zeroed.
PF_ParamDef percent(const char* name, A_long id) {
    PF_ParamDef def = zeroed(PF_Param_FLOAT_SLIDER, name, id);
    def.u.fs_d.value = 50.0;
    def.u.fs_d.valid_max = 100.0f;
    def.u.fs_d.slider_max = 100.0f;
    def.u.fs_d.dephault = 50.0f;
    def.u.fs_d.precision = 2;
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    return def;
}

// The transition build's controls as the host must receive them (popup item strings apart).
std::vector<PF_ParamDef> expectedDefinitions() {
    // Supervised, so the host reports changes to this popup to the effect.
    PF_ParamDef preset = popup("Preset", 3, 6);
    preset.flags = PF_ParamFlag_SUPERVISE;
    // The layer control defaults to no layer.
    PF_ParamDef target = zeroed(PF_Param_LAYER, "Target Layer", 4);
    target.u.ld.dephault = PF_LayerDefault_NONE;
    // An integer slider limited to 1..10 and starting at 5.
    PF_ParamDef levels = zeroed(PF_Param_SLIDER, "Pyramid Levels", 9);
    levels.u.sd.value = 5;
    levels.u.sd.valid_min = 1;
    levels.u.sd.valid_max = 10;
    levels.u.sd.slider_min = 1;
    levels.u.sd.slider_max = 10;
    levels.u.sd.dephault = 5;
    // The order here is the order of the add calls; the uu.id values do not follow it, so Resize,
    // third in order, has id 12.
    return {preset,
            target,
            popup("Resize", 12, 4),
            popup("Mask", 5, 4),
            popup("Direction", 6, 12),
            percent("Transition", 7),
            percent("Smoothness", 8),
            levels};
}

// Indexed like expectedDefinitions; Target Layer is not a popup, so its entry is null and is never
// read.
const char* const kPopupItems[] = {
    "Choose Preset...|Default|Linear Wipe|Linear Wipe (Smooth)|Linear Wipe (Extra Smooth)",
    nullptr,
    "Off|Target to Source|Source to Target",
    "Target|Source|Full",
    "None|(-|Left|Right|Top|Bottom|(-|Top-Left|Top-Right|Bottom-Left|Bottom-Right",
};

// Each test runs once per host application id.
class ParamsSetup : public testing::TestWithParam<A_long> {
protected:
    // Declared before host, which refers into it.
    LoadedEffect effect{GetParam()};
    fakehost::FakeHost& host = effect.host;
};

TEST_P(ParamsSetup, AddsEightDefinitionsExactlyAsDeclared) {
    ASSERT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    // Eight controls added plus the input layer the host already counts.
    EXPECT_EQ(host.outData.num_params, 9);

    std::vector<PF_ParamDef> added = host.addedParams();
    const std::vector<PF_ParamDef> expected = expectedDefinitions();
    ASSERT_EQ(added.size(), expected.size());
    // Compares the fields one by one, so a failure names the field, and then compares the whole
    // struct.
    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(added[i].name, expected[i].name);
        EXPECT_EQ(added[i].uu.id, expected[i].uu.id);
        EXPECT_EQ(added[i].param_type, expected[i].param_type);
        EXPECT_EQ(added[i].flags, expected[i].flags);
        if (added[i].param_type == PF_Param_POPUP) {
            EXPECT_EQ(added[i].u.pd.num_choices, expected[i].u.pd.num_choices);
            ASSERT_NE(added[i].u.pd.u.namesptr, nullptr);
            EXPECT_STREQ(added[i].u.pd.u.namesptr, kPopupItems[i]);
            // Cleared because the expected definitions hold a null pointer there, which lets the
            // memcmp below pass.
            added[i].u.pd.u.namesptr = nullptr;
        }
        // Every field the declaration does not name is zero.
        EXPECT_EQ(std::memcmp(&added[i], &expected[i], sizeof(PF_ParamDef)), 0);
    }
    const auto adds = host.callsTo("add_param");
    ASSERT_EQ(adds.size(), 8u);
    for (const fakehost::Call& call : adds) {
        // Argument 1 of add_param is the index; -1 appends to the end.
        EXPECT_EQ(call.args[1], "-1") << "appended";
    }
    expectBalanced(host);
}

// Records the add_param names and any transition-input registration, in the order the host saw
// them.
TEST_P(ParamsSetup, RegistersTheTargetLayerAsTransitionInputInPremiereOnly) {
    ASSERT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);

    std::vector<std::string> order;
    for (const fakehost::Call& call : host.calls()) {
        if (call.name == "add_param") {
            order.push_back(call.args[2]);
        } else if (call.name == "RegisterTransitionInputParam") {
            // Argument 1 of the registration is the control index it names.
            order.push_back("input " + call.args[1]);
        }
    }
    std::vector<std::string> expected = {"Preset",     "Target Layer",  "Resize",
                                         "Mask",       "Direction",     "Transition",
                                         "Smoothness", "Pyramid Levels"};
    if (GetParam() == fakehost::kPremierePro) {
        // Target Layer is index 2, after the input layer (0) and Preset (1), and its registration
        // follows its own add, so "input 2" goes third.
        expected.insert(expected.begin() + 2, "input 2");
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(host.suiteAcquisitions(kPFTransitionSuite),
              GetParam() == fakehost::kPremierePro ? 1 : 0);
    // A successful setup sets no out flags.
    EXPECT_EQ(host.outData.out_flags, 0);
    expectBalanced(host);
}

TEST_P(ParamsSetup, OnlyAFailureToAddPresetEndsTheCommand) {
    effect.startLog();
    // Every add_param call fails; only one is made, so the first failure, Preset's, ends the
    // command.
    host.failCall("add_param", PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.countCalls("add_param"), 1u);
    EXPECT_EQ(host.countCalls("RegisterTransitionInputParam"), 0u);
    // No control counts as added, not even the input layer.
    EXPECT_EQ(host.outData.num_params, 0);
    EXPECT_EQ(effect.logLines().back(),
              aetest::entryErrorLine(1066, "PF_Cmd_PARAMS_SETUP. Code: PF_Err_OUT_OF_MEMORY (4)"));
    expectBalanced(host);
}

// Fails every add after the first, then hands over to the fake host's own callback.
PF_Err (*hostAddParam)(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr) = nullptr;
// Global so the plain function pointer installed as the host callback can count calls; each test
// must reset it.
int addsSeen = 0;
// Sends only the first call to the host's own callback, so Preset is added and every later add
// returns PF_Err_OUT_OF_MEMORY.
PF_Err failingAfterFirst(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    return ++addsSeen == 1 ? hostAddParam(ref, index, def) : PF_Err_OUT_OF_MEMORY;
}

TEST_P(ParamsSetup, LaterAddFailuresAndTheTransitionInputDoNotFailTheCommand) {
    effect.startLog();
    // The host's callback is kept before it is replaced, so failingAfterFirst can forward to it.
    hostAddParam = host.inData.inter.add_param;
    addsSeen = 0;
    host.inData.inter.add_param = failingAfterFirst;
    host.failCall("RegisterTransitionInputParam");

    EXPECT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    // All eight adds were attempted despite the seven failures.
    EXPECT_EQ(addsSeen, 8);
    // The count still says nine, even though only Preset was added.
    EXPECT_EQ(host.outData.num_params, 9);
    EXPECT_EQ(host.outData.out_flags, 0);
    // These failures are not logged.
    EXPECT_TRUE(effect.logLines().empty());
    expectBalanced(host);
}

// Premiere Pro shows why the transition input is missing and the set-up goes on; After Effects
// never asks for the suite.
void expectSetUpWithoutTransitionSuite(fakehost::FakeHost& host) {
    // In both hosts the set-up succeeds and adds all eight controls without the transition suite.
    EXPECT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host.addedParams().size(), 8u);
    EXPECT_EQ(host.outData.num_params, 9);
    EXPECT_EQ(host.countCalls("RegisterTransitionInputParam"), 0u);
    // The branch follows the host the effect was loaded in.
    if (host.inData.appl_id == fakehost::kPremierePro) {
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");
    } else {
        // After Effects never asks for any suite during parameter set-up.
        EXPECT_EQ(host.countCalls("AcquireSuite"), 0u);
        EXPECT_EQ(host.outData.out_flags, 0);
    }
    expectBalanced(host);
}

TEST_P(ParamsSetup, WithoutTheTransitionSuiteTheSetUpGoesOn) {
    host.removeSuite(kPFTransitionSuite, kPFTransitionSuiteVersion2);
    expectSetUpWithoutTransitionSuite(host);
}

TEST_P(ParamsSetup, ATransitionSuiteGrantedWithoutATableCountsAsMissing) {
    // The host grants the suite but hands back a null table; the effect must treat this like a
    // missing suite.
    host.nullSuite(kPFTransitionSuite, kPFTransitionSuiteVersion2);
    expectSetUpWithoutTransitionSuite(host);
}

// hostTestName names each instance after its host.
INSTANTIATE_TEST_SUITE_P(Hosts, ParamsSetup,
                         testing::Values(fakehost::kAfterEffects, fakehost::kPremierePro),
                         aetest::hostTestName);

} // namespace

// Presets through EffectMain: what each choice writes, change flags, the refresh request, and the
// stop at a control of an unexpected type.
#include <gtest/gtest.h>

#include "AdapterTestSupport.h"

namespace {

using aetest::expectBalanced;
using aetest::LoadedEffect;
using namespace veldrin::ae;

// Values the controls hold before a choice, none of them a preset's.
constexpr A_long kMaskBefore = 2;
// None of these values appears in any preset's row, so a write and an untouched control can be
// told apart.
constexpr A_long kDirectionBefore = 9;
constexpr double kSmoothnessBefore = 33.25;
constexpr A_long kLevelsBefore = 7;

// Each test runs once per host application id, with logging on and the controls set to the
// "before" values.
class Presets : public testing::TestWithParam<A_long> {
protected:
    void SetUp() override {
        // Logging starts before set-up, so a log line from set-up would also show up.
        effect.startLog();
        ASSERT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
        params = effect.paramsFromSetup();
        params[kParamMask].u.pd.value = kMaskBefore;
        params[kParamDirection].u.pd.value = kDirectionBefore;
        params[kParamSmoothness].u.fs_d.value = kSmoothnessBefore;
        params[kParamPyramidLevels].u.sd.value = kLevelsBefore;
        // Cleared so that only the flags set by the change are checked.
        host.outData.out_flags = 0;
    }

    // Sets the Preset popup and reports it as changed by the user, the way the host does after a
    // choice.
    PF_Err choose(A_long presetValue) {
        params[kParamPreset].u.pd.value = presetValue;
        return host.sendUserChangedParam(kParamPreset, params.list());
    }

    // Indices of the definitions whose change flag is set.
    std::vector<A_long> changed() {
        std::vector<A_long> indices;
        for (A_long i = 0; i < kParamCount; ++i) {
            if (params[i].uu.change_flags == PF_ChangeFlag_CHANGED_VALUE) {
                indices.push_back(i);
            } else {
                EXPECT_EQ(params[i].uu.change_flags, 0) << "index " << i;
            }
        }
        return indices;
    }

    LoadedEffect effect{GetParam()};
    fakehost::FakeHost& host = effect.host;
    fakehost::FakeParams params{kParamCount};
};

// Each row is a preset value and what it writes to Mask, Direction, Smoothness and Pyramid Levels;
// the popup then goes back to 1.
TEST_P(Presets, EachChoiceWritesItsRowAndRestsOnChoosePreset) {
    struct Case {
        A_long preset;
        A_long mask, direction;
        double smoothness;
        A_long levels;
    };
    const Case cases[] = {
        {2, 1, 1, 50.0, 5},
        {3, 3, 3, 0.0, 5},
        {4, 3, 3, 6.0, 10},
        {5, 3, 3, 100.0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Set-up runs again, so each case starts from the "before" values and no flags.
        SetUp();
        ASSERT_EQ(choose(c.preset), PF_Err_NONE);
        EXPECT_EQ(params[kParamMask].u.pd.value, c.mask);
        EXPECT_EQ(params[kParamDirection].u.pd.value, c.direction);
        EXPECT_EQ(params[kParamSmoothness].u.fs_d.value, c.smoothness);
        EXPECT_EQ(params[kParamPyramidLevels].u.sd.value, c.levels);
        EXPECT_EQ(params[kParamPreset].u.pd.value, 1);
        EXPECT_EQ(changed(), (std::vector<A_long>{kParamPreset, kParamMask, kParamDirection,
                                                  kParamSmoothness, kParamPyramidLevels}));
        // Resize and Transition are not part of any preset and keep their set-up values.
        EXPECT_EQ(params[kParamResize].u.pd.value, 1);
        EXPECT_EQ(params[kParamTransition].u.fs_d.value, 50.0);
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_REFRESH_UI);
    }
    EXPECT_TRUE(effect.logLines().empty());
    expectBalanced(host);
}

TEST_P(Presets, ChoosePresetWritesNothingAndAsksForNothing) {
    // Value 1 is the popup's resting item and names no preset.
    ASSERT_EQ(choose(1), PF_Err_NONE);
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(params[kParamMask].u.pd.value, kMaskBefore);
    EXPECT_EQ(host.outData.out_flags, 0);
}

TEST_P(Presets, AValueThatNamesNoPresetOnlyResetsThePopup) {
    // 0, 6 and -3 fall outside the preset values 2..5, so only the popup is reset, with a refresh.
    for (const A_long value : {0, 6, -3}) {
        SCOPED_TRACE(value);
        SetUp();
        ASSERT_EQ(choose(value), PF_Err_NONE);
        EXPECT_EQ(changed(), std::vector<A_long>{kParamPreset});
        EXPECT_EQ(params[kParamPreset].u.pd.value, 1);
        EXPECT_EQ(params[kParamMask].u.pd.value, kMaskBefore);
        EXPECT_EQ(params[kParamSmoothness].u.fs_d.value, kSmoothnessBefore);
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_REFRESH_UI);
    }
}

TEST_P(Presets, AChangeOfAnotherControlOnlyAsksForARefresh) {
    // A preset value sits in the popup, but changing another control must not apply it.
    params[kParamPreset].u.pd.value = 3;
    for (const A_long index : {kParamTargetLayer, kParamMask, kParamTransition}) {
        SCOPED_TRACE(index);
        // Cleared for each control so the refresh request is seen again.
        host.outData.out_flags = 0;
        ASSERT_EQ(host.sendUserChangedParam(index, params.list()), PF_Err_NONE);
        EXPECT_TRUE(changed().empty());
        EXPECT_EQ(params[kParamMask].u.pd.value, kMaskBefore);
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_REFRESH_UI);
    }
}

TEST_P(Presets, WritesGoByTheDefinitionsType) {
    // A slider takes the integer, a popup too, a float slider the double.
    params[kParamSmoothness].param_type = PF_Param_SLIDER;
    params[kParamSmoothness].u.sd.value = 0;
    params[kParamMask].param_type = PF_Param_FLOAT_SLIDER;
    params[kParamMask].u.fs_d.value = 0.0;
    ASSERT_EQ(choose(4), PF_Err_NONE);
    EXPECT_EQ(params[kParamSmoothness].u.sd.value, 6);
    EXPECT_EQ(params[kParamMask].u.fs_d.value, 3.0);
}

// The writes go Mask, Direction, Smoothness, Levels, then the popup reset. A checkbox at any of
// them stops there and keeps the earlier writes: a bad Preset leaves all four written and the
// popup at 3. The refresh is asked for all the same.
TEST_P(Presets, AControlOfAnUnexpectedTypeStopsTheWritesWith514) {
    struct Case {
        A_long badIndex;
        std::vector<A_long> written;
    };
    const Case cases[] = {
        {kParamMask, {}},
        {kParamSmoothness, {kParamMask, kParamDirection}},
        {kParamPyramidLevels, {kParamMask, kParamDirection, kParamSmoothness}},
        {kParamPreset, {kParamMask, kParamDirection, kParamSmoothness, kParamPyramidLevels}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badIndex);
        SetUp();
        params[c.badIndex].param_type = PF_Param_CHECKBOX;
        EXPECT_EQ(choose(3), PF_Err_UNRECOGNIZED_PARAM_TYPE);
        EXPECT_EQ(changed(), c.written);
        EXPECT_EQ(params[kParamPreset].u.pd.value, 3) << "not set back";
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_REFRESH_UI);
        EXPECT_EQ(effect.logLines().back(),
                  aetest::entryErrorLine(1066, "PF_Cmd_USER_CHANGED_PARAM. Code: "
                                               "PF_Err_UNRECOGNIZED_PARAM_TYPE (514)"));
    }
    // Left by the last case, where the bad control was Preset and Mask was written before the
    // stop.
    EXPECT_EQ(params[kParamMask].u.pd.value, 3);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Presets,
                         testing::Values(fakehost::kAfterEffects, fakehost::kPremierePro),
                         aetest::hostTestName);

} // namespace

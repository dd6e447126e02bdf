// The blend build's parameters through EffectMain: the eleven definitions, the presets at this
// build's indices, and the interface updates for "Follow Transforms" and "Resize".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BlendTestSupport.h"

#include "veldrin/ParamVocabulary.h"

namespace {

using blendtest::LoadedBlend;
namespace blend = veldrin::ae::blend;

// The whole definition is zeroed first, so padding and unused union bytes are zero and the later
// memcmp compares only what was set.
PF_ParamDef blank(PF_ParamType type, const char* name, A_long id) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strcpy(def.name, name);
    def.uu.id = id;
    return def;
}

// The value and the default are both 1, the first item.
PF_ParamDef popup(const char* name, A_long id, A_short choices, const char* items) {
    PF_ParamDef def = blank(PF_Param_POPUP, name, id);
    def.u.pd.value = 1;
    def.u.pd.dephault = 1;
    def.u.pd.num_choices = choices;
    def.u.pd.u.namesptr = items;
    return def;
}

// The range runs from 0 (left by the memset) to 100, with a default of 50, two decimals and a
// percent display.
PF_ParamDef percent(const char* name, A_long id) {
    PF_ParamDef def = blank(PF_Param_FLOAT_SLIDER, name, id);
    def.u.fs_d.value = 50.0;
    def.u.fs_d.valid_max = 100.0f;
    def.u.fs_d.slider_max = 100.0f;
    def.u.fs_d.dephault = 50.0f;
    def.u.fs_d.precision = 2;
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    return def;
}

// The label pointer is compared as text by takeText, not as an address.
PF_ParamDef checkbox(const char* name, A_long id, PF_Boolean dephault, PF_ParamFlags flags) {
    PF_ParamDef def = blank(PF_Param_CHECKBOX, name, id);
    def.flags = flags;
    def.u.bd.dephault = dephault;
    def.u.bd.u.nameptr = "";
    return def;
}

// The order is the order of addition, which differs from the ids. Preset is supervised, so the
// host reports user changes to it. num_params counts the input layer at index 0, which is not
// added through add_param, so these ten definitions make eleven parameters.
std::vector<PF_ParamDef> expectedParams() {
    PF_ParamDef preset = popup("Preset", 3, 6, veldrin::kPresetPopup);
    preset.flags = PF_ParamFlag_SUPERVISE;
    PF_ParamDef levels = blank(PF_Param_SLIDER, "Pyramid Levels", 9);
    levels.u.sd.value = 5;
    levels.u.sd.valid_min = 1;
    levels.u.sd.valid_max = 10;
    levels.u.sd.slider_min = 1;
    levels.u.sd.slider_max = 10;
    levels.u.sd.dephault = 5;
    return {preset,
            blank(PF_Param_LAYER, "Target Layer", 4),
            popup("Resize", 12, 4, veldrin::kResizePopup),
            checkbox("Follow Transforms", 13, 1, 192),
            checkbox("Swap Source/Target", 10, 0, 0),
            popup("Mask", 5, 4, veldrin::kMaskPopup),
            popup("Direction", 6, 12, veldrin::kDirectionPopup),
            percent("Transition", 7),
            percent("Smoothness", 8),
            levels};
}

// The text a definition points at, and the definition with that pointer cleared, so that the
// rest can be compared byte by byte.
std::string takeText(PF_ParamDef& def) {
    // Only popups and checkboxes carry a text pointer. Other types return an empty string and are
    // compared whole.
    const char** text = def.param_type == PF_Param_POPUP      ? &def.u.pd.u.namesptr
                        : def.param_type == PF_Param_CHECKBOX ? &def.u.bd.u.nameptr
                                                              : nullptr;
    if (text == nullptr) {
        return "";
    }
    // A null pointer becomes "(null)", so a missing label is compared rather than dereferenced.
    const std::string value = *text != nullptr ? *text : "(null)";
    *text = nullptr;
    return value;
}

// Parameterised over the host application id.
class BlendParams : public testing::TestWithParam<A_long> {};

TEST_P(BlendParams, SetUpAddsTheElevenControlsByteForByte) {
    LoadedBlend effect(GetParam());
    ASSERT_EQ(effect.host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(effect.host.outData.num_params, 11);
    // Setting up the parameters must not acquire the transition suite.
    EXPECT_EQ(effect.host.suiteAcquisitions(kPFTransitionSuite), 0);

    std::vector<PF_ParamDef> added = effect.host.addedParams();
    std::vector<PF_ParamDef> expected = expectedParams();
    ASSERT_EQ(added.size(), expected.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(takeText(added[i]), takeText(expected[i]));
        EXPECT_EQ(std::memcmp(&added[i], &expected[i], sizeof(PF_ParamDef)), 0);
    }
    for (const fakehost::Call& call : effect.host.callsTo("add_param")) {
        // Every add_param call is recorded with -1 as its index argument.
        EXPECT_EQ(call.args[1], "-1");
    }
    blendtest::expectBalanced(effect.host);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BlendParams,
                         testing::Values(fakehost::kAfterEffects, fakehost::kPremierePro),
                         blendtest::hostTestName);

// The host's add_param, failing for one control by name.
std::string failingName;
// The callback is a plain function pointer with no user data, so the real host callback and the
// failing name live in globals. Every other name passes through to the host.
PF_Err (*hostAddParam)(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr) = nullptr;
PF_Err addParamFailingOne(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    if (failingName == def->name) {
        return PF_Err_OUT_OF_MEMORY;
    }
    return hostAddParam(ref, index, def);
}

TEST(BlendParamsSetup, OnlyPresetAndSwapFailuresEndTheSetUp) {
    struct Case {
        const char* failing;
        PF_Err result;
        std::size_t added;
    };
    // A failure on Preset ends the set-up before anything is added. A failure on Swap ends it
    // after the four earlier controls. A failure on any of the other names listed is ignored: nine
    // of the ten are added and num_params is still 11.
    const Case cases[] = {
        {"Preset", PF_Err_OUT_OF_MEMORY, 0}, {"Swap Source/Target", PF_Err_OUT_OF_MEMORY, 4},
        {"Target Layer", PF_Err_NONE, 9},    {"Follow Transforms", PF_Err_NONE, 9},
        {"Pyramid Levels", PF_Err_NONE, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        LoadedBlend effect(fakehost::kAfterEffects);
        failingName = c.failing;
        hostAddParam = effect.host.inData.inter.add_param;
        effect.host.inData.inter.add_param = addParamFailingOne;
        EXPECT_EQ(effect.host.send(PF_Cmd_PARAMS_SETUP), c.result);
        EXPECT_EQ(effect.host.addedParams().size(), c.added);
        EXPECT_EQ(effect.host.outData.num_params, c.result == PF_Err_NONE ? 11 : 0);
    }
}

// ---- presets and user changes -----------------------------------------------------------------

class BlendUserChange : public testing::Test {
protected:
    // params is sized to the blend's parameter count and refilled from the definitions the host
    // recorded at set-up.
    LoadedBlend effect{fakehost::kAfterEffects};
    fakehost::FakeParams params{blend::kParamCount};

    BlendUserChange() {
        effect.host.send(PF_Cmd_PARAMS_SETUP);
        params = effect.paramsFromSetup();
    }

    // The effect writes its changes into params, which the tests then read back.
    PF_Err choose(A_long preset) {
        params[blend::kParamPreset].u.pd.value = preset;
        return effect.host.sendUserChangedParam(blend::kParamPreset, params.list());
    }

    // True when the effect asked the host to redraw the interface.
    bool refreshed() const { return (effect.host.outData.out_flags & PF_OutFlag_REFRESH_UI) != 0; }
};

TEST_F(BlendUserChange, PresetsWriteMaskDirectionSmoothnessAndLevelsAtTheBlendIndices) {
    struct Case {
        A_long preset;
        A_long mask, direction;
        double smoothness;
        A_long levels;
    };
    const Case cases[] = {
        {2, 1, 1, 50.0, 5}, {3, 3, 3, 0.0, 5}, {4, 3, 3, 6.0, 10}, {5, 3, 3, 100.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // params and out_flags are reset on each pass, so one preset's writes and refresh request
        // cannot satisfy the next case.
        params = effect.paramsFromSetup();
        effect.host.outData.out_flags = 0;
        ASSERT_EQ(choose(c.preset), PF_Err_NONE);
        EXPECT_EQ(params[blend::kParamMask].u.pd.value, c.mask);
        EXPECT_EQ(params[blend::kParamDirection].u.pd.value, c.direction);
        EXPECT_EQ(params[blend::kParamSmoothness].u.fs_d.value, c.smoothness);
        EXPECT_EQ(params[blend::kParamPyramidLevels].u.sd.value, c.levels);
        EXPECT_EQ(params[blend::kParamPreset].u.pd.value, 1);
        // By position, 1 is Preset, 6 Mask, 7 Direction, 9 Smoothness and 10 Levels; these are
        // flagged as changed.
        for (const A_long index : {1, 6, 7, 9, 10}) {
            EXPECT_EQ(params[std::size_t(index)].uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
        }
        // Target Layer, Resize, Follow Transforms, Swap and Transition at 2 to 5 and 8 keep no
        // change flag.
        for (const A_long index : {2, 3, 4, 5, 8}) {
            EXPECT_EQ(params[std::size_t(index)].uu.change_flags, PF_ChangeFlag_NONE);
        }
        EXPECT_TRUE(refreshed());
    }
}

// Preset 1 writes nothing, flags nothing and asks for no refresh.
TEST_F(BlendUserChange, ChoosePresetWritesNothingAndOtherValuesOnlyReset) {
    ASSERT_EQ(choose(1), PF_Err_NONE);
    EXPECT_FALSE(refreshed());
    EXPECT_EQ(params[blend::kParamPreset].uu.change_flags, PF_ChangeFlag_NONE);

    // 0 and 6 apply no preset; they only put Preset back to 1, flag it as changed and ask for a
    // refresh.
    for (const A_long value : {0, 6}) {
        params = effect.paramsFromSetup();
        ASSERT_EQ(choose(value), PF_Err_NONE);
        EXPECT_EQ(params[blend::kParamPreset].u.pd.value, 1);
        EXPECT_EQ(params[blend::kParamPreset].uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
        EXPECT_EQ(params[blend::kParamMask].uu.change_flags, PF_ChangeFlag_NONE);
        EXPECT_TRUE(refreshed());
    }
}

TEST_F(BlendUserChange, FollowTransformsOnlyAsksForARefresh) {
    params[blend::kParamFollowTransforms].u.bd.value = 1;
    ASSERT_EQ(effect.host.sendUserChangedParam(blend::kParamFollowTransforms, params.list()),
              PF_Err_NONE);
    EXPECT_TRUE(refreshed());
    for (std::size_t i = 0; i < blend::kParamCount; ++i) {
        EXPECT_EQ(params[i].uu.change_flags, PF_ChangeFlag_NONE);
    }
}

// Preset 4 has already written Mask 3 and Smoothness 6 when it meets the wrong type at Levels. It
// returns that error, leaves Preset at 4 and still asks for a refresh.
TEST_F(BlendUserChange, AControlOfAnotherTypeStopsThePresetWithItsError) {
    params[blend::kParamPyramidLevels].param_type = PF_Param_CHECKBOX;
    EXPECT_EQ(choose(4), PF_Err_UNRECOGNIZED_PARAM_TYPE);
    EXPECT_EQ(params[blend::kParamMask].u.pd.value, 3);
    EXPECT_EQ(params[blend::kParamSmoothness].u.fs_d.value, 6.0);
    EXPECT_EQ(params[blend::kParamPreset].u.pd.value, 4);
    EXPECT_TRUE(refreshed());
}

// ---- interface updates --------------------------------------------------------------------------

class BlendInterface : public testing::Test {
protected:
    // Global set-up runs first; the interface tests below depend on the global data it creates.
    fakehost::FakeParams setUp(LoadedBlend& effect) {
        EXPECT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        EXPECT_EQ(effect.host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
        return effect.paramsFromSetup();
    }
};

TEST_F(BlendInterface, AfterEffectsGreysResizeOutWhileFollowTransformsIsOn) {
    struct Case {
        bool follow;
        A_long resizeFlags; // as the host shows "Resize" now
        bool updates;       // whether the host is asked to redraw it
        A_long updatedFlags;
    };
    // An update is sent only when the Disabled bit has to change. Clearing it keeps the other
    // bits, so Disabled plus Control becomes Control.
    const Case cases[] = {
        {true, 0, true, PF_PUI_DISABLED},
        {true, PF_PUI_DISABLED, false, 0},
        {false, PF_PUI_DISABLED | PF_PUI_CONTROL, true, PF_PUI_CONTROL},
        {false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.follow << " " << c.resizeFlags);
        LoadedBlend effect(fakehost::kAfterEffects);
        fakehost::FakeParams params = setUp(effect);
        params[blend::kParamFollowTransforms].u.bd.value = c.follow ? 1 : 0;
        params[blend::kParamResize].ui_flags = c.resizeFlags;

        ASSERT_EQ(effect.host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
        const auto updates = effect.host.updatedParamUIs();
        ASSERT_EQ(updates.size(), c.updates ? 1u : 0u);
        if (c.updates) {
            EXPECT_EQ(updates[0].first, blend::kParamResize);
            EXPECT_EQ(updates[0].second.ui_flags, c.updatedFlags);
            EXPECT_STREQ(updates[0].second.name, "Resize");
        }
        // The host's own definition is left as it is; the change travels in a copy.
        EXPECT_EQ(params[blend::kParamResize].ui_flags, c.resizeFlags);
        // The greying is done through the parameter interface alone, with no AEGP stream-flag
        // call.
        EXPECT_EQ(effect.host.countCalls("AEGP_SetDynamicStreamFlag"), 0u);
        blendtest::expectBalanced(effect.host);
    }
}

TEST_F(BlendInterface, OtherHostsHideFollowTransformsAndKeepResizeEnabled) {
    for (const A_long resizeFlags : {A_long(0), A_long(PF_PUI_DISABLED)}) {
        SCOPED_TRACE(resizeFlags);
        LoadedBlend effect(fakehost::kPremierePro);
        fakehost::FakeParams params = setUp(effect);
        params[blend::kParamFollowTransforms].u.bd.value = 1;
        params[blend::kParamResize].ui_flags = resizeFlags;

        ASSERT_EQ(effect.host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
        const auto updates = effect.host.updatedParamUIs();
        // Follow Transforms is always hidden. Resize gets a second update, to 0, only when it
        // arrived disabled.
        ASSERT_EQ(updates.size(), resizeFlags != 0 ? 2u : 1u);
        EXPECT_EQ(updates[0].first, blend::kParamFollowTransforms);
        EXPECT_EQ(updates[0].second.ui_flags, PF_PUI_INVISIBLE);
        if (resizeFlags != 0) {
            EXPECT_EQ(updates[1].first, blend::kParamResize);
            EXPECT_EQ(updates[1].second.ui_flags, 0);
        }
        // Transition is never among the updates.
        for (const auto& update : updates) {
            EXPECT_NE(update.first, blend::kParamTransition);
        }
        blendtest::expectBalanced(effect.host);
    }
}

TEST_F(BlendInterface, HostErrorsAreReturnedWithTheLockReleased) {
    {
        SCOPED_TRACE("Premiere Pro: hiding fails, Resize untouched");
        LoadedBlend effect(fakehost::kPremierePro);
        fakehost::FakeParams params = setUp(effect);
        params[blend::kParamResize].ui_flags = PF_PUI_DISABLED;
        effect.host.failCall("PF_UpdateParamUI", PF_Err_INVALID_CALLBACK);
        EXPECT_EQ(effect.host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()),
                  PF_Err_INVALID_CALLBACK);
        // The failed hide is the only update call, so a disabled Resize is not re-enabled.
        EXPECT_EQ(effect.host.countCalls("PF_UpdateParamUI"), 1u);
        blendtest::expectBalanced(effect.host);
    }
    {
        SCOPED_TRACE("After Effects: redraw fails");
        LoadedBlend effect(fakehost::kAfterEffects);
        fakehost::FakeParams params = setUp(effect);
        params[blend::kParamFollowTransforms].u.bd.value = 1;
        effect.host.failCall("PF_UpdateParamUI", PF_Err_INVALID_CALLBACK);
        EXPECT_EQ(effect.host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()),
                  PF_Err_INVALID_CALLBACK);
        blendtest::expectBalanced(effect.host);
    }
}

// Both a null global data handle and a failing lock are treated as nothing to do: no error and no
// interface update.
TEST_F(BlendInterface, WithoutGlobalDataNothingChanges) {
    for (const bool lockFails : {false, true}) {
        SCOPED_TRACE(lockFails);
        LoadedBlend effect(fakehost::kPremierePro);
        fakehost::FakeParams params = setUp(effect);
        params[blend::kParamResize].ui_flags = PF_PUI_DISABLED;
        if (lockFails) {
            effect.host.failCall("host_lock_handle");
        } else {
            effect.host.inData.global_data = nullptr;
        }
        EXPECT_EQ(effect.host.send(PF_Cmd_UPDATE_PARAMS_UI, params.list()), PF_Err_NONE);
        EXPECT_TRUE(effect.host.updatedParamUIs().empty());
        blendtest::expectBalanced(effect.host);
    }
}

} // namespace

// The controls on the plug-ins' page, popup strings as choice options, and presets.
#include "ChoiceOptions.h"
#include "VeldrinHost.h"

#include <string>
#include <utility>
#include <vector>

namespace veldrintest {
namespace {

using Strings = std::vector<std::string>;
using veldrin::ofx::ChoiceOption;

// Splitting on | gives each piece a value equal to its 1-based position; a piece that is exactly
// (- is a separator, dropped from the options but still counted, so in None|(-|Left the value of
// Left is 3.
TEST(ChoiceOptions, SplitPopupStringsCountingSeparators) {
    struct Case {
        const char* popup;
        std::vector<std::pair<std::string, int>> options;
    };
    // An empty string still yields one option, empty, with value 1; an empty piece between or
    // after bars is an ordinary option too.
    const Case cases[] = {
        {"None|(-|Left", {{"None", 1}, {"Left", 3}}},
        {"", {{"", 1}}},
        {"a||b", {{"a", 1}, {"", 2}, {"b", 3}}},
        {"a|", {{"a", 1}, {"", 2}}},
        // Only a piece that is exactly "(-" is a separator.
        {"(-x| (-|(-", {{"(-x", 1}, {" (-", 2}}},
        {"(-|(-|Top", {{"Top", 3}}},
        {"None|(-|Left|Right|Top|Bottom|(-|Top-Left|Top-Right|Bottom-Left|Bottom-Right",
         {{"None", 1},
          {"Left", 3},
          {"Right", 4},
          {"Top", 5},
          {"Bottom", 6},
          {"Top-Left", 8},
          {"Top-Right", 9},
          {"Bottom-Left", 10},
          {"Bottom-Right", 11}}},
    };
    // Each parsed option is flattened to a label and value pair so the whole list compares at
    // once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        std::vector<std::pair<std::string, int>> got;
        for (const ChoiceOption& option : veldrin::ofx::parseChoiceOptions(c.popup))
            got.emplace_back(option.label, option.value);
        EXPECT_EQ(got, c.options);
    }
}

TEST(ChoiceOptions, ConvertBetweenIndicesAndValues) {
    // Here the options are None 1, Left 3, Right 4 and Top 6, values 2 and 5 being separators.
    const char* directions = "None|(-|Left|Right|(-|Top";
    // defaultIndexForValue maps a value to that option's position among the options: 4 is Right,
    // index 2, and 6 is Top, index 3.
    EXPECT_EQ(veldrin::ofx::defaultIndexForValue(directions, 1), 0);
    EXPECT_EQ(veldrin::ofx::defaultIndexForValue(directions, 4), 2);
    EXPECT_EQ(veldrin::ofx::defaultIndexForValue(directions, 6), 3);
    // Separators and unknown values name no option.
    EXPECT_EQ(veldrin::ofx::defaultIndexForValue(directions, 2), 0);
    EXPECT_EQ(veldrin::ofx::defaultIndexForValue(directions, 42), 0);

    const auto options = veldrin::ofx::parseChoiceOptions(directions);
    // valueForIndex goes the other way: index 1 is Left, value 3, and index 3 is Top, value 6.
    EXPECT_EQ(veldrin::ofx::valueForIndex(options, 0), 1);
    EXPECT_EQ(veldrin::ofx::valueForIndex(options, 1), 3);
    EXPECT_EQ(veldrin::ofx::valueForIndex(options, 3), 6);
    // Outside the list: the first option's value.
    EXPECT_EQ(veldrin::ofx::valueForIndex(options, 4), 1);
    EXPECT_EQ(veldrin::ofx::valueForIndex(options, -1), 1);
    // In (-|x the first option is x at value 2, so an out-of-range index gives 2; an empty list
    // falls back to 1.
    EXPECT_EQ(veldrin::ofx::valueForIndex(veldrin::ofx::parseChoiceOptions("(-|x"), 7), 2);
    EXPECT_EQ(veldrin::ofx::valueForIndex({}, 0), 1);
}

// Expected choice labels, separators excluded; the nine direction labels are the non-separator
// pieces of the long popup string tested above.
const Strings kPresetOptions = {"Choose Preset...", "Default", "Linear Wipe",
                                "Linear Wipe (Smooth)", "Linear Wipe (Extra Smooth)"};
const Strings kResizeOptions = {"Off", "Target to Source", "Source to Target"};
const Strings kMaskOptions = {"Target", "Source", "Full"};
const Strings kDirectionOptions = {"None",     "Left",      "Right",       "Top",         "Bottom",
                                   "Top-Left", "Top-Right", "Bottom-Left", "Bottom-Right"};

// defaultValue is compared as a double for double parameters and as an int otherwise; min and max
// are checked only for double and integer parameters.
struct ExpectedParam {
    const char* name;
    const char* type;
    const char* label;
    const char* hint;
    const Strings* options; // choices
    double defaultValue;    // index, boolean, percent or level count
    double min, max;        // doubles and integers; both 0 otherwise
    int animates;           // -1: the host's default
    // Parameters the transition must not declare at all.
    bool blendOnly;
};

// Listed in the order the page must show them; only preset and swap require Animates 0, the rest
// keep the host's default.
const ExpectedParam kParams[] = {
    {"preset", kOfxParamTypeChoice, "Preset",
     "Apply a starting point, then adjust the controls below.", &kPresetOptions, 0, 0, 0, 0, false},
    {"resize", kOfxParamTypeChoice, "Resize",
     "How inputs of differing size are reconciled. 'Off' keeps each at its own size, centred and "
     "padded rather than stretched.",
     &kResizeOptions, 0, 0, 0, -1, false},
    {"swap", kOfxParamTypeBoolean, "Swap",
     "Exchange which input is the source (A) and which is the target (B).", nullptr, 0, 0, 0, 0,
     true},
    {"maskSource", kOfxParamTypeChoice, "Mask Source",
     "Which image drives the blend mask. 'Full' blends evenly across the frame.", &kMaskOptions, 0,
     0, 0, -1, false},
    {"direction", kOfxParamTypeChoice, "Direction", "Add a directional gradient to the blend mask.",
     &kDirectionOptions, 0, 0, 0, -1, false},
    {"transitionAmount", kOfxParamTypeDouble, "Transition",
     "How far through the blend: 0% is all source, 100% is all target.", nullptr, 50, 0, 100, -1,
     true},
    {"smoothness", kOfxParamTypeDouble, "Smoothness",
     "Width of the blend falloff around the transition threshold.", nullptr, 50, 0, 100, -1, false},
    {"pyramidLevels", kOfxParamTypeInteger, "Pyramid Levels",
     "More levels blend over larger structures; fewer keep the seam local.", nullptr, 5, 1, 10, -1,
     false},
};

// For each plug-in the expected page children are built from kParams, skipping the blend-only
// entries, and the page must list exactly those in that order.
TEST_F(VeldrinHost, ControlsSitOnOnePageWithTheirLabelsHintsRangesAndDefaults) {
    for (int nth : {kBlendIndex, kTransitionIndex}) {
        SCOPED_TRACE(nth == kBlendIndex ? "blend" : "transition");
        ofxhost::Effect& desc = describeIn(nth);
        Strings onPage;
        for (const ExpectedParam& want : kParams) {
            // A blend-only parameter must be absent from the transition's descriptor, not just
            // left off its page.
            if (want.blendOnly && nth == kTransitionIndex) {
                EXPECT_EQ(desc.params.find(want.name), nullptr) << want.name;
                continue;
            }
            SCOPED_TRACE(want.name);
            onPage.push_back(want.name);
            const ofxhost::Param* param = desc.params.find(want.name);
            ASSERT_NE(param, nullptr);
            const ofxhost::PropertySet& props = param->props;
            EXPECT_EQ(param->type(), want.type);
            EXPECT_EQ(props.getString(kOfxPropLabel), want.label);
            EXPECT_EQ(props.getString(kOfxPropShortLabel), want.label);
            EXPECT_EQ(props.getString(kOfxPropLongLabel), want.label);
            EXPECT_EQ(props.getString(kOfxParamPropHint), want.hint);
            // A fresh Param of the same name and type supplies the host's defaults for properties
            // the plug-in should leave alone.
            const ofxhost::Param hostDefaults(want.name, want.type, false);
            EXPECT_EQ(props.getInt(kOfxParamPropAnimates),
                      want.animates >= 0 ? want.animates
                                         : hostDefaults.props.getInt(kOfxParamPropAnimates));
            if (want.options != nullptr) {
                EXPECT_EQ(props.getStrings(kOfxParamPropChoiceOption), *want.options);
            }
            if (std::string(want.type) == kOfxParamTypeDouble) {
                EXPECT_EQ(props.getDouble(kOfxParamPropDefault), want.defaultValue);
                EXPECT_EQ(props.getDouble(kOfxParamPropMin), want.min);
                EXPECT_EQ(props.getDouble(kOfxParamPropMax), want.max);
                // The display range is expected to equal the hard range.
                EXPECT_EQ(props.getDouble(kOfxParamPropDisplayMin), want.min);
                EXPECT_EQ(props.getDouble(kOfxParamPropDisplayMax), want.max);
                // Nothing else is set: increment, digits and double type keep the host's values.
                EXPECT_EQ(props.getDouble(kOfxParamPropIncrement),
                          hostDefaults.props.getDouble(kOfxParamPropIncrement));
                EXPECT_EQ(props.getInt(kOfxParamPropDigits),
                          hostDefaults.props.getInt(kOfxParamPropDigits));
            } else {
                // Non-double defaults are integers: a choice index, 0 or 1 for a boolean, or a
                // level count.
                EXPECT_EQ(props.getInt(kOfxParamPropDefault), want.defaultValue);
            }
            if (std::string(want.type) == kOfxParamTypeInteger) {
                EXPECT_EQ(props.getInt(kOfxParamPropMin), want.min);
                EXPECT_EQ(props.getInt(kOfxParamPropMax), want.max);
                EXPECT_EQ(props.getInt(kOfxParamPropDisplayMin), want.min);
                EXPECT_EQ(props.getInt(kOfxParamPropDisplayMax), want.max);
            }
        }
        const ofxhost::Param* page = desc.params.find("Controls");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->type(), kOfxParamTypePage);
        EXPECT_EQ(page->props.getStrings(kOfxParamPropPageChild), onPage);
        // Eight is every kParams entry; the transition has six because swap and transitionAmount
        // are blend-only.
        EXPECT_EQ(onPage.size(), nth == kBlendIndex ? 8u : 6u);
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// Values a preset must leave alone, or overwrite, set before it is picked.
void setNonPresetValues(ofxhost::Instance& fx, bool blend) {
    // Each value differs from what every preset writes: mask 1 against 0 or 2, direction 7 against
    // 0 or 1, smoothness 33 against 50, 0, 6 or 100, and levels 2 against 5 or 10, so a missed
    // write shows.
    fx.param("resize").setInt(2);
    fx.param("maskSource").setInt(1);
    fx.param("direction").setInt(7);
    fx.param("smoothness").setDouble(33.0);
    fx.param("pyramidLevels").setInt(2);
    if (blend) {
        fx.param("swap").setInt(1);
        fx.param("transitionAmount").setDouble(77.0);
    }
}

void expectNonPresetValuesKept(ofxhost::Instance& fx, bool blend) {
    // Only resize and the blend-only values are checked, since presets overwrite mask source,
    // direction, smoothness and levels.
    EXPECT_EQ(fx.param("resize").intAt(0), 2);
    if (blend) {
        EXPECT_EQ(fx.param("swap").intAt(0), 1);
        EXPECT_EQ(fx.param("transitionAmount").doubleAt(0), 77.0);
    }
}

// Every preset in both plug-ins runs on a fresh instance; the values it writes come from the case,
// and preset reads 0 afterwards.
TEST_F(VeldrinHost, PresetsWriteTheirSettingsAndReturnToChoosePreset) {
    struct Case {
        int presetIndex;
        const char* name;
        int maskIndex;
        int directionIndex;
        double smoothness;
        int levels;
    };
    const Case cases[] = {
        {1, "Default", 0, 0, 50.0, 5},
        {2, "Linear Wipe", 2, 1, 0.0, 5},
        {3, "Linear Wipe (Smooth)", 2, 1, 6.0, 10},
        {4, "Linear Wipe (Extra Smooth)", 2, 1, 100.0, 10},
    };
    for (int nth : {kBlendIndex, kTransitionIndex}) {
        const bool blend = nth == kBlendIndex;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(blend ? "blend " : "transition ") + c.name);
            ofxhost::Instance& fx = create(nth);
            setNonPresetValues(fx, blend);
            // Setting the index and then reporting preset as changed stands for the user picking
            // that preset.
            fx.param("preset").setInt(c.presetIndex);
            ASSERT_EQ(fx.instanceChanged("preset"), kOfxStatOK);
            EXPECT_EQ(fx.param("maskSource").intAt(0), c.maskIndex);
            EXPECT_EQ(fx.param("direction").intAt(0), c.directionIndex);
            EXPECT_EQ(fx.param("smoothness").doubleAt(0), c.smoothness);
            EXPECT_EQ(fx.param("pyramidLevels").intAt(0), c.levels);
            EXPECT_EQ(fx.param("preset").intAt(0), 0) << "shows \"Choose Preset...\" again";
            expectNonPresetValuesKept(fx, blend);
            // The host reports the plug-in's writes back, the reset among them; that
            // report of "preset" reads "Choose Preset..." and writes nothing more.
            using Change = std::pair<std::string, std::string>;
            // The plug-in writes mask source, direction, smoothness and levels in that order and
            // resets preset last; each write is logged as a plug-in edit.
            const std::vector<Change> expected = {
                {"preset", kOfxChangeUserEdited},          {"maskSource", kOfxChangePluginEdited},
                {"direction", kOfxChangePluginEdited},     {"smoothness", kOfxChangePluginEdited},
                {"pyramidLevels", kOfxChangePluginEdited}, {"preset", kOfxChangePluginEdited},
            };
            EXPECT_EQ(fx.changes, expected);
            // The instance is dropped and its plug-in unloaded so the next create starts from a
            // fresh load.
            instance.reset();
            EXPECT_EQ(plugin->unload(), kOfxStatOK);
            plugin.reset();
        }
    }
}

// None of these writes anything: index 0 is Choose Preset..., 5 is past the last of five options,
// -1 is before the first, and changes to smoothness, maskSource or the Source clip are ignored
// even with a real preset index set.
TEST_F(VeldrinHost, ChoosePresetOtherParametersAndIndicesOutsideThePopupWriteNothing) {
    ofxhost::Instance& fx = create(kBlendIndex);
    setNonPresetValues(fx, true);
    struct Case {
        const char* changed;
        int presetIndex;
    };
    const Case cases[] = {
        {"preset", 0},     {"preset", 5},     {"preset", -1},
        {"smoothness", 3}, {"maskSource", 2}, {"Source", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.changed) + " with preset index " +
                     std::to_string(c.presetIndex));
        // The log is cleared so the one entry left after each change is the host's own record of
        // the user edit.
        fx.changes.clear();
        fx.param("preset").setInt(c.presetIndex);
        EXPECT_EQ(fx.instanceChanged(c.changed), kOfxStatOK);
        EXPECT_EQ(fx.changes.size(), 1u) << "the plug-in set no parameter";
        EXPECT_EQ(fx.param("preset").intAt(0), c.presetIndex);
        EXPECT_EQ(fx.param("direction").intAt(0), 7);
        EXPECT_EQ(fx.param("smoothness").doubleAt(0), 33.0);
        expectNonPresetValuesKept(fx, true);
    }
}

TEST_F(VeldrinHost, PresetsSkipParametersTheInstanceCouldNotFetch) {
    // Refusing the handle for smoothness while the instance is created leaves the instance without
    // it; clearing afterwards means only creation was affected.
    host.failCall("paramGetHandle", "smoothness", kOfxStatErrUnknown);
    ofxhost::Instance& fx = create(kTransitionIndex);
    host.clearFailures();
    setNonPresetValues(fx, false);
    // Preset 3 writes mask 2, direction 1 and levels 10 but cannot touch smoothness, which stays
    // at 33 rather than 6, and the change still succeeds.
    fx.param("preset").setInt(3);
    ASSERT_EQ(fx.instanceChanged("preset"), kOfxStatOK);
    EXPECT_EQ(fx.param("maskSource").intAt(0), 2);
    EXPECT_EQ(fx.param("direction").intAt(0), 1);
    EXPECT_EQ(fx.param("smoothness").doubleAt(0), 33.0);
    EXPECT_EQ(fx.param("pyramidLevels").intAt(0), 10);
    EXPECT_EQ(fx.param("preset").intAt(0), 0);
}

TEST_F(VeldrinHost, WithoutItsPresetParameterAnInstanceIgnoresPresetChanges) {
    // With no preset handle the change is ignored: only the user edit is logged, maskSource keeps
    // its default 0 and preset stays 2.
    host.failCall("paramGetHandle", "preset", kOfxStatErrUnknown);
    ofxhost::Instance& fx = create(kBlendIndex);
    host.clearFailures();
    fx.param("preset").setInt(2);
    EXPECT_EQ(fx.instanceChanged("preset"), kOfxStatOK);
    EXPECT_EQ(fx.changes.size(), 1u);
    EXPECT_EQ(fx.param("maskSource").intAt(0), 0);
    EXPECT_EQ(fx.param("preset").intAt(0), 2);
}

TEST_F(VeldrinHost, RefusedPresetWriteFailsTheChangeWithTheHostsStatus) {
    ofxhost::Instance& fx = create(kBlendIndex);
    // Refusing the direction write makes the change return kOfxStatErrValue; mask source, written
    // before it, keeps 2, and preset is not reset.
    host.failCall("paramSetValue", "direction", kOfxStatErrValue);
    fx.param("preset").setInt(2);
    EXPECT_EQ(fx.instanceChanged("preset"), kOfxStatErrValue);
    EXPECT_EQ(fx.param("maskSource").intAt(0), 2) << "written before the refusal";
    EXPECT_EQ(fx.param("preset").intAt(0), 2) << "not reset";
}

} // namespace
} // namespace veldrintest

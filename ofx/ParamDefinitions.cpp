// Parameter definitions: labels, hints, choice options, ranges and defaults of every control.
#include "ParamDefinitions.h"

#include "ChoiceOptions.h"
#include "EffectNames.h"
#include "veldrin/ParamVocabulary.h"

namespace veldrin::ofx {

namespace {

// The popup item every choice starts on; the first item of every popup here.
constexpr int32_t kDefaultItemValue = 1;

// Gives the short, normal and long label the same text, so a host shows one name whichever label
// length it picks.
void describeParam(OFX::ParamDescriptor& param, const char* label, const char* hint) {
    param.setLabels(label, label, label);
    param.setHint(hint);
}

// Items are appended in the order parsing `popup` yields them. The reference is returned so
// callers can adjust the popup further, as the preset popup's setAnimates does.
OFX::ChoiceParamDescriptor& defineChoice(OFX::ImageEffectDescriptor& desc, const char* name,
                                         const char* label, const char* hint, const char* popup) {
    OFX::ChoiceParamDescriptor& choice = *desc.defineChoiceParam(name);
    describeParam(choice, label, hint);
    for (const ChoiceOption& option : parseChoiceOptions(popup)) {
        choice.appendOption(option.label);
    }
    // setDefault takes an item's position, while presets and the engine work in item values. The
    // value kDefaultItemValue is therefore turned into its position within this popup.
    choice.setDefault(defaultIndexForValue(popup, kDefaultItemValue));
    return choice;
}

// Every percent control holds 0 to 100 and starts at 50. VeldrinEffect::getParams divides by 100,
// so the engine sees 0.0 to 1.0, with 0.5 by default.
OFX::DoubleParamDescriptor& definePercent(OFX::ImageEffectDescriptor& desc, const char* name,
                                          const char* label, const char* hint) {
    OFX::DoubleParamDescriptor& percent = *desc.defineDoubleParam(name);
    describeParam(percent, label, hint);
    // The hard range and the display range are equal, so the slider reaches every value the
    // parameter accepts and no more.
    percent.setRange(0.0, 100.0);
    percent.setDisplayRange(0.0, 100.0);
    percent.setDefault(50.0);
    return percent;
}

} // namespace

// The order of the addChild calls is the order the controls appear on the page. VeldrinEffect
// fetches each control by the same name and works on without any it cannot find.
void defineParams(OFX::ImageEffectDescriptor& desc, bool isTransition) {
    OFX::PageParamDescriptor& page = *desc.definePageParam(kControlsPage);

    OFX::ChoiceParamDescriptor& preset =
        defineChoice(desc, kPresetParam, "Preset",
                     "Apply a starting point, then adjust the controls below.", kPresetPopup);
    // changedParam reads this popup with getValue rather than at a time and resets it after every
    // pick, so it is kept from animating.
    preset.setAnimates(false);
    page.addChild(preset);

    page.addChild(defineChoice(desc, kResizeParam, "Resize",
                               "How inputs of differing size are reconciled. 'Off' keeps each at "
                               "its own size, centred and padded rather than stretched.",
                               kResizePopup));

    // The transition plug-in gets no swap control; its getParams never reads a swap value.
    if (!isTransition) {
        OFX::BooleanParamDescriptor& swap = *desc.defineBooleanParam(kSwapParam);
        describeParam(swap, "Swap",
                      "Exchange which input is the source (A) and which is the target (B).");
        swap.setDefault(false);
        swap.setAnimates(false);
        page.addChild(swap);
    }

    page.addChild(defineChoice(desc, kMaskSourceParam, "Mask Source",
                               "Which image drives the blend mask. 'Full' blends evenly across "
                               "the frame.",
                               kMaskPopup));

    page.addChild(defineChoice(desc, kDirectionParam, "Direction",
                               "Add a directional gradient to the blend mask.", kDirectionPopup));

    // The transition plug-in's progress comes instead from the host's own transition parameter.
    // getParams clamps that value to 0..1 and does not divide it by 100.
    if (!isTransition) {
        page.addChild(definePercent(desc, kTransitionAmountParam, "Transition",
                                    "How far through the blend: 0% is all source, 100% is all "
                                    "target."));
    }

    page.addChild(definePercent(desc, kSmoothnessParam, "Smoothness",
                                "Width of the blend falloff around the transition threshold."));

    // Range 1 to 10 with 5 as the default; getParams passes the integer on unscaled.
    OFX::IntParamDescriptor& levels = *desc.defineIntParam(kPyramidLevelsParam);
    describeParam(levels, "Pyramid Levels",
                  "More levels blend over larger structures; fewer keep the seam local.");
    levels.setRange(1, 10);
    levels.setDisplayRange(1, 10);
    levels.setDefault(5);
    page.addChild(levels);
}

} // namespace veldrin::ofx

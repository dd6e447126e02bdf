// The effect instance both OpenFX plug-ins create: its clips and parameters, presets and render.
#pragma once

#include "support/ImageEffect.h"
#include "veldrin/BlendSettings.h"

#include <cstdint>
#include <string>

namespace veldrin::ofx {

class VeldrinEffect : public OFX::ImageEffect {
public:
    // Finds the clips and parameters once; any the host lacks, or has of another kind, stays
    // empty and the effect works without it.
    VeldrinEffect(OfxImageEffectHandle handle, bool isTransition);

    // Blends the first image (the source, or the target when swapped) with the second on a canvas
    // of the output's size and writes the whole output image. Only the time is used.
    void render(const OFX::RenderArguments& args) override;

    // Applies the preset the user picked and sets the popup back to "Choose Preset...".
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    // The blend settings at a time; missing parameters keep LTParams' defaults, except the
    // transition plug-in's progress, which is then 0.
    LTParams getParams(double time, bool hasTarget) const;

    // Writes a preset's mask source, direction, smoothness and pyramid levels; values that name
    // no preset write nothing.
    void applyPreset(int32_t presetValue);

private:
    const bool isTransition;
    OFX::Clip* outputClip = nullptr;
    OFX::Clip* sourceClip = nullptr;
    OFX::Clip* targetClip = nullptr;
    OFX::ChoiceParam* presetParam = nullptr;
    OFX::ChoiceParam* resizeParam = nullptr;
    OFX::ChoiceParam* maskSourceParam = nullptr;
    OFX::ChoiceParam* directionParam = nullptr;
    OFX::DoubleParam* smoothnessParam = nullptr;
    OFX::IntParam* pyramidLevelsParam = nullptr;
    OFX::DoubleParam* transitionAmountParam = nullptr;
    OFX::BooleanParam* swapParam = nullptr;
    OFX::DoubleParam* transitionParam = nullptr;
};

} // namespace veldrin::ofx

// A small effect used only by the tests: copies "Source" to "Output" through the image
// conversions, scaled by a "gain", with one parameter of each kind and a preset-like choice.
#pragma once

#include "support/PluginFactory.h"

namespace testfx {

constexpr const char* kCopyPluginId = "com.qrv.veldrin.test.copy";

constexpr const char* kGainParam = "gain";
constexpr const char* kStepsParam = "steps";
constexpr const char* kFlagParam = "flag";
constexpr const char* kPresetParam = "preset";

class CopyEffect : public OFX::ImageEffect {
public:
    explicit CopyEffect(OfxImageEffectHandle handle);

    void render(const OFX::RenderArguments& args) override;
    // "preset" at index 1 sets gain 0.5, steps 7 and flag on, then returns to index 0.
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    OFX::Clip* source;
    OFX::Clip* output;
    OFX::DoubleParam* gain;
    OFX::IntParam* steps;
    OFX::BooleanParam* flag;
    OFX::ChoiceParam* preset;
};

class CopyEffectFactory : public OFX::PluginFactoryHelper<CopyEffectFactory> {
public:
    CopyEffectFactory() : OFX::PluginFactoryHelper<CopyEffectFactory>(kCopyPluginId, 1, 0) {}

    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;
};

// The one factory object of the binary.
CopyEffectFactory& copyEffectFactory();

} // namespace testfx

// The tests' copy effect: describe, clips, parameters, render and a parameter change.
#include "CopyEffect.h"

#include "ImageIO.h"
#include "support/OfxExceptions.h"
#include "veldrin/ImageBuffer.h"

#include <memory>

namespace testfx {

// Each clip and parameter is fetched by the name describeInContext defines, so a renamed
// definition must be renamed here too.
CopyEffect::CopyEffect(OfxImageEffectHandle handle)
    : OFX::ImageEffect(handle), source(fetchClip("Source")), output(fetchClip("Output")),
      gain(fetchDoubleParam(kGainParam)), steps(fetchIntParam(kStepsParam)),
      flag(fetchBooleanParam(kFlagParam)), preset(fetchChoiceParam(kPresetParam)) {}

void CopyEffect::render(const OFX::RenderArguments& args) {
    // unique_ptr deletes both images on every exit, the thrown exception included.
    std::unique_ptr<OFX::Image> out(output->fetchImage(args.time));
    std::unique_ptr<OFX::Image> in(source->fetchImage(args.time));
    // A missing image ends the render with kOfxStatFailed.
    if (!out || !in) {
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    veldrin::ImageBuffer buffer;
    veldrin::ofx::readImage(in.get(), buffer);
    // Gain is read at the render time and narrowed to float; alpha is scaled along with the colour
    // channels.
    const auto scale = static_cast<float>(gain->getValueAtTime(args.time));
    // At the default gain of 1 the buffer goes back unchanged, so the conversions alone decide the
    // output.
    if (scale != 1.0f) {
        for (veldrin::FloatPixel& p : buffer.pixels) {
            p.r *= scale;
            p.g *= scale;
            p.b *= scale;
            p.a *= scale;
        }
    }
    veldrin::ofx::writeImage(buffer, out.get());
}

void CopyEffect::changedParam(const OFX::InstanceChangedArgs& /*args*/,
                              const std::string& paramName) {
    // Acts only when preset is on its second option, "Set". If the setValue(0) below is reported
    // back as a change, that call returns here at once.
    if (paramName != kPresetParam || preset->getValue() != 1) {
        return;
    }
    gain->setValue(0.5);
    steps->setValue(7);
    flag->setValue(true);
    preset->setValue(0);
}

// Half float is not among the supported depths; the bundle test expects a half-float render to be
// refused.
void CopyEffectFactory::describe(OFX::ImageEffectDescriptor& desc) {
    desc.setLabels("Copy", "Copy", "Copy (test)");
    desc.setPluginGrouping("Veldrin Tests");
    desc.setPluginDescription("Copies its source through the image conversions.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSupportsTiles(false);
    desc.setSupportsMultiResolution(false);
    desc.setTemporalClipAccess(false);
    desc.setHostFrameThreading(false);
    desc.setRenderThreadSafety(OFX::eRenderInstanceSafe);
}

void CopyEffectFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                          OFX::ContextEnum /*context*/) {
    // Both contexts get the same two clips, RGBA only and untiled.
    for (const char* name : {"Source", "Output"}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setSupportsTiles(false);
    }
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");

    OFX::ChoiceParamDescriptor* choice = desc.defineChoiceParam(kPresetParam);
    choice->setLabels("Preset", "Preset", "Preset");
    choice->appendOption("Keep");
    choice->appendOption("Set");
    // Index 0 is "Keep"; changedParam acts on index 1.
    choice->setDefault(0);
    choice->setAnimates(false);
    page->addChild(*choice);

    OFX::DoubleParamDescriptor* gainParam = desc.defineDoubleParam(kGainParam);
    gainParam->setLabels("Gain", "Gain", "Gain");
    gainParam->setHint("Scales every channel.");
    // Accepted range 0..10, with a display range of 0..2; the default of 1 makes render copy
    // unscaled.
    gainParam->setRange(0.0, 10.0);
    gainParam->setDisplayRange(0.0, 2.0);
    gainParam->setDefault(1.0);
    page->addChild(*gainParam);

    OFX::IntParamDescriptor* stepsParam = desc.defineIntParam(kStepsParam);
    stepsParam->setLabels("Steps", "Steps", "Steps");
    stepsParam->setRange(1, 10);
    stepsParam->setDisplayRange(1, 10);
    // The preset's value of 7 lies inside the 1..10 range.
    stepsParam->setDefault(3);
    page->addChild(*stepsParam);

    OFX::BooleanParamDescriptor* flagParam = desc.defineBooleanParam(kFlagParam);
    flagParam->setLabels("Flag", "Flag", "Flag");
    flagParam->setDefault(false);
    flagParam->setAnimates(false);
    page->addChild(*flagParam);
}

OFX::ImageEffect* CopyEffectFactory::createInstance(OfxImageEffectHandle handle,
                                                    OFX::ContextEnum /*context*/) {
    // Returns a raw pointer; the caller takes ownership.
    return new CopyEffect(handle);
}

CopyEffectFactory& copyEffectFactory() {
    // Function-local static: built on the first call, one object for the whole binary.
    static CopyEffectFactory factory;
    return factory;
}

} // namespace testfx

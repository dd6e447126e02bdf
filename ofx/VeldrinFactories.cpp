// Descriptions of both plug-ins: labels, flags, clips and parameters, and instance creation.
#include "VeldrinFactories.h"

#include "EffectNames.h"
#include "ParamDefinitions.h"
#include "VeldrinEffect.h"

namespace veldrin::ofx {

namespace {

// Grouping under which the host files both plug-ins; describeCommon gives it to each.
constexpr const char* kGrouping = "Orbenwick";
constexpr const char* kBlendLabel = "Veldrin";
constexpr const char* kTransitionLabel = "Veldrin Transition";
// describeCommon sets this description for both plug-ins. The transition factory overwrites it
// with kTransitionDescription afterwards, so that call must come after describeCommon.
constexpr const char* kBlendDescription =
    "Laplacian pyramid blend for After Effects & Premiere Pro";
constexpr const char* kTransitionDescription = "Laplacian pyramid transition for DaVinci Resolve";

// Every clip accepts RGBA only, to match render, which refuses non-RGBA output, and readImage,
// which throws for other components.
OFX::ClipDescriptor& defineRgbaClip(OFX::ImageEffectDescriptor& desc, const char* name) {
    OFX::ClipDescriptor& clip = *desc.defineClip(name);
    clip.addSupportedComponent(OFX::ePixelComponentRGBA);
    clip.setSupportsTiles(false);
    return clip;
}

} // namespace

void describeCommon(OFX::ImageEffectDescriptor& desc, const std::string& name) {
    desc.setLabels(name, name, name);
    desc.setPluginGrouping(kGrouping);
    desc.setPluginDescription(kBlendDescription);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    // Whole, full-resolution images are requested at one time only: render fetches each clip at
    // args.time and sizes its canvas from the image bounds.
    desc.setSupportsTiles(false);
    desc.setSupportsMultiResolution(false);
    desc.setTemporalClipAccess(false);
    // The engine spreads each frame over all hardware threads itself.
    desc.setHostFrameThreading(false);
    // Instance-safe rendering lets the host render different instances at once, but never one
    // instance twice at once.
    desc.setRenderThreadSafety(OFX::eRenderInstanceSafe);
}

VeldrinBlendFactory::VeldrinBlendFactory()
    : OFX::PluginFactoryHelper<VeldrinBlendFactory>(kBlendPluginId, kPluginVersionMajor,
                                                    kPluginVersionMinor) {}

void VeldrinBlendFactory::describe(OFX::ImageEffectDescriptor& desc) {
    // The general context is the only one the blend declares; describeInContext ignores the
    // context argument in any case.
    describeCommon(desc, kBlendLabel);
    desc.addSupportedContext(OFX::eContextGeneral);
}

void VeldrinBlendFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                            OFX::ContextEnum /*context*/) {
    defineRgbaClip(desc, kSourceClip);
    OFX::ClipDescriptor& target = defineRgbaClip(desc, kTargetClip);
    // Optional, so the blend can run with a source alone; render then writes the source image by
    // itself.
    target.setOptional(true);
    // The clip's name also serves as its label in all three lengths.
    target.setLabels(kTargetClip, kTargetClip, kTargetClip);
    defineRgbaClip(desc, kOutputClip);
    defineParams(desc, false);
}

OFX::ImageEffect* VeldrinBlendFactory::createInstance(OfxImageEffectHandle handle,
                                                      OFX::ContextEnum /*context*/) {
    // The flag is the only thing that differs between the two plug-ins' instances. It selects the
    // clip names, the parameters fetched and how render places the images.
    return new VeldrinEffect(handle, false);
}

VeldrinTransitionFactory::VeldrinTransitionFactory()
    : OFX::PluginFactoryHelper<VeldrinTransitionFactory>(kTransitionPluginId, kPluginVersionMajor,
                                                         kPluginVersionMinor) {}

void VeldrinTransitionFactory::describe(OFX::ImageEffectDescriptor& desc) {
    describeCommon(desc, kTransitionLabel);
    // Runs after describeCommon, so this description replaces the blend's.
    desc.setPluginDescription(kTransitionDescription);
    desc.addSupportedContext(OFX::eContextTransition);
}

void VeldrinTransitionFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                                 OFX::ContextEnum /*context*/) {
    // The transition's clips: source-from is read as the first image and source-to as the second.
    // Neither is marked optional, yet render still copes when the second image is not delivered.
    defineRgbaClip(desc, kSourceFromClip);
    defineRgbaClip(desc, kSourceToClip);
    defineRgbaClip(desc, kOutputClip);
    // The host owns this one: no label, range, default or page place.
    desc.defineDoubleParam(kTransitionParam);
    defineParams(desc, true);
}

OFX::ImageEffect* VeldrinTransitionFactory::createInstance(OfxImageEffectHandle handle,
                                                           OFX::ContextEnum /*context*/) {
    return new VeldrinEffect(handle, true);
}

VeldrinBlendFactory& blendFactory() {
    // A function-local static is built on the first call, with thread-safe initialisation under
    // C++11. Each call returns the same object, so the address getPluginIDs stores stays valid
    // while the module is loaded.
    static VeldrinBlendFactory factory;
    return factory;
}

VeldrinTransitionFactory& transitionFactory() {
    // Same pattern as blendFactory, for the transition plug-in.
    static VeldrinTransitionFactory factory;
    return factory;
}

} // namespace veldrin::ofx

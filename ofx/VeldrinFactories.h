// The factories of the blend and the transition plug-in, one static object of each per module.
#pragma once

#include "support/PluginFactory.h"

#include <string>

namespace veldrin::ofx {

// What both plug-ins declare when described: labels, grouping, the blend description, pixel
// depths (byte, short, float), no tiles, no multi-resolution, no temporal access, no host frame
// threading, instance-safe rendering.
void describeCommon(OFX::ImageEffectDescriptor& desc, const std::string& name);

// "com.qrv.veldrin": a target image over a source image, in the general context.
class VeldrinBlendFactory : public OFX::PluginFactoryHelper<VeldrinBlendFactory> {
public:
    VeldrinBlendFactory();

    void describe(OFX::ImageEffectDescriptor& desc) override;
    // Declares the same clips and parameters whatever the context.
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;
};

// "com.qrv.veldrintransition": from one clip to the next, in the transition context.
class VeldrinTransitionFactory : public OFX::PluginFactoryHelper<VeldrinTransitionFactory> {
public:
    VeldrinTransitionFactory();

    void describe(OFX::ImageEffectDescriptor& desc) override;
    // Declares the same clips and parameters whatever the context.
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;
};

// The module's one object of each, built on first use and never handed to anyone to free.
VeldrinBlendFactory& blendFactory();
VeldrinTransitionFactory& transitionFactory();

} // namespace veldrin::ofx

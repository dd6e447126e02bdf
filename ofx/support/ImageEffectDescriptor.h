// The effect descriptor of the describe actions, with its clip and parameter descriptors.
#pragma once

#include "support/OfxTypes.h"
#include "support/ParamDescriptors.h"
#include "support/PropertySet.h"

#include <map>
#include <memory>
#include <string>

namespace OFX {

class ClipDescriptor {
public:
    ClipDescriptor(std::string name, OfxPropertySetHandle props);

    const std::string& getName() const { return name; }
    const PropertySet& getPropertySet() const { return props; }

    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void addSupportedComponent(PixelComponentEnum components);
    void setSupportsTiles(bool supported);
    void setOptional(bool optional);

private:
    std::string name;
    PropertySet props;
};

// Wraps the handle of one describe or describe-in-context action. It owns the clip and
// parameter descriptors it defines; they live as long as the descriptor object.
class ImageEffectDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ImageEffectDescriptor(const ImageEffectDescriptor&) = delete;
    ImageEffectDescriptor& operator=(const ImageEffectDescriptor&) = delete;
    ~ImageEffectDescriptor();

    OfxImageEffectHandle getHandle() const { return handle; }
    const PropertySet& getPropertySet() const { return props; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setPluginGrouping(const std::string& grouping);
    // Hosts older than the description property ignore it rather than fail the action.
    void setPluginDescription(const std::string& description);
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSupportsTiles(bool supported);
    void setSupportsMultiResolution(bool supported);
    void setTemporalClipAccess(bool needed);
    void setHostFrameThreading(bool allowed);
    void setRenderThreadSafety(RenderSafetyEnum safety);

    ClipDescriptor* defineClip(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    IntParamDescriptor* defineIntParam(const std::string& name);

private:
    template <class Descriptor>
    Descriptor* defineParam(const char* paramType, const std::string& name);

    OfxImageEffectHandle handle;
    PropertySet props;
    OfxParamSetHandle paramSet = nullptr;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> clips;
    std::map<std::string, std::unique_ptr<ParamDescriptor>> params;
};

} // namespace OFX

// Effect, clip and parameter definitions through the image effect and parameter suites.
#include "support/ImageEffectDescriptor.h"

#include "api/OfxAbiNames.h"
#include "support/HostServices.h"
#include "support/OfxExceptions.h"

#include <utility>

namespace OFX {

using Private::gEffectSuite;
using Private::gParamSuite;

// Wraps the property set that clipDefine returned; the setters below write through it.
ClipDescriptor::ClipDescriptor(std::string clipName, OfxPropertySetHandle clipProps)
    : name(std::move(clipName)), props(clipProps) {}

// The three labels are written one at a time, so a failure on a later one leaves the earlier ones
// set.
void ClipDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                               const std::string& longLabel) {
    props.propSetString(kOfxPropLabel, label);
    props.propSetString(kOfxPropShortLabel, shortLabel);
    props.propSetString(kOfxPropLongLabel, longLabel);
}

// The enum is turned into the host's string before it is added to the clip's list of supported
// components.
void ClipDescriptor::addSupportedComponent(PixelComponentEnum components) {
    props.propAppendString(kOfxImageEffectPropSupportedComponents,
                           mapPixelComponentEnumToString(components));
}

// Booleans travel as the ints 1 and 0, since the property suite has no boolean type.
void ClipDescriptor::setSupportsTiles(bool supported) {
    props.propSetInt(kOfxImageEffectPropSupportsTiles, supported ? 1 : 0);
}

void ClipDescriptor::setOptional(bool optional) {
    props.propSetInt(kOfxImageClipPropOptional, optional ? 1 : 0);
}

// props is set in the body, after the status of getPropertySet has been checked; the parameter set
// handle is kept for defineParam.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle effectHandle)
    : handle(effectHandle) {
    OfxPropertySetHandle propHandle = nullptr;
    throwSuiteStatusException(gEffectSuite->getPropertySet(handle, &propHandle));
    props = PropertySet(propHandle);
    throwSuiteStatusException(gEffectSuite->getParamSet(handle, &paramSet));
}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

void ImageEffectDescriptor::setLabel(const std::string& label) {
    props.propSetString(kOfxPropLabel, label);
}

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
    props.propSetString(kOfxPropLabel, label);
    props.propSetString(kOfxPropShortLabel, shortLabel);
    props.propSetString(kOfxPropLongLabel, longLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
    props.propSetString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
    // Only PropertyUnknownToHost is swallowed; any other failure still reaches the caller.
    try {
        props.propSetString(kOfxPropPluginDescription, description);
    } catch (const Exception::PropertyUnknownToHost&) {
        // Hosts before API 1.2 have no description property; the effect works without it.
    }
}

// Each call adds one context string, mapped from the enum.
void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
    props.propAppendString(kOfxImageEffectPropSupportedContexts, mapContextEnumToString(context));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
    props.propAppendString(kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToString(depth));
}

void ImageEffectDescriptor::setSupportsTiles(bool supported) {
    props.propSetInt(kOfxImageEffectPropSupportsTiles, supported ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool supported) {
    props.propSetInt(kOfxImageEffectPropSupportsMultiResolution, supported ? 1 : 0);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool needed) {
    props.propSetInt(kOfxImageEffectPropTemporalClipAccess, needed ? 1 : 0);
}

void ImageEffectDescriptor::setHostFrameThreading(bool allowed) {
    props.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, allowed ? 1 : 0);
}

// Thread safety is a string property, not an int, so the enum goes through its own mapping.
void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety) {
    props.propSetString(kOfxImageEffectPluginRenderThreadSafety,
                        mapRenderSafetyEnumToString(safety));
}

// The map slot is made only after the host accepts the definition; defining a name again replaces
// the stored descriptor and destroys the old one, so only the latest returned pointer stays valid.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    OfxPropertySetHandle clipProps = nullptr;
    throwSuiteStatusException(gEffectSuite->clipDefine(handle, name.c_str(), &clipProps));
    auto& slot = clips[name];
    slot = std::make_unique<ClipDescriptor>(name, clipProps);
    return slot.get();
}

// Same order as defineClip: the host defines the parameter first, and a failed status throws
// before anything is stored in params.
template <class Descriptor>
Descriptor* ImageEffectDescriptor::defineParam(const char* paramType, const std::string& name) {
    OfxPropertySetHandle paramProps = nullptr;
    throwSuiteStatusException(
        gParamSuite->paramDefine(paramSet, paramType, name.c_str(), &paramProps));
    auto descriptor = std::make_unique<Descriptor>(name, paramProps);
    Descriptor* result = descriptor.get();
    params[name] = std::move(descriptor);
    return result;
}

// A page parameter is defined like any other, through paramDefine with its own type string.
PageParamDescriptor* ImageEffectDescriptor::definePageParam(const std::string& name) {
    return defineParam<PageParamDescriptor>(kOfxParamTypePage, name);
}

ChoiceParamDescriptor* ImageEffectDescriptor::defineChoiceParam(const std::string& name) {
    return defineParam<ChoiceParamDescriptor>(kOfxParamTypeChoice, name);
}

BooleanParamDescriptor* ImageEffectDescriptor::defineBooleanParam(const std::string& name) {
    return defineParam<BooleanParamDescriptor>(kOfxParamTypeBoolean, name);
}

DoubleParamDescriptor* ImageEffectDescriptor::defineDoubleParam(const std::string& name) {
    return defineParam<DoubleParamDescriptor>(kOfxParamTypeDouble, name);
}

// The type string here must match the one ParamSet::fetchIntParam checks on the instance, or
// fetching the parameter there raises TypeRequest.
IntParamDescriptor* ImageEffectDescriptor::defineIntParam(const std::string& name) {
    return defineParam<IntParamDescriptor>(kOfxParamTypeInteger, name);
}

} // namespace OFX

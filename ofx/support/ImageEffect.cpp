// Instance-side fetching of clips and parameters, checked against the kind the effect expects.
#include "support/ImageEffect.h"

#include "api/OfxAbiNames.h"
#include "support/HostServices.h"
#include "support/OfxExceptions.h"

namespace OFX {

using Private::gEffectSuite;
using Private::gParamSuite;

namespace {

// Both helpers exist so ImageEffect's constructor can fetch the handles inside its initializer
// list; a failing status throws there, before any member is built.
OfxParamSetHandle paramSetOf(OfxImageEffectHandle handle) {
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(gEffectSuite->getParamSet(handle, &paramSet));
    return paramSet;
}

OfxPropertySetHandle propertySetOf(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(gEffectSuite->getPropertySet(handle, &props));
    return props;
}

} // namespace

ParamSet::ParamSet(OfxParamSetHandle handle) : paramSetHandle(handle) {}

ParamSet::~ParamSet() = default;

// A cached name is checked only against the C++ kind by dynamic_cast; an unknown name is looked up
// on the host, its kOfxParamPropType compared with paramType, and the object cached only if they
// match. Fetching "gain" as an integer when the host defined it as a double throws TypeRequest and
// caches nothing, so a later fetchDoubleParam("gain") still reaches the host.
template <class Kind> Kind* ParamSet::fetchParam(const char* paramType, const std::string& name) {
    const auto typeMismatch = [&] {
        return Exception::TypeRequest("parameter \"" + name + "\" is not of type " + paramType);
    };
    auto found = params.find(name);
    if (found != params.end()) {
        auto* kind = dynamic_cast<Kind*>(found->second.get());
        if (kind == nullptr)
            throw typeMismatch();
        return kind;
    }
    OfxParamHandle paramHandle = nullptr;
    OfxPropertySetHandle paramProps = nullptr;
    throwSuiteStatusException(
        gParamSuite->paramGetHandle(paramSetHandle, name.c_str(), &paramHandle, &paramProps));
    // The host may leave the property set from paramGetHandle null, so it is asked for separately.
    if (paramProps == nullptr) {
        throwSuiteStatusException(gParamSuite->paramGetPropertySet(paramHandle, &paramProps));
    }
    if (PropertySet(paramProps).propGetString(kOfxParamPropType) != paramType) {
        throw typeMismatch();
    }
    auto param = std::make_unique<Kind>(name, paramHandle, paramProps);
    Kind* result = param.get();
    params.emplace(name, std::move(param));
    return result;
}

ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) {
    return fetchParam<ChoiceParam>(kOfxParamTypeChoice, name);
}

BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) {
    return fetchParam<BooleanParam>(kOfxParamTypeBoolean, name);
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) {
    return fetchParam<DoubleParam>(kOfxParamTypeDouble, name);
}

IntParam* ParamSet::fetchIntParam(const std::string& name) {
    return fetchParam<IntParam>(kOfxParamTypeInteger, name);
}

// The ParamSet base is built first, so getParamSet is called before getPropertySet; either failure
// aborts construction.
ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(paramSetOf(handle)), effectHandle(handle), effectProps(propertySetOf(handle)) {}

ImageEffect::~ImageEffect() = default;

// The default ignores every change; effects override it to react.
void ImageEffect::changedParam(const InstanceChangedArgs& /*args*/,
                               const std::string& /*paramName*/) {}

ContextEnum ImageEffect::getContext() const {
    return mapStringToContextEnum(effectProps.propGetString(kOfxImageEffectPropContext));
}

// Unlike parameters, clips carry no kind check; a failing clipGetHandle throws before anything is
// stored, so a later call with the same name asks the host again.
Clip* ImageEffect::fetchClip(const std::string& name) {
    auto found = clips.find(name);
    if (found == clips.end()) {
        OfxImageClipHandle clipHandle = nullptr;
        OfxPropertySetHandle clipProps = nullptr;
        throwSuiteStatusException(
            gEffectSuite->clipGetHandle(effectHandle, name.c_str(), &clipHandle, &clipProps));
        if (clipProps == nullptr) {
            throwSuiteStatusException(gEffectSuite->clipGetPropertySet(clipHandle, &clipProps));
        }
        found = clips.emplace(name, std::make_unique<Clip>(name, clipHandle, clipProps)).first;
    }
    return found->second.get();
}

} // namespace OFX

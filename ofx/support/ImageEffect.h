// The effect instance: its clips and parameters, and the actions the main entry hands it.
#pragma once

#include "api/OfxAbiCore.h"
#include "support/Clip.h"
#include "support/OfxTypes.h"
#include "support/Params.h"
#include "support/PropertySet.h"

#include <map>
#include <memory>
#include <string>

namespace OFX {

struct RenderArguments {
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
    OfxRectI renderWindow{0, 0, 0, 0};
};

struct InstanceChangedArgs {
    InstanceChangeReason reason = eChangeUserEdit;
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
};

// The parameters of an instance, fetched by name and kind. Each fetch returns the same object
// for the same name; the set owns them.
class ParamSet {
public:
    explicit ParamSet(OfxParamSetHandle handle);
    virtual ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    // Raise an exception when the host has no parameter of that name (its status) or one of
    // another kind (Exception::TypeRequest).
    ChoiceParam* fetchChoiceParam(const std::string& name);
    BooleanParam* fetchBooleanParam(const std::string& name);
    DoubleParam* fetchDoubleParam(const std::string& name);
    IntParam* fetchIntParam(const std::string& name);

private:
    template <class Kind> Kind* fetchParam(const char* paramType, const std::string& name);

    OfxParamSetHandle paramSetHandle;
    std::map<std::string, std::unique_ptr<Param>> params;
};

// Base of every effect instance. The main entry creates it through the factory, keeps it in
// the instance's data pointer, hands it render and parameter changes and deletes it when the
// host destroys the instance.
class ImageEffect : public ParamSet {
public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    ~ImageEffect() override;

    virtual void render(const RenderArguments& args) = 0;
    virtual void changedParam(const InstanceChangedArgs& args, const std::string& paramName);

    OfxImageEffectHandle getHandle() const { return effectHandle; }
    const PropertySet& getPropertySet() const { return effectProps; }
    ContextEnum getContext() const;

    // Raises the host's status when it has no clip of that name. Same object per name.
    Clip* fetchClip(const std::string& name);

private:
    OfxImageEffectHandle effectHandle;
    PropertySet effectProps;
    std::map<std::string, std::unique_ptr<Clip>> clips;
};

} // namespace OFX

// Object property declarations, parameter values per time and clip images.
#include "HostObjects.h"

#include "api/OfxAbiNames.h"

#include <stdexcept>

namespace ofxhost {

namespace {

// Records which value vector a parameter type uses and how many components it holds.
struct ParamShape {
    ValueKind kind;
    int dims;
};

// Boolean and Choice store one int, RGB three doubles, RGBA four doubles and String one value;
// Page, Group, PushButton and unknown types get None with zero components.
ParamShape shapeOf(const std::string& type) {
    if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
        type == kOfxParamTypeChoice) {
        return {ValueKind::Int, 1};
    }
    if (type == kOfxParamTypeInteger2D)
        return {ValueKind::Int, 2};
    if (type == kOfxParamTypeInteger3D)
        return {ValueKind::Int, 3};
    if (type == kOfxParamTypeDouble)
        return {ValueKind::Double, 1};
    if (type == kOfxParamTypeDouble2D)
        return {ValueKind::Double, 2};
    if (type == kOfxParamTypeDouble3D || type == kOfxParamTypeRGB)
        return {ValueKind::Double, 3};
    if (type == kOfxParamTypeRGBA)
        return {ValueKind::Double, 4};
    if (type == kOfxParamTypeString)
        return {ValueKind::String, 1};
    return {ValueKind::None, 0};
}

} // namespace

bool isKnownParamType(const std::string& type) {
    // Accepts every valued type plus the three types that carry no value.
    return shapeOf(type).kind != ValueKind::None || type == kOfxParamTypePage ||
           type == kOfxParamTypeGroup || type == kOfxParamTypePushButton;
}

Param::Param(std::string name, std::string type, bool isInstance)
    : paramName(std::move(name)), paramType(std::move(type)), instance(isInstance) {
    // The shape decides which of the ints and doubles vectors gets sized; the other one stays
    // empty.
    const ParamShape shape = shapeOf(paramType);
    valueKind = shape.kind;
    dims = shape.dims;
    declareParamProps(props, paramName, paramType);
    // Instances keep the descriptor properties and change only the Type string.
    if (isInstance)
        props.setString(kOfxPropType, kOfxTypeParameterInstance);
    // A Double2D parameter starts with doubles {0, 0} and no ints; a String parameter starts with
    // both vectors empty.
    value.ints.assign(valueKind == ValueKind::Int ? dims : 0, 0);
    value.doubles.assign(valueKind == ValueKind::Double ? dims : 0, 0.0);
}

ParamValue Param::valueAt(double time) const {
    // With no keys, the single value holds at every time.
    if (keys.empty())
        return value;
    // Finds the first key at or after time; at or before the first key, the first key's value is
    // returned, and past the last key, the last one.
    const auto after = keys.lower_bound(time);
    if (after == keys.begin())
        return after->second;
    if (after == keys.end())
        return std::prev(after)->second;
    if (after->first == time)
        return after->second;
    const auto before = std::prev(after);
    // Int and string values step: between keys they keep the earlier key's value.
    if (valueKind != ValueKind::Double)
        return before->second;
    ParamValue mixed = before->second;
    // Linear mix: keys 2.0 at time 0 and 4.0 at time 10 give t = 0.25 at time 2.5, so the result
    // is 2.0 + 2.0 × 0.25 = 2.5.
    const double t = (time - before->first) / (after->first - before->first);
    for (size_t i = 0; i < mixed.doubles.size(); ++i) {
        mixed.doubles[i] += (after->second.doubles[i] - before->second.doubles[i]) * t;
    }
    return mixed;
}

void Param::setValue(const ParamValue& newValue) {
    // Keys are left in place, and while any key exists valueAt never returns this value.
    value = newValue;
}

std::vector<double> Param::keyTimes() const {
    // Times come out in ascending order, because the key map is ordered by time.
    std::vector<double> times;
    for (const auto& key : keys)
        times.push_back(key.first);
    return times;
}
void Param::setKey(double time, const ParamValue& newValue) {
    // A second key at the same time replaces the first.
    keys[time] = newValue;
}

int Param::intAt(double time) const {
    // Reads the first component at that time; a parameter without ints throws.
    const ParamValue v = valueAt(time);
    if (v.ints.empty())
        throw std::logic_error("test host: " + paramName + " holds no int");
    return v.ints[0];
}

double Param::doubleAt(double time) const {
    const ParamValue v = valueAt(time);
    if (v.doubles.empty())
        throw std::logic_error("test host: " + paramName + " holds no double");
    return v.doubles[0];
}

void Param::setInt(int newValue) {
    // Leaves a single component and drops every key, so the new value holds at all times.
    value.ints.assign(1, newValue);
    keys.clear();
}

void Param::setDouble(double newValue) {
    value.doubles.assign(1, newValue);
    keys.clear();
}

Param* ParamSet::find(const std::string& name) {
    // Linear search; the first parameter with that name wins, and the result is null when none
    // matches.
    for (auto& param : params) {
        if (param->name() == name)
            return param.get();
    }
    return nullptr;
}

Clip::Clip(std::string name, bool isInstance) : clipName(std::move(name)) {
    declareClipDescriptorProps(props, clipName);
    // Instance properties are added on top of the descriptor properties.
    if (isInstance)
        declareClipInstanceProps(props);
}

void Clip::connect(std::shared_ptr<HostImage> image) {
    // The clip is marked connected even with a null image; depth and components follow the image
    // only when one is given.
    props.setInt(kOfxImageClipPropConnected, 1);
    if (image) {
        props.setString(kOfxImageEffectPropPixelDepth, image->layout().depth);
        props.setString(kOfxImageEffectPropComponents, image->layout().components);
    }
    // This image serves any time that has no image set through setImageAt.
    anyTime = std::move(image);
}

void Clip::setImageAt(double time, std::shared_ptr<HostImage> image) {
    // imageAt matches this entry only by exact time.
    perTime[time] = std::move(image);
}

void Clip::disconnect() {
    // Resets the properties that connect changed and drops the images for every time.
    props.setInt(kOfxImageClipPropConnected, 0);
    props.setString(kOfxImageEffectPropPixelDepth, kOfxBitDepthNone);
    props.setString(kOfxImageEffectPropComponents, kOfxImageComponentNone);
    anyTime.reset();
    perTime.clear();
}

std::shared_ptr<HostImage> Clip::imageAt(double time) const {
    // An exact time match comes first; otherwise the any-time image is returned, which is null on
    // a clip that was never connected.
    const auto found = perTime.find(time);
    return found != perTime.end() ? found->second : anyTime;
}

Effect::Effect(bool isInstance) : instance(isInstance) {
    // Declares only descriptor properties; instance properties are added by
    // declareEffectInstanceProps.
    declareEffectDescriptorProps(props);
}

Clip* Effect::findClip(const std::string& name) {
    // Uses the same first-match linear search as ParamSet::find.
    for (auto& clip : clips) {
        if (clip->name() == name)
            return clip.get();
    }
    return nullptr;
}

void declareHostProps(PropertySet& p) {
    // The test host advertises API 1.4, tiles, multiple resolutions, temporal access, three
    // contexts and four depths, but no overlays and a single depth and pixel aspect ratio across
    // clips.
    p.defineString(kOfxPropType, 1, {kOfxTypeImageEffectHost});
    p.defineString(kOfxPropName, 1, {"com.qrv.veldrin.testhost"});
    p.defineString(kOfxPropLabel, 1, {"Veldrin test host"});
    p.defineInt(kOfxPropAPIVersion, 0, {1, 4});
    p.defineInt(kOfxPropVersion, 0, {1, 0});
    p.defineString(kOfxPropVersionLabel, 1, {"1.0"});
    p.defineInt(kOfxImageEffectHostPropIsBackground, 1, {0});
    p.defineInt(kOfxImageEffectPropSupportsOverlays, 1, {0});
    p.defineInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1});
    p.defineInt(kOfxImageEffectPropSupportsTiles, 1, {1});
    p.defineInt(kOfxImageEffectPropTemporalClipAccess, 1, {1});
    p.defineString(kOfxImageEffectPropSupportedComponents, 0,
                   {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha});
    p.defineString(kOfxImageEffectPropSupportedContexts, 0,
                   {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral,
                    kOfxImageEffectContextTransition});
    p.defineString(kOfxImageEffectPropSupportedPixelDepths, 0,
                   {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthHalf, kOfxBitDepthFloat});
    p.defineInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {0});
    p.defineInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0});
}

void declareEffectDescriptorProps(PropertySet& p) {
    p.defineString(kOfxPropType, 1, {kOfxTypeImageEffect});
    p.defineString(kOfxPropLabel, 1, {""});
    p.defineString(kOfxPropShortLabel, 1, {""});
    p.defineString(kOfxPropLongLabel, 1, {""});
    // Version starts with no values, as do the supported context and depth lists below.
    p.defineInt(kOfxPropVersion, 0, {});
    p.defineString(kOfxPropVersionLabel, 1, {""});
    p.defineString(kOfxPropPluginDescription, 1, {""});
    p.defineString(kOfxImageEffectPropSupportedContexts, 0, {});
    p.defineString(kOfxImageEffectPluginPropGrouping, 1, {""});
    p.defineInt(kOfxImageEffectPluginPropSingleInstance, 1, {0});
    // Render thread safety defaults to instance safe, and host frame threading defaults to on.
    p.defineString(kOfxImageEffectPluginRenderThreadSafety, 1, {kOfxImageEffectRenderInstanceSafe});
    p.defineInt(kOfxImageEffectPluginPropHostFrameThreading, 1, {1});
    p.defineInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1});
    p.defineInt(kOfxImageEffectPropSupportsTiles, 1, {1});
    p.defineInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
    p.defineString(kOfxImageEffectPropSupportedPixelDepths, 0, {});
    p.defineInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1, {1});
    p.defineInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {0});
    p.defineInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0});
}

void declareEffectInstanceProps(PropertySet& p, const std::string& context) {
    // setString changes the Type declared by declareEffectDescriptorProps, so the descriptor
    // properties must already be on `p`.
    p.setString(kOfxPropType, kOfxTypeImageEffectInstance);
    p.defineString(kOfxImageEffectPropContext, 1, {context});
    // Instance data starts as null.
    p.definePointer(kOfxPropInstanceData, 1, {nullptr});
    // Describes a fixed project: 1920 by 1080 at offset 0, square pixels, 100 frames at 25 per
    // second.
    p.defineDouble(kOfxImageEffectPropProjectSize, 2, {1920.0, 1080.0});
    p.defineDouble(kOfxImageEffectPropProjectOffset, 2, {0.0, 0.0});
    p.defineDouble(kOfxImageEffectPropProjectExtent, 2, {1920.0, 1080.0});
    p.defineDouble(kOfxImageEffectPropProjectPixelAspectRatio, 1, {1.0});
    p.defineDouble(kOfxImageEffectInstancePropEffectDuration, 1, {100.0});
    p.defineDouble(kOfxImageEffectPropFrameRate, 1, {25.0});
    p.defineInt(kOfxPropIsInteractive, 1, {0});
}

void declareClipDescriptorProps(PropertySet& p, const std::string& name) {
    p.defineString(kOfxPropType, 1, {kOfxTypeClip});
    p.defineString(kOfxPropName, 1, {name});
    p.defineString(kOfxPropLabel, 1, {name});
    p.defineString(kOfxPropShortLabel, 1, {""});
    p.defineString(kOfxPropLongLabel, 1, {""});
    p.defineString(kOfxImageEffectPropSupportedComponents, 0, {});
    p.defineInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
    p.defineInt(kOfxImageClipPropOptional, 1, {0});
    p.defineInt(kOfxImageClipPropIsMask, 1, {0});
    p.defineString(kOfxImageClipPropFieldExtraction, 1, {kOfxImageFieldDoubled});
    p.defineInt(kOfxImageEffectPropSupportsTiles, 1, {1});
}

void declareClipInstanceProps(PropertySet& p) {
    // A clip instance starts disconnected, with no depth or components until connect sets them.
    p.defineInt(kOfxImageClipPropConnected, 1, {0});
    p.defineString(kOfxImageEffectPropPixelDepth, 1, {kOfxBitDepthNone});
    p.defineString(kOfxImageEffectPropComponents, 1, {kOfxImageComponentNone});
    p.defineString(kOfxImageClipPropUnmappedPixelDepth, 1, {kOfxBitDepthNone});
    p.defineString(kOfxImageClipPropUnmappedComponents, 1, {kOfxImageComponentNone});
    // Clips report unpremultiplied pixels with a square aspect ratio at 25 frames per second.
    p.defineString(kOfxImageEffectPropPreMultiplication, 1, {kOfxImageUnPreMultiplied});
    p.defineDouble(kOfxImagePropPixelAspectRatio, 1, {1.0});
    p.defineDouble(kOfxImageEffectPropFrameRate, 1, {25.0});
}

void declareParamProps(PropertySet& p, const std::string& name, const std::string& type) {
    // Every parameter gets these properties whatever its type; the labels and the script name all
    // take the parameter name.
    p.defineString(kOfxPropType, 1, {kOfxTypeParameter});
    p.defineString(kOfxPropName, 1, {name});
    p.defineString(kOfxPropLabel, 1, {name});
    p.defineString(kOfxPropShortLabel, 1, {name});
    p.defineString(kOfxPropLongLabel, 1, {name});
    p.defineString(kOfxParamPropType, 1, {type});
    p.defineInt(kOfxParamPropSecret, 1, {0});
    p.defineString(kOfxParamPropHint, 1, {""});
    p.defineString(kOfxParamPropScriptName, 1, {name});
    p.defineString(kOfxParamPropParent, 1, {""});
    p.defineInt(kOfxParamPropEnabled, 1, {1});
    p.definePointer(kOfxParamPropDataPtr, 1, {nullptr});

    // Pages carry only a child list on top of the common properties.
    if (type == kOfxParamTypePage) {
        p.defineString(kOfxParamPropPageChild, 0, {});
        return;
    }
    const ParamShape shape = shapeOf(type);
    // Group, PushButton and unknown types stop after the common properties.
    if (shape.kind == ValueKind::None)
        return;

    // Boolean, Choice and String count as not numeric: a Boolean gets Animates 0, while a Double2D
    // gets Animates 1 and two-entry limits.
    const bool numeric = type != kOfxParamTypeBoolean && type != kOfxParamTypeChoice &&
                         shape.kind != ValueKind::String;
    p.defineInt(kOfxParamPropAnimates, 1, {numeric ? 1 : 0});
    p.defineInt(kOfxParamPropIsAnimating, 1, {0});
    p.defineInt(kOfxParamPropPersistant, 1, {1});
    p.defineInt(kOfxParamPropEvaluateOnChange, 1, {1});
    p.defineInt(kOfxParamPropCanUndo, 1, {1});
    if (shape.kind == ValueKind::Int) {
        // The default is declared with the value's dimension and no values.
        p.defineInt(kOfxParamPropDefault, shape.dims, {});
    } else if (shape.kind == ValueKind::Double) {
        p.defineDouble(kOfxParamPropDefault, shape.dims, {});
    } else {
        p.defineString(kOfxParamPropDefault, 1, {""});
    }
    if (type == kOfxParamTypeChoice) {
        // Choice options start as an empty list.
        p.defineString(kOfxParamPropChoiceOption, 0, {});
    }
    if (numeric && shape.kind == ValueKind::Int) {
        // Integer limits start at the infinite flags in every dimension.
        p.defineInt(kOfxParamPropMin, shape.dims,
                    std::vector<int>(shape.dims, kOfxFlagInfiniteMin));
        p.defineInt(kOfxParamPropMax, shape.dims,
                    std::vector<int>(shape.dims, kOfxFlagInfiniteMax));
        p.defineInt(kOfxParamPropDisplayMin, shape.dims,
                    std::vector<int>(shape.dims, kOfxFlagInfiniteMin));
        p.defineInt(kOfxParamPropDisplayMax, shape.dims,
                    std::vector<int>(shape.dims, kOfxFlagInfiniteMax));
    }
    if (numeric && shape.kind == ValueKind::Double) {
        // Double limits start at ±1e300 in every dimension, with a step of 1.0, 2 digits and the
        // plain double type.
        p.defineDouble(kOfxParamPropMin, shape.dims, std::vector<double>(shape.dims, -1e300));
        p.defineDouble(kOfxParamPropMax, shape.dims, std::vector<double>(shape.dims, 1e300));
        p.defineDouble(kOfxParamPropDisplayMin, shape.dims,
                       std::vector<double>(shape.dims, -1e300));
        p.defineDouble(kOfxParamPropDisplayMax, shape.dims, std::vector<double>(shape.dims, 1e300));
        p.defineDouble(kOfxParamPropIncrement, 1, {1.0});
        p.defineInt(kOfxParamPropDigits, 1, {2});
        p.defineString(kOfxParamPropDoubleType, 1, {kOfxParamDoubleTypePlain});
    }
}

void declareImageProps(PropertySet& p, HostImage& image) {
    // When reportedBounds is set, it replaces the real bounds in both Bounds and
    // RegionOfDefinition, while data and rowBytes still describe the real pixels.
    const OfxRectI b = image.layout().reportedBounds.value_or(image.layout().bounds);
    p.defineString(kOfxPropType, 1, {kOfxTypeImage});
    p.defineString(kOfxImageEffectPropPixelDepth, 1, {image.layout().depth});
    p.defineString(kOfxImageEffectPropComponents, 1, {image.layout().components});
    p.defineString(kOfxImageEffectPropPreMultiplication, 1, {kOfxImageUnPreMultiplied});
    p.defineDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
    p.defineDouble(kOfxImagePropPixelAspectRatio, 1, {1.0});
    // The pixel pointer and row step come straight from the image, so a top-down image reports
    // negative rowBytes.
    p.definePointer(kOfxImagePropData, 1, {image.data()});
    p.defineInt(kOfxImagePropBounds, 4, {b.x1, b.y1, b.x2, b.y2});
    p.defineInt(kOfxImagePropRegionOfDefinition, 4, {b.x1, b.y1, b.x2, b.y2});
    p.defineInt(kOfxImagePropRowBytes, 1, {image.rowBytes()});
    p.defineString(kOfxImagePropField, 1, {kOfxImageFieldNone});
    p.defineString(kOfxImagePropUniqueIdentifier, 1, {""});
}

} // namespace ofxhost

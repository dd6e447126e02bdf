// The test host's effects, clips and parameters, each addressable by the handle the plug-in holds.
#pragma once

#include "HostImage.h"
#include "HostPropertySet.h"
#include "api/OfxAbiCore.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace ofxhost {

// Keeps every live object of a kind, so that suites can refuse stale or foreign handles.
template <class T> class Registered {
public:
    static T* lookup(const void* handle) {
        std::lock_guard<std::mutex> lock(mutex());
        auto* object = static_cast<T*>(const_cast<void*>(handle));
        return live().count(object) != 0 ? object : nullptr;
    }

protected:
    Registered() { enroll(); }
    Registered(const Registered&) { enroll(); }
    Registered& operator=(const Registered&) { return *this; }
    ~Registered() {
        std::lock_guard<std::mutex> lock(mutex());
        live().erase(static_cast<T*>(this));
    }

private:
    void enroll() {
        std::lock_guard<std::mutex> lock(mutex());
        live().insert(static_cast<T*>(this));
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::unordered_set<T*>& live() {
        static std::unordered_set<T*> set;
        return set;
    }
};

enum class ValueKind { None, Int, Double, String };

struct ParamValue {
    std::vector<int> ints;
    std::vector<double> doubles;
    std::string text;
};

// A parameter descriptor (in a describe action) or instance. Instances hold a value and keys
// per time: between keys, double values interpolate linearly and the others hold the earlier
// key; outside the keys the nearest key holds.
class Param : public Registered<Param> {
public:
    Param(std::string name, std::string type, bool isInstance);

    const std::string& name() const { return paramName; }
    const std::string& type() const { return paramType; }
    bool isInstance() const { return instance; }
    ValueKind kind() const { return valueKind; }
    int dimension() const { return dims; }
    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    PropertySet props;

    ParamValue valueAt(double time) const;
    void setValue(const ParamValue& value); // the value without keys; clears none
    void setKey(double time, const ParamValue& value);
    void clearKeys() { keys.clear(); }
    bool deleteKey(double time) { return keys.erase(time) != 0; }
    bool hasKeys() const { return !keys.empty(); }
    std::vector<double> keyTimes() const;

    // Host-side convenience for one-dimensional values.
    int intAt(double time) const;
    double doubleAt(double time) const;
    void setInt(int value);
    void setDouble(double value);

    // Text handed out by the string getter; valid until the next get.
    std::string returnedText;

private:
    std::string paramName;
    std::string paramType;
    bool instance;
    ValueKind valueKind = ValueKind::None;
    int dims = 0;
    ParamValue value;
    std::map<double, ParamValue> keys;
};

class ParamSet : public Registered<ParamSet> {
public:
    ParamSet(PropertySet& effectProps, bool isInstance)
        : props(&effectProps), acceptsDefinitions(!isInstance) {}
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    Param* find(const std::string& name);
    // Parameters in order of definition.
    std::vector<std::unique_ptr<Param>> params;
    // The property set the suite hands out for the parameter set: the effect's own.
    PropertySet* props;
    // Context descriptors take clip and parameter definitions; the describe action's
    // descriptor and instances do not.
    bool acceptsDefinitions;
};

class Clip : public Registered<Clip> {
public:
    Clip(std::string name, bool isInstance);

    const std::string& name() const { return clipName; }
    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    PropertySet props;

    // The image handed out at any time without an image of its own; connects the clip and
    // sets its depth and components from the image.
    void connect(std::shared_ptr<HostImage> image);
    void setImageAt(double time, std::shared_ptr<HostImage> image);
    // Unconnected, no images.
    void disconnect();
    // The image at a time, or null.
    std::shared_ptr<HostImage> imageAt(double time) const;

private:
    std::string clipName;
    std::shared_ptr<HostImage> anyTime;
    std::map<double, std::shared_ptr<HostImage>> perTime;
};

// A plug-in descriptor (describe), context descriptor (describe in context) or instance.
class Effect : public Registered<Effect> {
public:
    explicit Effect(bool isInstance);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    bool isInstance() const { return instance; }
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    Clip* findClip(const std::string& name);

private:
    bool instance;

public:
    PropertySet props;
    ParamSet params{props, instance};
    std::vector<std::unique_ptr<Clip>> clips;
};

// True for the parameter types the host can define.
bool isKnownParamType(const std::string& type);

// Property declarations of each object kind, with the reference host's defaults.
void declareHostProps(PropertySet& props);
void declareEffectDescriptorProps(PropertySet& props);
void declareEffectInstanceProps(PropertySet& props, const std::string& context);
void declareClipDescriptorProps(PropertySet& props, const std::string& name);
void declareClipInstanceProps(PropertySet& props);
void declareParamProps(PropertySet& props, const std::string& name, const std::string& type);
void declareImageProps(PropertySet& props, HostImage& image);

} // namespace ofxhost

// Plug-in factories: what the main entry asks of each effect, and the helpers that supply the rest.
#pragma once

#include "api/OfxAbiCore.h"
#include "support/ImageEffect.h"
#include "support/ImageEffectDescriptor.h"
#include "support/OfxTypes.h"

#include <string>
#include <vector>

namespace OFX {

class PluginFactory {
public:
    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void describe(ImageEffectDescriptor& desc) = 0;
    virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
    // A new instance on the handle; the main entry owns and deletes it.
    virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
    virtual const std::string& getID() const = 0;
    virtual const std::string& getUID() const = 0;
    virtual unsigned int getMajorVersion() const = 0;
    virtual unsigned int getMinorVersion() const = 0;
    virtual OfxPluginEntryPoint* getMainEntry() const = 0;

protected:
    // Factories are statics of the binary that the layer never deletes.
    ~PluginFactory() = default;
};

using PluginFactoryArray = std::vector<PluginFactory*>;

namespace Private {

// Turns one action into calls on the factory or on the instance the handle carries, and every
// exception into the status the host receives. Never throws.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs, PluginFactory& factory) noexcept;

} // namespace Private

// Gives each factory class an entry point of its own that reaches its one object.
template <class Factory> class FactoryMainEntryHelper : public PluginFactory {
protected:
    FactoryMainEntryHelper() { self = this; }
    ~FactoryMainEntryHelper() = default;

    static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                               OfxPropertySetHandle outArgs) {
        return Private::mainEntry(action, handle, inArgs, outArgs, *self);
    }

private:
    static inline PluginFactory* self = nullptr;
};

// Supplies identifier, versions and entry point from the constructor's values; load and unload
// do nothing unless the factory says otherwise.
template <class Factory> class PluginFactoryHelper : public FactoryMainEntryHelper<Factory> {
public:
    PluginFactoryHelper(const std::string& factoryId, unsigned int major, unsigned int minor)
        : id(factoryId), uid(factoryId + "." + std::to_string(major) + "." + std::to_string(minor)),
          majorVersion(major), minorVersion(minor) {}

    void load() override {}
    void unload() override {}
    const std::string& getID() const override { return id; }
    const std::string& getUID() const override { return uid; }
    unsigned int getMajorVersion() const override { return majorVersion; }
    unsigned int getMinorVersion() const override { return minorVersion; }
    OfxPluginEntryPoint* getMainEntry() const override {
        return &FactoryMainEntryHelper<Factory>::mainEntry;
    }

protected:
    ~PluginFactoryHelper() = default;

private:
    std::string id;
    std::string uid;
    unsigned int majorVersion;
    unsigned int minorVersion;
};

namespace Plugin {

// Defined by the effects of the binary: appends their factories, in the host's plug-in order.
// The layer calls it once, the first time the host asks for the plug-ins.
void getPluginIDs(PluginFactoryArray& ids);

} // namespace Plugin

} // namespace OFX

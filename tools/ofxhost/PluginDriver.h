// Driving one plug-in through its life: load, describe, describe in context, instances, unload.
#pragma once

#include "Host.h"
#include "HostObjects.h"
#include "api/OfxAbiCore.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ofxhost {

class Plugin;

// One effect instance, built from a context descriptor: its clips and parameters exist with
// the descriptor's properties and the parameters' defaults as values.
class Instance {
public:
    Instance(Plugin& plugin, const Effect& contextDescriptor, const std::string& context);
    // Destroys the plug-in's side first if nobody did.
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effect& effect() { return object; }
    // Throw std::out_of_range for names the descriptor did not define.
    Clip& clip(const std::string& name);
    Param& param(const std::string& name);

    // The create action; the constructor does not run it.
    OfxStatus create();
    // Renders at a time over a window; without one, over the output image's bounds.
    OfxStatus render(double time);
    OfxStatus render(double time, const OfxRectI& window);
    // Reports a parameter change. When `reportPluginEdits` is on, every parameter the plug-in
    // sets while handling it is reported back as a plug-in edit, as interactive hosts do.
    OfxStatus instanceChanged(const std::string& paramName,
                              const std::string& reason = "OfxChangeUserEdited", double time = 0.0);
    OfxStatus destroy();

    bool reportPluginEdits = true;
    // Every change reported to the plug-in: (parameter name, reason).
    std::vector<std::pair<std::string, std::string>> changes;

private:
    OfxStatus changed(const std::string& paramName, const std::string& reason, double time,
                      int depth);

    Plugin& owner;
    Effect object{true};
    bool created = false;
};

// One OfxPlugin record and the host's descriptors for it.
class Plugin {
public:
    // Hands the plug-in the host record (setHost); no action runs yet.
    Plugin(Host& host, OfxPlugin& plugin);

    OfxPlugin& record() { return plugin; }
    Host& host() { return owner; }

    OfxStatus action(const char* name, const void* handle, PropertySet* inArgs,
                     PropertySet* outArgs);

    OfxStatus load();
    OfxStatus unload();
    OfxStatus describe();
    OfxStatus describeInContext(const std::string& context);

    // The describe action's descriptor.
    Effect& descriptor() { return *pluginDescriptor; }
    // The descriptor of a context, or null before that context was described.
    Effect* contextDescriptor(const std::string& context);

    // An instance in a described context, with the create action run; its status in `status`.
    // Throws std::logic_error when the context was not described.
    std::unique_ptr<Instance> createInstance(const std::string& context,
                                             OfxStatus* status = nullptr);

private:
    Host& owner;
    OfxPlugin& plugin;
    std::unique_ptr<Effect> pluginDescriptor = std::make_unique<Effect>(false);
    std::map<std::string, std::unique_ptr<Effect>> contexts;
};

} // namespace ofxhost

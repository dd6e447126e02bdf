// Actions with their argument property sets, and instances built from context descriptors.
#include "PluginDriver.h"

#include "api/OfxAbiNames.h"

#include <cstring>
#include <stdexcept>

namespace ofxhost {

namespace {

// Edits reported back can trigger further edits; a plug-in that never settles stops here.
constexpr int kMaxEditDepth = 8;

} // namespace

// The host's settingHost flag is raised only for the duration of the setHost call and lowered
// straight after it, so keep the set, the call and the reset together and in this order.
Plugin::Plugin(Host& host, OfxPlugin& ofxPlugin) : owner(host), plugin(ofxPlugin) {
    // Clips and parameters belong to the context descriptors; the describe action's descriptor
    // refuses them.
    pluginDescriptor->params.acceptsDefinitions = false;
    host.settingHost = true;
    plugin.setHost(host.ofxHost());
    host.settingHost = false;
}

OfxStatus Plugin::action(const char* name, const void* handle, PropertySet* inArgs,
                         PropertySet* outArgs) {
    // The previous rendering flag is saved and put back after the call, so a nested action leaves
    // the outer one's state as it was; the flag is true only while a render action is running.
    const bool wasRendering = owner.rendering;
    owner.rendering = std::strcmp(name, kOfxImageEffectActionRender) == 0;
    // An absent argument set goes to the plug-in as a null handle, not as an empty set; load,
    // unload and create pass null for both.
    const OfxStatus status =
        plugin.mainEntry(name, handle, inArgs != nullptr ? inArgs->handle() : nullptr,
                         outArgs != nullptr ? outArgs->handle() : nullptr);
    owner.rendering = wasRendering;
    return status;
}

OfxStatus Plugin::load() {
    return action(kOfxActionLoad, nullptr, nullptr, nullptr);
}

OfxStatus Plugin::unload() {
    return action(kOfxActionUnload, nullptr, nullptr, nullptr);
}

OfxStatus Plugin::describe() {
    // The plug-in receives the one plug-in-wide descriptor, which the constructor set to refuse
    // clip and parameter definitions.
    return action(kOfxActionDescribe, pluginDescriptor->handle(), nullptr, nullptr);
}

OfxStatus Plugin::describeInContext(const std::string& context) {
    auto descriptor = std::make_unique<Effect>(false);
    // The context descriptor starts from what describe declared.
    descriptor->props = pluginDescriptor->props;
    PropertySet inArgs;
    inArgs.defineString(kOfxImageEffectPropContext, 1, {context});
    const OfxStatus status =
        action(kOfxImageEffectActionDescribeInContext, descriptor->handle(), &inArgs, nullptr);
    // The descriptor is stored whatever status the action returned, so createInstance accepts a
    // context even after its describe failed; describing a context again replaces the earlier
    // descriptor.
    contexts[context] = std::move(descriptor);
    return status;
}

Effect* Plugin::contextDescriptor(const std::string& context) {
    const auto found = contexts.find(context);
    return found == contexts.end() ? nullptr : found->second.get();
}

std::unique_ptr<Instance> Plugin::createInstance(const std::string& context, OfxStatus* status) {
    Effect* descriptor = contextDescriptor(context);
    // A context that was never described is a usage error here, not a status returned to the
    // caller.
    if (descriptor == nullptr)
        throw std::logic_error("test host: context not described");
    auto instance = std::make_unique<Instance>(*this, *descriptor, context);
    // The instance is returned even when create fails; the caller must read the status, and
    // created stays false so the destructor sends no destroy.
    const OfxStatus created = instance->create();
    if (status != nullptr)
        *status = created;
    return instance;
}

Instance::Instance(Plugin& plugin, const Effect& contextDescriptor, const std::string& context)
    : owner(plugin) {
    object.props = contextDescriptor.props;
    // The instance starts from the context descriptor's effect properties, then gains the
    // properties only an instance has, for this context.
    declareEffectInstanceProps(object.props, context);
    for (const auto& clipDescriptor : contextDescriptor.clips) {
        auto clip = std::make_unique<Clip>(clipDescriptor->name(), true);
        // The descriptor's values, plus the instance-only properties at their defaults.
        clip->props = clipDescriptor->props;
        declareClipInstanceProps(clip->props);
        object.clips.push_back(std::move(clip));
    }
    for (const auto& paramDescriptor : contextDescriptor.params.params) {
        auto param =
            std::make_unique<Param>(paramDescriptor->name(), paramDescriptor->type(), true);
        param->props = paramDescriptor->props;
        // The copied properties still carry the descriptor's type, so the type is overwritten to
        // mark this as a parameter instance.
        param->props.setString(kOfxPropType, kOfxTypeParameterInstance);
        ParamValue value;
        // The starting value comes from the default property: its ints, its doubles and only its
        // first string. A parameter with no default starts from a default-constructed ParamValue,
        // and an empty string list gives empty text.
        if (const Property* def = param->props.find(kOfxParamPropDefault)) {
            value.ints = def->ints;
            value.doubles = def->doubles;
            value.text = def->strings.empty() ? std::string() : def->strings[0];
        }
        param->setValue(value);
        object.params.params.push_back(std::move(param));
    }
}

Instance::~Instance() {
    // created is true only after a successful create and before destroy, so an instance that was
    // never created, or was already destroyed, sends nothing to the plug-in.
    if (created)
        destroy();
}

Clip& Instance::clip(const std::string& name) {
    Clip* clip = object.findClip(name);
    if (clip == nullptr)
        throw std::out_of_range("test host: no clip " + name);
    return *clip;
}

Param& Instance::param(const std::string& name) {
    Param* param = object.params.find(name);
    if (param == nullptr)
        throw std::out_of_range("test host: no parameter " + name);
    return *param;
}

OfxStatus Instance::create() {
    const OfxStatus status =
        owner.action(kOfxActionCreateInstance, object.handle(), nullptr, nullptr);
    // Only OK and ReplyDefault count as created; any other status leaves created false.
    created = status == kOfxStatOK || status == kOfxStatReplyDefault;
    // The edits collected while create ran are taken and dropped, so they are not later reported
    // as plug-in edits.
    owner.host().takePluginEdits();
    return status;
}

OfxStatus Instance::render(double time) {
    OfxRectI window{0, 0, 0, 0};
    // The output clip is found by its literal name; with no such clip, or no image at that time,
    // the window stays 0,0,0,0.
    if (Clip* output = object.findClip("Output")) {
        if (auto image = output->imageAt(time))
            window = image->layout().bounds;
    }
    return render(time, window);
}

OfxStatus Instance::render(double time, const OfxRectI& window) {
    PropertySet inArgs;
    inArgs.defineDouble(kOfxPropTime, 1, {time});
    // The arguments are fixed apart from time and window: whole frames with no field, full scale,
    // and neither sequential nor interactive.
    inArgs.defineString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    inArgs.defineInt(kOfxImageEffectPropRenderWindow, 4,
                     {window.x1, window.y1, window.x2, window.y2});
    inArgs.defineDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
    inArgs.defineInt(kOfxImageEffectPropSequentialRenderStatus, 1, {0});
    inArgs.defineInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {0});
    return owner.action(kOfxImageEffectActionRender, object.handle(), &inArgs, nullptr);
}

OfxStatus Instance::instanceChanged(const std::string& paramName, const std::string& reason,
                                    double time) {
    // Edits left over from before this change are dropped, so only the edits made while handling
    // it come back as plug-in edits.
    owner.host().takePluginEdits();
    return changed(paramName, reason, time, 0);
}

OfxStatus Instance::changed(const std::string& paramName, const std::string& reason, double time,
                            int depth) {
    PropertySet inArgs;
    inArgs.defineString(kOfxPropType, 1, {kOfxTypeParameter});
    inArgs.defineString(kOfxPropName, 1, {paramName});
    inArgs.defineString(kOfxPropChangeReason, 1, {reason});
    inArgs.defineDouble(kOfxPropTime, 1, {time});
    inArgs.defineDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
    // The change is recorded before the action runs, so it stays listed even if the plug-in fails.
    // Nested reports are appended depth-first, each one straight after the change that caused it.
    changes.emplace_back(paramName, reason);
    const OfxStatus status =
        owner.action(kOfxActionInstanceChanged, object.handle(), &inArgs, nullptr);
    // Edits are taken after every action, even when they will not be reported, so they cannot leak
    // into a later change.
    const std::vector<std::string> edits = owner.host().takePluginEdits();
    // The user's change runs at depth 0 and reported edits at 1 to 8; at depth 8 the action is
    // still sent, but its edits are not reported. A plug-in that sets A whenever A changes
    // therefore sees the user change plus eight plug-in edits of A.
    if (!reportPluginEdits || depth >= kMaxEditDepth)
        return status;
    for (const std::string& edited : edits) {
        // Each edit is reported at the same time value, and the statuses of nested reports are
        // ignored; only this level's status is returned.
        changed(edited, kOfxChangePluginEdited, time, depth + 1);
    }
    return status;
}

OfxStatus Instance::destroy() {
    // created is cleared before the action, so the destructor never repeats a destroy, even one
    // that failed.
    created = false;
    return owner.action(kOfxActionDestroyInstance, object.handle(), nullptr, nullptr);
}

} // namespace ofxhost

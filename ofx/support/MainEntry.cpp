// The main entry: actions become factory and instance calls, exceptions become statuses.
#include "api/OfxAbiNames.h"
#include "api/OfxAbiSuites.h"
#include "support/HostServices.h"
#include "support/OfxExceptions.h"
#include "support/PluginFactory.h"

#include <cstring>
#include <memory>
#include <new>

namespace OFX {
namespace Private {

namespace {

// The host passes every action's handle untyped and const; this only reinterprets it, so a null
// handle passes through unchanged and nothing here dereferences it.
OfxImageEffectHandle effectHandleOf(const void* handle) {
    return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

// Asks the effect suite for the handle's property set; a failing status throws through
// throwSuiteStatusException, and mainEntry turns it back into that status for the host.
PropertySet effectProps(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(gEffectSuite->getPropertySet(handle, &props));
    return PropertySet(props);
}

// Reads the pointer that createInstance stored as instance data; when none is stored, for example
// after destroyInstance cleared it, the action fails with kOfxStatErrBadHandle instead of
// dereferencing null.
ImageEffect& instanceOf(OfxImageEffectHandle handle) {
    auto* effect =
        static_cast<ImageEffect*>(effectProps(handle).propGetPointer(kOfxPropInstanceData));
    if (effect == nullptr) {
        throw Exception::Suite(kOfxStatErrBadHandle, "no effect instance on the handle");
    }
    return *effect;
}

// Properties the effects do not depend on: a host that lacks them leaves the default.
template <class Read> void readOptional(Read read) {
    // Only PropertyUnknownToHost is swallowed; any other exception still fails the action. Reads
    // done before the throw keep their values: if the x scale reads 0.5 and the y read throws, x
    // stays 0.5 while y keeps its default.
    try {
        read();
    } catch (const Exception::PropertyUnknownToHost&) {
    }
}

// Suites are fetched before the factory's load so that it can use them, and released again if it
// throws, so a failed load does not leave them held; the rethrown exception becomes the status in
// mainEntry.
OfxStatus load(PluginFactory& factory) {
    loadSuites();
    try {
        factory.load();
    } catch (...) {
        unloadSuites();
        throw;
    }
    return kOfxStatOK;
}

// unloadSuites runs on both paths, and only after factory.unload, so the factory can still reach
// the suites while it unloads.
OfxStatus unload(PluginFactory& factory) {
    try {
        factory.unload();
    } catch (...) {
        unloadSuites();
        throw;
    }
    unloadSuites();
    return kOfxStatOK;
}

// The descriptor lives only for this call, and the clip and parameter descriptors it owns go with
// it, so the factory must not keep pointers to them.
OfxStatus describe(PluginFactory& factory, OfxImageEffectHandle handle) {
    ImageEffectDescriptor desc(handle);
    factory.describe(desc);
    return kOfxStatOK;
}

// An unknown context string throws Suite with kOfxStatErrValue before the factory is called.
OfxStatus describeInContext(PluginFactory& factory, OfxImageEffectHandle handle,
                            OfxPropertySetHandle inArgs) {
    const ContextEnum context =
        mapStringToContextEnum(PropertySet(inArgs).propGetString(kOfxImageEffectPropContext));
    ImageEffectDescriptor desc(handle);
    factory.describeInContext(desc, context);
    return kOfxStatOK;
}

// The context comes from the effect's own properties, not from the action's arguments.
OfxStatus createInstance(PluginFactory& factory, OfxImageEffectHandle handle) {
    const PropertySet props = effectProps(handle);
    const ContextEnum context =
        mapStringToContextEnum(props.propGetString(kOfxImageEffectPropContext));
    std::unique_ptr<ImageEffect> effect(factory.createInstance(handle, context));
    if (!effect) {
        throw Exception::Suite(kOfxStatFailed, "the factory created no instance");
    }
    // If storing the pointer throws, the unique_ptr still deletes the instance, so only an
    // instance the handle actually carries outlives this call.
    props.propSetPointer(kOfxPropInstanceData, effect.get());
    effect.release(); // owned through the instance data until the destroy action
    return kOfxStatOK;
}

// Unlike the other instance actions this does not go through instanceOf: a handle with no instance
// data deletes a null pointer, which does nothing, and the action still returns kOfxStatOK.
OfxStatus destroyInstance(OfxImageEffectHandle handle) {
    const PropertySet props = effectProps(handle);
    auto* effect = static_cast<ImageEffect*>(props.propGetPointer(kOfxPropInstanceData));
    // Cleared before deleting, so that the handle never carries a freed instance.
    props.propSetPointer(kOfxPropInstanceData, nullptr);
    delete effect;
    return kOfxStatOK;
}

// Time is required: a host without it fails the action with kOfxStatErrMissingHostFeature. Render
// scale and window fall back to the defaults of RenderArguments.
OfxStatus render(OfxImageEffectHandle handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet in(inArgs);
    RenderArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    readOptional([&] {
        args.renderScale.x = in.propGetDouble(kOfxImageEffectPropRenderScale, 0);
        args.renderScale.y = in.propGetDouble(kOfxImageEffectPropRenderScale, 1);
    });
    // Kept in its own readOptional so that a host lacking the render scale still supplies the
    // window, and the other way round.
    readOptional([&] {
        args.renderWindow.x1 = in.propGetInt(kOfxImageEffectPropRenderWindow, 0);
        args.renderWindow.y1 = in.propGetInt(kOfxImageEffectPropRenderWindow, 1);
        args.renderWindow.x2 = in.propGetInt(kOfxImageEffectPropRenderWindow, 2);
        args.renderWindow.y2 = in.propGetInt(kOfxImageEffectPropRenderWindow, 3);
    });
    effect.render(args);
    return kOfxStatOK;
}

// Name, change reason and time are required; only the render scale may be missing. An unknown
// reason string counts as a user edit.
OfxStatus instanceChanged(OfxImageEffectHandle handle, OfxPropertySetHandle inArgs) {
    ImageEffect& effect = instanceOf(handle);
    const PropertySet in(inArgs);
    // Only parameter changes reach the effect; any other kind is answered with
    // kOfxStatReplyDefault.
    if (in.propGetString(kOfxPropType) != kOfxTypeParameter) {
        return kOfxStatReplyDefault; // clip changes: nothing to do
    }
    const std::string name = in.propGetString(kOfxPropName);
    InstanceChangedArgs args;
    args.reason = mapStringToInstanceChangeReason(in.propGetString(kOfxPropChangeReason));
    args.time = in.propGetDouble(kOfxPropTime);
    readOptional([&] {
        args.renderScale.x = in.propGetDouble(kOfxImageEffectPropRenderScale, 0);
        args.renderScale.y = in.propGetDouble(kOfxImageEffectPropRenderScale, 1);
    });
    effect.changedParam(args, name);
    return kOfxStatOK;
}

// A null action is answered with kOfxStatErrValue directly. Load is matched before the suite check
// because it is the action that fetches the suites.
OfxStatus dispatch(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                   PluginFactory& factory) {
    if (action == nullptr) {
        return kOfxStatErrValue;
    }
    if (std::strcmp(action, kOfxActionLoad) == 0) {
        return load(factory);
    }
    if (gPropSuite == nullptr) {
        // Every other action needs the suites that only the load action fetches.
        throw Exception::Suite(kOfxStatFailed, "action before the load action");
    }
    const OfxImageEffectHandle effect = effectHandleOf(handle);
    if (std::strcmp(action, kOfxActionUnload) == 0)
        return unload(factory);
    if (std::strcmp(action, kOfxActionDescribe) == 0)
        return describe(factory, effect);
    if (std::strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) {
        return describeInContext(factory, effect, inArgs);
    }
    if (std::strcmp(action, kOfxActionCreateInstance) == 0)
        return createInstance(factory, effect);
    if (std::strcmp(action, kOfxActionDestroyInstance) == 0)
        return destroyInstance(effect);
    if (std::strcmp(action, kOfxImageEffectActionRender) == 0)
        return render(effect, inArgs);
    if (std::strcmp(action, kOfxActionInstanceChanged) == 0) {
        return instanceChanged(effect, inArgs);
    }
    // Actions this layer does not handle get kOfxStatReplyDefault, so the host applies its own
    // default behaviour.
    return kOfxStatReplyDefault;
}

} // namespace

// Catch order sets the status. Suite carries its own status. Both missing-host kinds give
// kOfxStatErrMissingHostFeature. bad_alloc gives kOfxStatErrMemory, and this includes a host call
// that returned kOfxStatErrMemory, since throwSuiteStatusException turns it into bad_alloc.
// Anything else, TypeRequest among them, gives kOfxStatFailed.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle /*outArgs*/, PluginFactory& factory) noexcept {
    try {
        return dispatch(action, handle, inArgs, factory);
    } catch (const Exception::Suite& e) {
        return e.status();
    } catch (const Exception::HostInadequate&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const Exception::PropertyUnknownToHost&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

} // namespace Private
} // namespace OFX

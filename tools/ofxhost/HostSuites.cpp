// The suites' C functions. Each first lets Host::intercept count it and fail it on demand, then
// checks its handles against the live objects, then acts.
#include "HostSuites.h"

#include "Host.h"
#include "api/OfxAbiNames.h"
#include "api/OfxAbiSuites.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ofxhost {

namespace {

// Turns a null C string into an empty key, so every intercept call gets a valid std::string:
// keyOf(nullptr) gives "" and keyOf("Gain") gives "Gain".
std::string keyOf(const char* text) {
    return text != nullptr ? text : "";
}

// ---- property suite -----------------------------------------------------------------------

// Strings the property suite hands out live only until the plug-in's next property call on the
// same thread, as with hosts that build them on demand: the next call overwrites them with '#'
// and the one after frees them, so a plug-in that keeps the pointer instead of copying the text
// reads garbage, or trips the address sanitizer.
class HandedOutStrings {
public:
    // Called at the start of every property-suite call. Strings from two calls back are freed, and
    // those from the last call are overwritten with '#' and kept for one more round. Trace:
    // propGetString hands out P holding "abc", the next property call turns P into "###", and the
    // call after that frees it.
    void expire() {
        // Freeing previous first matters: after the swap below this emptied vector becomes
        // current, so new hand-outs start in an empty list.
        previous.clear();
        for (std::unique_ptr<char[]>& text : current) {
            // Writes '#' up to but not over the terminator, so the overwritten text keeps its
            // length and stays a NUL-terminated string.
            for (char* c = text.get(); *c != '\0'; ++c)
                *c = '#';
        }
        // Moves the just-overwritten strings to previous, where they survive exactly one more
        // expire.
        previous.swap(current);
    }

    // Copies text, including its terminating '\0', into a fresh buffer owned by current and
    // returns that buffer; "abc" takes 3 + 1 = 4 bytes. The pointer stays readable until the next
    // expire on this thread.
    char* handOut(const char* text) {
        const size_t length = std::strlen(text) + 1;
        current.push_back(std::make_unique<char[]>(length));
        std::memcpy(current.back().get(), text, length);
        return current.back().get();
    }

private:
    // Strings handed out since the last expire, still holding their real text.
    std::vector<std::unique_ptr<char[]>> current;
    // Strings from the round before, already filled with '#', freed by the next expire.
    std::vector<std::unique_ptr<char[]>> previous;
};

// One set per thread, so a property call on one worker never overwrites or frees strings another
// thread is still reading.
thread_local HandedOutStrings tHandedOut;

// Replaces the property's own storage in `values` by copies that expire as described above.
void handOutCopies(char** values, int count) {
    // values must hold count entries, each pointing at a NUL-terminated string; each entry is
    // replaced in place by its expiring copy.
    for (int i = 0; i < count; ++i)
        values[i] = tHandedOut.handOut(values[i]);
}

// Shared body of the single-value setters: value points at one value of kType, for strings a const
// char**, and index picks the element within the property.
template <PropType kType>
OfxStatus propSet(const char* call, OfxPropertySetHandle handle, const char* name, int index,
                  const void* value) {
    // Expiring before intercept means that even a call failed on demand ends the lifetime of
    // strings from earlier calls.
    tHandedOut.expire();
    // An engaged status from intercept becomes the call's result without touching the property
    // set.
    if (auto status = Host::current().intercept(call, keyOf(name)))
        return *status;
    // fromHandle yields null for a handle that names no live property set, and that becomes
    // kOfxStatErrBadHandle.
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr)
        return kOfxStatErrBadHandle;
    return set->suiteSet(name, kType, index, value);
}

// Same order as propSet, but values points at count consecutive values that are passed on with
// count to suiteSetN.
template <PropType kType>
OfxStatus propSetN(const char* call, OfxPropertySetHandle handle, const char* name, int count,
                   const void* values) {
    tHandedOut.expire();
    if (auto status = Host::current().intercept(call, keyOf(name)))
        return *status;
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr)
        return kOfxStatErrBadHandle;
    return set->suiteSetN(name, kType, count, values);
}

template <PropType kType>
OfxStatus propGet(const char* call, OfxPropertySetHandle handle, const char* name, int index,
                  void* value) {
    tHandedOut.expire();
    if (auto status = Host::current().intercept(call, keyOf(name)))
        return *status;
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr)
        return kOfxStatErrBadHandle;
    // For strings, suiteGet leaves in *value a pointer to the property's own text; below, that
    // pointer is swapped for an expiring copy, so the plug-in never holds the property's storage.
    const OfxStatus status = set->suiteGet(name, kType, index, value);
    if constexpr (kType == PropType::String) {
        // Only a successful get is copied; on failure the output is left as suiteGet left it.
        if (status == kOfxStatOK)
            handOutCopies(static_cast<char**>(value), 1);
    }
    return status;
}

template <PropType kType>
OfxStatus propGetN(const char* call, OfxPropertySetHandle handle, const char* name, int count,
                   void* values) {
    tHandedOut.expire();
    if (auto status = Host::current().intercept(call, keyOf(name)))
        return *status;
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr)
        return kOfxStatErrBadHandle;
    // count is the number of slots in values. On success all count string pointers are replaced,
    // so count 3 hands out three buffers that are freed two property calls later.
    const OfxStatus status = set->suiteGetN(name, kType, count, values);
    if constexpr (kType == PropType::String) {
        if (status == kOfxStatOK)
            handOutCopies(static_cast<char**>(values), count);
    }
    return status;
}

// The scalar wrappers pass the address of their by-value argument to match the const void* that
// propSet hands to suiteSet; the N variants pass the caller's array as it is.
OfxStatus propSetPointer(OfxPropertySetHandle h, const char* n, int i, void* v) {
    return propSet<PropType::Pointer>("propSetPointer", h, n, i, &v);
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* n, int i, const char* v) {
    return propSet<PropType::String>("propSetString", h, n, i, &v);
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* n, int i, double v) {
    return propSet<PropType::Double>("propSetDouble", h, n, i, &v);
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* n, int i, int v) {
    return propSet<PropType::Int>("propSetInt", h, n, i, &v);
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* n, int c, void* const* v) {
    return propSetN<PropType::Pointer>("propSetPointerN", h, n, c, v);
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* n, int c, const char* const* v) {
    return propSetN<PropType::String>("propSetStringN", h, n, c, v);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* n, int c, const double* v) {
    return propSetN<PropType::Double>("propSetDoubleN", h, n, c, v);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* n, int c, const int* v) {
    return propSetN<PropType::Int>("propSetIntN", h, n, c, v);
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* n, int i, void** v) {
    return propGet<PropType::Pointer>("propGetPointer", h, n, i, v);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char* n, int i, char** v) {
    return propGet<PropType::String>("propGetString", h, n, i, v);
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* n, int i, double* v) {
    return propGet<PropType::Double>("propGetDouble", h, n, i, v);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* n, int i, int* v) {
    return propGet<PropType::Int>("propGetInt", h, n, i, v);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* n, int c, void** v) {
    return propGetN<PropType::Pointer>("propGetPointerN", h, n, c, v);
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* n, int c, char** v) {
    return propGetN<PropType::String>("propGetStringN", h, n, c, v);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* n, int c, double* v) {
    return propGetN<PropType::Double>("propGetDoubleN", h, n, c, v);
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* n, int c, int* v) {
    return propGetN<PropType::Int>("propGetIntN", h, n, c, v);
}
// Reset and dimension queries also expire earlier strings, so every entry of the property suite
// moves the hand-out window on.
OfxStatus propReset(OfxPropertySetHandle h, const char* n) {
    tHandedOut.expire();
    if (auto status = Host::current().intercept("propReset", keyOf(n)))
        return *status;
    PropertySet* set = PropertySet::fromHandle(h);
    return set == nullptr ? kOfxStatErrBadHandle : set->suiteReset(n);
}
OfxStatus propGetDimension(OfxPropertySetHandle h, const char* n, int* count) {
    tHandedOut.expire();
    if (auto status = Host::current().intercept("propGetDimension", keyOf(n)))
        return *status;
    PropertySet* set = PropertySet::fromHandle(h);
    return set == nullptr ? kOfxStatErrBadHandle : set->suiteGetDimension(n, count);
}

// Initialised by position in the member order of OfxPropertySuiteV1, so reordering these names
// would wire a function to the wrong slot.
const OfxPropertySuiteV1 kPropertySuite = {
    propSetPointer, propSetString,  propSetDouble,    propSetInt,     propSetPointerN,
    propSetStringN, propSetDoubleN, propSetIntN,      propGetPointer, propGetString,
    propGetDouble,  propGetInt,     propGetPointerN,  propGetStringN, propGetDoubleN,
    propGetIntN,    propReset,      propGetDimension,
};

// ---- image effect suite -------------------------------------------------------------------

struct ImageMemory : Registered<ImageMemory> {
    // Buffer returned by imageMemoryLock; at least one byte long.
    std::unique_ptr<unsigned char[]> bytes;
    // Number of outstanding locks, raised by lock and lowered by unlock, never below zero.
    int locks = 0;
};

// Fails with kOfxStatErrBadHandle for an unknown effect handle or a null out, and writes *out only
// on success.
OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* out) {
    if (auto status = Host::current().intercept("getPropertySet", ""))
        return *status;
    Effect* effect = Effect::lookup(h);
    if (effect == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    *out = effect->props.handle();
    return kOfxStatOK;
}

// Same checks as getPropertySet, but hands out the effect's parameter set.
OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* out) {
    if (auto status = Host::current().intercept("getParamSet", ""))
        return *status;
    Effect* effect = Effect::lookup(h);
    if (effect == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    *out = effect->params.handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* out) {
    if (auto status = Host::current().intercept("clipDefine", keyOf(name)))
        return *status;
    Effect* effect = Effect::lookup(h);
    // Clips are defined in describe in context only, like parameters.
    if (effect == nullptr || !effect->params.acceptsDefinitions || name == nullptr)
        return kOfxStatErrBadHandle;
    // A name already used by one of the effect's clips gives kOfxStatErrExists, so a second define
    // of the same clip adds nothing.
    if (effect->findClip(name) != nullptr)
        return kOfxStatErrExists;
    // The new clip is owned by effect->clips; out, if given, receives that clip's property set so
    // the plug-in can describe it.
    effect->clips.push_back(std::make_unique<Clip>(name, false));
    if (out != nullptr)
        *out = effect->clips.back()->props.handle();
    return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
    if (auto status = Host::current().intercept("clipGetHandle", keyOf(name)))
        return *status;
    Effect* effect = Effect::lookup(h);
    // Only an effect instance hands out clip handles; a descriptor handle is refused as a bad
    // handle.
    if (effect == nullptr || !effect->isInstance() || name == nullptr || clip == nullptr) {
        return kOfxStatErrBadHandle;
    }
    Clip* found = effect->findClip(name);
    // A well-formed request for a clip name the effect lacks gives kOfxStatErrUnknown rather than
    // a bad handle.
    if (found == nullptr)
        return kOfxStatErrUnknown;
    *clip = found->handle();
    if (props != nullptr)
        *props = found->props.handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* out) {
    // Looked up before intercept so the intercept key can be the clip's name, or "" for a handle
    // that names no clip.
    Clip* clip = Clip::lookup(h);
    if (auto status =
            Host::current().intercept("clipGetPropertySet", clip != nullptr ? clip->name() : "")) {
        return *status;
    }
    if (clip == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    *out = clip->props.handle();
    return kOfxStatOK;
}

// region is ignored: the whole image for time is handed out.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD* /*region*/,
                       OfxPropertySetHandle* out) {
    Clip* clip = Clip::lookup(h);
    Host& host = Host::current();
    if (auto status = host.intercept("clipGetImage", clip != nullptr ? clip->name() : "")) {
        return *status;
    }
    if (clip == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    // handOutImage below takes over this shared image and writes a property-set handle for it,
    // which the plug-in later passes to clipReleaseImage.
    std::shared_ptr<HostImage> image = clip->imageAt(time);
    // Gives kOfxStatFailed when the clip has no image at time or its connected property is 0, even
    // though the handle itself is valid.
    if (!image || clip->props.getInt(kOfxImageClipPropConnected) == 0)
        return kOfxStatFailed;
    *out = host.handOutImage(std::move(image));
    return kOfxStatOK;
}

// Takes an image back by the property-set handle that clipGetImage wrote; deciding whether that
// handle is known is left to takeBackImage, whose status is returned unchanged.
OfxStatus clipReleaseImage(OfxPropertySetHandle h) {
    Host& host = Host::current();
    if (auto status = host.intercept("clipReleaseImage", ""))
        return *status;
    return host.takeBackImage(h);
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle h, OfxTime time, OfxRectD* out) {
    Clip* clip = Clip::lookup(h);
    if (auto status = Host::current().intercept("clipGetRegionOfDefinition",
                                                clip != nullptr ? clip->name() : "")) {
        return *status;
    }
    if (clip == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    // The region comes from the image at time, so a clip with no image there gives kOfxStatFailed;
    // unlike clipGetImage, the connected property is not checked.
    std::shared_ptr<HostImage> image = clip->imageAt(time);
    if (!image)
        return kOfxStatFailed;
    // Integer pixel bounds become doubles one to one: bounds {0, 0, 1920, 1080} give {0.0, 0.0,
    // 1920.0, 1080.0}.
    const OfxRectI& b = image->layout().bounds;
    *out = OfxRectD{double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
    return kOfxStatOK;
}

// Returns int, so any status intercept offers is dropped: the call is counted but always answers
// 0.
int abortRender(OfxImageEffectHandle /*h*/) {
    Host::current().intercept("abort", "");
    return 0;
}

// The effect handle is ignored; the block belongs to no effect.
OfxStatus imageMemoryAlloc(OfxImageEffectHandle /*h*/, size_t bytes, OfxImageMemoryHandle* out) {
    if (auto status = Host::current().intercept("imageMemoryAlloc", ""))
        return *status;
    if (out == nullptr)
        return kOfxStatErrBadHandle;
    // nothrow new gives null instead of throwing, so running out of memory turns into
    // kOfxStatErrMemory rather than an exception crossing the C boundary.
    auto* memory = new (std::nothrow) ImageMemory;
    if (memory == nullptr)
        return kOfxStatErrMemory;
    // A request for 0 bytes still gets a 1-byte buffer, so a later lock returns a non-null
    // pointer.
    memory->bytes.reset(new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes]);
    if (!memory->bytes) {
        // The ImageMemory shell is freed when its buffer can't be had, so a failed call leaves
        // nothing behind.
        delete memory;
        return kOfxStatErrMemory;
    }
    *out = reinterpret_cast<OfxImageMemoryHandle>(memory);
    // The handle just written is the ImageMemory pointer itself, which ImageMemory::lookup maps
    // back in free, lock and unlock.
    return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle h) {
    if (auto status = Host::current().intercept("imageMemoryFree", ""))
        return *status;
    // lookup maps the handle back to its ImageMemory, and gives null, hence kOfxStatErrBadHandle,
    // for one it does not know.
    ImageMemory* memory = ImageMemory::lookup(h);
    if (memory == nullptr)
        return kOfxStatErrBadHandle;
    delete memory;
    return kOfxStatOK;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle h, void** out) {
    if (auto status = Host::current().intercept("imageMemoryLock", ""))
        return *status;
    ImageMemory* memory = ImageMemory::lookup(h);
    if (memory == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    // Locks nest: two locks need two unlocks to bring the count back to 0, and every lock returns
    // the same buffer address.
    ++memory->locks;
    *out = memory->bytes.get();
    return kOfxStatOK;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle h) {
    if (auto status = Host::current().intercept("imageMemoryUnlock", ""))
        return *status;
    ImageMemory* memory = ImageMemory::lookup(h);
    if (memory == nullptr)
        return kOfxStatErrBadHandle;
    // An unlock with no lock outstanding is accepted and leaves the count at 0.
    if (memory->locks > 0)
        --memory->locks;
    return kOfxStatOK;
}

// Positional, in the member order of OfxImageEffectSuiteV1.
const OfxImageEffectSuiteV1 kImageEffectSuite = {
    getPropertySet,     getParamSet,      clipDefine,       clipGetHandle,
    clipGetPropertySet, clipGetImage,     clipReleaseImage, clipGetRegionOfDefinition,
    abortRender,        imageMemoryAlloc, imageMemoryFree,  imageMemoryLock,
    imageMemoryUnlock,
};

// ---- parameter suite ----------------------------------------------------------------------

OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name,
                      OfxPropertySetHandle* out) {
    // Intercept keys on the parameter name, so a test can fail the define of one named parameter.
    if (auto status = Host::current().intercept("paramDefine", keyOf(name)))
        return *status;
    ParamSet* set = ParamSet::lookup(h);
    // Definitions are accepted only while the set's acceptsDefinitions flag is raised; outside
    // that window, or with a null type or name, the call counts as a bad handle.
    if (set == nullptr || !set->acceptsDefinitions || type == nullptr || name == nullptr) {
        return kOfxStatErrBadHandle;
    }
    // The type is checked before the name, so redefining an existing name with an unknown type
    // string gives kOfxStatErrUnknown, not kOfxStatErrExists.
    if (!isKnownParamType(type))
        return kOfxStatErrUnknown;
    if (set->find(name) != nullptr)
        return kOfxStatErrExists;
    // The set owns the new Param; out receives its property set for the plug-in to fill in.
    set->params.push_back(std::make_unique<Param>(name, type, false));
    if (out != nullptr)
        *out = set->params.back()->props.handle();
    return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* props) {
    if (auto status = Host::current().intercept("paramGetHandle", keyOf(name)))
        return *status;
    ParamSet* set = ParamSet::lookup(h);
    // No instance check here, so descriptor and instance sets alike hand out parameter handles;
    // only the value and key calls below restrict to instances.
    if (set == nullptr || name == nullptr || param == nullptr)
        return kOfxStatErrBadHandle;
    Param* found = set->find(name);
    if (found == nullptr)
        return kOfxStatErrUnknown;
    *param = found->handle();
    if (props != nullptr)
        *props = found->props.handle();
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* out) {
    if (auto status = Host::current().intercept("paramSetGetPropertySet", ""))
        return *status;
    ParamSet* set = ParamSet::lookup(h);
    if (set == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    *out = set->props->handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* out) {
    // Looked up first so the intercept key is the parameter's name, or "" for an unknown handle.
    Param* param = Param::lookup(h);
    if (auto status = Host::current().intercept("paramGetPropertySet",
                                                param != nullptr ? param->name() : "")) {
        return *status;
    }
    if (param == nullptr || out == nullptr)
        return kOfxStatErrBadHandle;
    *out = param->props.handle();
    return kOfxStatOK;
}

// One pointer per dimension, of the parameter's own value type.
OfxStatus writeValue(Param& param, const ParamValue& value, va_list args) {
    // For int and double kinds, args must hold one pointer per dimension, so a 3-dimensional
    // double parameter reads three double* arguments. A null pointer stops with
    // kOfxStatErrBadHandle after the earlier dimensions have been written.
    switch (param.kind()) {
    case ValueKind::Int:
        for (int i = 0; i < param.dimension(); ++i) {
            int* out = va_arg(args, int*);
            if (out == nullptr)
                return kOfxStatErrBadHandle;
            *out = value.ints[static_cast<size_t>(i)];
        }
        return kOfxStatOK;
    case ValueKind::Double:
        for (int i = 0; i < param.dimension(); ++i) {
            double* out = va_arg(args, double*);
            if (out == nullptr)
                return kOfxStatErrBadHandle;
            *out = value.doubles[static_cast<size_t>(i)];
        }
        return kOfxStatOK;
    case ValueKind::String: {
        char** out = va_arg(args, char**);
        if (out == nullptr)
            return kOfxStatErrBadHandle;
        // The text is copied into the parameter's returnedText and the plug-in gets a pointer into
        // it, which the next string read of this parameter replaces. These strings do not pass
        // through the property suite's expiring copies.
        param.returnedText = value.text;
        *out = param.returnedText.data();
        return kOfxStatOK;
    }
    // None kinds fall through to kOfxStatErrUnsupported.
    case ValueKind::None:
        break;
    }
    return kOfxStatErrUnsupported;
}

// One value per dimension: int for int kinds, double for double kinds, const char* for text.
OfxStatus readValue(const Param& param, ParamValue& value, va_list args) {
    // Values arrive promoted by the variadic call: int for int kinds and double for double kinds,
    // since a float passed through ... becomes a double.
    switch (param.kind()) {
    case ValueKind::Int:
        // The vector is refilled from scratch, so it ends with exactly dimension() entries
        // whatever valueAt put there.
        value.ints.clear();
        for (int i = 0; i < param.dimension(); ++i)
            value.ints.push_back(va_arg(args, int));
        return kOfxStatOK;
    case ValueKind::Double:
        value.doubles.clear();
        for (int i = 0; i < param.dimension(); ++i)
            value.doubles.push_back(va_arg(args, double));
        return kOfxStatOK;
    case ValueKind::String: {
        const char* text = va_arg(args, const char*);
        // A null text is refused before value.text changes, so the caller's copy of the value
        // stays intact.
        if (text == nullptr)
            return kOfxStatErrValue;
        value.text = text;
        return kOfxStatOK;
    }
    case ValueKind::None:
        break;
    }
    return kOfxStatErrUnsupported;
}

// Null for unknown handles and for parameters that are not instances, so value and key calls
// refuse descriptors with kOfxStatErrBadHandle.
Param* instanceParam(OfxParamHandle h) {
    Param* param = Param::lookup(h);
    return param != nullptr && param->isInstance() ? param : nullptr;
}

// Intercept key for the parameter calls: the name, or "" when the handle is unknown.
std::string paramKey(OfxParamHandle h) {
    Param* param = Param::lookup(h);
    return param != nullptr ? param->name() : "";
}

// Reads the value at the host's current time; the variadic arguments are output pointers laid out
// as writeValue expects.
OfxStatus paramGetValue(OfxParamHandle h, ...) {
    Host& host = Host::current();
    if (auto status = host.intercept("paramGetValue", paramKey(h)))
        return *status;
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    // va_start names the last fixed parameter, h here and time in the AtTime form; va_end runs
    // before return whatever writeValue reports.
    va_list args;
    va_start(args, h);
    const OfxStatus status = writeValue(*param, param->valueAt(host.time), args);
    va_end(args);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    if (auto status = Host::current().intercept("paramGetValueAtTime", paramKey(h))) {
        return *status;
    }
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, time);
    const OfxStatus status = writeValue(*param, param->valueAt(time), args);
    va_end(args);
    return status;
}

// After intercept this and paramGetIntegral always answer kOfxStatErrUnsupported, and their
// variadic outputs are never written.
OfxStatus paramGetDerivative(OfxParamHandle h, OfxTime /*time*/, ...) {
    if (auto status = Host::current().intercept("paramGetDerivative", paramKey(h))) {
        return *status;
    }
    return kOfxStatErrUnsupported;
}

OfxStatus paramGetIntegral(OfxParamHandle h, OfxTime /*time1*/, OfxTime /*time2*/, ...) {
    if (auto status = Host::current().intercept("paramGetIntegral", paramKey(h))) {
        return *status;
    }
    return kOfxStatErrUnsupported;
}

OfxStatus paramSetValue(OfxParamHandle h, ...) {
    Host& host = Host::current();
    if (auto status = host.intercept("paramSetValue", paramKey(h)))
        return *status;
    // Edits while host.rendering is set fail with kOfxStatFailed before the handle is even looked
    // up.
    if (host.rendering)
        return kOfxStatFailed;
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    // Starts from the current value, so readValue only has to replace the field that matches the
    // parameter's kind.
    ParamValue value = param->valueAt(host.time);
    va_list args;
    va_start(args, h);
    const OfxStatus status = readValue(*param, value, args);
    va_end(args);
    if (status != kOfxStatOK)
        return status;
    // An animated parameter takes the edit as a key at the current time.
    if (param->hasKeys()) {
        param->setKey(host.time, value);
    } else {
        param->setValue(value);
    }
    // Records the edit under the parameter's name; only edits that were stored reach this line.
    host.notePluginEdit(param->name());
    return kOfxStatOK;
}

OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    Host& host = Host::current();
    if (auto status = host.intercept("paramSetValueAtTime", paramKey(h)))
        return *status;
    if (host.rendering)
        return kOfxStatFailed;
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    // Always goes through setKey, whether or not the parameter already has keys; starting from
    // valueAt(time) keeps the fields that readValue does not set at their value for that time.
    ParamValue value = param->valueAt(time);
    va_list args;
    va_start(args, time);
    const OfxStatus status = readValue(*param, value, args);
    va_end(args);
    if (status != kOfxStatOK)
        return status;
    param->setKey(time, value);
    host.notePluginEdit(param->name());
    return kOfxStatOK;
}

OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* count) {
    if (auto status = Host::current().intercept("paramGetNumKeys", paramKey(h)))
        return *status;
    Param* param = instanceParam(h);
    if (param == nullptr || count == nullptr)
        return kOfxStatErrBadHandle;
    *count = static_cast<unsigned int>(param->keyTimes().size());
    return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int nth, OfxTime* time) {
    if (auto status = Host::current().intercept("paramGetKeyTime", paramKey(h)))
        return *status;
    Param* param = instanceParam(h);
    if (param == nullptr || time == nullptr)
        return kOfxStatErrBadHandle;
    const std::vector<double> times = param->keyTimes();
    // nth is unsigned, so only the upper bound needs checking: with 3 keys, nth 3 gives
    // kOfxStatErrBadIndex.
    if (nth >= times.size())
        return kOfxStatErrBadIndex;
    *time = times[nth];
    return kOfxStatOK;
}

OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime time, int direction, int* index) {
    if (auto status = Host::current().intercept("paramGetKeyIndex", paramKey(h)))
        return *status;
    Param* param = instanceParam(h);
    if (param == nullptr || index == nullptr)
        return kOfxStatErrBadHandle;
    const std::vector<double> times = param->keyTimes();
    // Direction 0 looks for an exact time, a positive direction scans from the front for the first
    // key later than time, and a negative one scans from the back for the first key earlier than
    // time. With times {1, 4, 9} and time 4: 0 gives index 1, +1 gives 2 and -1 gives 0; time 5
    // with direction 0 finds nothing and returns kOfxStatFailed.
    for (size_t i = 0; i < times.size(); ++i) {
        // For a negative direction, at = size-1-i walks backwards: with 3 keys, i = 0, 1, 2 gives
        // at = 2, 1, 0.
        const size_t at = direction < 0 ? times.size() - 1 - i : i;
        const bool match = direction == 0  ? times[at] == time
                           : direction > 0 ? times[at] > time
                                           : times[at] < time;
        if (match) {
            *index = static_cast<int>(at);
            return kOfxStatOK;
        }
    }
    return kOfxStatFailed;
}

OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime time) {
    if (auto status = Host::current().intercept("paramDeleteKey", paramKey(h)))
        return *status;
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    // A time with no key to delete gives kOfxStatErrBadIndex.
    return param->deleteKey(time) ? kOfxStatOK : kOfxStatErrBadIndex;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle h) {
    if (auto status = Host::current().intercept("paramDeleteAllKeys", paramKey(h))) {
        return *status;
    }
    Param* param = instanceParam(h);
    if (param == nullptr)
        return kOfxStatErrBadHandle;
    param->clearKeys();
    return kOfxStatOK;
}

// Only the intercept applies; with no injected status, a copy is reported as unsupported.
OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle /*from*/, OfxTime /*offset*/,
                    const OfxRangeD* /*range*/) {
    if (auto status = Host::current().intercept("paramCopy", paramKey(to)))
        return *status;
    return kOfxStatErrUnsupported;
}

// The edit brackets keep no state: they only let intercept count or fail them, keyed on the edit's
// name for begin and on "" for end.
OfxStatus paramEditBegin(OfxParamSetHandle /*h*/, const char* name) {
    if (auto status = Host::current().intercept("paramEditBegin", keyOf(name)))
        return *status;
    return kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle /*h*/) {
    if (auto status = Host::current().intercept("paramEditEnd", ""))
        return *status;
    return kOfxStatOK;
}

const OfxParameterSuiteV1 kParameterSuite = {
    paramDefine,      paramGetHandle,      paramSetGetPropertySet, paramGetPropertySet,
    paramGetValue,    paramGetValueAtTime, paramGetDerivative,     paramGetIntegral,
    paramSetValue,    paramSetValueAtTime, paramGetNumKeys,        paramGetKeyTime,
    paramGetKeyIndex, paramDeleteKey,      paramDeleteAllKeys,     paramCopy,
    paramEditBegin,   paramEditEnd,
};

// ---- memory suite -------------------------------------------------------------------------

OfxStatus memoryAlloc(void* /*handle*/, size_t bytes, void** out) {
    // The memory-suite handle is ignored. *out is written either way, and a null result from
    // allocate becomes kOfxStatErrMemory.
    Host& host = Host::current();
    if (auto status = host.intercept("memoryAlloc", ""))
        return *status;
    if (out == nullptr)
        return kOfxStatErrBadHandle;
    *out = host.allocate(bytes);
    return *out != nullptr ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memoryFree(void* block) {
    Host& host = Host::current();
    if (auto status = host.intercept("memoryFree", ""))
        return *status;
    // A false return from release becomes kOfxStatErrBadHandle.
    return host.release(block) ? kOfxStatOK : kOfxStatErrBadHandle;
}

const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

// ---- multithread suite --------------------------------------------------------------------

thread_local bool tSpawned = false;
// tSpawned marks threads started by multiThread, and tIndex holds the slice index that such a
// thread was started for; both are per thread, so a worker never sees another's.
thread_local unsigned int tIndex = 0;

struct HostMutex : Registered<HostMutex> {
    // Recursive, so the thread holding it may lock again, as mutexCreate does for lockCount above
    // 1; each lock needs its own unlock.
    std::recursive_mutex mutex;
};

OfxStatus multiThread(OfxThreadFunctionV1* func, unsigned int count, void* arg) {
    if (auto status = Host::current().intercept("multiThread", ""))
        return *status;
    if (func == nullptr)
        return kOfxStatErrBadHandle;
    // A count of 0 is treated as 1, so func always runs at least once, with n = 1.
    const unsigned int n = count == 0 ? 1 : count;
    // Runs on the new thread and marks it as spawned with its index before calling func, so
    // multiThreadIndex and multiThreadIsSpawnedThread answer from inside func.
    auto work = [func, n, arg](unsigned int index) {
        tSpawned = true;
        tIndex = index;
        func(index, n, arg);
    };
    // Slices run inline leave tIndex as it was, so inside them multiThreadIndex still reports the
    // outer worker's index.
    if (tSpawned) {
        // Not re-entrant: a nested call runs its slices on the calling worker.
        for (unsigned int i = 0; i < n; ++i)
            func(i, n, arg);
        return kOfxStatOK;
    }
    std::vector<std::thread> workers;
    unsigned int started = 0;
    // std::thread throws std::system_error when a thread can't be started. The slices not yet
    // started then run one after another on the calling thread, which is not marked as spawned:
    // with n = 8 and a failed fifth start, slices 4 to 7 run here while 0 to 3 run on workers.
    try {
        for (; started < n; ++started)
            workers.emplace_back(work, started);
    } catch (const std::system_error&) {
        for (unsigned int i = started; i < n; ++i)
            func(i, n, arg);
    }
    // Every started worker is joined before returning, so func and arg are not used after
    // multiThread returns.
    for (std::thread& worker : workers)
        worker.join();
    return kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* count) {
    if (auto status = Host::current().intercept("multiThreadNumCPUs", ""))
        return *status;
    // std::thread::hardware_concurrency() may return 0 when the count is unknown; std::max raises
    // that to 1.
    if (count == nullptr)
        return kOfxStatErrBadHandle;
    *count = std::max(1u, std::thread::hardware_concurrency());
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
    if (auto status = Host::current().intercept("multiThreadIndex", ""))
        return *status;
    // A thread that multiThread did not start reports index 0.
    if (index == nullptr)
        return kOfxStatErrBadHandle;
    *index = tSpawned ? tIndex : 0;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() {
    // Returns int, so any injected status is dropped and the call is only counted.
    Host::current().intercept("multiThreadIsSpawnedThread", "");
    return tSpawned ? 1 : 0;
}

OfxStatus mutexCreate(OfxMutexHandle* out, int lockCount) {
    if (auto status = Host::current().intercept("mutexCreate", ""))
        return *status;
    if (out == nullptr)
        return kOfxStatErrBadHandle;
    // nothrow new reports running out of memory as kOfxStatErrMemory instead of throwing.
    auto* mutex = new (std::nothrow) HostMutex;
    if (mutex == nullptr)
        return kOfxStatErrMemory;
    // The new mutex starts locked lockCount times by the creating thread; 0 or a negative count
    // leaves it unlocked.
    for (int i = 0; i < lockCount; ++i)
        mutex->mutex.lock();
    *out = reinterpret_cast<OfxMutexHandle>(mutex);
    return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle h) {
    if (auto status = Host::current().intercept("mutexDestroy", ""))
        return *status;
    HostMutex* mutex = HostMutex::lookup(h);
    if (mutex == nullptr)
        return kOfxStatErrBadHandle;
    delete mutex;
    return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle h) {
    if (auto status = Host::current().intercept("mutexLock", ""))
        return *status;
    HostMutex* mutex = HostMutex::lookup(h);
    if (mutex == nullptr)
        return kOfxStatErrBadHandle;
    // Blocks until the mutex is free or already held by this thread.
    mutex->mutex.lock();
    return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle h) {
    if (auto status = Host::current().intercept("mutexUnLock", ""))
        return *status;
    HostMutex* mutex = HostMutex::lookup(h);
    if (mutex == nullptr)
        return kOfxStatErrBadHandle;
    // The calling thread must own the mutex; std::recursive_mutex leaves unlocking by a non-owner
    // undefined.
    mutex->mutex.unlock();
    return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle h) {
    if (auto status = Host::current().intercept("mutexTryLock", ""))
        return *status;
    HostMutex* mutex = HostMutex::lookup(h);
    if (mutex == nullptr)
        return kOfxStatErrBadHandle;
    // try_lock never blocks: the owner succeeds again because the mutex is recursive, and another
    // thread gets kOfxStatFailed.
    return mutex->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed;
}

const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    multiThread,  multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread,
    mutexCreate,  mutexDestroy,       mutexLock,        mutexUnLock,
    mutexTryLock,
};

// ---- message suite ------------------------------------------------------------------------

OfxStatus post(const char* call, const char* type, const char* id, const char* format,
               va_list args) {
    // Shared by both message entries: call names the entry for intercept, which is keyed by the
    // message type.
    Host& host = Host::current();
    if (auto status = host.intercept(call, keyOf(type)))
        return *status;
    if (type == nullptr || format == nullptr)
        return kOfxStatErrValue;
    // vsnprintf consumes the va_list it reads, so the sizing pass works on a copy and args stays
    // intact for the real write.
    va_list count;
    va_copy(count, args);
    const int length = std::vsnprintf(nullptr, 0, format, count);
    va_end(count);
    if (length < 0)
        return kOfxStatErrFormat;
    // Leaves room for the terminator that vsnprintf always writes: "%d items" with 12 measures 8
    // and allocates 9, and pop_back trims the '\0' to leave 8 characters.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    host.postMessage(Message{type, keyOf(id), text});
    // Question messages get an automatic yes; every other type returns kOfxStatOK.
    return std::strcmp(type, kOfxMessageQuestion) == 0 ? kOfxStatReplyYes : kOfxStatOK;
}

// The handle is ignored; format and its arguments go to post as a va_list.
OfxStatus message(void* /*handle*/, const char* type, const char* id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const OfxStatus status = post("message", type, id, format, args);
    va_end(args);
    return status;
}

OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* format,
                               ...) {
    // A null handle is refused here, before post, so intercept never sees that call.
    if (handle == nullptr)
        return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, format);
    const OfxStatus status = post("setPersistentMessage", type, id, format, args);
    va_end(args);
    return status;
}

OfxStatus clearPersistentMessage(void* handle) {
    if (auto status = Host::current().intercept("clearPersistentMessage", ""))
        return *status;
    // Nothing is stored, so there is nothing to clear: a non-null handle simply succeeds.
    return handle == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

// Version 1 offers only message; version 2 adds the persistent pair.
const OfxMessageSuiteV1 kMessageSuiteV1 = {message};
const OfxMessageSuiteV2 kMessageSuiteV2 = {message, setPersistentMessage, clearPersistentMessage};

} // namespace

const void* fetchHostSuite(OfxPropertySetHandle host, const char* suiteName, int suiteVersion) {
    Host& current = Host::current();
    // A status can't be returned here, so a failure injected on "fetchSuite", keyed by the suite
    // name, shows up as a null suite.
    if (suiteName == nullptr || current.intercept("fetchSuite", suiteName))
        return nullptr;
    // While settingHost is raised, no suite is handed out.
    if (current.settingHost)
        return nullptr;
    // Only the host property set that this Host hands out is accepted; any other handle gets null.
    if (host != current.properties().handle())
        return nullptr;
    const std::string name = suiteName;
    // Names and versions must match exactly: asking for the property suite at version 2 gives
    // null, and the message suite is the only one offered at two versions.
    if (name == kOfxPropertySuite && suiteVersion == 1)
        return &kPropertySuite;
    if (name == kOfxImageEffectSuite && suiteVersion == 1)
        return &kImageEffectSuite;
    if (name == kOfxParameterSuite && suiteVersion == 1)
        return &kParameterSuite;
    if (name == kOfxMemorySuite && suiteVersion == 1)
        return &kMemorySuite;
    if (name == kOfxMultiThreadSuite && suiteVersion == 1)
        return &kMultiThreadSuite;
    if (name == kOfxMessageSuite && suiteVersion == 1)
        return &kMessageSuiteV1;
    if (name == kOfxMessageSuite && suiteVersion == 2)
        return &kMessageSuiteV2;
    return nullptr;
}

} // namespace ofxhost

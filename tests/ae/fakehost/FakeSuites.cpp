// The suites the fake host hands out through its basic suite, by name and version.
#include <cstring>

#include "FakeHost.h"

namespace fakehost {

namespace {

// Every callback reaches the single live host through this, so the suites only work while a
// FakeHost exists.
FakeHost& host() {
    return FakeHost::current();
}

// Opaque AEGP objects: the effect only passes them back, so their addresses are all they need.
struct AegpObject {
    // Layer handles fill only layerId and stream handles only paramIndex; effect refs leave both
    // at zero.
    AEGP_LayerIDVal layerId = 0;
    PF_ParamIndex paramIndex = 0;
};

// The effect gets back the object's address under the SDK's opaque handle type, and fromHandle
// turns it back, so each callback that takes a handle must be given one this file handed out.
template <typename Handle> Handle toHandle(AegpObject* object) {
    return reinterpret_cast<Handle>(object);
}
template <typename Handle> AegpObject* fromHandle(Handle handle) {
    return reinterpret_cast<AegpObject*>(handle);
}

// Each object made here raises the host's aegpObjects balance by one and deleteObject lowers it,
// so outstandingAegpObjects returns to zero only when every effect ref and stream is disposed.
AegpObject* newObject(AEGP_LayerIDVal layerId, PF_ParamIndex paramIndex) {
    host().adjust(host().aegpObjects, +1);
    return new AegpObject{layerId, paramIndex};
}

void deleteObject(AegpObject* object) {
    host().adjust(host().aegpObjects, -1);
    delete object;
}

// Layers live as long as the host; their handles are owned here.
AEGP_LayerH layerHandle(AEGP_LayerIDVal id) {
    // A function-local static map keeps one object per layer id for the life of the program.
    // References into a std::map stay valid as it grows, so the same id always yields the same
    // handle. Layer handles never touch the aegpObjects balance.
    static std::map<AEGP_LayerIDVal, AegpObject> layerObjects;
    AegpObject& object = layerObjects[id];
    object.layerId = id;
    return toHandle<AEGP_LayerH>(&object);
}

// The one composition: every successful AEGP_GetLayerParentComp answers this object's address.
AegpObject compObject;

// ---- PF Handle Suite 2 ----------------------------------------------------------------------

PF_Handle suiteNewHandle(A_HandleSize size) {
    // enter logs the call and returns any failure set by failCall; on a failure no block is made,
    // so the handle balance stays unchanged.
    if (host().enter("host_new_handle", {text(size)}) != PF_Err_NONE) {
        return nullptr;
    }
    return host().newHandle(size);
}
void* suiteLockHandle(PF_Handle handle) {
    if (host().enter("host_lock_handle", {text(handle)}) != PF_Err_NONE) {
        return nullptr;
    }
    return host().lockHandle(handle);
}
// Unlock, dispose and size log the call but act even when a failure is set, because they have no
// error to report; the host's own methods note unlocks and disposals that break the rules.
void suiteUnlockHandle(PF_Handle handle) {
    host().enter("host_unlock_handle", {text(handle)});
    host().unlockHandle(handle);
}
void suiteDisposeHandle(PF_Handle handle) {
    host().enter("host_dispose_handle", {text(handle)});
    host().disposeHandle(handle);
}
A_HandleSize suiteHandleSize(PF_Handle handle) {
    host().enter("host_get_handle_size", {text(handle)});
    return host().handleSize(handle);
}
// Resize only logs and returns enter's result; the block keeps its size. It reads *handle to log
// it, so the pointer passed must be valid.
PF_Err suiteResizeHandle(A_HandleSize size, PF_Handle* handle) {
    return host().enter("host_resize_handle", {text(size), text(*handle)});
}

const PF_HandleSuite1 handleSuite = {suiteNewHandle,     suiteLockHandle, suiteUnlockHandle,
                                     suiteDisposeHandle, suiteHandleSize, suiteResizeHandle};

// ---- PF Pixel Format Suite 1 (Premiere Pro) ---------------------------------------------------

PF_Err addSupportedPixelFormat(PF_ProgPtr effect_ref, PrPixelFormat format) {
    return host().enter("AddSupportedPixelFormat", {text(effect_ref), text(format)});
}
PF_Err clearSupportedPixelFormats(PF_ProgPtr effect_ref) {
    return host().enter("ClearSupportedPixelFormats", {text(effect_ref)});
}
PF_Err newWorldOfPixelFormat(PF_ProgPtr effect_ref, A_u_long width, A_u_long height,
                             PF_NewWorldFlags flags, PrPixelFormat format, PF_EffectWorld*) {
    // No world is ever made: the call is logged and the answer is PF_Err_BAD_CALLBACK_PARAM even
    // with no failure set, and the world argument is left untouched.
    host().enter("NewWorldOfPixelFormat",
                 {text(effect_ref), text(width), text(height), text(flags), text(format)});
    return PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err disposeWorldOfPixelFormat(PF_ProgPtr effect_ref, PF_EffectWorld* world) {
    return host().enter("DisposeWorld", {text(effect_ref), text(world)});
}
PF_Err getPremierePixelFormat(PF_EffectWorld* world, PrPixelFormat* format) {
    // The format is written even when enter reports a failure. A per-world entry wins over the
    // default: with premiereWorldFormats[&w] set to F, w reports F and every other world reports
    // premierePixelFormat.
    const PF_Err err = host().enter("GetPixelFormat", {text(world)});
    const auto configured = host().premiereWorldFormats.find(world);
    *format = configured != host().premiereWorldFormats.end() ? configured->second
                                                              : host().premierePixelFormat;
    return err;
}
PF_Err pixelFormatColour(PrPixelFormat format, void*) {
    return host().enter("GetBlackOrWhiteForPixelFormat", {text(format)});
}
PF_Err convertColour(PrPixelFormat format, float, float, float, float, void*) {
    return host().enter("ConvertColorToPixelFormattedData", {text(format)});
}

// The initializer follows the struct's field order; pixelFormatColour fills two consecutive slots,
// so both calls are logged under the one name and cannot be told apart in the log.
const PF_PixelFormatSuite pixelFormatSuite = {addSupportedPixelFormat, clearSupportedPixelFormats,
                                              newWorldOfPixelFormat,   disposeWorldOfPixelFormat,
                                              getPremierePixelFormat,  pixelFormatColour,
                                              pixelFormatColour,       convertColour};

// ---- PF Utility Suite 4 (Premiere Pro) ---------------------------------------------------------

template <typename T> PF_Err utilityQuery(const char* name, PF_ProgPtr effect_ref, T* out) {
    *out = T{};
    return host().enter(name, {text(effect_ref)});
}

// Capture-less lambdas convert to plain function pointers, and their order must match the fields
// of PF_UtilitySuite4.
const PF_UtilitySuite4 utilitySuite = {
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetFilterInstanceID", ref, out); },
    [](PF_ProgPtr ref, A_long* frame, PF_TimeDisplay* display) {
        *display = 0;
        // Both outputs are zeroed: display here, frame inside utilityQuery.
        return utilityQuery("GetMediaTimecode", ref, frame);
    },
    [](PF_ProgPtr ref, double* out) { return utilityQuery("GetClipSpeed", ref, out); },
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetClipDuration", ref, out); },
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetClipStart", ref, out); },
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetUnscaledClipDuration", ref, out); },
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetUnscaledClipStart", ref, out); },
    [](PF_ProgPtr ref, A_long* out) { return utilityQuery("GetTrackItemStart", ref, out); },
    [](PF_ProgPtr ref, prFieldType* out) { return utilityQuery("GetMediaFieldType", ref, out); },
    [](PF_ProgPtr ref, PrTime* out) { return utilityQuery("GetMediaFrameRate", ref, out); },
    [](PF_ProgPtr ref, PrTimelineID* out) {
        return utilityQuery("GetContainingTimelineID", ref, out);
    },
    [](PF_ProgPtr ref, PrSDKString* out) { return utilityQuery("GetClipName", ref, out); },
    [](PF_ProgPtr ref) {
        // The last entry takes no output; it only logs and returns enter's result.
        return host().enter("EffectWantsCheckedOutFramesToMatchRenderPixelFormat", {text(ref)});
    },
};

// ---- PF World Suite 2 ---------------------------------------------------------------------------

const PF_WorldSuite2 worldSuite = {
    [](PF_ProgPtr ref, A_long width, A_long height, PF_Boolean clear, PF_PixelFormat format,
       PF_EffectWorld*) -> PF_Err {
        // As with NewWorldOfPixelFormat, no world is made and the answer is always
        // PF_Err_BAD_CALLBACK_PARAM.
        host().enter("PF_NewWorld",
                     {text(ref), text(width), text(height), text(clear), text(format)});
        return PF_Err_BAD_CALLBACK_PARAM;
    },
    [](PF_ProgPtr ref, PF_EffectWorld* world) {
        return host().enter("PF_DisposeWorld", {text(ref), text(world)});
    },
    [](const PF_EffectWorld* world, PF_PixelFormat* format) {
        // Same lookup as the Premiere query, against aeWorldFormats and aePixelFormat, and again
        // the format is written even on failure.
        const PF_Err err = host().enter("PF_GetPixelFormat", {text(world)});
        const auto configured = host().aeWorldFormats.find(world);
        *format =
            configured != host().aeWorldFormats.end() ? configured->second : host().aePixelFormat;
        return err;
    },
};

// ---- PF Transition Suite 2 (Premiere Pro)
// --------------------------------------------------------

const PF_TransitionSuite transitionSuite = {
    [](PF_ProgPtr ref, PF_ParamIndex index) {
        // The transition registrations have no effect on the host beyond the log and enter's
        // result.
        return host().enter("RegisterTransitionInputParam", {text(ref), text(index)});
    },
    [](PF_ProgPtr ref, PF_ParamIndex index) {
        return host().enter("RegisterTransitionStartParam", {text(ref), text(index)});
    },
    [](PF_ProgPtr ref, PF_ParamIndex index) {
        return host().enter("RegisterTransitionEndParam", {text(ref), text(index)});
    },
};

// ---- PF Param Utils Suite 3
// ----------------------------------------------------------------------

PF_Err updateParamUI(PF_ProgPtr effect_ref, PF_ParamIndex index, const PF_ParamDef* def) {
    // ui_flags is logged, and the whole definition is copied into updatedParamUIs even when a
    // failure is set; def must not be null.
    const PF_Err err =
        host().enter("PF_UpdateParamUI", {text(effect_ref), text(index), text(def->ui_flags)});
    host().noteUpdatedParamUI(index, *def);
    return err;
}

// Value-initializing the suite leaves every function the file does not assign as a null pointer;
// only PF_UpdateParamUI is answered.
PF_ParamUtilsSuite3 makeParamUtilsSuite() {
    PF_ParamUtilsSuite3 suite{};
    suite.PF_UpdateParamUI = updateParamUI;
    return suite;
}
const PF_ParamUtilsSuite3 paramUtilsSuite = makeParamUtilsSuite();

// ---- AEGP Utility Suite 7
// ------------------------------------------------------------------------

A_Err registerWithAegp(AEGP_GlobalRefcon refcon, const A_char* name, AEGP_PluginID* pluginId) {
    // The plug-in id is written only on success; on a failure *pluginId is left as the effect
    // passed it.
    const PF_Err err = host().enter("AEGP_RegisterWithAEGP", {text(refcon), text(name)});
    if (err == PF_Err_NONE) {
        *pluginId = host().pluginIdToAssign;
    }
    return err;
}

AEGP_UtilitySuite3 makeAegpUtilitySuite() {
    AEGP_UtilitySuite3 suite{};
    suite.AEGP_RegisterWithAEGP = registerWithAegp;
    return suite;
}
const AEGP_UtilitySuite3 aegpUtilitySuite = makeAegpUtilitySuite();

// ---- AEGP PF Interface Suite 1
// ---------------------------------------------------------------------

A_Err getEffectLayer(PF_ProgPtr effect_ref, AEGP_LayerH* layer) {
    // The handle is for effectLayerId whether or not that id is in layers; a failure gives a null
    // layer.
    const PF_Err err = host().enter("AEGP_GetEffectLayer", {text(effect_ref)});
    *layer = err == PF_Err_NONE ? layerHandle(host().effectLayerId) : nullptr;
    return err;
}

// On success the effect ref is a fresh counted object that AEGP_DisposeEffect must release.
A_Err getNewEffectForEffect(AEGP_PluginID pluginId, PF_ProgPtr effect_ref,
                            AEGP_EffectRefH* effect) {
    const PF_Err err =
        host().enter("AEGP_GetNewEffectForEffect", {text(pluginId), text(effect_ref)});
    *effect = err == PF_Err_NONE ? toHandle<AEGP_EffectRefH>(newObject(0, 0)) : nullptr;
    return err;
}

A_Err convertEffectToCompTime(PF_ProgPtr effect_ref, A_long what_time, A_u_long time_scale,
                              A_Time* comp_time) {
    // The conversion is the identity: 30 at scale 24 comes back as {30, 24}, written even on
    // failure.
    const PF_Err err = host().enter("AEGP_ConvertEffectToCompTime",
                                    {text(effect_ref), text(what_time), text(time_scale)});
    *comp_time = {what_time, time_scale};
    return err;
}

// No camera exists, so the answer is always null with enter's result.
A_Err getEffectCamera(PF_ProgPtr effect_ref, const A_Time*, AEGP_LayerH* camera) {
    *camera = nullptr;
    return host().enter("AEGP_GetEffectCamera", {text(effect_ref)});
}

// The matrix is zeroed; the other outputs are left as passed.
A_Err getEffectCameraMatrix(PF_ProgPtr effect_ref, const A_Time*, A_Matrix4* matrix, A_FpLong*,
                            A_short*, A_short*) {
    *matrix = A_Matrix4{};
    return host().enter("AEGP_GetEffectCameraMatrix", {text(effect_ref)});
}

const AEGP_PFInterfaceSuite1 pfInterfaceSuite = {getEffectLayer, getNewEffectForEffect,
                                                 convertEffectToCompTime, getEffectCamera,
                                                 getEffectCameraMatrix};

// ---- AEGP Stream Suite 10 -----------------------------------------------------------------------

A_Err getNewEffectStreamByIndex(AEGP_PluginID pluginId, AEGP_EffectRefH effect, PF_ParamIndex index,
                                AEGP_StreamRefH* stream) {
    // The stream records its parameter index, which later calls log and use to pick
    // streamLayerIds.
    const PF_Err err =
        host().enter("AEGP_GetNewEffectStreamByIndex", {text(pluginId), text(effect), text(index)});
    *stream = err == PF_Err_NONE ? toHandle<AEGP_StreamRefH>(newObject(0, index)) : nullptr;
    return err;
}

// The object is deleted and the balance lowered even when a failure is set.
A_Err disposeStream(AEGP_StreamRefH stream) {
    const PF_Err err = host().enter("AEGP_DisposeStream", {text(stream)});
    deleteObject(fromHandle(stream));
    return err;
}

A_Err getNewStreamValue(AEGP_PluginID pluginId, AEGP_StreamRefH stream, AEGP_LTimeMode mode,
                        const A_Time* time, A_Boolean preExpression, AEGP_StreamValue2* value) {
    // The index is read before enter so it can be logged; the stream must come from
    // getNewEffectStreamByIndex.
    const PF_ParamIndex index = fromHandle(stream)->paramIndex;
    const PF_Err err = host().enter("AEGP_GetNewStreamValue",
                                    {text(pluginId), text(stream), text(mode), text(time->value),
                                     text(time->scale), text(preExpression), text(index)});
    // The whole value is cleared first, so a failed call leaves it all zero.
    std::memset(value, 0, sizeof *value);
    if (err != PF_Err_NONE) {
        return err;
    }
    value->streamH = stream;
    // With streamLayerIds[3] = 7, a stream made at index 3 reports layer 7; an index without an
    // entry reports 0.
    const auto layerId = host().streamLayerIds.find(index);
    value->val.layer_id = layerId != host().streamLayerIds.end() ? layerId->second : 0;
    // A value is counted only on success, but disposeStreamValue lowers the balance every time, so
    // disposing a value from a failed call drives it below zero.
    host().adjust(host().aegpObjects, +1);
    return PF_Err_NONE;
}

A_Err disposeStreamValue(AEGP_StreamValue2* value) {
    const PF_Err err = host().enter("AEGP_DisposeStreamValue", {text(value->streamH)});
    host().adjust(host().aegpObjects, -1);
    return err;
}

AEGP_StreamSuite5 makeStreamSuite() {
    AEGP_StreamSuite5 suite{};
    suite.AEGP_GetNewEffectStreamByIndex = getNewEffectStreamByIndex;
    suite.AEGP_DisposeStream = disposeStream;
    suite.AEGP_GetNewStreamValue = getNewStreamValue;
    suite.AEGP_DisposeStreamValue = disposeStreamValue;
    return suite;
}
const AEGP_StreamSuite5 streamSuite = makeStreamSuite();

// ---- AEGP Dynamic Stream Suite 5
// ------------------------------------------------------------------

A_Err setDynamicStreamFlag(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag, A_Boolean undoable,
                           A_Boolean set) {
    // The parameter index is logged in place of the stream pointer, so tests can tell which
    // parameter got the flag.
    return host().enter("AEGP_SetDynamicStreamFlag", {text(fromHandle(stream)->paramIndex),
                                                      text(flag), text(undoable), text(set)});
}

AEGP_DynamicStreamSuite4 makeDynamicStreamSuite() {
    AEGP_DynamicStreamSuite4 suite{};
    suite.AEGP_SetDynamicStreamFlag = setDynamicStreamFlag;
    return suite;
}
const AEGP_DynamicStreamSuite4 dynamicStreamSuite = makeDynamicStreamSuite();

// ---- AEGP Effect Suite 4
// ---------------------------------------------------------------------------

A_Err disposeEffect(AEGP_EffectRefH effect) {
    const PF_Err err = host().enter("AEGP_DisposeEffect", {text(effect)});
    deleteObject(fromHandle(effect));
    return err;
}

AEGP_EffectSuite4 makeEffectSuite() {
    AEGP_EffectSuite4 suite{};
    suite.AEGP_DisposeEffect = disposeEffect;
    return suite;
}
const AEGP_EffectSuite4 effectSuite = makeEffectSuite();

// ---- AEGP Layer Suite 15
// -----------------------------------------------------------------------------

A_Err getLayerParentComp(AEGP_LayerH layer, AEGP_CompH* comp) {
    // Every layer has the same parent comp, compObject.
    const PF_Err err = host().enter("AEGP_GetLayerParentComp", {text(fromHandle(layer)->layerId)});
    *comp = err == PF_Err_NONE ? toHandle<AEGP_CompH>(&compObject) : nullptr;
    return err;
}

// An unknown id gets a default Layer added to layers by operator[], and so a zero matrix.
A_Err getLayerToWorldXform(AEGP_LayerH layer, const A_Time* time, A_Matrix4* transform) {
    const AEGP_LayerIDVal id = fromHandle(layer)->layerId;
    const PF_Err err =
        host().enter("AEGP_GetLayerToWorldXform", {text(id), text(time->value), text(time->scale)});
    if (err == PF_Err_NONE) {
        *transform = host().layers[id].toWorld;
    }
    return err;
}

// A set failure wins; otherwise an id missing from layers gives a null handle and A_Err_PARAMETER.
A_Err getLayerFromLayerID(AEGP_CompH comp, AEGP_LayerIDVal id, AEGP_LayerH* layer) {
    const PF_Err err = host().enter("AEGP_GetLayerFromLayerID", {text(comp), text(id)});
    const bool known = host().layers.count(id) != 0;
    *layer = err == PF_Err_NONE && known ? layerHandle(id) : nullptr;
    return err != PF_Err_NONE ? err : (known ? A_Err_NONE : A_Err_PARAMETER);
}

AEGP_LayerSuite9 makeLayerSuite() {
    AEGP_LayerSuite9 suite{};
    suite.AEGP_GetLayerParentComp = getLayerParentComp;
    suite.AEGP_GetLayerToWorldXform = getLayerToWorldXform;
    suite.AEGP_GetLayerFromLayerID = getLayerFromLayerID;
    return suite;
}
const AEGP_LayerSuite9 layerSuite = makeLayerSuite();

// Each entry ties a suite name and version to its table.
struct SuiteEntry {
    const char* name;
    int32 version;
    const void* table;
};

const SuiteEntry suites[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion1, &handleSuite},
    {kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &pixelFormatSuite},
    {kPFUtilitySuite, kPFUtilitySuiteVersion4, &utilitySuite},
    {kPFWorldSuite, kPFWorldSuiteVersion2, &worldSuite},
    {kPFTransitionSuite, kPFTransitionSuiteVersion2, &transitionSuite},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &paramUtilsSuite},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3, &aegpUtilitySuite},
    {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &pfInterfaceSuite},
    {kAEGPStreamSuite, kAEGPStreamSuiteVersion5, &streamSuite},
    {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion4, &dynamicStreamSuite},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion4, &effectSuite},
    {kAEGPLayerSuite, kAEGPLayerSuiteVersion9, &layerSuite},
};

} // namespace

// Both name and version must match exactly; a suite asked for at any other version, or by any
// other name, is not found and gives null.
const void* findSuite(const std::string& name, int32 version) {
    for (const SuiteEntry& suite : suites) {
        if (name == suite.name && version == suite.version) {
            return suite.table;
        }
    }
    return nullptr;
}

} // namespace fakehost

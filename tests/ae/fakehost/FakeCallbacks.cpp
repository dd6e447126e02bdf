// The fake host's callbacks inside PF_InData, the smart-render extras and the registration call.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "FakeHost.h"

namespace fakehost {

namespace {

// The callbacks have C signatures with no context pointer, so each one reaches the single live
// FakeHost through current(), which throws std::logic_error if none exists.
FakeHost& host() {
    return FakeHost::current();
}

// ---- interaction callbacks ----------------------------------------------------------------

PF_Err checkoutParam(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_ParamDef* param) {
    // enter logs the call and returns the failure configured for this name. On failure the
    // function returns before touching *param, so the effect's buffer stays as it was.
    const PF_Err err =
        host().enter("checkout_param", {text(effect_ref), text(index), text(what_time),
                                        text(time_step), text(time_scale)});
    if (err != PF_Err_NONE) {
        return err;
    }
    // A value set in paramValues for this index takes priority. Otherwise indices from 1 up take
    // the definitions recorded by add_param, shifted by one because index 0 is the layer; for
    // example, index 2 reads added[1]. Any other index gives PF_Err_INVALID_INDEX and is not
    // counted as checked out.
    const auto value = host().paramValues.find(index);
    const auto added = host().addedParams();
    if (value != host().paramValues.end()) {
        *param = value->second;
    } else if (index >= 1 && static_cast<std::size_t>(index) <= added.size()) {
        *param = added[static_cast<std::size_t>(index) - 1];
    } else {
        return PF_Err_INVALID_INDEX;
    }
    // The buffer's address is recorded, so check-in must pass the same pointer back.
    host().noteParamCheckout(param);
    return PF_Err_NONE;
}

PF_Err checkinParam(PF_ProgPtr effect_ref, PF_ParamDef* param) {
    // param is dereferenced for the log before any check, so it must not be null.
    const PF_Err err = host().enter("checkin_param", {text(effect_ref), text(param->param_type)});
    if (err != PF_Err_NONE) {
        return err;
    }
    // A buffer that was never checked out is recorded as a misuse and answered with
    // PF_Err_BAD_CALLBACK_PARAM.
    return host().takeParamCheckin(param) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err addParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    const PF_Err err = host().enter("add_param", {text(effect_ref), text(index), text(def->name)});
    // A definition is recorded only when the call succeeds, so a failed add_param leaves no entry
    // in addedParams.
    if (err == PF_Err_NONE) {
        host().noteAdded(*def);
    }
    return err;
}

PF_Err abortCheck(PF_ProgPtr effect_ref) {
    // Abort and progress do nothing but log, and return whatever failure the test has set for
    // them.
    return host().enter("abort", {text(effect_ref)});
}

PF_Err progress(PF_ProgPtr effect_ref, A_long current, A_long total) {
    return host().enter("progress", {text(effect_ref), text(current), text(total)});
}

// ---- utility callbacks ----------------------------------------------------------------------

PF_Handle utilNewHandle(A_u_longlong size) {
    // This callback has no error result, so a configured failure shows up only as a null handle.
    if (host().enter("utils.host_new_handle", {text(size)}) != PF_Err_NONE) {
        return nullptr;
    }
    return host().newHandle(size);
}

void* utilLockHandle(PF_Handle handle) {
    // A failed lock returns null without raising the lock count.
    if (host().enter("utils.host_lock_handle", {text(handle)}) != PF_Err_NONE) {
        return nullptr;
    }
    return host().lockHandle(handle);
}

void utilUnlockHandle(PF_Handle handle) {
    // Unlock, dispose and size have no error result, so a configured failure is logged but the
    // action still happens.
    host().enter("utils.host_unlock_handle", {text(handle)});
    host().unlockHandle(handle);
}

void utilDisposeHandle(PF_Handle handle) {
    host().enter("utils.host_dispose_handle", {text(handle)});
    host().disposeHandle(handle);
}

A_u_longlong utilHandleSize(PF_Handle handle) {
    host().enter("utils.host_get_handle_size", {text(handle)});
    return host().handleSize(handle);
}

// Writes at most a return message's length, which is all the effect formats into.
int ansiSprintf(A_char* destination, const A_char* format, ...) {
    host().enter("ansi.sprintf", {text(format)});
    va_list args;
    va_start(args, format);
    // vsnprintf writes at most PF_MAX_EFFECT_MSG_LEN characters plus the terminator. It returns
    // the length the full text would have had, which can exceed what was written.
    const int written = std::vsnprintf(destination, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return written;
}

A_char* ansiStrcpy(A_char* destination, const A_char* source) {
    host().enter("ansi.strcpy", {text(source)});
    return std::strcpy(destination, source);
}

// ---- smart pre-render -----------------------------------------------------------------------

PF_Err checkoutLayer(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                     const PF_RenderRequest* req, A_long what_time, A_long time_step,
                     A_u_long time_scale, PF_CheckoutResult* checkout_result) {
    // req is dereferenced to log its rect, so it must not be null.
    const PF_Err err = host().enter(
        "checkout_layer", {text(effect_ref), text(index), text(checkout_idL), rectText(req->rect),
                           text(what_time), text(time_step), text(time_scale)});
    if (err != PF_Err_NONE) {
        return err;
    }
    // A result set for this parameter index is returned as is. Otherwise the result and maximum
    // rects equal the requested rect, the pixel aspect ratio is 1:1, and every other field is
    // zero. This call is not counted as a checkout; only the pixel checkout is.
    const auto configured = host().layerCheckouts.find(index);
    if (configured != host().layerCheckouts.end()) {
        *checkout_result = configured->second;
    } else {
        *checkout_result = PF_CheckoutResult{};
        checkout_result->result_rect = req->rect;
        checkout_result->max_result_rect = req->rect;
        checkout_result->par = {1, 1};
    }
    return PF_Err_NONE;
}

PF_Err guidMixIn(PF_ProgPtr effect_ref, A_u_long buf_sizeLu, const void* buf) {
    const PF_Err err = host().enter("GuidMixInPtr", {text(effect_ref), text(buf_sizeLu)});
    if (err == PF_Err_NONE) {
        // The buffer's bytes are copied only on success, so a failed mix-in leaves no entry in
        // guidMixes.
        host().noteGuidMix(buf, buf_sizeLu);
    }
    return err;
}

// ---- smart render ---------------------------------------------------------------------------

PF_Err checkoutLayerPixels(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld** pixels) {
    const PF_Err err =
        host().enter("checkout_layer_pixels", {text(effect_ref), text(checkout_idL)});
    // A failed checkout leaves the effect's pointer as it was.
    if (err != PF_Err_NONE) {
        return err;
    }
    // An id with no configured world yields a null pointer but still counts as checked out, so the
    // effect must check it in anyway.
    const auto world = host().layerPixels.find(checkout_idL);
    *pixels = world != host().layerPixels.end() ? world->second : nullptr;
    host().noteLayerCheckout(checkout_idL);
    return PF_Err_NONE;
}

PF_Err checkinLayerPixels(PF_ProgPtr effect_ref, A_long checkout_idL) {
    const PF_Err err = host().enter("checkin_layer_pixels", {text(effect_ref), text(checkout_idL)});
    if (err != PF_Err_NONE) {
        return err;
    }
    // Checking in an id that is not out is recorded as a misuse and returns
    // PF_Err_BAD_CALLBACK_PARAM.
    return host().takeLayerCheckin(checkout_idL) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err checkoutOutput(PF_ProgPtr effect_ref, PF_EffectWorld** output) {
    const PF_Err err = host().enter("checkout_output", {text(effect_ref)});
    if (err == PF_Err_NONE) {
        *output = host().outputWorld;
    }
    return err;
}

// ---- registration ---------------------------------------------------------------------------

std::string registrationText(const A_u_char* value) {
    // A null string is logged as "null", so the log shows which strings were absent.
    return value ? reinterpret_cast<const char*>(value) : "null";
}

A_Err registrationCallback(PF_PluginDataPtr inPtr, const A_u_char* inNamePtr,
                           const A_u_char* inMatchNamePtr, const A_u_char* inCategoryPtr,
                           const A_u_char* inEntryPointNamePtr, A_long inkind,
                           A_long inApiVersionMajor, A_long inApiVersionMinor,
                           A_long inReservedInfo) {
    Registration registration;
    registration.name = registrationText(inNamePtr);
    registration.matchName = registrationText(inMatchNamePtr);
    registration.category = registrationText(inCategoryPtr);
    registration.entryPoint = registrationText(inEntryPointNamePtr);
    registration.kind = inkind;
    registration.apiMajor = inApiVersionMajor;
    registration.apiMinor = inApiVersionMinor;
    registration.reservedInfo = inReservedInfo;
    const PF_Err err =
        host().enter("PF_PluginDataCB",
                     {text(inPtr), registration.name, registration.matchName, registration.category,
                      registration.entryPoint, text(inkind), text(inApiVersionMajor),
                      text(inApiVersionMinor), text(inReservedInfo)});
    // The registration is recorded even when the call was set to fail. The result is then the
    // configured failure, or registrationResult if there is none.
    host().noteRegistration(registration);
    return err != PF_Err_NONE ? err : host().registrationResult;
}

} // namespace

// Fills the callback tables that the FakeHost constructor has already placed in inData and in the
// render extras, so the effect calls into this file through them.
void installCallbacks(FakeHost& fake) {
    fake.inData.inter.checkout_param = checkoutParam;
    fake.inData.inter.checkin_param = checkinParam;
    fake.inData.inter.add_param = addParam;
    fake.inData.inter.abort = abortCheck;
    fake.inData.inter.progress = progress;

    fake.utils.host_new_handle = utilNewHandle;
    fake.utils.host_lock_handle = utilLockHandle;
    fake.utils.host_unlock_handle = utilUnlockHandle;
    fake.utils.host_dispose_handle = utilDisposeHandle;
    fake.utils.host_get_handle_size = utilHandleSize;
    fake.utils.ansi.sprintf = ansiSprintf;
    fake.utils.ansi.strcpy = ansiStrcpy;

    fake.preRenderCallbacks.checkout_layer = checkoutLayer;
    fake.preRenderCallbacks.GuidMixInPtr = guidMixIn;
    fake.smartRenderCallbacks.checkout_layer_pixels = checkoutLayerPixels;
    fake.smartRenderCallbacks.checkin_layer_pixels = checkinLayerPixels;
    fake.smartRenderCallbacks.checkout_output = checkoutOutput;
}

PF_Err FakeHost::registerEffect(PluginDataEntryFunctionPtr registrationEntry) {
    // The host itself serves as the plug-in data pointer. The host name passed depends on appl_id.
    return registrationEntry(
        reinterpret_cast<PF_PluginDataPtr>(this), registrationCallback, &basicSuite,
        inData.appl_id == kPremierePro ? "Premiere Pro" : "After Effects", "23.5");
}

} // namespace fakehost

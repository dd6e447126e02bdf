// Stand-in for the SDK's AE_EffectCB.h: the utility callbacks of PF_InData (handles, ANSI helpers).
#ifndef VELDRIN_SDK_AE_EFFECTCB_H
#define VELDRIN_SDK_AE_EFFECTCB_H

#include "AE_Effect.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// Bit flags that combine with OR: CLEAR_PIXELS is 1 and DEEP_PIXELS is 2, so asking for both gives
// 3.
enum {
    PF_NewWorldFlag_NONE = 0,
    PF_NewWorldFlag_CLEAR_PIXELS = 1L << 0,
    PF_NewWorldFlag_DEEP_PIXELS = 1L << 1
};
// Holds an OR of the PF_NewWorldFlag values above, stored as A_long.
typedef A_long PF_NewWorldFlags;

// Table of math and string function pointers, embedded by value in PF_UtilCallbacks. The entry
// order is fixed: on 64-bit builds the static_assert below pins sprintf at 120 (15 pointers of 8
// bytes) and strcpy at 128.
typedef struct {
    A_FpLong (*atan)(A_FpLong);
    A_FpLong (*atan2)(A_FpLong y, A_FpLong x);
    A_FpLong (*ceil)(A_FpLong);
    A_FpLong (*cos)(A_FpLong);
    A_FpLong (*exp)(A_FpLong);
    A_FpLong (*fabs)(A_FpLong);
    A_FpLong (*floor)(A_FpLong);
    A_FpLong (*fmod)(A_FpLong x, A_FpLong y);
    A_FpLong (*hypot)(A_FpLong x, A_FpLong y);
    A_FpLong (*log)(A_FpLong);
    A_FpLong (*log10)(A_FpLong);
    A_FpLong (*pow)(A_FpLong x, A_FpLong y);
    A_FpLong (*sin)(A_FpLong);
    A_FpLong (*sqrt)(A_FpLong);
    A_FpLong (*tan)(A_FpLong);
    int (*sprintf)(A_char*, const A_char*, ...);
    A_char* (*strcpy)(A_char*, const A_char*);
    A_FpLong (*asin)(A_FpLong);
    A_FpLong (*acos)(A_FpLong);
    // One A_long after the 19 pointers, at offset 152. The 8-byte packing rounds the struct up to
    // 160 bytes.
    A_long ansi_procs[1];
} PF_ANSICallbacks;

// Colour-space conversions; this effect calls none of them.
typedef struct {
    PF_UnusedCallback RGBtoHLS;
    PF_UnusedCallback HLStoRGB;
    PF_UnusedCallback RGBtoYIQ;
    PF_UnusedCallback YIQtoRGB;
    PF_UnusedCallback Luminance;
    PF_UnusedCallback Hue;
    PF_UnusedCallback Lightness;
    PF_UnusedCallback Saturation;
} PF_ColorCallbacks;

// Host callback table reached through in_data->utils. Every entry keeps a fixed slot, so the ones
// not called stay as placeholders. Only the handle entries, the size and resize entries and the
// embedded ansi table have callable signatures. The asserted offsets put host_new_handle at 160,
// after twenty 8-byte entries.
typedef struct _PF_UtilCallbacks {
    PF_UnusedCallback begin_sampling;
    PF_UnusedCallback subpixel_sample;
    PF_UnusedCallback area_sample;
    // A plain pointer rather than a placeholder callback, but still one 8-byte slot on 64-bit, as
    // the offset of host_new_handle requires.
    void* get_batch_func_is_deprecated;
    PF_UnusedCallback end_sampling;
    PF_UnusedCallback composite_rect;
    PF_UnusedCallback blend;
    PF_UnusedCallback convolve;
    PF_UnusedCallback copy;
    PF_UnusedCallback fill;
    PF_UnusedCallback gaussian_kernel;
    PF_UnusedCallback iterate;
    PF_UnusedCallback premultiply;
    PF_UnusedCallback premultiply_color;
    PF_UnusedCallback new_world;
    PF_UnusedCallback dispose_world;
    PF_UnusedCallback iterate_origin;
    PF_UnusedCallback iterate_lut;
    PF_UnusedCallback transfer_rect;
    PF_UnusedCallback transform_world;
    PF_Handle (*host_new_handle)(A_u_longlong size);
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    void (*host_dispose_handle)(PF_Handle pf_handle);
    PF_UnusedCallback get_callback_addr;
    PF_UnusedCallback app;
    // Embedded whole at offset 208. Its 160 bytes push colorCB to 368, and colorCB's 64 bytes then
    // put get_platform_data at 432.
    PF_ANSICallbacks ansi;
    PF_ColorCallbacks colorCB;
    PF_UnusedCallback get_platform_data;
    A_u_longlong (*host_get_handle_size)(PF_Handle pf_handle);
    PF_UnusedCallback iterate_origin_non_clip_src;
    PF_UnusedCallback iterate_generic;
    // Takes the handle by address, so the host can write a different handle back. A copy of the
    // old handle kept elsewhere may no longer match *handlePH after the call.
    PF_Err (*host_resize_handle)(A_u_longlong new_sizeL, PF_Handle* handlePH);
    PF_UnusedCallback subpixel_sample16;
    PF_UnusedCallback area_sample16;
    PF_UnusedCallback fill16;
    PF_UnusedCallback premultiply_color16;
    PF_UnusedCallback iterate16;
    PF_UnusedCallback iterate_origin16;
    PF_UnusedCallback iterate_origin_non_clip_src16;
    PF_UnusedCallback get_pixel_data8;
    PF_UnusedCallback get_pixel_data16;
    // Four bytes at offset 544, padded to the asserted total of 552.
    A_long reserved[1];
} PF_UtilCallbacks;

// These need a variable named in_data in scope, as in the SDK.
#define PF_SPRINTF (*in_data->utils->ansi.sprintf)
// Like PF_SPRINTF, these expand through in_data->utils, so each use needs an in_data pointer in
// scope. PF_SPRINTF expands to the function alone and takes its argument list at the call site.
#define PF_STRCPY(DST, SRC) (*in_data->utils->ansi.strcpy)((DST), (SRC))
#define PF_NEW_HANDLE(SIZE) (*in_data->utils->host_new_handle)((SIZE))
// The casts let any handle-typed value be passed. The lock returns the block's address for use
// until the matching PF_UNLOCK_HANDLE.
#define PF_LOCK_HANDLE(PF_HANDLE) (*in_data->utils->host_lock_handle)((PF_Handle)(PF_HANDLE))
#define PF_UNLOCK_HANDLE(PF_HANDLE) (*in_data->utils->host_unlock_handle)((PF_Handle)(PF_HANDLE))
#define PF_DISPOSE_HANDLE(PF_HANDLE) (*in_data->utils->host_dispose_handle)((PF_Handle)(PF_HANDLE))

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Checked only when compiled as C++ on a 64-bit target, where each pointer is 8 bytes. A moved or
// added entry fails the build here.
static_assert(sizeof(PF_ANSICallbacks) == 160 && offsetof(PF_ANSICallbacks, sprintf) == 120 &&
                  offsetof(PF_ANSICallbacks, strcpy) == 128 &&
                  offsetof(PF_ANSICallbacks, ansi_procs) == 152,
              "PF_ANSICallbacks layout");
// Eight 8-byte placeholder entries.
static_assert(sizeof(PF_ColorCallbacks) == 64, "PF_ColorCallbacks size");
static_assert(sizeof(PF_UtilCallbacks) == 552 &&
                  offsetof(PF_UtilCallbacks, host_new_handle) == 160 &&
                  offsetof(PF_UtilCallbacks, host_lock_handle) == 168 &&
                  offsetof(PF_UtilCallbacks, host_unlock_handle) == 176 &&
                  offsetof(PF_UtilCallbacks, host_dispose_handle) == 184 &&
                  offsetof(PF_UtilCallbacks, ansi) == 208 &&
                  offsetof(PF_UtilCallbacks, colorCB) == 368 &&
                  offsetof(PF_UtilCallbacks, get_platform_data) == 432 &&
                  offsetof(PF_UtilCallbacks, host_get_handle_size) == 440 &&
                  offsetof(PF_UtilCallbacks, host_resize_handle) == 464 &&
                  offsetof(PF_UtilCallbacks, get_pixel_data16) == 536 &&
                  offsetof(PF_UtilCallbacks, reserved) == 544,
              "PF_UtilCallbacks layout");
#endif

#endif

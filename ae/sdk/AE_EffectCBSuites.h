// Stand-in for the SDK's AE_EffectCBSuites.h: the handle suite and the world suite.
#ifndef VELDRIN_SDK_AE_EFFECTCBSUITES_H
#define VELDRIN_SDK_AE_EFFECTCBSUITES_H

#include "AE_Effect.h"
#include "AE_EffectPixelFormat.h"
#include "SPBasic.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// The macro's digit names the struct's generation; the host is asked for version 2.
#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion1 2

// The same six handle operations as in PF_UtilCallbacks, fetched as a suite instead and sized with
// A_HandleSize. Six 8-byte pointers give the asserted 48 bytes.
typedef struct PF_HandleSuite1 {
    PF_Handle (*host_new_handle)(A_HandleSize size);
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    void (*host_dispose_handle)(PF_Handle pf_handle);
    A_HandleSize (*host_get_handle_size)(PF_Handle pf_handle);
    PF_Err (*host_resize_handle)(A_HandleSize new_sizeL, PF_Handle* handlePH);
} PF_HandleSuite1;

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

typedef struct PF_WorldSuite2 {
    // Writes the new world into *worldP; clear_pixB asks for cleared pixels and pixel_format picks
    // the depth. A world made here is released with PF_DisposeWorld.
    PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long widthL, A_long heightL,
                          PF_Boolean clear_pixB, PF_PixelFormat pixel_format,
                          PF_EffectWorld* worldP);
    PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* worldP);
    // Reports the world's format as one of the PF_PixelFormat codes.
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
} PF_WorldSuite2;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(PF_HandleSuite1) == 48, "PF_HandleSuite1 size");
// Three 8-byte entries.
static_assert(sizeof(PF_WorldSuite2) == 24, "PF_WorldSuite2 size");
#endif

#endif

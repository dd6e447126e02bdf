// Stand-in for the SDK's PrSDKAESupport.h: the suites Premiere Pro adds to the effect API (pixel
// formats, utilities, transitions).
#ifndef VELDRIN_SDK_PRSDKAESUPPORT_H
#define VELDRIN_SDK_PRSDKAESUPPORT_H

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "PrSDKPixelFormat.h"
#include "PrSDKTypes.h"
#include "SPBasic.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

extern "C" {

// Name and version together are what SPBasicSuite::AcquireSuite is asked for; GlobalSetup acquires
// this suite at version 1 through AEFX_SuiteScoper.
#define kPFPixelFormatSuite "PF Pixel Format Suite"
#define kPFPixelFormatSuiteVersion1 1
// The unversioned name resolves to 1, the only version defined here.
#define kPFPixelFormatSuiteVersion kPFPixelFormatSuiteVersion1

// A table of function pointers that the host fills; member order is the layout, and on 64-bit
// builds the check below expects 8 pointers of 8 bytes, 64 in all.
typedef struct {
    SPAPI PF_Err (*AddSupportedPixelFormat)(PF_ProgPtr effect_ref, PrPixelFormat pixelFormat);
    // GlobalSetup calls this before any AddSupportedPixelFormat, so the announced set is exactly
    // kPremierePixelFormats in that order.
    SPAPI PF_Err (*ClearSupportedPixelFormats)(PF_ProgPtr effect_ref);
    SPAPI PF_Err (*NewWorldOfPixelFormat)(PF_ProgPtr effect_ref, A_u_long width, A_u_long height,
                                          PF_NewWorldFlags flags, PrPixelFormat pixelFormat,
                                          PF_EffectWorld* world);
    SPAPI PF_Err (*DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
    SPAPI PF_Err (*GetPixelFormat)(PF_EffectWorld* inWorld, PrPixelFormat* pixelFormat);
    SPAPI PF_Err (*GetBlackForPixelFormat)(PrPixelFormat pixelFormat, void* pixelData);
    SPAPI PF_Err (*GetWhiteForPixelFormat)(PrPixelFormat pixelFormat, void* pixelData);
    SPAPI PF_Err (*ConvertColorToPixelFormattedData)(PrPixelFormat pixelFormat, float alpha,
                                                     float red, float green, float blue,
                                                     void* pixelData);
} PF_PixelFormatSuite;
// The same table under its version-numbered name.
typedef PF_PixelFormatSuite PF_PixelFormatSuite1;

typedef csSDK_uint32 PF_TimeDisplay;

#define kPFUtilitySuite "PF Utility Suite"
// Only version 4 is declared; GlobalSetup acquires the suite with this number.
#define kPFUtilitySuiteVersion4 4

// 13 pointers, so 104 bytes on 64-bit builds, as checked below.
typedef struct {
    SPAPI PF_Err (*GetFilterInstanceID)(PF_ProgPtr effect_ref, A_long* outFilterInstanceID);
    SPAPI PF_Err (*GetMediaTimecode)(PF_ProgPtr effect_ref, A_long* outCurrentFrame,
                                     PF_TimeDisplay* outTimeDisplay);
    SPAPI PF_Err (*GetClipSpeed)(PF_ProgPtr effect_ref, double* speed);
    SPAPI PF_Err (*GetClipDuration)(PF_ProgPtr effect_ref, A_long* frameDuration);
    SPAPI PF_Err (*GetClipStart)(PF_ProgPtr effect_ref, A_long* clipStartFrame);
    SPAPI PF_Err (*GetUnscaledClipDuration)(PF_ProgPtr effect_ref, A_long* unscaledClipDuration);
    SPAPI PF_Err (*GetUnscaledClipStart)(PF_ProgPtr effect_ref, A_long* unscaledClipStartFrame);
    SPAPI PF_Err (*GetTrackItemStart)(PF_ProgPtr effect_ref, A_long* trackItemStart);
    SPAPI PF_Err (*GetMediaFieldType)(PF_ProgPtr effect_ref, prFieldType* outFieldType);
    SPAPI PF_Err (*GetMediaFrameRate)(PF_ProgPtr effect_ref, PrTime* outTicksPerFrame);
    SPAPI PF_Err (*GetContainingTimelineID)(PF_ProgPtr effect_ref, PrTimelineID* outTimelineID);
    SPAPI PF_Err (*GetClipName)(PF_ProgPtr effect_ref, PrSDKString* outSDKString);
    // Premiere Pro's global set-up calls this once so that frames checked out during a render
    // arrive in the render's pixel format.
    SPAPI PF_Err (*EffectWantsCheckedOutFramesToMatchRenderPixelFormat)(PF_ProgPtr effect_ref);
} PF_UtilitySuite4;

#define kPFTransitionSuite "PF Transition Suite"
#define kPFTransitionSuiteVersion1 1
#define kPFTransitionSuiteVersion2 2
// The unversioned name resolves to version 2.
#define kPFTransitionSuiteVersion kPFTransitionSuiteVersion2

// Three pointers, 24 bytes on 64-bit builds.
typedef struct {
    SPAPI PF_Err (*RegisterTransitionInputParam)(PF_ProgPtr inEffectRef, PF_ParamIndex inIndex);
    SPAPI PF_Err (*RegisterTransitionStartParam)(PF_ProgPtr inEffectRef, PF_ParamIndex inIndex);
    SPAPI PF_Err (*RegisterTransitionEndParam)(PF_ProgPtr inEffectRef, PF_ParamIndex inIndex);
} PF_TransitionSuite;

} // extern "C"

#pragma pack(pop, AdobeSDKExternalAlign)

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Checked only where pointers are 64 bits; with 8-byte packing each size is the pointer count
// times 8, so a member added or lost fails the build.
static_assert(sizeof(PF_PixelFormatSuite) == 64, "PF_PixelFormatSuite size");
static_assert(sizeof(PF_UtilitySuite4) == 104, "PF_UtilitySuite4 size");
static_assert(sizeof(PF_TransitionSuite) == 24, "PF_TransitionSuite size");
#endif

#endif

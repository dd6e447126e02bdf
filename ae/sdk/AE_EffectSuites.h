// Stand-in for the SDK's AE_EffectSuites.h: the parameter utility suite and the index codes.
#ifndef VELDRIN_SDK_AE_EFFECTSUITES_H
#define VELDRIN_SDK_AE_EFFECTSUITES_H

#include "AE_Effect.h"
#include "SPBasic.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// Special index values, all negative and distinct, passed where a PF_ParamIndex is expected.
#define PF_ParamIndex_NONE (-1L)
#define PF_ParamIndex_CHECK_ALL (-2L)
#define PF_ParamIndex_CHECK_ALL_EXCEPT_LAYER_PARAMS (-3L)
#define PF_ParamIndex_CHECK_ALL_HONOR_EXCLUDE (-4L)

#define kPFParamUtilsSuite "PF Param Utils Suite"
// Version 3 is the one requested under kPFParamUtilsSuite.
#define kPFParamUtilsSuiteVersion3 3

// Only PF_UpdateParamUI is called; the other entries keep their places.
typedef struct PF_ParamUtilsSuite3 {
    // Takes the index of the parameter whose UI changes and a definition describing it. SPAPI sets
    // the calling convention the host expects.
    SPAPI PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                                     const PF_ParamDef* defP);
    PF_UnusedCallback PF_GetCurrentState;
    PF_UnusedCallback PF_AreStatesIdentical;
    PF_UnusedCallback PF_IsIdenticalCheckout;
    PF_UnusedCallback PF_FindKeyframeTime;
    PF_UnusedCallback PF_GetKeyframeCount;
    PF_UnusedCallback PF_CheckoutKeyframe;
    PF_UnusedCallback PF_CheckinKeyframe;
    PF_UnusedCallback PF_KeyIndexToTime;
} PF_ParamUtilsSuite3;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Nine 8-byte entries; removing a placeholder changes this size and fails the build.
static_assert(sizeof(PF_ParamUtilsSuite3) == 72, "PF_ParamUtilsSuite3 size");
#endif

#endif

// Stand-in for the SDK's AE_GeneralPlug.h: the AEGP handles, stream values and the layer, dynamic
// stream, effect and PF interface suites.
#ifndef VELDRIN_SDK_AE_GENERALPLUG_H
#define VELDRIN_SDK_AE_GENERALPLUG_H

#include "A.h"
#include "AE_Effect.h"
#include "SPBasic.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// Plain A_long IDs. An AEGP_PluginID comes from AEGP_RegisterWithAEGP and is passed back to later
// stream and effect calls.
typedef A_long AEGP_PluginID;
typedef A_long AEGP_LayerIDVal;
typedef A_long AEGP_MaskIDVal;
// Opaque pointer to an incomplete struct, so only the host can look inside.
typedef struct _AEGP_GlobalRefcon* AEGP_GlobalRefcon;

// Each handle is a pointer to a pointer to its own incomplete struct. A layer handle therefore
// cannot be passed where a comp handle is expected without a cast.
typedef struct _AEGP_Layer** AEGP_LayerH;
typedef struct _AEGP_Comp** AEGP_CompH;
typedef struct _AEGP_Effect** AEGP_EffectRefH;
typedef struct _AEGPp_Stream** AEGP_StreamRefH;
typedef struct _AEGP_MaskOutline** AEGP_MaskOutlineValH;
typedef struct _AEGP_TextDocument** AEGP_TextDocumentH;
// Unlike the handles above, the marker value is a single-level pointer.
typedef struct _AEGP_MarkerVal* AEGP_MarkerValP;

typedef A_short AEGP_LTimeMode;
// Selects how AEGP_GetNewStreamValue reads its time argument: as layer time (0) or composition
// time (1).
enum { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime = 1 };

// Bit values. AEGP_SetDynamicStreamFlag takes one of them at a time in its one_flag argument, for
// example HIDDEN (2) or SHOWN_WHEN_EMPTY (1024).
typedef A_u_long AEGP_DynStreamFlags;
enum {
    AEGP_DynStreamFlag_ACTIVE_EYEBALL = 1L << 0,
    AEGP_DynStreamFlag_HIDDEN = 1L << 1,
    AEGP_DynStreamFlag_DISABLED = 1L << 4,
    AEGP_DynStreamFlag_ELIDED = 1L << 5,
    AEGP_DynStreamFlag_SHOWN_WHEN_EMPTY = 1L << 10,
    AEGP_DynStreamFlag_SKIP_REVEAL_WHEN_UNHIDDEN = 1L << 16
};

// Four doubles, 32 bytes. Along with AEGP_ColorVal, this is the largest member of AEGP_StreamVal2
// and fixes that union at 32 bytes.
typedef A_FpLong AEGP_FourDVal[4];

typedef struct {
    A_FpLong x, y, z;
} AEGP_ThreeDVal;

typedef struct {
    A_FpLong x, y;
} AEGP_TwoDVal;

typedef A_FpLong AEGP_OneDVal;

// Alpha comes first, then red, green and blue.
typedef struct {
    A_FpLong alphaF, redF, greenF, blueF;
} AEGP_ColorVal;

// A union sized by its widest members, four_d and color, at 32 bytes. The handles, pointers and
// IDs fit in the same space.
typedef union {
    AEGP_FourDVal four_d;
    AEGP_ThreeDVal three_d;
    AEGP_TwoDVal two_d;
    AEGP_OneDVal one_d;
    AEGP_ColorVal color;
    A_Handle arbH;
    AEGP_MarkerValP markerP;
    AEGP_LayerIDVal layer_id;
    AEGP_MaskIDVal mask_id;
    AEGP_MaskOutlineValH mask;
    AEGP_TextDocumentH text_documentH;
} AEGP_StreamVal2;

// streamH takes the first 8 bytes, so val sits at offset 8 and the whole struct is the asserted 40
// bytes.
typedef struct {
    AEGP_StreamRefH streamH;
    AEGP_StreamVal2 val;
} AEGP_StreamValue2;

// Suite entries this effect never calls keep their places with a placeholder type.
typedef A_Err (*AEGP_UnusedCallback)(void);

#define kAEGPLayerSuite "AEGP Layer Suite"
// The suite is requested as version 15, though the macro name carries 9.
#define kAEGPLayerSuiteVersion9 15

// Fifty-three entries, of which only three are callable, in slots 6, 38 and 45 as the asserts
// below check.
typedef struct {
    AEGP_UnusedCallback AEGP_GetCompNumLayers;
    AEGP_UnusedCallback AEGP_GetCompLayerByIndex;
    AEGP_UnusedCallback AEGP_GetActiveLayer;
    AEGP_UnusedCallback AEGP_GetLayerIndex;
    AEGP_UnusedCallback AEGP_GetLayerSourceItem;
    AEGP_UnusedCallback AEGP_GetLayerSourceItemID;
    // Writes the composition that holds layerH into *compPH. That comp handle is what
    // AEGP_GetLayerFromLayerID needs.
    SPAPI A_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH* compPH);
    AEGP_UnusedCallback AEGP_GetLayerName;
    AEGP_UnusedCallback AEGP_GetLayerQuality;
    AEGP_UnusedCallback AEGP_SetLayerQuality;
    AEGP_UnusedCallback AEGP_GetLayerFlags;
    AEGP_UnusedCallback AEGP_SetLayerFlag;
    AEGP_UnusedCallback AEGP_IsLayerVideoReallyOn;
    AEGP_UnusedCallback AEGP_IsLayerAudioReallyOn;
    AEGP_UnusedCallback AEGP_GetLayerCurrentTime;
    AEGP_UnusedCallback AEGP_GetLayerInPoint;
    AEGP_UnusedCallback AEGP_GetLayerDuration;
    AEGP_UnusedCallback AEGP_SetLayerInPointAndDuration;
    AEGP_UnusedCallback AEGP_GetLayerOffset;
    AEGP_UnusedCallback AEGP_SetLayerOffset;
    AEGP_UnusedCallback AEGP_GetLayerStretch;
    AEGP_UnusedCallback AEGP_SetLayerStretch;
    AEGP_UnusedCallback AEGP_GetLayerTransferMode;
    AEGP_UnusedCallback AEGP_SetLayerTransferMode;
    AEGP_UnusedCallback AEGP_IsAddLayerValid;
    AEGP_UnusedCallback AEGP_AddLayer;
    AEGP_UnusedCallback AEGP_ReorderLayer;
    AEGP_UnusedCallback AEGP_GetLayerMaskedBounds;
    AEGP_UnusedCallback AEGP_GetLayerObjectType;
    AEGP_UnusedCallback AEGP_IsLayer3D;
    AEGP_UnusedCallback AEGP_IsLayer2D;
    AEGP_UnusedCallback AEGP_IsVideoActive;
    AEGP_UnusedCallback AEGP_IsLayerUsedAsTrackMatte;
    AEGP_UnusedCallback AEGP_DoesLayerHaveTrackMatte;
    AEGP_UnusedCallback AEGP_ConvertCompToLayerTime;
    AEGP_UnusedCallback AEGP_ConvertLayerToCompTime;
    AEGP_UnusedCallback AEGP_GetLayerDancingRandValue;
    AEGP_UnusedCallback AEGP_GetLayerID;
    // Fills *transform with the layer-to-world matrix at the composition time pointed to by
    // comp_timeP.
    SPAPI A_Err (*AEGP_GetLayerToWorldXform)(AEGP_LayerH aegp_layerH, const A_Time* comp_timeP,
                                             A_Matrix4* transform);
    AEGP_UnusedCallback AEGP_GetLayerToWorldXformFromView;
    AEGP_UnusedCallback AEGP_SetLayerName;
    AEGP_UnusedCallback AEGP_GetLayerParent;
    AEGP_UnusedCallback AEGP_SetLayerParent;
    AEGP_UnusedCallback AEGP_DeleteLayer;
    AEGP_UnusedCallback AEGP_DuplicateLayer;
    // Looks up a layer by its ID within parent_compH and writes its handle into *layerPH.
    SPAPI A_Err (*AEGP_GetLayerFromLayerID)(AEGP_CompH parent_compH, AEGP_LayerIDVal id,
                                            AEGP_LayerH* layerPH);
    AEGP_UnusedCallback AEGP_GetLayerLabel;
    AEGP_UnusedCallback AEGP_SetLayerLabel;
    AEGP_UnusedCallback AEGP_GetLayerSamplingQuality;
    AEGP_UnusedCallback AEGP_SetLayerSamplingQuality;
    AEGP_UnusedCallback AEGP_GetTrackMatteLayer;
    AEGP_UnusedCallback AEGP_SetTrackMatte;
    AEGP_UnusedCallback AEGP_RemoveTrackMatte;
} AEGP_LayerSuite9;

#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
// Requested as version 5 under the name kAEGPDynamicStreamSuite.
#define kAEGPDynamicStreamSuiteVersion4 5

typedef struct {
    AEGP_UnusedCallback AEGP_GetNewStreamRefForLayer;
    AEGP_UnusedCallback AEGP_GetNewStreamRefForMask;
    AEGP_UnusedCallback AEGP_GetStreamDepth;
    AEGP_UnusedCallback AEGP_GetStreamGroupingType;
    AEGP_UnusedCallback AEGP_GetNumStreamsInGroup;
    AEGP_UnusedCallback AEGP_GetDynamicStreamFlags;
    // Sets (setB true) or clears one flag on the stream; undoableB chooses whether the change is
    // recorded for undo.
    SPAPI A_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag,
                                             A_Boolean undoableB, A_Boolean setB);
    AEGP_UnusedCallback AEGP_GetNewStreamRefByIndex;
    AEGP_UnusedCallback AEGP_GetNewStreamRefByMatchname;
    AEGP_UnusedCallback AEGP_DeleteStream;
    AEGP_UnusedCallback AEGP_ReorderStream;
    AEGP_UnusedCallback AEGP_DuplicateStream;
    AEGP_UnusedCallback AEGP_SetStreamName;
    AEGP_UnusedCallback AEGP_CanAddStream;
    AEGP_UnusedCallback AEGP_AddStream;
    AEGP_UnusedCallback AEGP_GetMatchName;
    AEGP_UnusedCallback AEGP_GetNewParentStreamRef;
    AEGP_UnusedCallback AEGP_GetStreamIsModified;
    AEGP_UnusedCallback AEGP_GetStreamIndexInParent;
    AEGP_UnusedCallback AEGP_IsSeparationLeader;
    AEGP_UnusedCallback AEGP_AreDimensionsSeparated;
    AEGP_UnusedCallback AEGP_SetDimensionsSeparated;
    AEGP_UnusedCallback AEGP_GetSeparationFollower;
    AEGP_UnusedCallback AEGP_IsSeparationFollower;
    AEGP_UnusedCallback AEGP_GetSeparationLeader;
    AEGP_UnusedCallback AEGP_GetSeparationDimension;
} AEGP_DynamicStreamSuite4;

#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPEffectSuiteVersion4 4

// Twenty-two entries, with AEGP_DisposeEffect in slot 8 the only one typed.
typedef struct {
    AEGP_UnusedCallback AEGP_GetLayerNumEffects;
    AEGP_UnusedCallback AEGP_GetLayerEffectByIndex;
    AEGP_UnusedCallback AEGP_GetInstalledKeyFromLayerEffect;
    AEGP_UnusedCallback AEGP_GetEffectParamUnionByIndex;
    AEGP_UnusedCallback AEGP_GetEffectFlags;
    AEGP_UnusedCallback AEGP_SetEffectFlags;
    AEGP_UnusedCallback AEGP_ReorderEffect;
    AEGP_UnusedCallback AEGP_EffectCallGeneric;
    // Releases an effect reference, such as one from AEGP_GetNewEffectForEffect.
    SPAPI A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    AEGP_UnusedCallback AEGP_ApplyEffect;
    AEGP_UnusedCallback AEGP_DeleteLayerEffect;
    AEGP_UnusedCallback AEGP_GetNumInstalledEffects;
    AEGP_UnusedCallback AEGP_GetNextInstalledEffect;
    AEGP_UnusedCallback AEGP_GetEffectName;
    AEGP_UnusedCallback AEGP_GetEffectMatchName;
    AEGP_UnusedCallback AEGP_GetEffectCategory;
    AEGP_UnusedCallback AEGP_DuplicateEffect;
    AEGP_UnusedCallback AEGP_NumEffectMask;
    AEGP_UnusedCallback AEGP_GetEffectMaskID;
    AEGP_UnusedCallback AEGP_AddEffectMask;
    AEGP_UnusedCallback AEGP_RemoveEffectMask;
    AEGP_UnusedCallback AEGP_SetEffectMask;
} AEGP_EffectSuite4;

#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
#define kAEGPPFInterfaceSuiteVersion1 1

// All five entries are typed. Each takes the effect's PF_ProgPtr to find the layer, effect, time
// or camera that belongs to it.
typedef struct {
    SPAPI A_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_pp_ref, AEGP_LayerH* layerPH);
    // Needs the AEGP_PluginID from AEGP_RegisterWithAEGP. The effect reference written to
    // *effect_refPH is released with AEGP_DisposeEffect.
    SPAPI A_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID aegp_plugin_id,
                                              PF_ProgPtr effect_pp_ref,
                                              AEGP_EffectRefH* effect_refPH);
    // Converts a time given as what_timeL in units of time_scaleLu into composition time in
    // *comp_timePT. For example, 30 with a scale of 30 is one second.
    SPAPI A_Err (*AEGP_ConvertEffectToCompTime)(PF_ProgPtr effect_pp_ref, A_long what_timeL,
                                                A_u_long time_scaleLu, A_Time* comp_timePT);
    SPAPI A_Err (*AEGP_GetEffectCamera)(PF_ProgPtr effect_pp_ref, const A_Time* comp_timePT,
                                        AEGP_LayerH* camera_layerPH);
    // Besides the camera matrix, writes the distance to the image plane and the plane's width and
    // height through the last three pointers.
    SPAPI A_Err (*AEGP_GetEffectCameraMatrix)(PF_ProgPtr effect_pp_ref, const A_Time* comp_timePT,
                                              A_Matrix4* camera_matrixP, A_FpLong* dst_to_planePF,
                                              A_short* plane_widthPL, A_short* plane_heightPL);
} AEGP_PFInterfaceSuite1;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#include "AE_GeneralPlugOld.h"

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// On 64-bit C++ builds these pin the host's layout: each suite slot is 8 bytes, so slot n sits at
// n * 8.
static_assert(sizeof(AEGP_StreamVal2) == 32 && sizeof(AEGP_StreamValue2) == 40 &&
                  offsetof(AEGP_StreamValue2, val) == 8,
              "AEGP_StreamValue2 layout");
static_assert(sizeof(AEGP_LayerSuite9) == 53 * 8 &&
                  offsetof(AEGP_LayerSuite9, AEGP_GetLayerParentComp) == 6 * 8 &&
                  offsetof(AEGP_LayerSuite9, AEGP_GetLayerToWorldXform) == 38 * 8 &&
                  offsetof(AEGP_LayerSuite9, AEGP_GetLayerFromLayerID) == 45 * 8,
              "AEGP_LayerSuite9 layout");
static_assert(sizeof(AEGP_DynamicStreamSuite4) == 26 * 8 &&
                  offsetof(AEGP_DynamicStreamSuite4, AEGP_SetDynamicStreamFlag) == 6 * 8,
              "AEGP_DynamicStreamSuite4 layout");
static_assert(sizeof(AEGP_EffectSuite4) == 22 * 8 &&
                  offsetof(AEGP_EffectSuite4, AEGP_DisposeEffect) == 8 * 8,
              "AEGP_EffectSuite4 layout");
static_assert(sizeof(AEGP_PFInterfaceSuite1) == 5 * 8, "AEGP_PFInterfaceSuite1 size");
#endif

#endif

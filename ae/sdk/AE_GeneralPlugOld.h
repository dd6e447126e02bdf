// Stand-in for the SDK's AE_GeneralPlugOld.h: the older generations of the utility and stream
// suites that this effect asks for.
#ifndef VELDRIN_SDK_AE_GENERALPLUGOLD_H
#define VELDRIN_SDK_AE_GENERALPLUGOLD_H

#include "AE_GeneralPlug.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

#define kAEGPUtilitySuite "AEGP Utility Suite"
// Requested as version 7; the macro name carries 3.
#define kAEGPUtilitySuiteVersion3 7

// Twenty-five entries, with AEGP_RegisterWithAEGP in slot 7 the only one typed.
typedef struct {
    AEGP_UnusedCallback AEGP_ReportInfo;
    AEGP_UnusedCallback AEGP_GetDriverPluginInitFuncVersion;
    AEGP_UnusedCallback AEGP_GetDriverImplementationVersion;
    AEGP_UnusedCallback AEGP_StartQuietErrors;
    AEGP_UnusedCallback AEGP_EndQuietErrors;
    AEGP_UnusedCallback AEGP_StartUndoGroup;
    AEGP_UnusedCallback AEGP_EndUndoGroup;
    // Registers under plugin_nameZ and writes the AEGP_PluginID expected by the stream and effect
    // calls that take aegp_plugin_id.
    SPAPI A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon,
                                         const A_char* plugin_nameZ, AEGP_PluginID* plugin_id);
    AEGP_UnusedCallback AEGP_GetMainHWND;
    AEGP_UnusedCallback AEGP_ShowHideAllFloaters;
    AEGP_UnusedCallback AEGP_PaintPalGetForeColor;
    AEGP_UnusedCallback AEGP_PaintPalGetBackColor;
    AEGP_UnusedCallback AEGP_PaintPalSetForeColor;
    AEGP_UnusedCallback AEGP_PaintPalSetBackColor;
    AEGP_UnusedCallback AEGP_CharPalGetFillColor;
    AEGP_UnusedCallback AEGP_CharPalGetStrokeColor;
    AEGP_UnusedCallback AEGP_CharPalSetFillColor;
    AEGP_UnusedCallback AEGP_CharPalSetStrokeColor;
    AEGP_UnusedCallback AEGP_CharPalIsFillColorUIFrontmost;
    AEGP_UnusedCallback AEGP_ConvertFpLongToHSFRatio;
    AEGP_UnusedCallback AEGP_ConvertHSFRatioToFpLong;
    AEGP_UnusedCallback AEGP_CauseIdleRoutinesToBeCalled;
    AEGP_UnusedCallback AEGP_GetSuppressInteractiveUI;
    AEGP_UnusedCallback AEGP_WriteToOSConsole;
    AEGP_UnusedCallback AEGP_WriteToDebugLog;
} AEGP_UtilitySuite3;

#define kAEGPStreamSuite "AEGP Stream Suite"
// Requested as version 10; the macro name carries 5.
#define kAEGPStreamSuiteVersion5 10

// Twenty-two entries, of which four are typed, in slots 5, 7, 13 and 14.
typedef struct {
    AEGP_UnusedCallback AEGP_IsStreamLegal;
    AEGP_UnusedCallback AEGP_CanVaryOverTime;
    AEGP_UnusedCallback AEGP_GetValidInterpolations;
    AEGP_UnusedCallback AEGP_GetNewLayerStream;
    AEGP_UnusedCallback AEGP_GetEffectNumParamStreams;
    // Writes a new stream reference for the parameter at param_index of effect_refH. The reference
    // is released with AEGP_DisposeStream.
    SPAPI A_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID aegp_plugin_id,
                                                  AEGP_EffectRefH effect_refH,
                                                  PF_ParamIndex param_index,
                                                  AEGP_StreamRefH* streamPH);
    AEGP_UnusedCallback AEGP_GetNewMaskStream;
    // Releases a stream reference, such as one from AEGP_GetNewEffectStreamByIndex.
    SPAPI A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
    AEGP_UnusedCallback AEGP_GetStreamName;
    AEGP_UnusedCallback AEGP_GetStreamUnitsText;
    AEGP_UnusedCallback AEGP_GetStreamProperties;
    AEGP_UnusedCallback AEGP_IsStreamTimevarying;
    AEGP_UnusedCallback AEGP_GetStreamType;
    // Reads the stream at *timePT, taken as layer or comp time according to time_mode;
    // pre_expressionB picks the value before expressions. The filled *valueP is released with
    // AEGP_DisposeStreamValue.
    SPAPI A_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,
                                          AEGP_LTimeMode time_mode, const A_Time* timePT,
                                          A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);
    // Frees what AEGP_GetNewStreamValue placed in *valueP.
    SPAPI A_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2* valueP);
    AEGP_UnusedCallback AEGP_SetStreamValue;
    AEGP_UnusedCallback AEGP_GetLayerStreamValue;
    AEGP_UnusedCallback AEGP_GetExpressionState;
    AEGP_UnusedCallback AEGP_SetExpressionState;
    AEGP_UnusedCallback AEGP_GetExpression;
    AEGP_UnusedCallback AEGP_SetExpression;
    AEGP_UnusedCallback AEGP_DuplicateStreamRef;
} AEGP_StreamSuite5;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Eight-byte slots put RegisterWithAEGP at 7 * 8 = 56 bytes, for a total of 200.
static_assert(sizeof(AEGP_UtilitySuite3) == 25 * 8 &&
                  offsetof(AEGP_UtilitySuite3, AEGP_RegisterWithAEGP) == 7 * 8,
              "AEGP_UtilitySuite3 layout");
// Total of 176 bytes, with the four typed entries at 40, 56, 104 and 112.
static_assert(sizeof(AEGP_StreamSuite5) == 22 * 8 &&
                  offsetof(AEGP_StreamSuite5, AEGP_GetNewEffectStreamByIndex) == 5 * 8 &&
                  offsetof(AEGP_StreamSuite5, AEGP_DisposeStream) == 7 * 8 &&
                  offsetof(AEGP_StreamSuite5, AEGP_GetNewStreamValue) == 13 * 8 &&
                  offsetof(AEGP_StreamSuite5, AEGP_DisposeStreamValue) == 14 * 8,
              "AEGP_StreamSuite5 layout");
#endif

#endif

// Stand-in for the SDK's AE_PluginData.h: the registration entry and the host's callback for it.
#ifndef VELDRIN_SDK_AE_PLUGINDATA_H
#define VELDRIN_SDK_AE_PLUGINDATA_H

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declared only by name, so the entry-point types below can take a pointer to the basic suite
// without including SPBasic.h.
struct SPBasicSuite;
// The record behind this pointer stays incomplete here; PF_REGISTER_EFFECT only hands it from the
// entry function on to the callback.
typedef struct PF_PluginData* PF_PluginDataPtr;

// The host's registration callback: one call registers one effect by name, match name, category,
// entry-point symbol, kind, API version and reserved info, and returns an A_Err.
typedef A_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char* inNamePtr,
                                 const A_u_char* inMatchNamePtr, const A_u_char* inCategoryPtr,
                                 const A_u_char* inEntryPointNamePtr, A_long inkind,
                                 A_long inApiVersionMajor, A_long inApiVersionMinor,
                                 A_long inReservedInfo);

// The entry function the plug-in exports; it receives the record, the callback above, the basic
// suite and the host's name and version.
typedef A_Err (*PluginDataEntryFunctionPtr)(PF_PluginDataPtr inPtr,
                                            PF_PluginDataCB inPluginDataCallBackPtr,
                                            struct SPBasicSuite* inSPBasicSuitePtr,
                                            const char* inHostName, const char* inHostVersion);

// The same callback with one further argument, a support URL string.
typedef A_Err (*PF_PluginDataCB2)(PF_PluginDataPtr inPtr, const A_u_char* inNamePtr,
                                  const A_u_char* inMatchNamePtr, const A_u_char* inCategoryPtr,
                                  const A_u_char* inEntryPointNamePtr, A_long inkind,
                                  A_long inApiVersionMajor, A_long inApiVersionMinor,
                                  A_long inReservedInfo, const A_u_char* inSupportURLPtr);

// Matches PluginDataEntryFunctionPtr except that the callback it receives is PF_PluginDataCB2.
typedef A_Err (*PluginDataEntryFunction2Ptr)(PF_PluginDataPtr inPtr,
                                             PF_PluginDataCB2 inPluginDataCallBackPtr,
                                             struct SPBasicSuite* inSPBasicSuitePtr,
                                             const char* inHostName, const char* inHostVersion);

#ifdef __cplusplus
}
#endif

#endif

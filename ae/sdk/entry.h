// Stand-in for the SDK's entry.h: export marking and the effect registration macro.
#ifndef VELDRIN_SDK_ENTRY_H
#define VELDRIN_SDK_ENTRY_H

#include "AEConfig.h"
#include "AE_Effect.h"
#include "AE_PluginData.h"

#ifdef AE_OS_WIN
#define DllExport __declspec(dllexport)
#else
#define DllExport __attribute__((visibility("default")))
#endif

#define AE_ENTRY_POINT "EffectMain"
#define AE_RESERVED_INFO 8

// A statement that assigns the registration callback's result to a variable named result.
#define PF_REGISTER_EFFECT(INPTR, CBPTR, NAME, MATCHNAME, CATEGORY, RESERVEDINFO)                  \
    result = (*(CBPTR))((INPTR), reinterpret_cast<const A_u_char*>(NAME),                          \
                        reinterpret_cast<const A_u_char*>(MATCHNAME),                              \
                        reinterpret_cast<const A_u_char*>(CATEGORY),                               \
                        reinterpret_cast<const A_u_char*>(AE_ENTRY_POINT), 'eFKT',                 \
                        PF_AE_PLUG_IN_VERSION, PF_AE_PLUG_IN_SUBVERS, (RESERVEDINFO));             \
    if (result == A_Err_NONE) {                                                                    \
        result = PF_Err_NONE;                                                                      \
    }

#endif

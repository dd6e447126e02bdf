// Stand-in for the SDK's A.h: the API's scalar types, times, matrices, rectangles and A_Err codes.
#ifndef VELDRIN_SDK_A_H
#define VELDRIN_SDK_A_H

#include <stdint.h>

#include "AEConfig.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// Fixed widths on purpose: `long` is 32 bits on Windows x64 but 64 bits on macOS, and a distinct
// type from int32_t on both.
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef char A_char;
typedef uint8_t A_u_char;
typedef uint8_t A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_long A_Err;
typedef void* A_Handle;
typedef uint64_t A_u_longlong;
typedef A_u_longlong A_HandleSize;

#ifdef AE_OS_WIN
typedef short A_short;
typedef unsigned short A_u_short;
typedef long long A_intptr_t;
#else
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef intptr_t A_intptr_t;
#endif

typedef struct {
    A_long value;
    A_u_long scale;
} A_Time;

typedef struct {
    A_FpLong mat[4][4];
} A_Matrix4;

typedef struct {
    A_long left, top, right, bottom;
} A_LRect;

typedef struct _AEGP_MemHandle* AEGP_MemHandle;

enum {
    A_Err_NONE = 0,
    A_Err_GENERIC,
    A_Err_STRUCT,
    A_Err_PARAMETER,
    A_Err_ALLOC,
    A_Err_WRONG_THREAD,
    A_Err_CONST_PROJECT_MODIFICATION,
    A_Err_RESERVED_7,
    A_Err_RESERVED_8,
    A_Err_RESERVED_9,
    A_Err_RESERVED_10,
    A_Err_RESERVED_11,
    A_Err_RESERVED_12,
    A_Err_MISSING_SUITE = 13,
    A_Err_RESERVED_14,
    A_Err_RESERVED_15,
    A_Err_RESERVED_16,
    A_Err_RESERVED_17,
    A_Err_RESERVED_18,
    A_Err_RESERVED_19,
    A_Err_RESERVED_20,
    A_Err_RESERVED_21,
    A_Err_NOT_IN_CACHE_OR_COMPUTE_PENDING = 22,
    A_Err_PROJECT_LOAD_FATAL,
    A_Err_EFFECT_APPLY_FATAL,
    A_Err_LAST
};

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#ifdef __cplusplus
// Thrown as A_long so that `catch (A_long)` (an int32_t) matches on every platform.
#define A_THROW(ERR) throw((A_long)(ERR))
#endif

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(A_Time) == 8, "A_Time layout");
static_assert(sizeof(A_Matrix4) == 128, "A_Matrix4 layout");
static_assert(sizeof(A_LRect) == 16, "A_LRect layout");
static_assert(A_Err_MISSING_SUITE == 13 && A_Err_LAST == 25, "A_Err values");
#endif

#endif

// Stand-in for the SDK's PrSDKTypes.h: Premiere Pro's fixed-width scalar names.
#ifndef VELDRIN_SDK_PRSDKTYPES_H
#define VELDRIN_SDK_PRSDKTYPES_H

#include <stdint.h>

typedef int32_t csSDK_int32;
typedef uint32_t csSDK_uint32;
typedef int64_t csSDK_int64;
typedef uint64_t csSDK_uint64;

typedef csSDK_int64 PrTime;
typedef csSDK_int32 prFieldType;
typedef csSDK_int32 PrTimelineID;

typedef struct {
    csSDK_int64 opaque[2];
} PrSDKString;

#endif

// Stand-in for the SDK's SPBasic.h: the host's basic suite, through which every other suite is
// acquired by name and version and released again.
#ifndef VELDRIN_SDK_SPBASIC_H
#define VELDRIN_SDK_SPBASIC_H

#include <stddef.h>

#include "SPErrorCodes.h"
#include "SPTypes.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

#define kSPBasicSuite "SP Basic Suite"
#define kSPBasicSuiteVersion 4

typedef struct SPBasicSuite {
    SPAPI SPErr (*AcquireSuite)(const char* name, int32 version, const void** suite);
    SPAPI SPErr (*ReleaseSuite)(const char* name, int32 version);
    SPAPI SPBoolean (*IsEqual)(const char* token1, const char* token2);
    SPAPI SPErr (*AllocateBlock)(size_t size, void** block);
    SPAPI SPErr (*FreeBlock)(void* block);
    SPAPI SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
    SPAPI SPErr (*Undefined)(void);
} SPBasicSuite;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(SPBasicSuite) == 56, "SPBasicSuite layout");
#endif

#endif

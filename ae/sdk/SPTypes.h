// Stand-in for the SDK's SPTypes.h: the basic suite's scalar types.
#ifndef VELDRIN_SDK_SPTYPES_H
#define VELDRIN_SDK_SPTYPES_H

#include "AEConfig.h"
#include "PSIntTypes.h"

// No calling-convention keyword on any current platform.
#define SPAPI

typedef int32 SPErr;

#ifdef AE_OS_WIN
typedef int32 SPBoolean;
#else
typedef uint8 SPBoolean;
#endif

#endif

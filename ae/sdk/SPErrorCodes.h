// Stand-in for the SDK's SPErrorCodes.h: the basic suite's success code.
#ifndef VELDRIN_SDK_SPERRORCODES_H
#define VELDRIN_SDK_SPERRORCODES_H

#define kSPNoError 0

#endif

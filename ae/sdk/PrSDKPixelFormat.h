// Stand-in for the SDK's PrSDKPixelFormat.h: Premiere Pro's pixel-format codes (C++ only).
#ifndef VELDRIN_SDK_PRSDKPIXELFORMAT_H
#define VELDRIN_SDK_PRSDKPIXELFORMAT_H

#include "PrSDKTypes.h"

// First character in the lowest byte, as After Effects' codes.
#define MAKE_PRPIXELFORMAT_FOURCC(C0, C1, C2, C3)                                                  \
    (static_cast<csSDK_uint32>(C0) | (static_cast<csSDK_uint32>(C1) << 8) |                        \
     (static_cast<csSDK_uint32>(C2) << 16) | (static_cast<csSDK_uint32>(C3) << 24))

// A named enum: an integer needs a cast to become a PrPixelFormat. Beware that the 8-bit codes
// equal After Effects' PF_PixelFormat_ARGB32 and PF_PixelFormat_BGRA32.
enum PrPixelFormat {
    PrPixelFormat_Any = 0,
    PrPixelFormat_BGRA_4444_8u = MAKE_PRPIXELFORMAT_FOURCC('b', 'g', 'r', 'a'),
    PrPixelFormat_ARGB_4444_8u = MAKE_PRPIXELFORMAT_FOURCC('a', 'r', 'g', 'b'),
    PrPixelFormat_BGRA_4444_16u = MAKE_PRPIXELFORMAT_FOURCC('B', 'g', 'r', 'a'),
    PrPixelFormat_ARGB_4444_16u = MAKE_PRPIXELFORMAT_FOURCC('A', 'r', 'g', 'b'),
    PrPixelFormat_BGRA_4444_32f = MAKE_PRPIXELFORMAT_FOURCC('B', 'G', 'r', 'a'),
    PrPixelFormat_ARGB_4444_32f = MAKE_PRPIXELFORMAT_FOURCC('A', 'R', 'g', 'b'),
    PrPixelFormat_Invalid = MAKE_PRPIXELFORMAT_FOURCC('b', 'a', 'd', 'f')
};

static_assert(PrPixelFormat_BGRA_4444_8u == 0x61726762 &&
                  PrPixelFormat_ARGB_4444_8u == 0x62677261 &&
                  PrPixelFormat_BGRA_4444_16u == 0x61726742 &&
                  PrPixelFormat_ARGB_4444_16u == 0x62677241 &&
                  PrPixelFormat_BGRA_4444_32f == 0x61724742 &&
                  PrPixelFormat_ARGB_4444_32f == 0x62675241,
              "Premiere Pro pixel-format codes");

#endif

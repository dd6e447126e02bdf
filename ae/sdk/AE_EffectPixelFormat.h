// Stand-in for the SDK's AE_EffectPixelFormat.h: After Effects' pixel-format codes.
#ifndef VELDRIN_SDK_AE_EFFECTPIXELFORMAT_H
#define VELDRIN_SDK_AE_EFFECTPIXELFORMAT_H

#include "A.h"

#ifdef __cplusplus
extern "C" {
#endif

// First character in the lowest byte.
#define MAKE_PIXEL_FORMAT_FOURCC(C0, C1, C2, C3)                                                   \
    ((A_u_long)(C0) | ((A_u_long)(C1) << 8) | ((A_u_long)(C2) << 16) | ((A_u_long)(C3) << 24))

// A four-character code built by MAKE_PIXEL_FORMAT_FOURCC, held as A_long.
typedef A_long PF_PixelFormat;

enum {
    // Example: 'a','r','g','b' are 0x61, 0x72, 0x67 and 0x62. Shifted by 0, 8, 16 and 24 bits they
    // give 0x62677261, the value asserted below.
    PF_PixelFormat_ARGB32 = MAKE_PIXEL_FORMAT_FOURCC('a', 'r', 'g', 'b'),
    PF_PixelFormat_ARGB64 = MAKE_PIXEL_FORMAT_FOURCC('a', 'e', '1', '6'),
    PF_PixelFormat_ARGB128 = MAKE_PIXEL_FORMAT_FOURCC('a', 'e', '3', '2'),
    PF_PixelFormat_GPU_BGRA128 = MAKE_PIXEL_FORMAT_FOURCC('@', 'C', 'D', 'A'),
    PF_PixelFormat_RESERVED = MAKE_PIXEL_FORMAT_FOURCC('@', 'C', 'D', 'a'),
    PF_PixelFormat_BGRA32 = MAKE_PIXEL_FORMAT_FOURCC('b', 'g', 'r', 'a'),
    PF_PixelFormat_VUYA32 = MAKE_PIXEL_FORMAT_FOURCC('v', 'u', 'y', 'a'),
    PF_PixelFormat_NTSCDV25 = MAKE_PIXEL_FORMAT_FOURCC('d', 'v', 'n', '2'),
    PF_PixelFormat_PALDV25 = MAKE_PIXEL_FORMAT_FOURCC('d', 'v', 'p', '2'),
    PF_PixelFormat_INVALID = MAKE_PIXEL_FORMAT_FOURCC('b', 'a', 'd', 'f'),
    // 0xFFFFFFFF makes the enum wide enough to hold any 32-bit code.
    PF_PixelFormat_FORCE_LONG_INT = 0xFFFFFFFF
};

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Runs in every C++ build, not only 64-bit ones, since the codes do not depend on pointer size. A
// change to the macro's byte order fails here.
static_assert(PF_PixelFormat_ARGB32 == 0x62677261 && PF_PixelFormat_ARGB64 == 0x36316561 &&
                  PF_PixelFormat_ARGB128 == 0x32336561 && PF_PixelFormat_BGRA32 == 0x61726762,
              "pixel-format codes");
#endif

#endif

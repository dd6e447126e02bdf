// Stand-in for the SDK's AEConfig.h: which operating system and processor the effect is built for.
#ifndef VELDRIN_SDK_AECONFIG_H
#define VELDRIN_SDK_AECONFIG_H

#if defined(_WIN32)
#ifndef AE_OS_WIN
#define AE_OS_WIN
#endif
#else
// Every non-Windows build (macOS hosts, and the POSIX machines the tests run on) takes the macOS
// branches of the API.
#ifndef AE_OS_MAC
#define AE_OS_MAC
#endif
#endif

#if defined(__aarch64__) || defined(_M_ARM64)
#define AE_PROC_ARM64
#else
#define AE_PROC_INTELx64
#endif

#endif

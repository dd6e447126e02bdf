// The instruction sets the engine's widest passes can be run with, chosen when a blend starts.
#pragma once

// Compilers that build single functions for AVX (a target attribute) on x86-64; the rest of the
// build stays baseline x86-64.
#if defined(__GNUC__) && defined(__x86_64__)
#define VELDRIN_AVX_KERNELS 1
#endif

namespace veldrin {

enum class InstructionSet {
    Baseline, // what every CPU of the build's target runs: SSE2 on x86-64
    Avx,      // eight-float operations, where the CPU and the system support them
};

// Whether this CPU and system can run the set (and the build holds its kernels).
bool isSupported(InstructionSet set);

// The widest supported set.
InstructionSet widestInstructionSet();

} // namespace veldrin

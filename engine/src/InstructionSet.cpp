// The run-time check behind the choice of kernels: cpuid, and the system's saving of AVX state.
#include "InstructionSet.h"

namespace veldrin {

bool isSupported(InstructionSet set) {
    switch (set) {
    case InstructionSet::Baseline:
        return true;
    case InstructionSet::Avx:
#if defined(VELDRIN_AVX_KERNELS)
        // Checks both the CPU's flag and that the system saves the wide registers (xgetbv).
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
#else
        return false;
#endif
    }
    return false;
}

InstructionSet widestInstructionSet() {
    return isSupported(InstructionSet::Avx) ? InstructionSet::Avx : InstructionSet::Baseline;
}

} // namespace veldrin

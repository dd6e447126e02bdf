// usableCpuCount: the affinity mask where the system has one, the hardware count otherwise, and
// no more than a cgroup CPU quota allows.
#include "UsableCpus.h"

#include "CpuQuota.h"

#include <thread>

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace veldrin {

namespace {

#if defined(__linux__)

// Under taskset, a container's cpuset or a host that pins its render threads, the affinity mask is
// smaller than the machine. The mask is grown until it holds every CPU the kernel knows.
unsigned affinityCpuCount() {
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            return 0;
        }
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const bool known = sched_getaffinity(0, bytes, set) == 0;
        const int count = known ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (known) {
            return static_cast<unsigned>(count);
        }
        if (errno != EINVAL) {
            return 0;
        }
    }
    return 0;
}

#elif defined(_WIN32)

// The process mask covers the processor group the process runs in.
unsigned affinityCpuCount() {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) {
        return 0;
    }
    unsigned count = 0;
    for (; processMask != 0; processMask &= processMask - 1) {
        ++count;
    }
    return count;
}

#else

unsigned affinityCpuCount() {
    return 0;
}

#endif

} // namespace

// A CPU quota (docker --cpus, Kubernetes CPU limits, systemd's CPUQuota=) leaves the affinity mask
// whole: more threads than the quota allows only get throttled in bursts.
unsigned usableCpuCount() {
    const unsigned affinity = affinityCpuCount();
    const unsigned cpus = affinity > 0 ? affinity : std::thread::hardware_concurrency();
    const unsigned quota = cgroupCpuLimit();
    return quota > 0 && (cpus == 0 || quota < cpus) ? quota : cpus;
}

} // namespace veldrin

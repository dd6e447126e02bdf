// usableCpuCount, and parallel_for's default worker count, follow the CPUs the process may use.
#include "UsableCpus.h"

#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace veldrin {
namespace {

struct Observed {
    unsigned cpus = 0;
    int slices = 0;
};

Observed observe() {
    Observed seen;
    seen.cpus = usableCpuCount();
    std::atomic<int> slices{0};
    parallel_for(0, 1000, [&](int32_t, int32_t) { ++slices; });
    seen.slices = slices.load();
    return seen;
}

TEST(UsableCpus, AtLeastOneAndNoMoreThanTheMachineHas) {
    const unsigned cpus = usableCpuCount();
    EXPECT_GE(cpus, 1u);
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(cpus, std::thread::hardware_concurrency());
    }
}

// Under a mask of one CPU (taskset on Linux, a process affinity mask on Windows) the count is 1
// and parallel_for starts one worker.
TEST(UsableCpus, FollowTheAffinityMask) {
    Observed seen;
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed)) {
        ++cpu;
    }
    // The mask is set on a thread of its own, so the test process keeps its CPUs.
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        seen = observe();
    }).join();
#elif defined(_WIN32)
    const HANDLE process = GetCurrentProcess();
    DWORD_PTR allowed = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(process, &allowed, &system));
    const DWORD_PTR lowest = allowed & (~allowed + 1);
    ASSERT_TRUE(SetProcessAffinityMask(process, lowest));
    DWORD_PTR applied = 0;
    GetProcessAffinityMask(process, &applied, &system);
    seen = observe();
    SetProcessAffinityMask(process, allowed);
    if (applied != lowest) {
        GTEST_SKIP() << "the system does not apply process affinity masks";
    }
#else
    GTEST_SKIP() << "no affinity mask on this system";
#endif
    EXPECT_EQ(seen.cpus, 1u);
    EXPECT_EQ(seen.slices, 1);
}

} // namespace
} // namespace veldrin

// usableCpuCount, and parallel_for's default worker count, follow the CPUs the process may use.
#include "UsableCpus.h"

#include "TestCgroup.h"
#include "TestImages.h"
#include "veldrin/Blend.h"
#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#if defined(__linux__)
#include <dirent.h>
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

#if defined(__linux__)

int threadsOfThisProcess() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return count;
}

// A quota of two CPUs.
bool limitToTwoCpus(const std::string& folder, bool v2) {
    const std::string period = "100000";
    const std::string quota = "200000";
    return v2 ? test::writeControlFile(folder + "/cpu.max", quota + " " + period)
              : test::writeControlFile(folder + "/cpu.cfs_period_us", period) &&
                    test::writeControlFile(folder + "/cpu.cfs_quota_us", quota);
}

// A CPU quota leaves the affinity mask whole; the default thread count follows the quota, and a
// default full-HD blend runs as the caller and one helper under a two-CPU quota.
TEST(UsableCpusConcurrency, FollowTheCgroupCpuQuota) {
    const unsigned unlimited = usableCpuCount();
    const ImageBuffer a = test::makeRandom(1920, 1080, 1);
    const ImageBuffer b = test::makeRandom(1920, 1080, 2);
    LTParams params;
    params.direction = GradientDirection::Right;
    const ImageBuffer expected = blendLaplacianReference(a, b, params, false);

    test::TestCgroup group("cpu", limitToTwoCpus);
    if (!group.enter()) {
        GTEST_SKIP() << "no cgroup with a CPU quota can be made here";
    }
    // Threads of their own, since each thread finds its cgroup once.
    Observed seen;
    std::thread([&] { seen = observe(); }).join();
    // A joined thread may still be listed for a moment; the count below is the blend's alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // This thread and any of a sanitizer's runtime.
    const int threadsBefore = threadsOfThisProcess();
    ImageBuffer result;
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        result = blendLaplacian(a, b, params, false);
        done = true;
    });
    int mostThreads = 0;
    while (!done) {
        mostThreads = std::max(mostThreads, threadsOfThisProcess());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    renderer.join();
    const unsigned expectedCpus = std::min(unlimited, 2u);
    EXPECT_EQ(seen.cpus, expectedCpus);
    EXPECT_EQ(seen.slices, static_cast<int>(expectedCpus));
    // Those, the renderer, then the blend's helpers.
    EXPECT_LE(mostThreads - threadsBefore - 1, static_cast<int>(expectedCpus) - 1);
    ASSERT_EQ(result.pixels.size(), expected.pixels.size());
    EXPECT_TRUE(
        std::equal(expected.pixels.begin(), expected.pixels.end(), result.pixels.begin(),
                   [](const FloatPixel& e, const FloatPixel& r) { return test::sameBits(e, r); }));
}

// The quota of a group above the process's own holds it as well, as the steps of a limited slice
// or batch job run in groups of their own below it.
TEST(UsableCpusConcurrency, FollowTheCpuQuotaOfAGroupAbove) {
    const unsigned unlimited = usableCpuCount();
    test::TestCgroup group("cpu", limitToTwoCpus, test::TestCgroup::Entered::BelowTheLimited);
    if (!group.enter()) {
        GTEST_SKIP() << "no cgroup with a CPU quota can be made here";
    }
    // A thread of its own, since each thread finds its cgroup once.
    Observed seen;
    std::thread([&] { seen = observe(); }).join();
    const unsigned expectedCpus = std::min(unlimited, 2u);
    EXPECT_EQ(seen.cpus, expectedCpus);
    EXPECT_EQ(seen.slices, static_cast<int>(expectedCpus));
}

#endif

} // namespace
} // namespace veldrin

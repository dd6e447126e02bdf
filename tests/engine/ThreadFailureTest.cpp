// Threads that cannot start, or whose work fails for want of memory: no exception leaves a worker's
// thread (it would end the host's process), and whatever returns is the right result.
#include "AllocationFailures.h"
#include "TestImages.h"
#include "WorkerTeam.h"
#include "veldrin/Blend.h"
#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace veldrin {
namespace {

using test::AllocationFailsOffThisThread;
using test::makeRandom;
using test::sameImage;

// The fused road's first helper starts the others: with no memory on any thread but the caller's,
// it starts none, and the caller and that helper do the frame. The reference road may instead
// report the failure of a worker's allocation.
TEST(ThreadFailureConcurrency, NoMemoryOffTheCallingThreadLeavesHelpersOut) {
    const ImageBuffer a = makeRandom(512, 512, 1);
    const ImageBuffer b = makeRandom(512, 512, 2);
    struct Case {
        const char* what;
        float transition;
        int32_t maskSource;
        int32_t direction;
        bool reference;
    };
    const Case cases[] = {
        {"blend", 0.5f, MaskMode::Target, GradientDirection::Left, false},
        {"copy of the first", 0.0f, MaskMode::Target, GradientDirection::None, false},
        {"reference blend", 0.5f, MaskMode::Source, GradientDirection::Top, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTParams params;
        params.transitionAmount = c.transition;
        params.maskSource = c.maskSource;
        params.direction = c.direction;
        const ImageBuffer expected = blendLaplacianReference(a, b, params, false);
        const int refusedBefore = AllocationFailsOffThisThread::refusals();
        ImageBuffer result;
        bool threw = false;
        {
            const AllocationFailsOffThisThread noMemory;
            try {
                result = c.reference ? blendLaplacianReference(a, b, params, false)
                                     : blendLaplacian(a, b, params, false, 4);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        if (c.reference) {
            EXPECT_TRUE(threw || sameImage(expected, result));
        } else {
            EXPECT_GT(AllocationFailsOffThisThread::refusals(), refusedBefore);
            ASSERT_FALSE(threw);
            EXPECT_TRUE(sameImage(expected, result));
        }
    }
}

TEST(ThreadFailureConcurrency, ParallelForHandsAWorkersFailureToTheCaller) {
    struct Case {
        const char* what;
        bool workersAllocate;
    };
    for (const Case c : {Case{"workers that allocate", true}, Case{"workers that do not", false}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::atomic<int>> hits(64);
        bool threw = false;
        {
            const AllocationFailsOffThisThread noMemory;
            try {
                parallel_for(
                    0, 64,
                    [&](int32_t first, int32_t last) {
                        if (c.workersAllocate) {
                            std::vector<int> scratch(static_cast<size_t>(last - first));
                        }
                        for (int32_t i = first; i < last; ++i) {
                            hits[static_cast<size_t>(i)].fetch_add(1);
                        }
                    },
                    4);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }
        EXPECT_EQ(threw, c.workersAllocate);
        for (size_t i = 0; i < hits.size(); ++i) {
            // Every worker ran to the end before the call returned: the caller's slices and those
            // that failed are the only ones that may lack their indices.
            ASSERT_LE(hits[i].load(), 1) << "index " << i;
            if (!c.workersAllocate) {
                ASSERT_EQ(hits[i].load(), 1) << "index " << i;
            }
        }
    }
}

// A chunk that throws on a helper: the pass waits for the chunks begun, drops the rest and throws
// on the calling thread; the team stays usable.
TEST(ThreadFailureConcurrency, WorkerTeamHandsAHelpersFailureToTheCaller) {
    WorkerTeam team(4);
    if (team.size() < 2) {
        GTEST_SKIP() << "no helper thread could be started";
    }
    std::atomic<bool> helperRan{false};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(team.run(0, 1000, 1,
                          [&](unsigned member, int32_t, int32_t) {
                              if (member != 0) {
                                  helperRan = true;
                                  throw std::runtime_error("a helper's chunk failed");
                              }
                              // The caller holds its first chunk until a helper has taken one.
                              while (!helperRan && std::chrono::steady_clock::now() - start <
                                                       std::chrono::seconds(30)) {
                                  std::this_thread::yield();
                              }
                          }),
                 std::runtime_error);
    std::vector<std::atomic<int>> hits(1000);
    team.run(0, 1000, 7, [&](unsigned, int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            hits[static_cast<size_t>(i)].fetch_add(1);
        }
    });
    for (size_t i = 0; i < hits.size(); ++i) {
        ASSERT_EQ(hits[i].load(), 1) << "index " << i;
    }
}

} // namespace
} // namespace veldrin

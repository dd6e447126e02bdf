// Threads that cannot start, or whose work fails for want of memory: no exception leaves a worker's
// thread (it would end the host's process), and whatever returns is the right result.
#include "AllocationFailures.h"
#include "TestImages.h"
#include "WorkerTeam.h"
#include "veldrin/Blend.h"
#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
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

// A member that waits here keeps the pass open until a helper has taken a chunk of it, however
// late the system wakes the helpers: a pass does not wait for helpers still asleep.
void holdUntilAHelperRan(const std::atomic<bool>& helperRan) {
    while (!helperRan) {
        std::this_thread::yield();
    }
}

// With no memory on any thread but the caller's, the fused road's first helper can start no
// other, and the caller and that helper do the frame. The reference road may instead report the
// failure of a worker's allocation. Whether the helper gets to try before the caller has done
// every row is the scheduler's choice; the team's test below makes it try.
TEST(ThreadFailureConcurrency, NoMemoryOffTheCallingThreadGivesTheReferenceResult) {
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
            ASSERT_FALSE(threw);
            EXPECT_TRUE(sameImage(expected, result));
        }
    }
}

// The first helper starts the others. The caller holds its first chunk until a helper has taken
// one, by which time the first helper has tried to start the second and been refused: the pass
// is shared between the caller and that helper alone, and covers every index once. (Should the
// helper take every chunk before the caller takes its first, the caller runs none.)
TEST(ThreadFailureConcurrency, AHelperThatCannotStartTheOthersLeavesThemOut) {
    const int refusedBefore = AllocationFailsOffThisThread::refusals();
    std::vector<std::atomic<int>> hits(1000);
    std::atomic<unsigned> membersSeen{0};
    {
        const AllocationFailsOffThisThread noMemory;
        WorkerTeam team(4);
        if (team.size() < 2) {
            GTEST_SKIP() << "no helper thread could be started";
        }
        std::atomic<bool> helperRan{false};
        team.run(0, 1000, 1, [&](unsigned member, int32_t first, int32_t last) {
            if (member != 0) {
                helperRan = true;
            }
            holdUntilAHelperRan(helperRan);
            membersSeen.fetch_or(1u << member);
            for (int32_t i = first; i < last; ++i) {
                hits[static_cast<size_t>(i)].fetch_add(1);
            }
        });
    }
    EXPECT_GT(AllocationFailsOffThisThread::refusals(), refusedBefore);
    EXPECT_TRUE(membersSeen.load() & 0b10u) << "the first helper ran a chunk";
    EXPECT_EQ(membersSeen.load() & ~0b11u, 0u) << "no member but the caller and the first helper";
    for (size_t i = 0; i < hits.size(); ++i) {
        ASSERT_EQ(hits[i].load(), 1) << "index " << i;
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
    EXPECT_THROW(team.run(0, 1000, 1,
                          [&](unsigned member, int32_t, int32_t) {
                              if (member != 0) {
                                  helperRan = true;
                                  throw std::runtime_error("a helper's chunk failed");
                              }
                              holdUntilAHelperRan(helperRan);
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

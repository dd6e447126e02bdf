// parallel_for: the slicing rule, coverage of every index, and refused threads.
#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <system_error>
#include <vector>

namespace veldrin {
namespace {

// Each slice gets (end - begin) / threads indices and the last one also takes the remainder: for
// [0, 10) on 4, that is 10 / 4 = 2 each, so the last is 2 + 2 = 4 long, [6, 10).
TEST(ParallelFor, SlicesAreContiguousWithTheRemainderLast) {
    struct Case {
        int32_t begin;
        int32_t end;
        unsigned threads;
        std::vector<std::pair<int32_t, int32_t>> slices;
    };
    // More threads than indices gives one slice per index; an empty or reversed range gives no
    // slices.
    const Case cases[] = {
        {0, 10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {0, 3, 8, {{0, 1}, {1, 2}, {2, 3}}},
        {5, 6, 8, {{5, 6}}},
        {5, 6, 1, {{5, 6}}},
        {0, 7, 0, {{0, 7}}}, // a system that reports no threads gets one worker
        {-3, 3, 2, {{-3, 0}, {0, 3}}},
        {0, 0, 4, {}},
        {4, 2, 4, {}},
        {-2147483647 - 1, 2147483647, 2, {{-2147483647 - 1, -1}, {-1, 2147483647}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.begin << ", " << c.end << ") on " << c.threads);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const Slice& s : sliceRange(c.begin, c.end, c.threads)) {
            got.emplace_back(s.first, s.last);
        }
        EXPECT_EQ(got, c.slices);
    }
}

// Slices that tile the range in order, none empty.
void expectTiling(const std::vector<Slice>& slices, int32_t begin, int32_t end) {
    ASSERT_FALSE(slices.empty());
    EXPECT_EQ(slices.front().first, begin);
    EXPECT_EQ(slices.back().last, end);
    for (size_t i = 0; i < slices.size(); ++i) {
        ASSERT_LT(slices[i].first, slices[i].last) << i;
        if (i + 1 < slices.size()) {
            ASSERT_EQ(slices[i].last, slices[i + 1].first) << i;
        }
    }
}

// The count is the smallest of the index count, the requested threads and kMaxWorkers; ~0u is the
// largest unsigned request and [-5, 5) has only 10 indices, so it gets 10 slices.
TEST(ParallelFor, SliceCountIsCappedByTheRangeAndTheWorkerLimit) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t begin;
        int32_t end;
        unsigned threads;
        size_t slices;
    };
    const Case cases[] = {
        {kMin, kMax, ~0u, kMaxWorkers},
        {0, kMax, kMaxWorkers + 1, kMaxWorkers},
        {0, 100000, kMaxWorkers, kMaxWorkers},
        {-5, 5, ~0u, 10},
        {kMax - 1, kMax, ~0u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.begin << ", " << c.end << ") on " << c.threads);
        const std::vector<Slice> slices = sliceRange(c.begin, c.end, c.threads);
        EXPECT_EQ(slices.size(), c.slices);
        expectTiling(slices, c.begin, c.end);
    }
}

// Both an equal and a reversed range must leave the body uncalled; the second call is one where
// end lies below begin.
TEST(ParallelFor, EmptyRangeNeverCallsTheBody) {
    std::atomic<int> calls{0};
    parallel_for(3, 3, [&](int32_t, int32_t) { ++calls; });
    parallel_for(5, 1, [&](int32_t, int32_t) { ++calls; });
    EXPECT_EQ(calls.load(), 0);
}

TEST(ParallelFor, EveryIndexRunsExactlyOnceForAnyThreadCount) {
    for (unsigned threads : {0u, 1u, 2u, 3u, 8u, 64u}) {
        SCOPED_TRACE(threads);
        std::vector<int> hits(1000, 0);
        std::atomic<int> calls{0};
        // Each index belongs to one slice, so the plain int counters in hits are never written by
        // two threads at once.
        parallel_for(
            0, 1000,
            [&](int32_t first, int32_t last) {
                ++calls;
                EXPECT_LT(first, last) << "no slice is empty";
                for (int32_t i = first; i < last; ++i) {
                    ++hits[i];
                }
            },
            threads);
        // One call per slice, with the count taken from sliceRange for the same range and threads.
        EXPECT_EQ(calls.load(), static_cast<int>(sliceRange(0, 1000, threads).size()));
        for (int h : hits) {
            ASSERT_EQ(h, 1);
        }
    }
}

TEST(ParallelFor, WorksWithTheSystemThreadCount) {
    std::vector<int> hits(97, 0);
    // Without a thread argument the system's count is used, so this runs on whatever the machine
    // reports.
    parallel_for(0, 97, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            ++hits[i];
        }
    });
    for (int h : hits) {
        EXPECT_EQ(h, 1);
    }
}

std::atomic<int> launchesLeft{0};

// fetch_sub returns the value before the decrement, so a budget of n starts n threads and refuses
// every later one with the same error std::thread raises when it cannot start a thread.
std::thread refuseAfterBudget(std::function<void()> work) {
    if (launchesLeft.fetch_sub(1) <= 0) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(work));
}

TEST(ParallelFor, RefusedThreadsLeaveTheirSlicesToTheCaller) {
    // With budget 0 every slice runs on the caller; budgets 1 and 3 mix started threads and
    // refused ones among the 4 slices.
    for (int budget : {0, 1, 3}) {
        SCOPED_TRACE(budget);
        // Set before each run, because earlier refusals leave the counter negative.
        launchesLeft = budget;
        std::vector<int> hits(40, 0);
        parallel_for(
            0, 40,
            [&](int32_t first, int32_t last) {
                for (int32_t i = first; i < last; ++i) {
                    ++hits[i];
                }
            },
            4, refuseAfterBudget);
        for (int h : hits) {
            ASSERT_EQ(h, 1);
        }
    }
}

TEST(ParallelFor, AnyRequestedWorkerCountStartsAtMostTheLimit) {
    // Every thread is refused, so the slices run one after another on this thread.
    launchesLeft = 0;
    // push_back without a lock is fine only because every launch is refused, so all slices run on
    // this one thread.
    std::vector<Slice> ran;
    parallel_for(
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
        [&](int32_t first, int32_t last) {
            ran.push_back({first, last});
        },
        ~0u, refuseAfterBudget);
    // Requesting ~0u workers over the full int32 range still starts no more than kMaxWorkers
    // slices.
    EXPECT_EQ(ran.size(), size_t{kMaxWorkers});
    expectTiling(ran, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

} // namespace
} // namespace veldrin

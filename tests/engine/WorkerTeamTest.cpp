// WorkerTeam: every index once per pass, members and chunks within bounds, passes in a row.
#include "WorkerTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace veldrin {
namespace {

TEST(WorkerTeamConcurrency, EveryIndexRunsExactlyOncePerPass) {
    struct Case {
        unsigned members;
        int32_t begin;
        int32_t end;
        int32_t grain;
    };
    // Cases cover 0 members, grain 0, a single index, negative bounds and more members than
    // indices. The empty (10, 10) and reversed (10, 2) ranges give count 0, so any callback at all
    // would set badChunk.
    const Case cases[] = {
        {0, 0, 10, 1},   {1, 0, 100, 7}, {2, 0, 1000, 1},  {3, 5, 6, 1},     {4, -20, 20, 3},
        {8, 0, 1000, 9}, {8, 0, 7, 1},   {8, 0, 4096, 64}, {16, 0, 33, 100}, {8, 3, 1003, 0},
        {5, 10, 10, 1},  {5, 10, 2, 1},  {7, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.members << " members, [" << c.begin << ", " << c.end
                                        << "), grain " << c.grain);
        WorkerTeam team(c.members);
        // A team reports at least one member, even when asked for 0, and never more than asked.
        EXPECT_GE(team.size(), 1u);
        EXPECT_LE(team.size(), std::max(c.members, 1u));
        const size_t count = c.end > c.begin ? static_cast<size_t>(c.end - c.begin) : 0;
        // Atomic counters, because chunks of one pass run on several threads at once.
        std::vector<std::atomic<int>> hits(count);
        std::atomic<bool> badChunk{false};
        // Three passes on one team check that it can be reused; each index must end with exactly 3
        // hits.
        for (int pass = 0; pass < 3; ++pass) {
            team.run(c.begin, c.end, c.grain, [&](unsigned member, int32_t first, int32_t last) {
                // A chunk is bad if its member index is out of range, it is empty, it leaves
                // [begin, end) or it is longer than the grain; grain 0 is held to chunks of one.
                if (member >= team.size() || first >= last || first < c.begin || last > c.end ||
                    last - first > std::max(c.grain, 1)) {
                    badChunk = true;
                }
                for (int32_t i = first; i < last; ++i) {
                    hits[static_cast<size_t>(i - c.begin)].fetch_add(1);
                }
            });
        }
        EXPECT_FALSE(badChunk);
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(hits[i].load(), 3) << "index " << c.begin + static_cast<int32_t>(i);
        }
    }
}

// A range of 10 with grain 10 is a single chunk, and the team must run it inline as member 0.
TEST(WorkerTeamConcurrency, OneChunkRunsOnTheCallingThread) {
    WorkerTeam team(4);
    std::thread::id ranOn;
    // 99 is a sentinel that no member of a 4-member team carries.
    unsigned memberSeen = 99;
    team.run(0, 10, 10, [&](unsigned member, int32_t, int32_t) {
        ranOn = std::this_thread::get_id();
        memberSeen = member;
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(memberSeen, 0u);
}

// Each pass reads what the previous one wrote: the team must finish a pass before the next.
TEST(WorkerTeamConcurrency, PassesSeeTheirPredecessorsWrites) {
    WorkerTeam team(8);
    std::vector<int> previous(4096, 0);
    std::vector<int> current(4096, 0);
    for (int pass = 1; pass <= 20; ++pass) {
        team.run(0, 4096, 16, [&](unsigned, int32_t first, int32_t last) {
            for (int32_t i = first; i < last; ++i) {
                // A value that most likely another member wrote in the previous pass.
                const int neighbour = previous[static_cast<size_t>((i + 2048) % 4096)];
                // A read that misses the previous pass's write yields -1. Because i and i + 2048
                // feed each other, that -1 is carried to the end, where the final check catches
                // it.
                current[static_cast<size_t>(i)] = neighbour == pass - 1 ? pass : -1;
            }
        });
        team.run(0, 1, 1, [](unsigned, int32_t, int32_t) {}); // a pass on the caller alone
        // The values just written become the next pass's input.
        previous.swap(current);
    }
    for (int v : previous) {
        ASSERT_EQ(v, 20);
    }
}

// After the last shared pass the helpers are gone: a pass after it still covers every index, on
// the calling thread alone.
TEST(WorkerTeamConcurrency, PassesAfterTheLastRunOnTheCallingThread) {
    WorkerTeam team(6);
    std::vector<std::atomic<int>> hits(1000);
    const auto count = [&](unsigned, int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            hits[static_cast<size_t>(i)].fetch_add(1);
        }
    };
    team.run(0, 1000, 7, count);
    team.runLast(0, 1000, 7, count);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> onAnotherThread{false};
    // The third pass records any chunk seen off the caller or under a member other than 0.
    team.run(0, 1000, 7, [&](unsigned member, int32_t first, int32_t last) {
        if (member != 0 || std::this_thread::get_id() != caller) {
            onAnotherThread = true;
        }
        count(member, first, last);
    });
    EXPECT_FALSE(onAnotherThread);
    for (size_t i = 0; i < hits.size(); ++i) {
        // Three hits: one each from run, runLast and the caller-only run.
        ASSERT_EQ(hits[i].load(), 3) << "index " << i;
    }
}

} // namespace
} // namespace veldrin

// Reading a cgroup CPU quota: the quota files of cgroup v2 and v1.
#include "CpuQuota.h"

#include <gtest/gtest.h>

#include <limits>

namespace veldrin {
namespace {

// cpu.max holds "quota period" or "max period"; the ratio is rounded up, so "150000 100000" gives
// 2, a quota beyond unsigned range clamps to its maximum, and "max", wrong field counts, signs, a
// zero period, non-decimal digits or overflowing numbers give 0.
TEST(CpuQuota, CpuMaxGivesTheQuotaRoundedUpToWholeCpus) {
    struct Case {
        const char* cpuMax;
        unsigned expected;
    };
    const Case cases[] = {
        {"max 100000\n", 0},
        {"200000 100000\n", 2},
        {"150000 100000\n", 2},
        {"50000 100000\n", 1},
        {"1000 100000", 1},
        {"100000 100000", 1},
        {"800000 50000", 16},
        {"9223372036854775807 1", std::numeric_limits<unsigned>::max()},
        {"", 0},
        {"\n", 0},
        {"max", 0},
        {"200000", 0},
        {"200000 100000 7", 0},
        {"-200000 100000", 0},
        {"200000 0", 0},
        {"200000 -1", 0},
        {"2e5 100000", 0},
        {"0x30d40 100000", 0},
        {"200000x 100000", 0},
        {"99999999999999999999 100000", 0},
    };
    for (const Case& c : cases) {
        // Quotes make empty and newline-only text visible in the trace.
        SCOPED_TRACE(testing::Message() << '"' << c.cpuMax << '"');
        EXPECT_EQ(cpusFromCpuMax(c.cpuMax), c.expected);
    }
}

// Quota and period come from two files; a quota of -1 or 0, a zero period or malformed text give
// 0, "250000" over "100000" rounds up to 3, and blanks around a single number are accepted.
TEST(CpuQuota, CfsPairGivesTheQuotaRoundedUpToWholeCpus) {
    struct Case {
        const char* quota;
        const char* period;
        unsigned expected;
    };
    const Case cases[] = {
        {"-1\n", "100000\n", 0},
        {"200000\n", "100000\n", 2},
        {"250000", "100000", 3},
        {"100000", "100000", 1},
        {"10000", "100000", 1},
        {"0", "100000", 0},
        {"200000", "0", 0},
        {"", "100000", 0},
        {"200000", "", 0},
        {"max", "100000", 0},
        {"200000 5", "100000", 0},
        {"2.5", "1", 0},
        {"  400000 \n", " 100000", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.quota << "\" over \"" << c.period << '"');
        EXPECT_EQ(cpusFromCfs(c.quota, c.period), c.expected);
    }
}

} // namespace
} // namespace veldrin

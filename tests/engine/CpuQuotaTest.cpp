// Reading a cgroup CPU quota: the process's cgroup folders from /proc/self, and the quota files.
#include "CpuQuota.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace veldrin {
namespace {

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
        SCOPED_TRACE(testing::Message() << '"' << c.cpuMax << '"');
        EXPECT_EQ(cpusFromCpuMax(c.cpuMax), c.expected);
    }
}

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

std::string mountLine(const std::string& root, const std::string& mountPoint,
                      const std::string& typeSourceAndOptions) {
    return "40 32 0:35 " + root + " " + mountPoint + " rw,nosuid,relatime shared:9 - " +
           typeSourceAndOptions + "\n";
}

TEST(CpuQuota, OwnCgroupFoldersFollowTheMountsThatShowThem) {
    const std::string otherMounts = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                    "23 22 0:5 / /proc rw - proc proc rw\n";
    struct Case {
        const char* what;
        std::string cgroup;
        std::string mountInfo;
        std::vector<std::string> v1;
        std::vector<std::string> v2;
    };
    const Case cases[] = {
        {"unified tree, systemd service",
         "0::/system.slice/render.service\n",
         otherMounts + mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw,nsdelegate"),
         {},
         {"/sys/fs/cgroup/system.slice/render.service"}},
        {"unified tree, container with its own cgroup namespace",
         "0::/\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {},
         {"/sys/fs/cgroup"}},
        {"v1 cpu beside an unused unified tree",
         "9:name=systemd:/\n2:cpuacct:/\n1:cpu:/\n0::/\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/", "/sys/fs/cgroup/cpuacct", "cgroup cgroup rw,cpuacct") +
             mountLine("/", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup/cpu"},
         {"/sys/fs/cgroup/unified"}},
        {"v1 container that sees only its own group",
         "4:cpu,cpuacct:/docker/abc\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu,cpuacct", "cgroup cgroup rw,cpu,cpuacct"),
         {"/sys/fs/cgroup/cpu,cpuacct"},
         {}},
        {"v1 group below the mount's root",
         "4:cpuacct,cpu:/docker/abc/worker\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpuacct,cpu"),
         {"/sys/fs/cgroup/cpu/worker"},
         {}},
        {"groups outside the mount's root",
         "4:cpu:/docker/abcdef\n0::/elsewhere\n",
         mountLine("/docker/abc", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/container", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {},
         {}},
        {"hierarchies without the cpu controller",
         "3:cpuset:/a\n2:cpuacct:/a\n1:name=systemd:/a\n",
         mountLine("/", "/sys/fs/cgroup/cpuset", "cgroup cgroup rw,cpuset") +
             mountLine("/", "/sys/fs/cgroup/cpuacct", "cgroup cgroup rw,cpuacct") +
             mountLine("/", "/sys/fs/cgroup/systemd", "cgroup cgroup rw,name=systemd"),
         {},
         {}},
        {"no mount of the hierarchy", "1:cpu:/a\n0::/b\n", otherMounts, {}, {}},
        {"damaged lines",
         "cpu\n1:cpu\n1:cpu:relative\n0::\n",
         "garbage\n40 32 0:35 / /sys/fs/cgroup/cpu - cgroup\n- cgroup cgroup rw,cpu\n",
         {},
         {}},
        {"nothing read", "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> v1;
        std::vector<std::string> v2;
        for (const CgroupCpuFolder& folder : cpuCgroupFolders(c.cgroup, c.mountInfo)) {
            (folder.v2 ? v2 : v1).push_back(folder.path);
        }
        EXPECT_EQ(v1, c.v1);
        EXPECT_EQ(v2, c.v2);
    }
}

} // namespace
} // namespace veldrin

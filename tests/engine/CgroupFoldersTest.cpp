// The process's own cgroup folders: /proc/self/cgroup's paths under the mount table's cgroup
// mounts.
#include "CgroupFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldrin {
namespace {

std::string mountLine(const std::string& root, const std::string& mountPoint,
                      const std::string& typeSourceAndOptions) {
    return "40 32 0:35 " + root + " " + mountPoint + " rw,nosuid,relatime shared:9 - " +
           typeSourceAndOptions + "\n";
}

TEST(CgroupFolders, OwnFoldersFollowTheMountsThatShowThem) {
    const std::string otherMounts = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                    "23 22 0:5 / /proc rw - proc proc rw\n";
    struct Case {
        const char* what;
        std::string cgroup;
        std::string mountInfo;
        std::vector<std::string> v1;
        std::vector<std::string> v2;
        const char* controller = "cpu";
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
        // mountinfo writes a blank, tab, newline and backslash in its paths as octal escapes;
        // /proc/self/cgroup writes them as they are.
        {"v1 hierarchy mounted at a path with a blank",
         "1:cpu:/render/job\n",
         mountLine("/", "/mnt/cgroup\\040cpu", "cgroup cgroup rw,cpu"),
         {"/mnt/cgroup cpu/render/job"},
         {}},
        {"unified tree, group named with a blank",
         "0::/render farm/job 1\n",
         mountLine("/", "/sys/fs/cgroup", "cgroup2 cgroup2 rw"),
         {},
         {"/sys/fs/cgroup/render farm/job 1"}},
        {"container whose root holds a blank, a tab and a backslash",
         "4:cpu:/docker/my box\tone\\two/worker\n",
         mountLine("/docker/my\\040box\\011one\\134two", "/sys/fs/cgroup/cpu",
                   "cgroup cgroup rw,cpu"),
         {"/sys/fs/cgroup/cpu/worker"},
         {}},
        {"mount point with a newline",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\\012y", "cgroup cgroup rw,cpu"),
         {"/mnt/x\ny/a"},
         {}},
        {"a backslash that starts no escape stays",
         "1:cpu:/a\n",
         mountLine("/", "/mnt/x\\9y\\04", "cgroup cgroup rw,cpu"),
         {"/mnt/x\\9y\\04/a"},
         {}},
        {"v1 memory hierarchy beside cpu",
         "4:memory:/process_api/abc\n1:cpu:/\n0::/\n",
         mountLine("/", "/sys/fs/cgroup/cpu", "cgroup cgroup rw,cpu") +
             mountLine("/", "/sys/fs/cgroup/memory", "cgroup cgroup rw,memory") +
             mountLine("/", "/sys/fs/cgroup/unified", "cgroup2 cgroup2 rw"),
         {"/sys/fs/cgroup/memory/process_api/abc"},
         {"/sys/fs/cgroup/unified"},
         "memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> v1;
        std::vector<std::string> v2;
        for (const CgroupFolder& folder : cgroupFolders(c.cgroup, c.mountInfo, c.controller)) {
            (folder.v2 ? v2 : v1).push_back(folder.path);
        }
        EXPECT_EQ(v1, c.v1);
        EXPECT_EQ(v2, c.v2);
    }
}

} // namespace
} // namespace veldrin

// The CPUs a Linux cgroup CPU quota lets the process use: cgroup v2's cpu.max, or v1's CFS pair.
#pragma once

#include <string>
#include <vector>

namespace veldrin {

// A folder of the process's own cgroup that may hold its CPU quota, and which files hold it.
struct CgroupCpuFolder {
    std::string path;
    bool v2 = false; // cpu.max; else cpu.cfs_quota_us and cpu.cfs_period_us
};

// The process's own cgroup folders in the hierarchies that carry the cpu controller (v1) or are
// unified (v2), from the contents of /proc/self/cgroup and /proc/self/mountinfo. A cgroup outside
// every mounted tree of its hierarchy has no folder.
std::vector<CgroupCpuFolder> cpuCgroupFolders(const std::string& procSelfCgroup,
                                              const std::string& mountInfo);

// ceil(quota / period) of a cpu.max line ("200000 100000"); 0 for "max" (no quota) or any text
// that is not two positive whole numbers.
unsigned cpusFromCpuMax(const std::string& cpuMax);

// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us; a quota of -1 is none.
unsigned cpusFromCfs(const std::string& quotaUs, const std::string& periodUs);

// The fewest CPUs that the quotas of the process's own cgroup allow; 0 where there is no quota,
// it cannot be read, or the system is not Linux.
unsigned cgroupCpuLimit();

} // namespace veldrin

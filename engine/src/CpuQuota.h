// The CPUs a Linux cgroup CPU quota lets the process use: cgroup v2's cpu.max, or v1's CFS pair.
#pragma once

#include <string>

namespace veldrin {

// ceil(quota / period) of a cpu.max line ("200000 100000"); 0 for "max" (no quota) or any text
// that is not two positive whole numbers.
unsigned cpusFromCpuMax(const std::string& cpuMax);

// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us; a quota of -1 is none.
unsigned cpusFromCfs(const std::string& quotaUs, const std::string& periodUs);

// The fewest CPUs that the quotas of the process's own cgroup and the groups above it allow; 0
// where there is no quota, it cannot be read, or the system is not Linux.
unsigned cgroupCpuLimit();

} // namespace veldrin

// cgroupCpuLimit: the process's cgroup found through /proc/self, its quota files read and parsed.
#include "CpuQuota.h"

#include "CgroupFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace veldrin {

namespace {

unsigned cpusFor(int64_t quota, int64_t period) {
    if (quota <= 0 || period <= 0) {
        return 0;
    }
    const int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<unsigned>(std::min<int64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

#if defined(__linux__)

unsigned quotaIn(const CgroupFolder& folder) {
    std::string quota;
    if (folder.v2) {
        return readWholeFile(folder.path + "/cpu.max", quota, kLimitFileBytes)
                   ? cpusFromCpuMax(quota)
                   : 0;
    }
    std::string period;
    if (!readWholeFile(folder.path + "/cpu.cfs_quota_us", quota, kLimitFileBytes) ||
        !readWholeFile(folder.path + "/cpu.cfs_period_us", period, kLimitFileBytes)) {
        return 0;
    }
    return cpusFromCfs(quota, period);
}

#endif

} // namespace

unsigned cpusFromCpuMax(const std::string& cpuMax) {
    const std::vector<std::string> fields = fieldsOf(cpuMax);
    int64_t quota = 0;
    int64_t period = 0;
    if (fields.size() != 2 || !parseWholeNumber(fields[0], quota) ||
        !parseWholeNumber(fields[1], period)) {
        return 0; // "max", or text that is not a quota
    }
    return cpusFor(quota, period);
}

unsigned cpusFromCfs(const std::string& quotaUs, const std::string& periodUs) {
    int64_t quota = 0;
    int64_t period = 0;
    if (!parseWholeNumber(quotaUs, quota) || !parseWholeNumber(periodUs, period)) {
        return 0;
    }
    return cpusFor(quota, period);
}

#if defined(__linux__)

// The quota may change at any time (docker update, systemctl set-property), but reading it costs
// more than some of the passes it sizes; each thread reads it again once a second. Finding the
// folders reads the whole mount table: each thread does it once per process, since a child forked
// after its parent looked may be moved to a cgroup of its own before it renders.
unsigned cgroupCpuLimit() {
    constexpr std::chrono::seconds kRereadAfter{1};
    struct Reading {
        pid_t process = 0;
        std::vector<CgroupFolder> folders;
        std::chrono::steady_clock::time_point readAt;
        unsigned cpus = 0;
    };
    thread_local Reading last;
    const pid_t process = getpid();
    const auto now = std::chrono::steady_clock::now();
    if (last.process == process && now - last.readAt < kRereadAfter) {
        return last.cpus;
    }
    if (last.process != process) {
        last.folders = ownCgroupLimitFolders("cpu");
        last.process = process;
    }
    unsigned fewest = 0;
    for (const CgroupFolder& folder : last.folders) {
        const unsigned cpus = quotaIn(folder);
        if (cpus > 0 && (fewest == 0 || cpus < fewest)) {
            fewest = cpus;
        }
    }
    last.cpus = fewest;
    last.readAt = now;
    return fewest;
}

#else

// Windows job objects can cap a process's CPU rate too; that cap is not followed here, and the
// affinity mask alone sizes the default thread count.
unsigned cgroupCpuLimit() {
    return 0;
}

#endif

} // namespace veldrin

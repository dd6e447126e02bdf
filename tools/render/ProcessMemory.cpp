// Physical memory by sysconf, the cgroups' limits through the engine's cgroup lookup, RLIMIT_AS
// and /proc/self/statm.
#include "ProcessMemory.h"

#include "CgroupFolders.h"

#include <cstdint>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace render {

namespace {

double physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0.0;
}

// The smallest memory limit that holds the process; 0 for none. Render nodes run in containers,
// slices and batch jobs whose limit, often set one group up, is far below the machine's memory,
// and the kernel kills a process that outgrows it without a word.
double cgroupMemoryLimitOfProcess() {
    double smallest = 0.0;
    for (const veldrin::CgroupFolder& folder : veldrin::ownCgroupLimitFolders("memory")) {
        std::string text;
        const std::string file = folder.v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const double limit =
            veldrin::readWholeFile(folder.path + file, text, veldrin::kLimitFileBytes)
                ? cgroupMemoryLimit(text)
                : 0.0;
        if (limit > 0.0 && (smallest == 0.0 || limit < smallest))
            smallest = limit;
    }
    return smallest;
}

double addressSpaceLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0.0;
    return static_cast<double>(limit.rlim_cur);
}

// The libraries mapped before main, OpenImageIO's above all, take a large part of a tight limit:
// the first field of /proc/self/statm counts the pages mapped.
double addressSpaceMapped() {
    std::string statm;
    if (!veldrin::readWholeFile("/proc/self/statm", statm, veldrin::kLimitFileBytes))
        return 0.0;
    const std::vector<std::string> fields = veldrin::fieldsOf(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    int64_t pages = 0;
    return !fields.empty() && pageSize > 0 && veldrin::parseWholeNumber(fields[0], pages) &&
                   pages > 0
               ? static_cast<double>(pages) * pageSize
               : 0.0;
}

} // namespace

double cgroupMemoryLimit(const std::string& limitFile) {
    int64_t bytes = 0;
    return veldrin::parseWholeNumber(limitFile, bytes) && bytes > 0 ? static_cast<double>(bytes)
                                                                    : 0.0;
}

MemoryBound processMemoryBound() {
    MemoryBound bound{physicalMemory(), 0.0, MemoryBoundSource::Machine};
    // v1 writes "no limit" as a number near 2^63, which the machine's memory undercuts.
    const auto tighten = [&](const MemoryBound& other) {
        if (other.bytes > 0.0 && (bound.bytes == 0.0 || other.available() < bound.available()))
            bound = other;
    };
    tighten({cgroupMemoryLimitOfProcess(), 0.0, MemoryBoundSource::Cgroup});
    const double addressSpace = addressSpaceLimit();
    if (addressSpace > 0.0)
        tighten({addressSpace, addressSpaceMapped(), MemoryBoundSource::AddressSpace});
    return bound;
}

} // namespace render

// Physical memory by sysconf, the cgroup's limit through the engine's cgroup lookup, RLIMIT_AS.
#include "ProcessMemory.h"

#include "CgroupFolders.h"

#include <cstdint>
#include <sys/resource.h>
#include <unistd.h>

namespace render {

namespace {

double physicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0.0;
}

// The smallest limit in the process's own memory cgroup folders; 0 for none. Render nodes run
// in containers whose limit is far below the machine's memory, and the kernel kills a process
// that outgrows it without a word.
double ownCgroupMemoryLimit() {
    double smallest = 0.0;
    for (const veldrin::CgroupFolder& folder : veldrin::ownCgroupFolders("memory")) {
        std::string text;
        const std::string file = folder.v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const double limit =
            veldrin::readWholeFile(folder.path + file, text) ? cgroupMemoryLimit(text) : 0.0;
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

} // namespace

double cgroupMemoryLimit(const std::string& limitFile) {
    int64_t bytes = 0;
    return veldrin::parseWholeNumber(limitFile, bytes) && bytes > 0 ? static_cast<double>(bytes)
                                                                    : 0.0;
}

MemoryBound processMemoryBound() {
    MemoryBound bound{physicalMemory(), MemoryBoundSource::Machine};
    // v1 writes "no limit" as a number near 2^63, which the machine's memory undercuts.
    const auto tighten = [&](double limit, MemoryBoundSource source) {
        if (limit > 0.0 && (bound.bytes == 0.0 || limit < bound.bytes))
            bound = {limit, source};
    };
    tighten(ownCgroupMemoryLimit(), MemoryBoundSource::Cgroup);
    tighten(addressSpaceLimit(), MemoryBoundSource::AddressSpace);
    return bound;
}

} // namespace render

// The most memory this process may use: the machine's, its cgroup's limit or its address space.
#pragma once

#include <string>

namespace render {

enum class MemoryBoundSource { Machine, Cgroup, AddressSpace };

struct MemoryBound {
    double bytes = 0.0; // 0: nothing is known
    MemoryBoundSource source = MemoryBoundSource::Machine;
};

// The limit in a cgroup's memory.max (v2) or memory.limit_in_bytes (v1); 0 for "max", for none,
// and for any text that is not a positive whole number.
double cgroupMemoryLimit(const std::string& limitFile);

// The smallest of the machine's physical memory, the memory limit of the process's own cgroup and
// its address-space limit (ulimit -v); a bound that cannot be read is left out.
MemoryBound processMemoryBound();

} // namespace render

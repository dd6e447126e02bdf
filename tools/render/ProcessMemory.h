// The most memory this process may use: the machine's, its cgroups' limits or its address space.
#pragma once

#include <string>

namespace render {

enum class MemoryBoundSource { Machine, Cgroup, AddressSpace };

struct MemoryBound {
    double bytes = 0.0; // 0: nothing is known
    // What of it the process holds already: the address space mapped, its libraries' mostly.
    double inUse = 0.0;
    MemoryBoundSource source = MemoryBoundSource::Machine;

    double available() const { return bytes - inUse; }
};

// The limit in a cgroup's memory.max (v2) or memory.limit_in_bytes (v1); 0 for "max", for none,
// and for any text that is not a positive whole number.
double cgroupMemoryLimit(const std::string& limitFile);

// The bound that leaves the least: the machine's physical memory, the smallest memory limit of the
// process's own cgroup and of the groups above it, and its address-space limit (ulimit -v) less
// what is mapped already; a bound that cannot be read is left out.
MemoryBound processMemoryBound();

} // namespace render

// The number of CPUs this process may run on, which sizes the default thread count.
#pragma once

namespace veldrin {

// The CPUs in the process's affinity mask (Linux: sched_getaffinity; Windows: the process
// affinity mask), else the hardware thread count, capped by the CPUs a Linux cgroup CPU quota
// allows; 0 when the system reports nothing.
unsigned usableCpuCount();

} // namespace veldrin

// parallel_for: the engine's only source of parallelism, one contiguous slice per worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace veldrin {

using RangeBody = std::function<void(int32_t first, int32_t last)>;

// Runs body over [begin, end) split into one contiguous slice per CPU the process may run on (at
// least one, at most one per index), each slice on a fresh thread; the remainder goes to the last
// slice. Returns once every worker has been joined; should body throw in a slice, the first such
// exception is rethrown then. An empty or reversed range calls nothing.
void parallel_for(int32_t begin, int32_t end, const RangeBody& body);

// The same with the worker count given instead of read from the system; 0 counts as 1.
void parallel_for(int32_t begin, int32_t end, const RangeBody& body, unsigned threadCount);

// The most workers one call starts, whatever count it is given: more than any system has hardware
// threads (Linux counts at most 8192 processors), so a larger request only asks for slices and
// threads that could never run at once.
constexpr unsigned kMaxWorkers = 8192;

struct Slice {
    int32_t first;
    int32_t last;
};

// The slices parallel_for hands out for a range and a worker count, in start order: one per
// worker, at most one per index and at most kMaxWorkers.
std::vector<Slice> sliceRange(int32_t begin, int32_t end, unsigned threadCount);

// Starts one worker thread; throws std::system_error when the system refuses, std::bad_alloc when
// memory for the thread's state is lacking.
using ThreadLauncher = std::thread (*)(std::function<void()> work);

// parallel_for with the thread start replaced, so that tests can refuse threads. A slice whose
// thread cannot be started runs on the calling thread instead; no worker is left unjoined.
void parallel_for(int32_t begin, int32_t end, const RangeBody& body, unsigned threadCount,
                  ThreadLauncher launch);

} // namespace veldrin

// parallel_for: fresh threads per call, static contiguous slices, joined in start order.
#include "veldrin/ParallelFor.h"

#include "UsableCpus.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace veldrin {

namespace {

std::thread launchThread(std::function<void()> work) {
    return std::thread(std::move(work));
}

// Joins every started worker on every way out, so an exception never abandons a running thread.
class JoinAll {
public:
    explicit JoinAll(std::vector<std::thread>& started) : threads(started) {}
    JoinAll(const JoinAll&) = delete;
    JoinAll& operator=(const JoinAll&) = delete;
    ~JoinAll() {
        for (std::thread& thread : threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    std::vector<std::thread>& threads;
};

} // namespace

std::vector<Slice> sliceRange(int32_t begin, int32_t end, unsigned threadCount) {
    std::vector<Slice> slices;
    if (begin >= end) {
        return slices;
    }
    const int64_t count = int64_t{end} - int64_t{begin};
    const int64_t n = std::min<int64_t>({std::max(threadCount, 1u), count, kMaxWorkers});
    const int64_t chunk = count / n;
    slices.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t first = begin + i * chunk;
        const int64_t last = (i == n - 1) ? end : begin + (i + 1) * chunk;
        slices.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last)});
    }
    return slices;
}

void parallel_for(int32_t begin, int32_t end, const RangeBody& body, unsigned threadCount,
                  ThreadLauncher launch) {
    const std::vector<Slice> slices = sliceRange(begin, end, threadCount);
    // Each worker keeps what its slice threw: an exception leaving a thread ends the process,
    // which for a plug-in is the host's.
    std::vector<std::exception_ptr> failures(slices.size());
    std::vector<Slice> refused;
    refused.reserve(slices.size());
    {
        std::vector<std::thread> workers;
        workers.reserve(slices.size());
        const JoinAll joinAll(workers);
        for (size_t i = 0; i < slices.size(); ++i) {
            const Slice slice = slices[i];
            std::exception_ptr* failure = &failures[i];
            // A thread start fails by the system's refusal or for want of memory; either way the
            // frame goes on, the slice run on the caller's thread.
            try {
                workers.push_back(launch([body, slice, failure] {
                    try {
                        body(slice.first, slice.last);
                    } catch (...) {
                        *failure = std::current_exception();
                    }
                }));
            } catch (const std::system_error&) {
                refused.push_back(slice);
            } catch (const std::bad_alloc&) {
                refused.push_back(slice);
            }
        }
        for (const Slice& slice : refused) {
            body(slice.first, slice.last);
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void parallel_for(int32_t begin, int32_t end, const RangeBody& body, unsigned threadCount) {
    parallel_for(begin, end, body, threadCount, launchThread);
}

void parallel_for(int32_t begin, int32_t end, const RangeBody& body) {
    parallel_for(begin, end, body, usableCpuCount(), launchThread);
}

} // namespace veldrin

// WorkerTeam: one mutex hands each pass to the helpers; chunks are shared out through a counter.
#include "WorkerTeam.h"

#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace veldrin {

WorkerTeam::WorkerTeam(unsigned memberCount)
    : helpers(std::clamp(memberCount, 1u, kMaxWorkers) - 1) {
    if (helpers.empty()) {
        return;
    }
    // The first helper starts the others, so that the calling thread pays for one thread start
    // and can begin the first pass while the rest come up. A thread start fails by the system's
    // refusal or for want of memory for the thread's state; either way the calling thread does
    // the work.
    try {
        helpers.front() = std::thread(&WorkerTeam::startOthersThenHelp, this);
    } catch (const std::system_error&) {
        helpers.clear();
    } catch (const std::bad_alloc&) {
        helpers.clear();
    }
}

WorkerTeam::~WorkerTeam() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (helpers.empty()) {
        return;
    }
    // The first helper is joined first: once it is gone, every thread it started is in its slot.
    helpers.front().join();
    for (std::thread& helper : helpers) {
        if (helper.joinable()) {
            helper.join();
        }
    }
}

// A failed start must not leave this thread: the exception would end the host's process. The
// members already started do the work.
void WorkerTeam::startOthersThenHelp() {
    for (size_t slot = 1; slot < helpers.size() && !isStopping(); ++slot) {
        try {
            helpers[slot] =
                std::thread(&WorkerTeam::helperLoop, this, static_cast<unsigned>(slot) + 1);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    helperLoop(1);
}

bool WorkerTeam::isStopping() {
    const std::lock_guard<std::mutex> lock(mutex);
    return stopping;
}

void WorkerTeam::run(int32_t begin, int32_t end, int32_t grain, const ChunkBody& work) {
    share(begin, end, grain, work, false);
}

void WorkerTeam::runLast(int32_t begin, int32_t end, int32_t grain, const ChunkBody& work) {
    share(begin, end, grain, work, true);
}

void WorkerTeam::share(int32_t begin, int32_t end, int32_t grain, const ChunkBody& work,
                       bool isLast) {
    if (begin >= end) {
        return;
    }
    const int64_t step = std::max(grain, 1);
    if (helpers.empty() || helpersGone || int64_t{end} - begin <= step) {
        for (int64_t first = begin; first < end; first += step) {
            work(0, static_cast<int32_t>(first),
                 static_cast<int32_t>(std::min(first + step, int64_t{end})));
        }
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A helper that woke too late for the last pass may still be finding it empty.
        finished.wait(lock, [this] { return helpersActive == 0; });
        body = &work;
        rangeEnd = end;
        chunkSize = step;
        nextChunk.store(begin, std::memory_order_relaxed);
        lastPass = isLast;
        helpersGone = isLast;
        ++generation;
    }
    wake.notify_all();
    takeChunksOrRecordFailure(0);
    // Every chunk is taken; the ones not run here belong to helpers that joined the pass. Helpers
    // still asleep have none, so the pass does not wait for them.
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return helpersActive == 0; });
    body = nullptr;
    if (failure) {
        const std::exception_ptr thrown = std::exchange(failure, nullptr);
        lock.unlock();
        std::rethrow_exception(thrown);
    }
}

void WorkerTeam::takeChunks(unsigned member) {
    for (;;) {
        const int64_t first = nextChunk.fetch_add(chunkSize, std::memory_order_relaxed);
        if (first >= rangeEnd) {
            return;
        }
        const int64_t last = std::min(first + chunkSize, rangeEnd);
        (*body)(member, static_cast<int32_t>(first), static_cast<int32_t>(last));
    }
}

// Nothing may leave a helper's thread, and the caller must not leave the pass while members still
// run its body: the first failure is kept for the caller and the chunks not yet taken are dropped.
void WorkerTeam::takeChunksOrRecordFailure(unsigned member) {
    try {
        takeChunks(member);
    } catch (...) {
        nextChunk.store(rangeEnd, std::memory_order_relaxed);
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) {
            failure = std::current_exception();
        }
    }
}

void WorkerTeam::helperLoop(unsigned member) {
    uint64_t seen = 0;
    for (;;) {
        bool leaving = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) {
                return;
            }
            seen = generation;
            leaving = lastPass;
            ++helpersActive;
        }
        takeChunksOrRecordFailure(member);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (--helpersActive == 0) {
                finished.notify_all();
            }
        }
        if (leaving) {
            return;
        }
    }
}

} // namespace veldrin

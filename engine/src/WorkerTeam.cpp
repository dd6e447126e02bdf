// WorkerTeam: one mutex hands each pass to the helpers; chunks are shared out through a counter.
#include "WorkerTeam.h"

#include <algorithm>
#include <system_error>

namespace veldrin {

WorkerTeam::WorkerTeam(unsigned memberCount) {
    const unsigned helperCount = std::max(memberCount, 1u) - 1;
    helpers.reserve(helperCount);
    for (unsigned member = 1; member <= helperCount; ++member) {
        try {
            helpers.emplace_back(&WorkerTeam::helperLoop, this, member);
        } catch (const std::system_error&) {
            break; // out of threads: the members already started do the work
        }
    }
}

WorkerTeam::~WorkerTeam() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void WorkerTeam::run(int32_t begin, int32_t end, int32_t grain, const ChunkBody& work) {
    if (begin >= end) {
        return;
    }
    const int64_t step = std::max(grain, 1);
    if (helpers.empty() || int64_t{end} - begin <= step) {
        for (int64_t first = begin; first < end; first += step) {
            work(0, static_cast<int32_t>(first),
                 static_cast<int32_t>(std::min(first + step, int64_t{end})));
        }
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        body = &work;
        rangeEnd = end;
        chunkSize = step;
        nextChunk.store(begin, std::memory_order_relaxed);
        helpersBusy = static_cast<unsigned>(helpers.size());
        ++generation;
    }
    wake.notify_all();
    takeChunks(0);
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return helpersBusy == 0; });
    body = nullptr;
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

void WorkerTeam::helperLoop(unsigned member) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) {
                return;
            }
            seen = generation;
        }
        takeChunks(member);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (--helpersBusy == 0) {
                finished.notify_one();
            }
        }
    }
}

} // namespace veldrin

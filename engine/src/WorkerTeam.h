// WorkerTeam: worker threads started once for one call, reused by each of its passes, joined on
// the way out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace veldrin {

// The calling thread is member 0 and helper threads are members 1 to size() - 1. A team lives on
// its creator's stack: the destructor joins every helper, so no thread outlives the call that
// made the team and nothing is kept between calls.
class WorkerTeam {
public:
    using ChunkBody = std::function<void(unsigned member, int32_t first, int32_t last)>;

    // Starts up to memberCount - 1 helpers (0 counts as 1, and at most kMaxWorkers members): the
    // first one, which starts the rest while the calling thread goes on. A helper that cannot be
    // started, for want of threads or of memory, is left out and its share goes to the others; a
    // team that is being destroyed starts no more.
    explicit WorkerTeam(unsigned memberCount);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // The members a pass may be shared among, helpers still starting included.
    unsigned size() const { return static_cast<unsigned>(helpers.size()) + 1; }

    // Runs body over [begin, end) in consecutive chunks of at most `grain` indices, each taken by
    // whichever member is free, and returns when all are done, without waiting for helpers that
    // the system has not yet woken (on a busy machine they would hold up every pass). A range of
    // one chunk, and every range of a team without helpers, runs on the calling thread alone.
    // Should body throw, on any member, the pass still waits for the chunks already begun and the
    // first exception is rethrown here; the chunks left undone are skipped.
    void run(int32_t begin, int32_t end, int32_t grain, const ChunkBody& body);

    // run, after which the helpers leave at once instead of waiting for another pass, so that
    // the destructor finds them gone; later passes run on the calling thread alone.
    void runLast(int32_t begin, int32_t end, int32_t grain, const ChunkBody& body);

private:
    void startOthersThenHelp();
    bool isStopping();
    void helperLoop(unsigned member);
    void share(int32_t begin, int32_t end, int32_t grain, const ChunkBody& body, bool isLast);
    void takeChunks(unsigned member);
    void takeChunksOrRecordFailure(unsigned member);

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    uint64_t generation = 0;    // counts the passes handed out
    unsigned helpersActive = 0; // helpers that joined a pass and have not yet left it
    bool stopping = false;
    bool lastPass = false; // the pass handed out is the last one the helpers take
    bool helpersGone = false;
    std::exception_ptr failure; // the first exception a chunk of this pass threw

    const ChunkBody* body = nullptr;
    int64_t rangeEnd = 0;
    int64_t chunkSize = 1;
    std::atomic<int64_t> nextChunk{0};

    std::vector<std::thread> helpers;
};

} // namespace veldrin

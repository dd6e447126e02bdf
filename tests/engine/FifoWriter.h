// A FIFO's writer for tests of code that must not open or read a FIFO as a file.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace veldrin::test {

// A writer for a FIFO that a fault could make the code under test open and read as a file: on a
// thread of its own it opens the FIFO for writing, waiting for a reader, and closes it at once,
// again and again until destroyed. Each blocking open or read of the FIFO then ends, with end of
// file, whatever the order of events, so such a fault fails a test instead of hanging it.
class FifoWriter {
public:
    explicit FifoWriter(std::string fifoPath);
    ~FifoWriter();
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    std::string path;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace veldrin::test

// FifoWriter: a thread that opens the FIFO for writing and closes it, until told to stop.
#include "FifoWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace veldrin::test {

FifoWriter::FifoWriter(std::string fifoPath) : path(std::move(fifoPath)) {
    thread = std::thread([this] {
        while (!stopping.load()) {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
            else if (errno != EINTR)
                return;
        }
    });
}

FifoWriter::~FifoWriter() {
    stopping.store(true);
    // A reader held open until the thread is gone lets its open return, whether it is waiting
    // in one already or about to start one.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread.join();
    if (reader >= 0)
        close(reader);
}

} // namespace veldrin::test

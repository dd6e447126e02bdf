// Closed standard streams opened on /dev/null against their direction.
#include "StandardStreams.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace render {

// A daemon or cron job may start the tool with these closed. The next file opened would take the
// number, and standard error's is swapped for /dev/null while OpenImageIO works: an output file
// there loses its pixels. Opened the wrong way round, the number is taken while a write to
// standard output still fails as on a closed descriptor, and is reported as it was.
void occupyClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: those below are open by now.
        if (open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0)
            throw ToolError(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }
}

} // namespace render

// The log's operating-system side on macOS and Linux: HOME, slashes, standard output.
#include "LogsPlatform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace veldrin::ae::logsplatform {

namespace {

// The source line of LogsController that the missing-home error line names.
constexpr int kNoHomeLine = 304;

} // namespace

const char kPathSeparator = '/';

LogBase findLogBase() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {"", "Failed to get HOME environment variable.", kNoHomeLine};
    }
    return {home, "", 0};
}

void deleteFile(const std::string& path) {
    // unlink removes a file or a link itself and refuses a folder.
    ::unlink(path.c_str());
}

bool appendToFile(const std::string& path, const std::string& text) {
    // A link in the log's place is not followed: set-up could not delete it (say, a log folder
    // of another user under a shared HOME), and the line would land in whatever file it names.
    const int file =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0) {
        return false;
    }
    // Each append-mode write lands at the end of the file as one step, so the lines of renders
    // logging at once never overwrite each other.
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(file, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(file);
    return true;
}

void writeConsole(const std::string& text) {
    std::cout << text;
}

} // namespace veldrin::ae::logsplatform

// The log's operating-system side on macOS and Linux: HOME, slashes, standard output.
#include "LogsPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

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
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void writeConsole(const std::string& text) {
    std::cout << text;
}

} // namespace veldrin::ae::logsplatform

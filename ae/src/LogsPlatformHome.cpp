// The log's operating-system side on macOS and Linux: HOME, slashes, standard output.
#include "LogsPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

bool appendToFile(const std::string& path, const std::string& text) {
    // Append mode is atomic per write here, and a log line fits the stream's buffer, so the
    // line reaches the file in one write when the stream closes. Binary: "\n" on every platform.
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return true;
}

void writeConsole(const std::string& text) {
    std::cout << text;
}

} // namespace veldrin::ae::logsplatform

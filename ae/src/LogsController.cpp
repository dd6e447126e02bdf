// The log file: a hidden folder in the user's home folder, one line per call, echoed to the
// console. LogsPlatform supplies the home folder, the separator and the console.
#include "LogsController.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <utility>

#include "LogsPlatform.h"

namespace veldrin::ae {

std::unique_ptr<Logger> Logger::instance;

namespace {

// Source line that the log's own error message names; the platform names the other.
constexpr int kInitExceptionLine = 334;

constexpr const char* kPrefix = "KVT :: ";
constexpr std::size_t kMaxPathLength = 259;

void ensureLogger() {
    if (!Logger::instance) {
        Logger::instance = std::make_unique<Logger>();
    }
}

// Stores a path of at most 259 characters and clears the rest of the array. A longer path is
// not stored at all: cut short it would name another file, perhaps one of the user's own.
void storePath(char (&destination)[260], const std::string& path) {
    std::memset(destination, 0, sizeof destination);
    if (path.size() <= kMaxPathLength) {
        std::memcpy(destination, path.data(), path.size());
    }
}

// "." followed by the maker's letters and digits in lower case.
std::string folderName(const std::string& makerName) {
    std::string name = ".";
    for (const char c : makerName) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            name += static_cast<char>(std::tolower(byte));
        }
    }
    return name;
}

std::string localTimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void logError(int line, const std::string& text) {
    std::stringstream stream = errorStream(__FILE__, line, "LoggerInit");
    stream << text;
    spdlog_log(std::move(stream));
}

} // namespace

std::string sourceFileName(const char* path) {
    const std::string full = path;
#if defined(_WIN32)
    // Cross compilers hand Windows builds forward slashes; both end a folder there.
    const std::size_t cut = full.find_last_of("\\/");
#else
    const std::size_t cut = full.find_last_of('/');
#endif
    return cut == std::string::npos ? full : full.substr(cut + 1);
}

std::stringstream errorStream(const char* sourcePath, int line, const char* function) {
    std::stringstream stream;
    stream << "ERROR [" << sourceFileName(sourcePath) << ":" << line << ":" << function << "] :: ";
    return stream;
}

std::string LoggerInit(const std::string& appId, const std::string& makerName) {
    ensureLogger();

    try {
        logsplatform::LogBase found = logsplatform::findLogBase();
        if (found.path.empty()) {
            logError(found.failureLine, found.failure);
            return found.failure;
        }

        std::string base = std::move(found.path);
        if (base.back() != '/' && base.back() != '\\') {
            base += logsplatform::kPathSeparator;
        }
        const std::string folderPath = base + folderName(makerName) + logsplatform::kPathSeparator;
        const std::string filePath = folderPath + appId + ".log";
        storePath(Logger::instance->logFile, filePath);
        storePath(Logger::instance->logDir, folderPath);

        logsplatform::deleteFile(filePath);

        // Queried without the trailing separator, so that a file in the folder's place counts as
        // existing instead of as a missing folder.
        const std::filesystem::path folder = std::filesystem::path(folderPath).parent_path();
        if (!std::filesystem::exists(std::filesystem::status(folder))) {
            std::filesystem::create_directories(folder);
            std::stringstream stream;
            stream << "Folder \"" << folderPath << "\" doesn't exist. Creating...";
            spdlog_log(std::move(stream));
        }
        return {};
    } catch (const std::exception& e) {
        std::string result = std::string("An error occurred in LoggerInit: ") + e.what();
        logError(kInitExceptionLine, result);
        return result;
    }
}

void spdlog_log(std::string message) {
    try {
        ensureLogger();

        std::string text = message.empty() ? message : kPrefix + message;

        if (!text.empty() && text.back() != '\n') {
            logsplatform::writeConsole(text + '\n');
        } else {
            logsplatform::writeConsole(text);
            if (!text.empty()) {
                text.pop_back();
            }
        }

        const std::string line = localTimeStamp() + " " + text + "\n";
        if (!logsplatform::appendToFile(Logger::instance->logFile, line)) {
            std::cerr << "Failed to open log file." << std::endl;
        }
    } catch (const std::exception& e) {
        try {
            std::ostringstream report;
            report << "Log failed: " << e.what();
            output_debug(report);
        } catch (...) {
            // Not even the console can be reached; the caller must still go on.
        }
    }
}

void spdlog_log(std::stringstream stream) {
    try {
        spdlog_log(stream.str());
    } catch (const std::exception& e) {
        try {
            std::ostringstream report;
            report << "Log failed: " << e.what();
            output_debug(report);
        } catch (...) {
            // Not even the console can be reached; the caller must still go on.
        }
    }
}

void output_debug(const std::ostringstream& stream) {
    const std::string text = stream.str();
    if (text.empty() || text.back() == '\n') {
        logsplatform::writeConsole(text);
    } else {
        logsplatform::writeConsole(text + '\n');
    }
}

} // namespace veldrin::ae

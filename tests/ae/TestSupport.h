// Shared test helpers: a temporary HOME with a fresh log, and reading the log back.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LogsController.h"

namespace aetest {

// Points HOME at a new temporary folder for the test's lifetime and starts with no log record,
// as a freshly loaded module does.
class TempHome {
public:
    TempHome() {
        const char* previous = std::getenv("HOME");
        if (previous != nullptr) {
            saved = previous;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veldrin-ae-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        folder = pattern;
        setenv("HOME", folder.c_str(), 1);
        veldrin::ae::Logger::instance.reset();
    }

    ~TempHome() {
        if (saved) {
            setenv("HOME", saved->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        veldrin::ae::Logger::instance.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return folder; }

    // Where the transition build's log lives under this HOME.
    std::filesystem::path logFile() const {
        return folder / ".orbenwick" / "com.qrv.veldrintransition.log";
    }

private:
    std::filesystem::path folder;
    std::optional<std::string> saved;
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether text starts with a "YYYY-MM-DD hh:mm:ss " stamp.
inline bool hasStamp(const std::string& text) {
    const std::string shape = "dddd-dd-dd dd:dd:dd ";
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

constexpr std::size_t kStampLength = 20;

// The messages of the log's lines, each checked for its stamp and with the stamp removed.
inline std::vector<std::string> logMessages(const std::filesystem::path& path) {
    std::vector<std::string> messages;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        EXPECT_TRUE(hasStamp(line)) << "no time stamp: " << line;
        messages.push_back(hasStamp(line) ? line.substr(kStampLength) : line);
    }
    return messages;
}

} // namespace aetest

// Shared test helpers: a temporary home folder with a fresh log, reading the log back, and the
// console the log echoes to.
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

#if defined(_WIN32)
#include "WindowsTestSupport.h"
#else
namespace aetest {

// The variable the log takes its home folder from.
constexpr const char* kHomeVariable = "HOME";

inline void setEnv(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

inline void unsetEnv(const char* name) {
    unsetenv(name);
}

inline std::filesystem::path makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldrin-ae-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// Starts collecting what the log echoes to its console, standard output here.
inline void captureConsole() {
    testing::internal::CaptureStdout();
}

inline std::string capturedConsole() {
    return testing::internal::GetCapturedStdout();
}

} // namespace aetest
#endif

namespace aetest {

// Points the home folder at a new temporary folder for the test's lifetime and starts with no
// log record, as a freshly loaded module does.
class TempHome {
public:
    TempHome() {
        const char* previous = std::getenv(kHomeVariable);
        if (previous != nullptr) {
            saved = previous;
        }
        folder = makeTempFolder();
        setEnv(kHomeVariable, folder.string());
        veldrin::ae::Logger::instance.reset();
    }

    ~TempHome() {
        if (saved) {
            setEnv(kHomeVariable, *saved);
        } else {
            unsetEnv(kHomeVariable);
        }
        veldrin::ae::Logger::instance.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return folder; }

    // Where the transition build's log lives under this home folder.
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

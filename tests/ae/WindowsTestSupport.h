// Windows forms of the log tests' helpers: the home variable, setting and removing variables, a
// temporary folder, and the debugger output, where the log echoes its lines on Windows.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>

namespace aetest {

// The variable the log takes its home folder from first.
constexpr const char* kHomeVariable = "USERPROFILE";

// _putenv_s changes the C runtime's copy, which getenv reads, and the process's environment,
// which GetTempPathA reads.
inline void setEnv(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}

// An empty value removes the variable.
inline void unsetEnv(const char* name) {
    _putenv_s(name, "");
}

inline std::filesystem::path makeTempFolder() {
    std::random_device random;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            temp / ("veldrin-ae-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(random()));
        if (std::filesystem::create_directory(folder)) {
            return folder;
        }
    }
    throw std::runtime_error("no new temporary folder");
}

namespace debugoutput {

inline std::mutex& textLock() {
    static std::mutex lock;
    return lock;
}

inline std::string& text() {
    static std::string captured;
    return captured;
}

inline PVOID& handler() {
    static PVOID installed = nullptr;
    return installed;
}

// OutputDebugStringA first raises DBG_PRINTEXCEPTION_C with the text for a debugger. Taking it
// here, in the process, keeps the capture free of the machine-wide DBWIN objects that every other
// process would share.
inline LONG CALLBACK takeDebugString(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode != DBG_PRINTEXCEPTION_C || record.NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const std::lock_guard<std::mutex> guard(textLock());
    text().append(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace debugoutput

// Starts collecting what the log echoes to its console, the debugger output on Windows.
inline void captureConsole() {
    {
        const std::lock_guard<std::mutex> guard(debugoutput::textLock());
        debugoutput::text().clear();
    }
    debugoutput::handler() = AddVectoredExceptionHandler(1, debugoutput::takeDebugString);
}

inline std::string capturedConsole() {
    RemoveVectoredExceptionHandler(debugoutput::handler());
    debugoutput::handler() = nullptr;
    const std::lock_guard<std::mutex> guard(debugoutput::textLock());
    return std::move(debugoutput::text());
}

} // namespace aetest

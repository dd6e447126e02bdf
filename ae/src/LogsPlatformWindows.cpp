// The log's operating-system side on Windows: the user profile or the temporary folder,
// backslashes, and the debugger output as the console.
#include "LogsPlatform.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

namespace veldrin::ae::logsplatform {

namespace {

// The source line of LogsController that the missing-folder error line names.
constexpr int kNoBaseLine = 299;

// What the environment names as the user's folder: USERPROFILE when set (even empty), else
// HOMEDRIVE followed by HOMEPATH when both are set, else nothing.
std::string profileFolder() {
    if (const char* profile = std::getenv("USERPROFILE")) {
        return profile;
    }
    const char* drive = std::getenv("HOMEDRIVE");
    const char* path = std::getenv("HOMEPATH");
    if (drive != nullptr && path != nullptr) {
        return std::string(drive) + path;
    }
    return {};
}

} // namespace

const char kPathSeparator = '\\';

LogBase findLogBase() {
    std::string base = profileFolder();
    if (!base.empty()) {
        return {base, "", 0};
    }
    char temp[MAX_PATH] = {};
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    // A temporary folder too long for the buffer (the call then returns the size it needs and
    // fills nothing) counts as none.
    if (length == 0 || length >= MAX_PATH) {
        return {"", "Failed to get USERPROFILE or temp path on Windows.", kNoBaseLine};
    }
    return {std::string(temp, length), "", 0};
}

void deleteFile(const std::string& path) {
    // Deletes a file or a link itself; a folder it refuses.
    DeleteFileA(path.c_str());
}

bool appendToFile(const std::string& path, const std::string& text) {
    // The C runtime's append mode seeks and then writes, so two render threads can write over
    // each other's line; append access alone is not enough under every Windows layer either
    // (wine loses lines with it). Appends from this module therefore take turns.
    static std::mutex appending;
    const std::lock_guard<std::mutex> turn(appending);
    // A link in the log's place is opened itself, not followed, and refused: set-up could not
    // delete it, and the line would land in whatever file it names.
    HANDLE file =
        CreateFileA(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        return false;
    }
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return true;
}

void writeConsole(const std::string& text) {
    OutputDebugStringA(text.c_str());
}

} // namespace veldrin::ae::logsplatform

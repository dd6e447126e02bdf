// What the log file needs from the operating system: its base folder, the path separator, file
// deletion and the console. One source per platform defines these.
#pragma once

#include <string>

namespace veldrin::ae::logsplatform {

// The folder that holds the log's folder, or why there is none.
struct LogBase {
    std::string path;    // as the environment gave it; empty when none was found
    std::string failure; // the error text when none was found
    int failureLine = 0; // the source line that the error line names
};

LogBase findLogBase();

// Ends the folder paths the log builds.
extern const char kPathSeparator;

// Deletes the file, or a link in its place, if it can, and never a folder; failures, a missing
// file among them, are ignored.
void deleteFile(const std::string& path);

// Appends the text to the file, creating it when missing, as one write at the end of the file,
// so that renders logging on several threads at once never overwrite each other's lines.
// Returns false when the file cannot be opened, a link in its place among them.
bool appendToFile(const std::string& path, const std::string& text);

// Writes the text, unchanged, to the console the log echoes to.
void writeConsole(const std::string& text);

} // namespace veldrin::ae::logsplatform

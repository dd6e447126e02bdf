// The log file: its state, its set-up, its writers and the form of its error lines.
#pragma once

#include <memory>
#include <sstream>
#include <string>

namespace veldrin::ae {

struct Logger {
    // Each empty when its path is longer than 259 characters: such a log is kept on the console
    // only.
    char logFile[260]; // full path of the log file
    char logDir[260];  // log folder with its trailing separator

    // Created zero-filled by the first LoggerInit or spdlog_log; lives until the module unloads.
    static std::unique_ptr<Logger> instance;
};

// Points the log at <home>/.<maker>/<appId>.log, deletes that file and creates the folder when
// missing. Returns the empty string, or the error text, which it has already logged.
std::string LoggerInit(const std::string& appId, const std::string& makerName);

// Appends one line "<local time> KVT :: <message>" and echoes it to the console. Never throws.
void spdlog_log(std::string message);
void spdlog_log(std::stringstream stream);

// Writes the stream's text to the console, ending it with a newline.
void output_debug(const std::ostringstream& stream);

// The compiler's path of a source file without its folders, as error lines name it.
std::string sourceFileName(const char* path);

// Starts an error line "ERROR [<file>:<line>:<function>] :: "; the caller appends the text.
std::stringstream errorStream(const char* sourcePath, int line, const char* function);

} // namespace veldrin::ae

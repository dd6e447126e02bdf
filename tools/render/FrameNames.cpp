// Extensions and frame numbering in output names.
#include "FrameNames.h"

namespace render {

namespace {

// Default width of the frame number when the output name has no run of '#': frame 3 becomes
// "0003".
constexpr size_t kDefaultDigits = 4;

// Pads on the left only; a number already wider is kept whole, so padded(7, 3) gives "007" and
// padded(12345, 4) gives "12345".
std::string padded(int number, size_t digits) {
    std::string text = std::to_string(number);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

} // namespace

size_t extensionDot(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name, or one that opens the file name, gives npos: "a.d/out" and "d/.png"
    // both have no extension.
    return dot == std::string::npos || dot <= nameStart ? std::string::npos : dot;
}

std::string frameFileName(const std::string& output, int frame) {
    const size_t slash = output.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t runEnd = output.find_last_of('#');
    if (hasFrameNumberRun(output)) {
        size_t runStart = runEnd;
        // Walks back over the run, stopping at the file name's start. For "out.###.png" and frame
        // 7: runEnd 6, runStart 4, width 3, giving "out.007.png".
        while (runStart > nameStart && output[runStart - 1] == '#')
            --runStart;
        return output.substr(0, runStart) + padded(frame, runEnd + 1 - runStart) +
               output.substr(runEnd + 1);
    }
    const size_t extension = extensionDot(output);
    // Without an extension the number goes at the end: "out" and frame 3 give "out.0003".
    const size_t dot = extension == std::string::npos ? output.size() : extension;
    return output.substr(0, dot) + "." + padded(frame, kDefaultDigits) + output.substr(dot);
}

bool hasFrameNumberRun(const std::string& output) {
    const size_t slash = output.find_last_of('/');
    const size_t runEnd = output.find_last_of('#');
    return runEnd != std::string::npos && (slash == std::string::npos || runEnd > slash);
}

} // namespace render

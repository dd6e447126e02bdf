// Output file names: where their extension begins, and the names of a sequence's frames.
#pragma once

#include <string>

namespace render {

// Where the file name's extension begins, at its last dot, or npos when it has none. A dot that
// begins the file name begins no extension: ".png" is a name without one.
size_t extensionDot(const std::string& path);

// The name of frame `frame` (0 .. frames - 1) from the output name: the last run of '#' in the
// file name becomes the frame number, zero-padded to the run's length (longer numbers are not
// cut); without a run, "." and the number padded to four digits go before the extension.
std::string frameFileName(const std::string& output, int frame);

// True when the file name (not its folder) holds a run of '#'.
bool hasFrameNumberRun(const std::string& output);

} // namespace render

// File names of the frames of a rendered sequence.
#pragma once

#include <string>

namespace render {

// The name of frame `frame` (0 .. frames - 1) from the output name: the last run of '#' in the
// file name becomes the frame number, zero-padded to the run's length (longer numbers are not
// cut); without a run, "." and the number padded to four digits go before the extension.
std::string frameFileName(const std::string& output, int frame);

// True when the file name (not its folder) holds a run of '#'.
bool hasFrameNumberRun(const std::string& output);

} // namespace render

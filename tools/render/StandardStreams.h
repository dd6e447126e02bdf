// Taking the numbers of closed standard streams before any file is opened.
#pragma once

namespace render {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the tool opens
// later gets one of those numbers. A stream that was closed stays unusable: input reads and output
// writes fail with EBADF as before. Throws ToolError when /dev/null cannot be opened. Call it
// first, before anything opens a file.
void occupyClosedStandardStreams();

} // namespace render

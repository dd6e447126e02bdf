// A sanity check of a binary's extent before the system loader maps it: not an ELF parser.
#pragma once

#include <string>

namespace ofxhost {

// Empty when the ELF header, the program header table, every loadable segment and the section
// header table that the file's ELF header names lie inside the file; else why not, and why not
// when it is no regular file (a FIFO, a device, a folder), found without blocking. A file that
// cannot be opened, or is no ELF binary of this machine's class and byte order, is left to the
// loader, which refuses it without reading past its end.
std::string elfExtentFault(const std::string& path);

} // namespace ofxhost

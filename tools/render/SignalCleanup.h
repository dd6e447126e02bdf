// Removing the file being written when an interrupt or termination ends the program.
#pragma once

namespace render {

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the file named by setFileToRemove, then end
// the program as the signal would. A signal ignored on entry stays ignored (nohup).
void removePartialFileOnSignals();

// The file a signal removes; null for none. The path must fit in PATH_MAX.
void setFileToRemove(const char* path);

} // namespace render

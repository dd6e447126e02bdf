// Removing the file being written when a signal ends the program.
#pragma once

namespace render {

// Makes every signal whose default action ends the program, and that can be caught, remove the
// file named by setFileToRemove, then end the program as the signal would. A signal ignored on
// entry stays ignored (nohup), and one handled on entry keeps its handler. SIGXFSZ is ignored
// instead, so that a write past a file size limit fails and is reported like a full disk.
void removePartialFileOnSignals();

// The file a signal removes; null for none. The path must fit in PATH_MAX.
void setFileToRemove(const char* path);

} // namespace render

// The signal handler and the one path it may remove.
#include "SignalCleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace render {

namespace {

char gPartialPath[PATH_MAX + 1];
volatile std::sig_atomic_t gHasPartial = 0;

void removePartialAndDie(int signal) {
    if (gHasPartial)
        unlink(gPartialPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void removePartialFileOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = removePartialAndDie;
        sigemptyset(&handler.sa_mask);
        sigaction(signal, &handler, nullptr);
    }
}

void setFileToRemove(const char* path) {
    gHasPartial = 0;
    if (path == nullptr || std::strlen(path) > PATH_MAX)
        return;
    std::memcpy(gPartialPath, path, std::strlen(path) + 1);
    gHasPartial = 1;
}

} // namespace render

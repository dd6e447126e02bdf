// The signal handler and the one path it may remove.
#include "SignalCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace render {

namespace {

// Every signal whose default action ends the program, less SIGKILL and SIGSTOP, which cannot be
// caught, SIGXFSZ, which is ignored, and the real-time signals, whose range is known only at run
// time. The faults are among them: a crash too leaves no partial file.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

char gPartialPath[PATH_MAX + 1];
volatile std::sig_atomic_t gHasPartial = 0;

// Only async-signal-safe calls. The signal stays blocked while the handler runs, so the one raised
// here ends the program, by the default action, as the handler returns.
void removePartialAndDie(int signal) {
    if (gHasPartial)
        unlink(gPartialPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removePartialOn(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction handler {};
    handler.sa_handler = removePartialAndDie;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
}

} // namespace

void removePartialFileOnSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : kEndingSignals)
        removePartialOn(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        removePartialOn(signal);
}

void setFileToRemove(const char* path) {
    gHasPartial = 0;
    if (path == nullptr || std::strlen(path) > PATH_MAX)
        return;
    std::memcpy(gPartialPath, path, std::strlen(path) + 1);
    // The handler must never see the flag before the whole path.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gHasPartial = 1;
}

} // namespace render

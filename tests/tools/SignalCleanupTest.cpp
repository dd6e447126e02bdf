// The signal handlers veldrin-render installs: the file being written goes with the program, and a
// signal ignored on entry (nohup) stays ignored.
#include "SignalCleanup.h"

#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `prepare` in a forked child, then installs the handlers with `partial` as the file being
// written and raises `signal`; the child's wait status. A child the signal leaves exits with 0.
int statusAfterRaising(const std::string& partial, int signal,
                       const std::function<void()>& prepare) {
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        render::removePartialFileOnSignals();
        render::setFileToRemove(partial.c_str());
        std::raise(signal);
        _exit(0);
    }
    int status = 0;
    EXPECT_GE(child, 0);
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

TEST(SignalCleanup, RemovesTheFileBeingWrittenUnlessTheSignalWasIgnored) {
    struct Case {
        const char* name;
        int signal;
        bool ignoredOnEntry;
        bool ends; // the program ends by the signal and the file is removed
    };
    const Case cases[] = {
        {"termination", SIGTERM, false, true},
        {"interrupt", SIGINT, false, true},
        {"hang-up", SIGHUP, false, true},
        {"quit", SIGQUIT, false, true},
        {"first user signal", SIGUSR1, false, true},
        {"second user signal", SIGUSR2, false, true},
        {"alarm clock", SIGALRM, false, true},
        {"virtual timer", SIGVTALRM, false, true},
        {"profiling timer", SIGPROF, false, true},
        {"processor time limit", SIGXCPU, false, true},
        {"pollable event", SIGPOLL, false, true},
        {"power failure", SIGPWR, false, true},
        {"stack fault", SIGSTKFLT, false, true},
        {"first real-time signal", SIGRTMIN, false, true},
        {"last real-time signal", SIGRTMAX, false, true},
        {"abort", SIGABRT, false, true},
        {"segmentation fault", SIGSEGV, false, true},
        {"bus error", SIGBUS, false, true},
        {"arithmetic fault", SIGFPE, false, true},
        {"illegal instruction", SIGILL, false, true},
        {"trace trap", SIGTRAP, false, true},
        {"bad system call", SIGSYS, false, true},
        {"hang-up under nohup", SIGHUP, true, false},
        {"broken pipe ignored by the caller", SIGPIPE, true, false},
        {"quit ignored by the caller", SIGQUIT, true, false},
        // Ignored, so that a write past a file size limit fails and is reported instead.
        {"file size limit", SIGXFSZ, false, false},
        {"file size limit ignored by the caller", SIGXFSZ, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendertest::ScratchFolder folder;
        const std::string partial = folder / ".veldrin-partial";
        rendertest::writeBytes(partial, "half an image");
        const int status = statusAfterRaising(partial, c.signal, [&] {
            // No core file from the signals that dump one; the signal as a new program finds it,
            // not as this test's sanitizer runtime left it.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(c.signal, c.ignoredOnEntry ? SIG_IGN : SIG_DFL);
        });
        if (c.ends) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_EQ(rendertest::exists(partial), !c.ends);
    }
}

// A handler the program starts with (a sanitizer's, for faults) is its owner's to keep.
TEST(SignalCleanup, LeavesAHandlerInstalledBeforeInPlace) {
    rendertest::ScratchFolder folder;
    const std::string partial = folder / ".veldrin-partial";
    rendertest::writeBytes(partial, "half an image");
    const int status =
        statusAfterRaising(partial, SIGUSR1, [] { std::signal(SIGUSR1, [](int) { _exit(42); }); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

} // namespace

// The signal handlers veldrin-render installs: the file being written goes with the program, and a
// signal ignored on entry (nohup) stays ignored.
#include "SignalCleanup.h"

#include "RenderToolSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
        {"hang-up under nohup", SIGHUP, true, false},
        {"broken pipe ignored by the caller", SIGPIPE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendertest::ScratchFolder folder;
        const std::string partial = folder / ".veldrin-partial";
        rendertest::writeBytes(partial, "half an image");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.ignoredOnEntry)
                std::signal(c.signal, SIG_IGN);
            render::removePartialFileOnSignals();
            render::setFileToRemove(partial.c_str());
            std::raise(c.signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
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

} // namespace

// The log record shared by renders that fail on several host threads at once: every render
// writes its own whole line, none is lost or torn. Built for the ThreadSanitizer run as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AdapterTestSupport.h"

namespace {

// 4 threads times 25 frames gives 100 failing renders, and so 100 expected error lines.
constexpr int kThreads = 4;
constexpr int kFramesPerThread = 25;

TEST(ConcurrentLog, FailingRendersOnSeveralThreadsEachWriteOneWholeLine) {
    aetest::LoadedEffect effect(fakehost::kAfterEffects);
    ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    // Counted before the failure is armed, so the later size check covers only the renders' lines.
    const std::size_t setupLines = effect.logLines().size();
    // Every layer checkout now fails with out-of-memory, so each smart render returns that error
    // and logs it once.
    effect.host.failCall("checkout_layer_pixels", PF_Err_OUT_OF_MEMORY);

    // Each thread bumps the counter and spins until all have arrived, so the writes to the log
    // overlap.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    std::vector<PF_Err> results(kThreads * kFramesPerThread, PF_Err_NONE);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (int f = 0; f < kFramesPerThread; ++f) {
                // Each render copies the host's records, so no two threads share a mutable
                // PF_InData or render input.
                PF_InData inData = effect.host.inData;
                PF_SmartRenderInput input = effect.host.smartRenderInput;
                PF_SmartRenderExtra extra{&input, &effect.host.smartRenderCallbacks};
                results[static_cast<std::size_t>(t * kFramesPerThread + f)] =
                    EffectMain(PF_Cmd_SMART_RENDER, &inData, nullptr, nullptr, nullptr, &extra);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_TRUE(std::all_of(results.begin(), results.end(),
                            [](PF_Err err) { return err == PF_Err_OUT_OF_MEMORY; }));
    const std::vector<std::string> lines = effect.logLines();
    // Exactly one line per render: a lost line shortens the log, and a torn line adds one or fails
    // the comparison below.
    ASSERT_EQ(lines.size(), setupLines + results.size());
    const std::string expected =
        aetest::entryErrorLine(1066, "PF_Cmd_SMART_RENDER. Code: PF_Err_OUT_OF_MEMORY (4)");
    for (std::size_t i = setupLines; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected) << "line " << i;
    }
    // The failed checkouts must leave no layer checked out.
    EXPECT_EQ(effect.host.outstandingLayerCheckouts(), 0);
}

} // namespace

// Renders of one effect running at the same time on several host threads, as After Effects and
// Premiere Pro do with threaded rendering, and parallel_for called from several threads at once.
// Built for the ThreadSanitizer run as well as the ordinary ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "FakeHost.h"
#include "FakeWorld.h"
#include "RenderTestSupport.h"
#include "ZezadidArerozavaz.h"

#include "veldrin/ParallelFor.h"

namespace {

using fakehost::FakeHost;
using fakehost::FakeParams;
using fakehost::FakeWorld;
using rendertest::Controls;
using rendertest::worldBytes;
using veldrin::ImageBuffer;
using veldrin::LTParams;

// 4 threads times 2 frames gives 8 renders per test.
constexpr int kThreads = 4;
constexpr int kFramesPerThread = 2;

// Runs body(thread) on kThreads threads at once and waits for all of them.
template <typename Body> void onHostThreads(Body body) {
    // A start barrier: each thread increments the counter, then yields until all kThreads have
    // done so.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // body is captured by reference and t by value, so each thread gets its own index.
        threads.emplace_back([&, t] {
            // Start together, so that the renders overlap.
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            body(t);
        });
    }
    // Joining before returning keeps body and the counter alive for as long as any thread uses
    // them.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(ConcurrentParallelFor, CallsFromSeveralThreadsEachCoverTheirRangeOnce) {
    // Each of the 4 threads runs parallel_for over 0 to 1000 five times; every thread has its own
    // row of counters, so any index that is skipped or covered twice leaves a count other than 5.
    constexpr int32_t kCount = 1000;
    std::vector<std::vector<int>> hits(kThreads, std::vector<int>(kCount, 0));
    onHostThreads([&](int t) {
        for (int round = 0; round < 5; ++round) {
            veldrin::parallel_for(0, kCount, [&](int32_t first, int32_t last) {
                for (int32_t i = first; i < last; ++i) {
                    ++hits[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
                }
            });
        }
    });
    for (const std::vector<int>& counts : hits) {
        EXPECT_EQ(counts, std::vector<int>(kCount, 5));
    }
}

// Builds the frame the effect should write: both worlds go through the reference reader, are
// combined with the input at rect a and the target at rect b into a width by height frame, in
// float when depth is 32, and are then turned back into bytes.
std::vector<std::uint8_t> expectedFrame(FakeWorld& input, rendertest::Rect a, FakeWorld& target,
                                        rendertest::Rect b, A_long width, A_long height,
                                        const LTParams& params, int depth, bool bgra) {
    const ImageBuffer targetImage = rendertest::referenceRead(target.def(), depth, bgra);
    const ImageBuffer frame =
        rendertest::referenceFrame(rendertest::referenceRead(input.def(), depth, bgra), a,
                                   &targetImage, b, width, height, params, depth == 32);
    return rendertest::referenceBytes(frame, depth, bgra);
}

// Premiere Pro renders the frames of one transition on several threads: each call has its own
// time, parameter array and output, and all share the two clips.
TEST(ConcurrentRender, PremiereProClassicFramesOnSeveralThreads) {
    FakeHost host(EffectMain, fakehost::kPremierePro);
    // 16-bit BGRA, which is why the reference is asked for bgra below.
    host.premierePixelFormat = PrPixelFormat_BGRA_4444_16u;
    const int depth = 16;
    FakeWorld input(32, 24, depth);
    FakeWorld second(24, 28, depth);
    // Different seeds, 1 and 2, so that the output shows which clip each pixel came from.
    rendertest::fillWorld(input, depth, 1);
    rendertest::fillWorld(second, depth, 2);
    // The fake host answers parameter index 2 with the second clip as a layer.
    host.paramValues[2] = rendertest::layerParam(&second.def());
    Controls controls;
    controls.direction = veldrin::GradientDirection::TopRight;

    std::vector<std::unique_ptr<FakeWorld>> outputs;
    for (int i = 0; i < kThreads * kFramesPerThread; ++i) {
        outputs.push_back(std::make_unique<FakeWorld>(32, 24, depth));
    }
    // -1 marks a frame that never ran, so it fails the check below.
    std::vector<PF_Err> results(outputs.size(), -1);
    onHostThreads([&](int t) {
        for (int f = 0; f < kFramesPerThread; ++f) {
            const int frame = t * kFramesPerThread + f;
            PF_InData inData = host.inData;
            // The frame number is the current time and 8 is the total, so the expected transition
            // amount is frame/8; frame 3, for example, gives 0.375.
            inData.current_time = frame;
            inData.total_time = kThreads * kFramesPerThread;
            PF_OutData outData{};
            // Each call builds its own parameter array, while the input world is shared by every
            // thread.
            FakeParams params = rendertest::classicParams(input.def(), nullptr, controls);
            results[static_cast<std::size_t>(frame)] =
                EffectMain(PF_Cmd_RENDER, &inData, &outData, params.list(),
                           &outputs[static_cast<std::size_t>(frame)]->def(), nullptr);
        }
    });

    for (std::size_t frame = 0; frame < outputs.size(); ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(results[frame], PF_Err_NONE);
        LTParams expected = controls.settings();
        // Recomputes the same ratio the render derives from current_time and total_time.
        expected.transitionAmount =
            static_cast<float>(frame) / static_cast<float>(kThreads * kFramesPerThread);
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(*outputs[frame], depth),
                  expectedFrame(input, {0, 0, 32, 24}, second, {4, -2, 24, 28}, 32, 24, expected,
                                depth, true));
    }
    // Every parameter checkout and suite that the overlapping renders took has been given back.
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
    EXPECT_EQ(host.outstandingSuites(), 0);
}

// The worlds of one smart render; the effect reference of its calls points here, so the layer
// callbacks below hand each render its own worlds.
struct SmartFrame {
    // Raw pointers into the FakeWorlds owned by the test; the SmartFrame does not own them.
    PF_EffectWorld* input = nullptr;
    PF_EffectWorld* target = nullptr;
    PF_EffectWorld* output = nullptr;
    // Atomic, because the checkout and checkin callbacks run on whichever thread renders this
    // frame.
    std::atomic<int> layersOut{0};
};

// Only valid because the test puts a SmartFrame pointer into each call's effect_ref.
SmartFrame& frameOf(PF_ProgPtr effect_ref) {
    return *reinterpret_cast<SmartFrame*>(effect_ref);
}

// Checkout id 0 gets the frame's input and any other id its target; each checkout raises the
// frame's count.
PF_Err checkoutFrameLayer(PF_ProgPtr effect_ref, A_long checkout_idL, PF_EffectWorld** pixels) {
    SmartFrame& frame = frameOf(effect_ref);
    *pixels = checkout_idL == 0 ? frame.input : frame.target;
    ++frame.layersOut;
    return PF_Err_NONE;
}

// Lowers the count, so a frame ends at 0 only if every checkout was checked back in.
PF_Err checkinFrameLayer(PF_ProgPtr effect_ref, A_long) {
    --frameOf(effect_ref).layersOut;
    return PF_Err_NONE;
}

// Hands back this frame's own output world, never another thread's.
PF_Err checkoutFrameOutput(PF_ProgPtr effect_ref, PF_EffectWorld** output) {
    *output = frameOf(effect_ref).output;
    return PF_Err_NONE;
}

// After Effects renders frames of one effect on several threads through the smart path: each
// render has its own layers and output.
TEST(ConcurrentRender, AfterEffectsSmartFramesOnSeveralThreads) {
    FakeHost host(EffectMain, fakehost::kAfterEffects);
    Controls controls;
    // Fixed controls with the transition at 60, so every frame expects the same settings and
    // differs only in its worlds.
    controls.mask = veldrin::MaskMode::Source;
    controls.direction = veldrin::GradientDirection::Left;
    controls.transition = 60.0;
    // Each control definition is loaded into the host's parameter values at its index, ready for
    // the effect to check out.
    for (const auto& [index, def] : rendertest::controlDefs(controls)) {
        host.paramValues[index] = def;
    }
    const int depth = 32;
    const std::size_t frames = kThreads * kFramesPerThread;
    std::vector<std::unique_ptr<FakeWorld>> inputs, targets, outputs;
    std::vector<std::unique_ptr<SmartFrame>> smartFrames;
    for (std::size_t i = 0; i < frames; ++i) {
        inputs.push_back(std::make_unique<FakeWorld>(40, 30, depth));
        targets.push_back(std::make_unique<FakeWorld>(30, 40, depth, 0, true));
        outputs.push_back(std::make_unique<FakeWorld>(36, 30, depth));
        // Seeds 10+2i and 11+2i differ for every world (frame 0 uses 10 and 11, frame 1 uses 12
        // and 13), so a render that reads another frame's layer gives wrong bytes.
        rendertest::fillWorld(*inputs.back(), depth, static_cast<std::uint32_t>(10 + 2 * i));
        rendertest::fillWorld(*targets.back(), depth, static_cast<std::uint32_t>(11 + 2 * i));
        auto frame = std::make_unique<SmartFrame>();
        frame->input = &inputs.back()->def();
        frame->target = &targets.back()->def();
        frame->output = &outputs.back()->def();
        smartFrames.push_back(std::move(frame));
    }

    // Both start at −1, so a missing pre-render or render shows up as a failure.
    std::vector<PF_Err> preRenderResults(frames, -1), renderResults(frames, -1);
    onHostThreads([&](int t) {
        for (int f = 0; f < kFramesPerThread; ++f) {
            const auto frame = static_cast<std::size_t>(t * kFramesPerThread + f);
            PF_InData inData = host.inData;
            // This is how the callbacks find this render's SmartFrame.
            inData.effect_ref = reinterpret_cast<PF_ProgPtr>(smartFrames[frame].get());

            PF_PreRenderInput preInput = host.preRenderInput;
            PF_PreRenderOutput preOutput{};
            // The pre-render runs first, with the same inData, as a host would send it.
            PF_PreRenderExtra preExtra{&preInput, &preOutput, &host.preRenderCallbacks};
            preRenderResults[frame] =
                EffectMain(PF_Cmd_SMART_PRE_RENDER, &inData, nullptr, nullptr, nullptr, &preExtra);

            PF_SmartRenderInput input = host.smartRenderInput;
            // The shared input template has bitdepth overridden to 32 for this render.
            input.bitdepth = depth;
            // The callbacks are local to each render and hand out worlds only through effect_ref.
            PF_SmartRenderCallbacks callbacks{checkoutFrameLayer, checkinFrameLayer,
                                              checkoutFrameOutput};
            PF_SmartRenderExtra extra{&input, &callbacks};
            renderResults[frame] =
                EffectMain(PF_Cmd_SMART_RENDER, &inData, nullptr, nullptr, nullptr, &extra);
        }
    });

    LTParams expected = controls.settings();
    // One expectation for all frames, since the controls hold no time-dependent value.
    expected.hasTarget = true;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(preRenderResults[frame], PF_Err_NONE);
        ASSERT_EQ(renderResults[frame], PF_Err_NONE);
        // Every layer this frame checked out was checked back in.
        EXPECT_EQ(smartFrames[frame]->layersOut.load(), 0);
        EXPECT_EQ(worldBytes(*outputs[frame], depth),
                  expectedFrame(*inputs[frame], {0, 0, 40, 30}, *targets[frame], {3, -5, 30, 40},
                                36, 30, expected, depth, false));
    }
    // The host recorded exactly one guid mix per frame, 8 in all.
    EXPECT_EQ(host.guidMixes().size(), frames);
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
}

} // namespace

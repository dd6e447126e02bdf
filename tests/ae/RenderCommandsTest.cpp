// The render commands through EffectMain on the fake host, as Premiere Pro (classic render) and
// After Effects (classic and smart render) send them; every frame is compared exactly with the
// engine called directly on the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeWorld.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "ZezadidArerozavaz.h"

namespace {

using fakehost::FakeHost;
using fakehost::FakeParams;
using fakehost::FakeWorld;
using rendertest::classicParams;
using rendertest::Controls;
using rendertest::layerParam;
using rendertest::Rect;
using rendertest::worldBytes;
using veldrin::ImageBuffer;
using veldrin::LTParams;

// The bytes of the frame the engine makes of these worlds and rectangles.
std::vector<std::uint8_t> expectedFrame(FakeWorld& input, Rect a, FakeWorld* target, Rect b,
                                        FakeWorld& output, const LTParams& params, int depth,
                                        bool bgra) {
    // Left empty when there is no target.
    ImageBuffer targetImage;
    if (target != nullptr) {
        targetImage = rendertest::referenceRead(target->def(), depth, bgra);
    }
    // Reads input and target at the frame's depth and channel order, then builds a frame the size
    // of the output. The rectangles a and b place each image; depth 32 selects float.
    const ImageBuffer frame = rendertest::referenceFrame(
        rendertest::referenceRead(input.def(), depth, bgra), a, target ? &targetImage : nullptr, b,
        output.def().width, output.def().height, params, depth == 32);
    // Written back in the world's own byte layout, so it compares directly with worldBytes.
    return rendertest::referenceBytes(frame, depth, bgra);
}

// Turns a braced list into the vector form of recorded call arguments.
std::vector<std::string> args(std::initializer_list<std::string> values) {
    return values;
}

// The effect reference as the fake host writes it into call arguments.
std::string ref(const FakeHost& host) {
    return fakehost::text(host.inData.effect_ref);
}

// A temporary HOME with the log set up, as global set-up leaves it.
struct LoggedHome {
    aetest::TempHome home;
    LoggedHome() {
        // An empty string means the logger was set up.
        EXPECT_EQ(veldrin::ae::LoggerInit("com.qrv.veldrintransition", "Orbenwick"), "");
    }

    // The log's lines from EffectMain.
    std::vector<std::string> effectMainLines() const {
        std::vector<std::string> lines;
        for (const std::string& message : aetest::logMessages(home.logFile())) {
            // Keeps only lines written from EffectMain.
            if (message.find(":EffectMain] :: ") != std::string::npos) {
                lines.push_back(message);
            }
        }
        return lines;
    }
};

// ---- Premiere Pro: classic render ---------------------------------------------------------------

class PremiereRender : public testing::Test {
protected:
    // Declared first, so the temporary HOME and the log exist before the host sends any command.
    LoggedHome log;
    FakeHost host{EffectMain, fakehost::kPremierePro};
    Controls controls;

    // With step and scale 1 and a total time of 30, a frame's progress is current_time / 30: 15
    // gives 0.5.
    PremiereRender() {
        controls.mask = veldrin::MaskMode::Target;
        controls.direction = veldrin::GradientDirection::Right;
        controls.transition = 80.0; // replaced by the frame's place in the transition
        controls.smoothness = 40.0;
        controls.levels = 4;
        host.inData.time_step = 1;
        host.inData.time_scale = 1;
        host.inData.total_time = 30;
    }

    // The transition's second clip, as the "Target Layer" checkout hands it out.
    void secondClip(const PF_LayerDef* world) { host.paramValues[2] = layerParam(world); }

    // Every parameter checkout was checked in and every suite released.
    void expectBalanced() {
        EXPECT_EQ(host.outstandingParamCheckouts(), 0);
        EXPECT_EQ(host.outstandingSuites(), 0);
    }
};

struct PremiereFormat {
    PrPixelFormat format;
    int depth;
    bool bgra;
    A_long currentTime;
};

// Each case uses a format, a depth and channel order, and a time. The second clip is centred on
// the output, e.g. 40x36 on 72x40 sits at (72-40)/2 = 16, (40-36)/2 = 2. PrPixelFormat_Invalid is
// expected to render as 8-bit ARGB.
TEST_F(PremiereRender, RendersEveryPixelFormatWithTheProgressFromTheTransitionsTime) {
    const PremiereFormat formats[] = {
        {PrPixelFormat_BGRA_4444_8u, 8, true, 15},    {PrPixelFormat_BGRA_4444_16u, 16, true, 6},
        {PrPixelFormat_BGRA_4444_32f, 32, true, 24},  {PrPixelFormat_ARGB_4444_8u, 8, false, 1},
        {PrPixelFormat_ARGB_4444_16u, 16, false, 15}, {PrPixelFormat_ARGB_4444_32f, 32, false, 29},
        {PrPixelFormat_Invalid, 8, false, 12},
    };
    std::uint32_t seed = 100;
    for (const PremiereFormat& f : formats) {
        SCOPED_TRACE(testing::Message() << "format " << std::hex << f.format);
        FakeWorld input(64, 48, f.depth, 16);
        FakeWorld second(40, 36, f.depth, 0, true);
        FakeWorld output(72, 40, f.depth, 8, true);
        rendertest::fillWorld(input, f.depth, seed++);
        rendertest::fillWorld(second, f.depth, seed++);
        secondClip(&second.def());
        // The format the pixel-format query returns for this output world.
        host.premiereWorldFormats[&output.def()] = f.format;
        host.inData.current_time = f.currentTime;
        FakeParams params = classicParams(input.def(), nullptr, controls);

        // Counted before the send, so exactly one new checkout per frame can be checked.
        const std::size_t checkoutsBefore = host.countCalls("checkout_param");
        ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);

        LTParams expected = controls.settings();
        // For example, current time 24 of 30 gives 0.8; this replaces the slider's 80.
        expected.transitionAmount =
            static_cast<float>(f.currentTime) / static_cast<float>(host.inData.total_time);
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(output, f.depth),
                  expectedFrame(input, {0, 0, 64, 48}, &second, {16, 2, 40, 36}, output, expected,
                                f.depth, f.bgra));
        const auto checkouts = host.callsTo("checkout_param");
        ASSERT_EQ(checkouts.size(), checkoutsBefore + 1);
        // Index 2 (Target Layer) at the frame's time, with step and scale 1.
        EXPECT_EQ(checkouts.back().args,
                  args({ref(host), "2", std::to_string(f.currentTime), "1", "1"}));
        expectBalanced();
    }
    // One acquisition and one query per frame, seven formats in all.
    EXPECT_EQ(host.suiteAcquisitions(kPFPixelFormatSuite), 7);
    EXPECT_EQ(host.countCalls("GetPixelFormat"), 7u);
    EXPECT_EQ(host.countCalls("checkin_param"), 7u);
}

TEST_F(PremiereRender, HalfwayThroughAThirtyFrameTransitionBlendsAtOneHalf) {
    // The input is painted 0 and the second clip 200, so the blend at 15/30 shows up in a single
    // channel.
    FakeWorld input(32, 32, 8);
    FakeWorld second(32, 32, 8);
    rendertest::paintWorld(input, 8, 0);
    rendertest::paintWorld(second, 8, 200);
    FakeWorld output(32, 32, 8);
    secondClip(&second.def());
    host.inData.current_time = 15;
    controls.mask = veldrin::MaskMode::Full;
    controls.direction = veldrin::GradientDirection::None;
    FakeParams params = classicParams(input.def(), nullptr, controls);
    ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);
    // Half of 200/255 written at 8 bits, truncated.
    EXPECT_EQ(output.pixel(7, 9)[0], 100);
    expectBalanced();
}

TEST_F(PremiereRender, WithoutTransitionTimeTheSliderGivesTheAmount) {
    FakeWorld input(40, 30, 16);
    FakeWorld second(30, 30, 16);
    rendertest::fillWorld(input, 16, 1);
    rendertest::fillWorld(second, 16, 2);
    FakeWorld output(40, 30, 16);
    secondClip(&second.def());
    host.premierePixelFormat = PrPixelFormat_ARGB_4444_16u;
    host.inData.current_time = 12;
    // With a total time of 0 there is no progress, so the Transition slider's 80 gives 0.8.
    host.inData.total_time = 0;
    FakeParams params = classicParams(input.def(), nullptr, controls);
    ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);

    LTParams expected = controls.settings(); // transition 80 / 100
    expected.hasTarget = true;
    // The 30x30 clip centred on a 40x30 output is at (5, 0).
    EXPECT_EQ(worldBytes(output, 16), expectedFrame(input, {0, 0, 40, 30}, &second, {5, 0, 30, 30},
                                                    output, expected, 16, false));
    expectBalanced();
}

TEST_F(PremiereRender, WithoutASecondClipTheOutputIsTheSource) {
    FakeWorld input(40, 30, 8);
    rendertest::fillWorld(input, 8, 3);
    FakeWorld output(40, 30, 8);
    // A checkout that succeeds but hands out no world leaves nothing to blend, so the output
    // copies the input.
    secondClip(nullptr); // the checkout succeeds with no pixels
    FakeParams params = classicParams(input.def(), nullptr, controls);
    ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);
    EXPECT_EQ(worldBytes(output, 8), worldBytes(input, 8));
    // The empty checkout is given back all the same.
    EXPECT_EQ(host.countCalls("checkin_param"), 1u);
    expectBalanced();
}

TEST_F(PremiereRender, AFailedCheckoutFallsBackToTheLayerInTheParameterArray) {
    FakeWorld input(40, 30, 32);
    FakeWorld layer(24, 20, 32);
    rendertest::fillWorld(input, 32, 4);
    rendertest::fillWorld(layer, 32, 5);
    FakeWorld output(40, 30, 32);
    host.premierePixelFormat = PrPixelFormat_BGRA_4444_32f;
    // Every checkout fails, so the target comes from the layer passed in the parameter array.
    host.failCall("checkout_param", PF_Err_INVALID_INDEX);
    host.inData.current_time = 9;
    FakeParams params = classicParams(input.def(), &layer.def(), controls);
    // The checkout's error is not the command's.
    ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);

    LTParams expected = controls.settings();
    expected.transitionAmount = 9.0f / 30.0f; // the progress does not need the checkout
    expected.hasTarget = true;
    // The 24x20 layer centred on 40x30 is at (8, 5).
    EXPECT_EQ(worldBytes(output, 32), expectedFrame(input, {0, 0, 40, 30}, &layer, {8, 5, 24, 20},
                                                    output, expected, 32, true));
    // A failed checkout has nothing to check in.
    EXPECT_EQ(host.countCalls("checkin_param"), 0u);
    expectBalanced();
}

TEST_F(PremiereRender, AMissingPixelFormatSuiteFailsWith13AndStillChecksTheTargetIn) {
    FakeWorld input(20, 10, 8);
    FakeWorld second(20, 10, 8);
    FakeWorld output(20, 10, 8);
    rendertest::fillWorld(input, 8, 6);
    // Painted so the test can show that the failed command wrote no pixel.
    rendertest::paintWorld(output, 8, 0x77);
    secondClip(&second.def());
    host.removeSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    FakeParams params = classicParams(input.def(), nullptr, controls);
    // The missing suite makes the command return 13, with the message shown to the user.
    EXPECT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), 13);
    EXPECT_EQ(host.outData.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE,
              PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");
    // The target was checked out before the suite was needed, and it is still given back.
    EXPECT_EQ(host.countCalls("checkin_param"), 1u);
    expectBalanced();
    std::vector<std::uint8_t> untouched(20 * 10 * 4, 0x77);
    EXPECT_EQ(worldBytes(output, 8), untouched);
    EXPECT_EQ(log.effectMainLines(),
              (std::vector<std::string>{"KVT :: ERROR [ZezadidArerozavaz.cpp:1068:EffectMain] :: "
                                        "Exception code at event PF_Cmd_RENDER is "
                                        "PF_Err?UNKNOWN (13)"}));
}

TEST_F(PremiereRender, TheTargetsCheckInResultIsTheCommandsResult) {
    FakeWorld input(20, 10, 8);
    FakeWorld second(20, 10, 8);
    FakeWorld output(20, 10, 8);
    secondClip(&second.def());
    // The check-in's error replaces the success of the render.
    host.failCall("checkin_param", PF_Err_BAD_CALLBACK_PARAM);
    FakeParams params = classicParams(input.def(), nullptr, controls);
    EXPECT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.countCalls("checkin_param"), 1u);
}

TEST_F(PremiereRender, AFrameTooLargeToHoldFailsWith512AndStillChecksTheTargetIn) {
    // A world whose pixel count does not fit the engine's 32-bit indices: refused before any
    // pixel is read.
    FakeWorld small(4, 4, 8);
    // A copy of a 4x4 world's definition with its size raised to 50000 x 50000 = 2,500,000,000
    // pixels; its data is still the small world's, so it must be refused before any read.
    PF_LayerDef huge = small.def();
    huge.width = 50000;
    huge.height = 50000;
    FakeWorld second(20, 10, 8);
    FakeWorld output(20, 10, 8);
    secondClip(&second.def());
    FakeParams params = classicParams(huge, nullptr, controls);
    EXPECT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()),
              PF_Err_INTERNAL_STRUCT_DAMAGED);
    // The target checked out before the refusal is still given back.
    EXPECT_EQ(host.countCalls("checkin_param"), 1u);
    expectBalanced();
}

// ---- After Effects: classic render
// ---------------------------------------------------------------

class AfterEffectsRender : public testing::Test {
protected:
    // Declared first, so the log exists before the host.
    LoggedHome log;
    FakeHost host{EffectMain, fakehost::kAfterEffects};
    Controls controls;
};

// The world suite's format picks the depth. BGRA32 matches none of the listed cases and INVALID
// has none, so the world's deep flag decides: a 16-bit world gives 16, an 8-bit one gives 8. The
// layer is centred: 30x44 on 48x40 sits at (9, -2).
TEST_F(AfterEffectsRender, TakesTheDepthFromTheWorldSuiteOrElseTheDeepFlag) {
    struct FormatCase {
        PF_PixelFormat format;
        int worldDepth;
        int depth;
    };
    const FormatCase cases[] = {
        {PF_PixelFormat_ARGB128, 32, 32}, {PF_PixelFormat_ARGB64, 16, 16},
        {PF_PixelFormat_ARGB32, 8, 8},    {PF_PixelFormat_BGRA32, 16, 16}, // unknown: the deep flag
        {PF_PixelFormat_INVALID, 8, 8},
    };
    std::uint32_t seed = 200;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << std::hex << c.format);
        FakeWorld input(48, 40, c.worldDepth);
        FakeWorld layer(30, 44, c.worldDepth);
        FakeWorld output(48, 40, c.worldDepth);
        rendertest::fillWorld(input, c.worldDepth, seed++);
        rendertest::fillWorld(layer, c.worldDepth, seed++);
        host.aeWorldFormats[&output.def()] = c.format;
        FakeParams params = classicParams(input.def(), &layer.def(), controls);
        ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);

        LTParams expected = controls.settings();
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(output, c.depth),
                  expectedFrame(input, {0, 0, 48, 40}, &layer, {9, -2, 30, 44}, output, expected,
                                c.depth, false));
        EXPECT_EQ(host.outstandingSuites(), 0);
    }
    // The classic After Effects render takes the target from the parameter array and never checks
    // one out.
    EXPECT_EQ(host.countCalls("checkout_param"), 0u);
    // One format query per case.
    EXPECT_EQ(host.countCalls("PF_GetPixelFormat"), 5u);
}

TEST_F(AfterEffectsRender, WithoutTheWorldSuiteRendersAtTheDeepFlagsDepthAndSaysSo) {
    for (const int depth : {16, 8}) {
        SCOPED_TRACE(depth);
        // Removed again each time round, so every depth is rendered without the suite.
        host.removeSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
        // Reset so each depth starts with no flag or message.
        host.outData = PF_OutData{};
        FakeWorld input(30, 20, depth);
        FakeWorld layer(30, 20, depth);
        FakeWorld output(30, 20, depth);
        rendertest::fillWorld(input, depth, 7);
        rendertest::fillWorld(layer, depth, 8);
        FakeParams params = classicParams(input.def(), &layer.def(), controls);
        ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);

        LTParams expected = controls.settings();
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(output, depth),
                  expectedFrame(input, {0, 0, 30, 20}, &layer, {0, 0, 30, 20}, output, expected,
                                depth, false));
        // The missing suite is shown to the user, yet the render succeeds.
        EXPECT_EQ(host.outData.out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");
    }
    EXPECT_EQ(host.outstandingSuites(), 0);
    // This fallback writes no EffectMain log line.
    EXPECT_TRUE(log.effectMainLines().empty());
}

TEST_F(AfterEffectsRender, AFailedFormatQueryKeepsTheDeepFlagsDepth) {
    // The query fails, so the ARGB128 format set below is never seen and the 16-bit world's deep
    // flag gives the depth.
    host.failCall("PF_GetPixelFormat");
    host.aePixelFormat = PF_PixelFormat_ARGB128;
    FakeWorld input(30, 20, 16);
    FakeWorld output(30, 20, 16);
    rendertest::fillWorld(input, 16, 9);
    FakeParams params = classicParams(input.def(), nullptr, controls);
    ASSERT_EQ(host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);
    // No layer is passed, so the output is the source at 16 bits.
    EXPECT_EQ(worldBytes(output, 16), worldBytes(input, 16));
}

// ---- After Effects: smart render
// -----------------------------------------------------------------

class SmartRender : public testing::Test {
protected:
    // Declared first, so the log exists before the host.
    LoggedHome log;
    FakeHost host{EffectMain, fakehost::kAfterEffects};
    Controls controls;

    SmartRender() {
        controls.mask = veldrin::MaskMode::Source;
        controls.direction = veldrin::GradientDirection::BottomLeft;
        controls.transition = 35.0;
        controls.smoothness = 70.0;
        controls.levels = 3;
        // Checked-out parameters return these controls from the start.
        setControls();
        // Time 4, step 2 and scale 24 are passed on in every checkout.
        host.inData.current_time = 4;
        host.inData.time_step = 2;
        host.inData.time_scale = 24;
    }

    // Fills the host's parameter values from the controls, keyed by index.
    void setControls() {
        for (const auto& [index, def] : rendertest::controlDefs(controls)) {
            host.paramValues[index] = def;
        }
    }

    std::vector<std::string> checkinIds() const {
        std::vector<std::string> ids;
        // Argument 1 of the layer check-in is the layer id.
        for (const auto& call : host.callsTo("checkin_layer_pixels")) {
            ids.push_back(call.args[1]);
        }
        return ids;
    }

    // Adds layer checkouts to the parameter and suite checks.
    void expectBalanced() {
        EXPECT_EQ(host.outstandingParamCheckouts(), 0);
        EXPECT_EQ(host.outstandingLayerCheckouts(), 0);
        EXPECT_EQ(host.outstandingSuites(), 0);
    }
};

// Each depth runs pre-render, then render, then the host's end of the frame. The 50x60 target is
// centred on the 56x40 output at (3, -10).
TEST_F(SmartRender, RendersEachDepthThroughPreRenderAndRender) {
    std::uint32_t seed = 300;
    for (const int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        FakeWorld input(64, 48, depth, 4);
        FakeWorld target(50, 60, depth, 0, true);
        FakeWorld output(56, 40, depth, 12);
        rendertest::fillWorld(input, depth, seed++);
        rendertest::fillWorld(target, depth, seed++);
        host.layerPixels[0] = &input.def();
        host.layerPixels[2] = &target.def();
        host.outputWorld = &output.def();
        // Both commands get the same depth, so the frame is built at that depth.
        host.preRenderInput.bitdepth = static_cast<short>(depth);
        host.smartRenderInput.bitdepth = static_cast<short>(depth);

        ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
        ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);
        host.finishFrame();

        LTParams expected = controls.settings();
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(output, depth),
                  expectedFrame(input, {0, 0, 64, 48}, &target, {3, -10, 50, 60}, output, expected,
                                depth, false));
        expectBalanced();
    }
    // Parameters at the frame's time, in order, each given back at once.
    const auto checkouts = host.callsTo("checkout_param");
    // Three frames of six parameter checkouts each.
    ASSERT_EQ(checkouts.size(), 18u);
    for (std::size_t i = 0; i < 6; ++i) {
        // The first frame reads indices 3 to 8 at time 4, step 2, scale 24.
        EXPECT_EQ(checkouts[i].args, args({ref(host), std::to_string(3 + i), "4", "2", "24"}));
    }
    EXPECT_EQ(host.countCalls("checkin_param"), 18u);
    // In each frame the target (2) is checked in before the input (0).
    EXPECT_EQ(checkinIds(), (std::vector<std::string>{"2", "0", "2", "0", "2", "0"}));
}

TEST_F(SmartRender, PreRenderUnitesTheInputsRectanglesAndRequestsTheTargetWide) {
    // The output already holds {0,0,10,10}, so the union is visible: joined with the input's
    // {-5,2,70,50} it gives {-5,0,70,50}. The target's ±500 rectangles are left out of both
    // results.
    host.preRenderInput.output_request.rect = {4, 6, 40, 30};
    host.preRenderOutput.result_rect = {0, 0, 10, 10};
    host.preRenderOutput.max_result_rect = {0, 0, 10, 10};
    PF_CheckoutResult input{};
    input.result_rect = {-5, 2, 70, 50};
    input.max_result_rect = {-8, -8, 80, 60};
    host.layerCheckouts[0] = input;
    PF_CheckoutResult target{};
    target.result_rect = {-500, -500, 500, 500};
    target.max_result_rect = {-500, -500, 500, 500};
    host.layerCheckouts[2] = target;

    ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);

    EXPECT_EQ(fakehost::rectText(host.preRenderOutput.result_rect), "-5,0,70,50");
    EXPECT_EQ(fakehost::rectText(host.preRenderOutput.max_result_rect), "-8,-8,80,60");
    const auto checkouts = host.callsTo("checkout_layer");
    ASSERT_EQ(checkouts.size(), 2u);
    // The input is index 0 with id 0, at the request's own rectangle.
    EXPECT_EQ(checkouts[0].args, args({ref(host), "0", "0", "4,6,40,30", "4", "2", "24"}));
    // The target is index 2 with id 2, asked for over ±30000 whatever the request.
    EXPECT_EQ(checkouts[1].args,
              args({ref(host), "2", "2", "-30000,-30000,30000,30000", "4", "2", "24"}));

    // Seven doubles, 56 bytes, mixed once into the frame's identity.
    const double identity[7] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    const auto mixes = host.guidMixes();
    ASSERT_EQ(mixes.size(), 1u);
    ASSERT_EQ(mixes[0].size(), 56u);
    EXPECT_EQ(std::memcmp(mixes[0].data(), identity, 56), 0);
    // Pre-render hands no data to render and sets no flags.
    EXPECT_EQ(host.preRenderOutput.pre_render_data, nullptr);
    EXPECT_EQ(host.preRenderOutput.flags, 0);
}

TEST_F(SmartRender, PreRenderWithoutAGuidMixerReturnsTheCheckoutsResult) {
    // With no mixer the checkouts still happen, and their result is returned.
    host.preRenderCallbacks.GuidMixInPtr = nullptr;
    EXPECT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
    EXPECT_EQ(host.countCalls("checkout_layer"), 2u);
    EXPECT_TRUE(host.guidMixes().empty());
}

TEST_F(SmartRender, PreRenderStopsAtTheFirstFailedCheckout) {
    // Every layer checkout fails; the first one ends the pre-render.
    host.failCall("checkout_layer", PF_Err_OUT_OF_MEMORY);
    host.preRenderOutput.result_rect = {1, 2, 3, 4};
    EXPECT_EQ(host.sendSmartPreRender(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.countCalls("checkout_layer"), 1u);
    // The output rectangles stay as they were, since the union comes after the checkouts.
    EXPECT_EQ(fakehost::rectText(host.preRenderOutput.result_rect), "1,2,3,4");
    EXPECT_TRUE(host.guidMixes().empty());
}

// A pre-render checkout that fails for the target layer only.
PF_Err (*hostCheckoutLayer)(PF_ProgPtr, PF_ParamIndex, A_long, const PF_RenderRequest*, A_long,
                            A_long, A_u_long, PF_CheckoutResult*) = nullptr;
// Forwards to the host first, so the checkout is still recorded, then replaces the result for
// index 2 only.
PF_Err failTargetCheckout(PF_ProgPtr ref, PF_ParamIndex index, A_long id,
                          const PF_RenderRequest* req, A_long time, A_long step, A_u_long scale,
                          PF_CheckoutResult* result) {
    const PF_Err err = hostCheckoutLayer(ref, index, id, req, time, step, scale, result);
    return index == 2 ? PF_Err_INVALID_INDEX : err;
}

TEST_F(SmartRender, PreRenderWithAFailedTargetCheckoutSendsNoMix) {
    hostCheckoutLayer = host.preRenderCallbacks.checkout_layer;
    host.preRenderCallbacks.checkout_layer = failTargetCheckout;
    // The input's checkout succeeded, but the target's failure is returned and no mix is sent.
    EXPECT_EQ(host.sendSmartPreRender(), PF_Err_INVALID_INDEX);
    EXPECT_EQ(host.countCalls("checkout_layer"), 2u);
    EXPECT_TRUE(host.guidMixes().empty());
}

// A request depth of 16 wins over a clear deep flag. A request of 0, or 12 as here, gives way to
// the flag: deep gives 16, not deep gives 8. The 20x20 target is centred on 30x20 at (5, 0).
TEST_F(SmartRender, TakesTheDepthFromTheRequestOrElseTheDeepFlag) {
    struct DepthCase {
        short bitdepth;
        int worldDepth;
        bool deepFlag;
        int depth;
    };
    const DepthCase cases[] = {
        {16, 16, false, 16}, // the request wins over the flag
        {0, 16, true, 16},
        {0, 8, false, 8},
        {12, 16, true, 16},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bitdepth " << c.bitdepth);
        FakeWorld input(30, 20, c.worldDepth);
        FakeWorld target(20, 20, c.worldDepth);
        FakeWorld output(30, 20, c.worldDepth);
        output.def().world_flags = c.deepFlag ? PF_WorldFlag_DEEP : 0;
        rendertest::fillWorld(input, c.worldDepth, 10);
        rendertest::fillWorld(target, c.worldDepth, 11);
        host.layerPixels[0] = &input.def();
        host.layerPixels[2] = &target.def();
        host.outputWorld = &output.def();
        host.smartRenderInput.bitdepth = c.bitdepth;
        ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);

        LTParams expected = controls.settings();
        expected.hasTarget = true;
        EXPECT_EQ(worldBytes(output, c.depth),
                  expectedFrame(input, {0, 0, 30, 20}, &target, {5, 0, 20, 20}, output, expected,
                                c.depth, false));
        expectBalanced();
    }
}

TEST_F(SmartRender, AParameterThatCannotBeReadRendersTheSourceWithoutTarget) {
    FakeWorld input(30, 20, 8);
    FakeWorld target(30, 20, 8);
    FakeWorld output(30, 20, 8);
    rendertest::fillWorld(input, 8, 12);
    rendertest::fillWorld(target, 8, 13);
    host.layerPixels[0] = &input.def();
    host.layerPixels[2] = &target.def();
    host.outputWorld = &output.def();
    // Index 5 no longer has a value, so its checkout fails after 3 and 4 succeeded.
    host.paramValues.erase(5); // "Direction": the checkout fails

    ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);

    // The transition amount reads 0, so the output is the source.
    EXPECT_EQ(worldBytes(output, 8), worldBytes(input, 8));
    std::vector<std::string> indices;
    for (const auto& call : host.callsTo("checkout_param")) {
        indices.push_back(call.args[1]);
    }
    // Reading stops at the failed control.
    EXPECT_EQ(indices, (std::vector<std::string>{"3", "4", "5"}));
    // The two successful checkouts, 3 and 4, are given back.
    EXPECT_EQ(host.countCalls("checkin_param"), 2u);
    // No target was checked out, so only the input goes back.
    EXPECT_EQ(host.countCalls("checkout_layer_pixels"), 1u);
    EXPECT_EQ(checkinIds(), (std::vector<std::string>{"0"}));
    expectBalanced();
}

TEST_F(SmartRender, AFailedParameterCheckInAlsoRendersTheSource) {
    FakeWorld input(30, 20, 16);
    FakeWorld target(30, 20, 16);
    FakeWorld output(30, 20, 16);
    rendertest::fillWorld(input, 16, 14);
    rendertest::fillWorld(target, 16, 15);
    host.layerPixels[0] = &input.def();
    host.layerPixels[2] = &target.def();
    host.outputWorld = &output.def();
    host.smartRenderInput.bitdepth = 16;
    // The first parameter check-in fails, so reading stops after one checkout and the source is
    // rendered.
    host.failCall("checkin_param");

    ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);
    EXPECT_EQ(worldBytes(output, 16), worldBytes(input, 16));
    EXPECT_EQ(host.countCalls("checkout_param"), 1u);
    // The input is still checked in, and no target was checked out.
    EXPECT_EQ(checkinIds(), (std::vector<std::string>{"0"}));
}

TEST_F(SmartRender, WithoutATargetLayerTheOutputIsTheSource) {
    FakeWorld input(30, 20, 32);
    FakeWorld output(30, 20, 32);
    rendertest::fillWorld(input, 32, 16);
    host.layerPixels[0] = &input.def();
    host.outputWorld = &output.def();
    host.smartRenderInput.bitdepth = 32;
    ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);
    EXPECT_EQ(worldBytes(output, 32), worldBytes(input, 32));
    // The target checkout hands out no world, but it is still checked in before the input.
    EXPECT_EQ(checkinIds(), (std::vector<std::string>{"2", "0"}));
    expectBalanced();
}

// Each case needs a fresh host.
TEST(SmartRenderCheckouts, FailedOrEmptyLayerCheckoutsEndTheRender) {
    // The default controls, written into each fresh host below.
    const Controls controls;
    struct FailureCase {
        std::string name;
        std::string failing; // host function made to fail, or empty
        bool input;          // the input checkout hands out a world
        bool output;         // the output checkout hands out a world
        PF_Err result;
        std::vector<std::string> checkins;
        std::size_t outputCheckouts;
        int outstanding;
    };
    // Each case ends the render before any control is read. A failed input checkout leaves nothing
    // to check in and skips the output checkout. A failed output checkout fails the command with
    // the input still held. With no input or no output world the command succeeds and the input is
    // checked in.
    const FailureCase cases[] = {
        {"input checkout fails",
         "checkout_layer_pixels",
         true,
         true,
         PF_Err_OUT_OF_MEMORY,
         {},
         0,
         0},
        // The command fails and After Effects reclaims the input.
        {"output checkout fails", "checkout_output", true, true, PF_Err_OUT_OF_MEMORY, {}, 1, 1},
        {"no input world", "", false, true, PF_Err_NONE, {"0"}, 0, 0},
        {"no output world", "", true, false, PF_Err_NONE, {"0"}, 1, 0},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log and host per case, so checkouts and failures do not carry over.
        LoggedHome caseLog;
        FakeHost caseHost(EffectMain);
        for (const auto& [index, def] : rendertest::controlDefs(controls)) {
            caseHost.paramValues[index] = def;
        }
        FakeWorld input(10, 10, 8);
        FakeWorld target(10, 10, 8);
        FakeWorld output(10, 10, 8);
        if (c.input) {
            caseHost.layerPixels[0] = &input.def();
        }
        caseHost.layerPixels[2] = &target.def();
        // A null output world makes the output checkout hand out nothing.
        caseHost.outputWorld = c.output ? &output.def() : nullptr;
        if (!c.failing.empty()) {
            caseHost.failCall(c.failing, PF_Err_OUT_OF_MEMORY);
        }
        EXPECT_EQ(caseHost.sendSmartRender(), c.result);
        std::vector<std::string> ids;
        for (const auto& call : caseHost.callsTo("checkin_layer_pixels")) {
            ids.push_back(call.args[1]);
        }
        EXPECT_EQ(ids, c.checkins);
        EXPECT_EQ(caseHost.countCalls("checkout_output"), c.outputCheckouts);
        // No parameter is read in any case, so the render stops before the controls.
        EXPECT_EQ(caseHost.countCalls("checkout_param"), 0u);
        EXPECT_EQ(caseHost.outstandingLayerCheckouts(), c.outstanding);
    }
}

// A smart-render check-in that fails for the target layer only.
PF_Err (*hostCheckinLayerPixels)(PF_ProgPtr, A_long) = nullptr;
PF_Err failTargetCheckin(PF_ProgPtr ref, A_long id) {
    // Returns the error for layer 2 without forwarding, so the host never records that check-in.
    return id == 2 ? PF_Err_BAD_CALLBACK_PARAM : hostCheckinLayerPixels(ref, id);
}

TEST_F(SmartRender, AFailedTargetCheckInIsReturnedWithoutCheckingInTheInput) {
    FakeWorld input(10, 10, 8);
    FakeWorld target(10, 10, 8);
    FakeWorld output(10, 10, 8);
    host.layerPixels[0] = &input.def();
    host.layerPixels[2] = &target.def();
    host.outputWorld = &output.def();
    // The host's callback is kept so other ids can be forwarded to it.
    hostCheckinLayerPixels = host.smartRenderCallbacks.checkin_layer_pixels;
    host.smartRenderCallbacks.checkin_layer_pixels = failTargetCheckin;
    // The target's check-in error is returned at once.
    EXPECT_EQ(host.sendSmartRender(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(checkinIds().empty()); // the failing target check-in never reached the host
    // Neither layer reached the host's check-in, so both are still held.
    EXPECT_EQ(host.outstandingLayerCheckouts(), 2);
}

TEST_F(SmartRender, AFrameTooLargeToHoldFailsWith512AndChecksBothLayersIn) {
    FakeWorld small(4, 4, 8);
    PF_LayerDef huge = small.def();
    huge.width = 50000;
    huge.height = 50000;
    FakeWorld target(10, 10, 8);
    FakeWorld output(10, 10, 8);
    // A 50000 x 50000 input over the small world's data, refused before any pixel is read.
    host.layerPixels[0] = &huge;
    host.layerPixels[2] = &target.def();
    host.outputWorld = &output.def();
    EXPECT_EQ(host.sendSmartRender(), PF_Err_INTERNAL_STRUCT_DAMAGED);
    // Both layers are still given back, the target first.
    EXPECT_EQ(checkinIds(), (std::vector<std::string>{"2", "0"}));
    expectBalanced();
}

} // namespace

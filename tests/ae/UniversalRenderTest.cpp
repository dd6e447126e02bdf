// UniversalRender called directly: which image goes first, where each lands on the canvas, the
// resize modes, the early write-back, the warp and the blend at each depth, compared exactly with
// the engine called on the same data.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FakeWorld.h"
#include "RenderTestSupport.h"
#include "UniversalRender.h"

#include "veldrin/Warp.h"

namespace {

using fakehost::FakeWorld;
using rendertest::Rect;
using rendertest::referenceBytes;
using rendertest::referenceFrame;
using rendertest::referenceRead;
using rendertest::worldBytes;
using veldrin::ImageBuffer;
using veldrin::LTParams;
using veldrin::ae::targetWarpMatrix;
using veldrin::ae::UniversalRender;
namespace ResizeMode = veldrin::ResizeMode;
namespace MaskMode = veldrin::MaskMode;
namespace GradientDirection = veldrin::GradientDirection;

// Width and height in pixels, in the host's A_long so they pass straight to FakeWorld.
struct Size {
    A_long width, height;
};

// Both downsample factors are 1/1 and every other field is zero, so the render works at full
// resolution with no source origin. The warp tests start from this and change single fields.
PF_InData plainInData() {
    PF_InData in{};
    in.downsample_x = {1, 1};
    in.downsample_y = {1, 1};
    return in;
}

// The mask covers the whole image with no gradient direction, so only the transition amount shapes
// the blend. Fields not set here keep the LTParams defaults.
LTParams fullMaskParams(float transition) {
    LTParams p;
    p.maskSource = MaskMode::Full;
    p.direction = GradientDirection::None;
    p.transitionAmount = transition;
    return p;
}

// One placement scenario for the parameterised test. The depth picks the channel width (8, 16 or
// 32 bits) and bgra the channel order.
struct Case {
    std::string name;
    int depth;
    bool bgra;
    Size input;
    // When empty, no target world is passed to UniversalRender at all. This differs from hasTarget
    // false, where a world is passed but kept out of the blend.
    std::optional<Size> target;
    Size output;
    LTParams params;
    // Where the test expects the first and second image; the second is ignored when no second
    // image takes part.
    Rect first;
    Rect second;
};

// Takes p by value and returns the changed copy. resize is a plain int32_t so that a code outside
// ResizeMode can be passed, as the case with 7 does.
LTParams with(LTParams p, int32_t resize, bool swap = false, bool hasTarget = true) {
    p.resize = resize;
    p.swap = swap;
    p.hasTarget = hasTarget;
    return p;
}

// Each rectangle reads as x, y, width, height on the output canvas. Centring takes half the size
// difference, truncated toward zero. A 60 x 40 target on a 100 x 80 canvas gives (100 - 60) / 2 =
// 20 and (80 - 40) / 2 = 20, so {20, 20, 60, 40}. A 103 x 23 target gives -3 / 2 = -1 in both
// axes.
std::vector<Case> placementCases() {
    // half blends at 0.5 over the full mask. wipe takes its mask from the target with a gradient
    // from the left and smoothness 0.3.
    const LTParams half = fullMaskParams(0.5f);
    LTParams wipe = half;
    wipe.maskSource = MaskMode::Target;
    wipe.direction = GradientDirection::Left;
    wipe.smoothness = 0.3f;
    return {
        {"no target, output larger",
         8,
         false,
         {100, 80},
         std::nullopt,
         {200, 100},
         with(half, ResizeMode::Off, false, false),
         {0, 0, 100, 80},
         {}},
        {"no target, output smaller: cut, not scaled",
         16,
         true,
         {100, 80},
         std::nullopt,
         {50, 40},
         with(half, ResizeMode::TargetToSource, false, false),
         {0, 0, 100, 80},
         {}},
        {"target present but not taking part",
         8,
         true,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(half, ResizeMode::SourceToTarget, false, false),
         {0, 0, 100, 80},
         {}},
        {"transition 0: first image as placed",
         32,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(fullMaskParams(0.0f), ResizeMode::SourceToTarget),
         {20, 20, 60, 40},
         {}},
        {"transition below 0",
         8,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(fullMaskParams(-0.5f), ResizeMode::Off),
         {0, 0, 100, 80},
         {}},
        {"off: target centred",
         8,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(wipe, ResizeMode::Off),
         {0, 0, 100, 80},
         {20, 20, 60, 40}},
        {"target to source",
         16,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(wipe, ResizeMode::TargetToSource),
         {0, 0, 100, 80},
         {0, 0, 100, 80}},
        {"source to target",
         32,
         true,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(half, ResizeMode::SourceToTarget),
         {20, 20, 60, 40},
         {20, 20, 60, 40}},
        {"unknown resize code acts as off",
         8,
         true,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(half, 7),
         {0, 0, 100, 80},
         {20, 20, 60, 40}},
        {"target larger than the canvas",
         16,
         true,
         {100, 80},
         Size{120, 100},
         {100, 80},
         with(wipe, ResizeMode::Off),
         {0, 0, 100, 80},
         {-10, -10, 120, 100}},
        {"odd difference 49: truncated half 24",
         8,
         false,
         {100, 20},
         Size{51, 20},
         {100, 20},
         with(half, ResizeMode::Off),
         {0, 0, 100, 20},
         {24, 0, 51, 20}},
        {"odd difference -3: truncated half -1",
         8,
         false,
         {100, 20},
         Size{103, 23},
         {100, 20},
         with(half, ResizeMode::Off),
         {0, 0, 100, 20},
         {-1, -1, 103, 23}},
        {"odd difference -1: truncated half 0",
         8,
         false,
         {100, 20},
         Size{101, 21},
         {100, 20},
         with(half, ResizeMode::Off),
         {0, 0, 100, 20},
         {0, 0, 101, 21}},
        {"all three sizes differ",
         32,
         false,
         {90, 70},
         Size{64, 48},
         {72, 56},
         with(wipe, ResizeMode::Off),
         {0, 0, 90, 70},
         {4, 4, 64, 48}},
        {"swap: target first and centred",
         8,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(wipe, ResizeMode::Off, true),
         {20, 20, 60, 40},
         {0, 0, 100, 80}},
        {"swap, target to source: input into the target's rectangle",
         16,
         true,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(half, ResizeMode::TargetToSource, true),
         {20, 20, 60, 40},
         {20, 20, 60, 40}},
        {"swap, source to target: target into the input's rectangle",
         32,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(wipe, ResizeMode::SourceToTarget, true),
         {0, 0, 100, 80},
         {0, 0, 100, 80}},
        {"swap without target taking part: the target alone",
         8,
         false,
         {100, 80},
         Size{60, 40},
         {100, 80},
         with(half, ResizeMode::Off, true, false),
         {20, 20, 60, 40},
         {}},
    };
}

// gtest calls this to print a parameter, so a failing case is reported by its name rather than by
// its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class UniversalRenderPlacement : public testing::TestWithParam<Case> {};

TEST_P(UniversalRenderPlacement, PlacesBlendsAndWritesAsTheEngineDoes) {
    const Case& c = GetParam();
    // The seed comes from the name length, so the fill is repeatable but differs between cases.
    // The increment gives the target a different fill from the input.
    std::uint32_t seed = static_cast<std::uint32_t>(c.name.size());
    // The worlds get different row paddings, and the target's rows run bottom-up, so the render
    // has to honour each world's own row layout.
    FakeWorld input(c.input.width, c.input.height, c.depth, 8);
    rendertest::fillWorld(input, c.depth, seed++);
    std::optional<FakeWorld> target;
    if (c.target) {
        target.emplace(c.target->width, c.target->height, c.depth, 0, true);
        rendertest::fillWorld(*target, c.depth, seed++);
    }
    FakeWorld output(c.output.width, c.output.height, c.depth, 4);
    // The output is pre-painted with 0x5A, so any pixel or byte the render fails to write shows up
    // in the exact comparison.
    rendertest::paintWorld(output, c.depth, 0x5A);

    const PF_InData in = plainInData();
    UniversalRender(&in, &input.def(), &output.def(), c.params, c.depth, c.bgra,
                    target ? &target->def() : nullptr);

    // The expected frame is built from pixels read by the reference helper, not by the conversion
    // under test.
    const ImageBuffer inputImage = referenceRead(input.def(), c.depth, c.bgra);
    std::optional<ImageBuffer> targetImage;
    if (target) {
        targetImage = referenceRead(target->def(), c.depth, c.bgra);
    }
    // Swap only counts when a target image exists; without one, the input stays first.
    const bool swapped = c.params.swap && targetImage;
    const ImageBuffer& first = swapped ? *targetImage : inputImage;
    const ImageBuffer* second = swapped ? &inputImage : (targetImage ? &*targetImage : nullptr);
    // hasTarget false drops the second image even when a target world exists. Swap still makes the
    // target the first image, as in the case "swap without target taking part".
    if (!c.params.hasTarget) {
        second = nullptr;
    }
    // The last argument selects float output for 32-bit worlds, where values are not clamped.
    const ImageBuffer expected = referenceFrame(first, c.first, second, c.second, c.output.width,
                                                c.output.height, c.params, c.depth == 32);
    EXPECT_EQ(worldBytes(output, c.depth), referenceBytes(expected, c.depth, c.bgra));
}

// Cases are named by index, because the readable names contain spaces and punctuation, which gtest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(Cases, UniversalRenderPlacement, testing::ValuesIn(placementCases()),
                         [](const testing::TestParamInfo<Case>& caseInfo) {
                             return "Case" + std::to_string(caseInfo.index);
                         });

// Two equal images blend to themselves, so inputs above full intensity show the clean-up.
TEST(UniversalRender, FloatOutputKeepsBlendValuesAboveOneAndIntegerOutputsClampThem) {
    const float oneAndAHalf = 1.5f;
    std::uint8_t floatBytes[4];
    // The 32-bit case fills every channel with the four bytes of 1.5f, a value above full
    // intensity.
    std::memcpy(floatBytes, &oneAndAHalf, 4);
    struct DepthCase {
        int depth;
        std::vector<std::uint8_t> inputChannel; // every channel of both inputs
        std::vector<std::uint8_t> outputChannel;
    };
    const DepthCase cases[] = {
        {32, {floatBytes, floatBytes + 4}, {floatBytes, floatBytes + 4}},
        {16, {0xFF, 0xFF}, {0x00, 0x80}}, // 65535, twice full intensity, writes 32768
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.depth);
        FakeWorld input(8, 8, c.depth);
        FakeWorld target(8, 8, c.depth);
        // There are 8 pixels of 4 channels per row. Each channel is inputChannel.size() bytes
        // wide, so i times that size walks the row channel by channel.
        const std::size_t channels = 8 * 4;
        // Both worlds hold identical values, so at transition 0.5 any blend result other than the
        // input comes from clamping.
        for (FakeWorld* world : {&input, &target}) {
            for (A_long y = 0; y < 8; ++y) {
                for (std::size_t i = 0; i < channels; ++i) {
                    std::memcpy(world->pixel(0, y) + i * c.inputChannel.size(),
                                c.inputChannel.data(), c.inputChannel.size());
                }
            }
        }
        FakeWorld output(8, 8, c.depth);
        LTParams p = fullMaskParams(0.5f);
        p.hasTarget = true;
        const PF_InData in = plainInData();
        UniversalRender(&in, &input.def(), &output.def(), p, c.depth, false, &target.def());
        // Only the first channel of pixel (3, 3) is checked; every pixel has the same inputs.
        const std::uint8_t* channel = output.pixel(3, 3);
        EXPECT_EQ(std::vector<std::uint8_t>(channel, channel + c.outputChannel.size()),
                  c.outputChannel);
    }
}

TEST(UniversalRender, WarpMatrixScalesByTheDownsampleAndMovesByTheOrigins) {
    PF_InData in = plainInData();
    in.downsample_x = {1, 2};
    in.downsample_y = {1, 2};
    in.pre_effect_source_origin_x = 10;
    in.pre_effect_source_origin_y = 20;
    LTParams p;
    p.targetOriginX = 5;
    p.targetOriginY = 7;
    // With both factors at 1/2, the identity linear part is unchanged. Each translation is minus
    // the sum of the two origins: -(10 + 5) = -15 and -(20 + 7) = -27.
    EXPECT_EQ(targetWarpMatrix(in, p), (std::array<double, 6>{1, 0, -15, 0, 1, -27}));

    in = plainInData();
    in.downsample_y = {1, 2};
    p = LTParams();
    p.affine[1] = 1.0;
    p.affine[3] = 1.0;
    // Only y is downsampled by 1/2. The row-0 y coefficient doubles from 1 to 2, the row-1 x
    // coefficient halves from 1 to 0.5, and the diagonal stays 1.
    EXPECT_EQ(targetWarpMatrix(in, p), (std::array<double, 6>{1, 2, 0, 0.5, 1, 0}));

    in = plainInData();
    in.downsample_x = {3, 4};
    in.pre_effect_source_origin_x = 2;
    p = LTParams();
    p.affine[0] = 2.0;
    p.affine[2] = 8.0;
    p.affine[5] = -4.0;
    const auto M = targetWarpMatrix(in, p);
    EXPECT_EQ(M[0], 2.0);
    // With an x factor of 3/4, the x translation of 8 scales to 6. Subtracting the x scale 2 times
    // the source origin 2 gives 2.
    EXPECT_EQ(M[2], 8.0 * 0.75 - 2.0 * 2.0);
    // The y factor is 1/1 and there is no y origin, so the y translation stays -4.
    EXPECT_EQ(M[5], -4.0);
}

// The expected frame repeats the warp path step by step. The input fills the canvas, and the
// target is warped by the same matrix. Each image's coverage is reconciled, then the two are
// blended at 16 bits as integers.
TEST(UniversalRender, WarpsTheSecondImageWhenAskedAndTheFactorsArePositive) {
    const int depth = 16;
    FakeWorld input(40, 30, depth);
    FakeWorld target(24, 20, depth);
    rendertest::fillWorld(input, depth, 11);
    rendertest::fillWorld(target, depth, 12);
    FakeWorld output(40, 30, depth);

    PF_InData in = plainInData();
    in.downsample_x = {1, 2};
    in.downsample_y = {1, 2};
    in.pre_effect_source_origin_x = -3;
    LTParams p;
    p.useAffine = true;
    p.affine[0] = 1.25;
    p.affine[1] = 0.2;
    p.affine[2] = -6.0;
    p.affine[5] = 4.0;
    p.targetOriginX = 2;
    p.hasTarget = true;
    p.resize = ResizeMode::SourceToTarget; // the warp ignores the resize mode
    UniversalRender(&in, &input.def(), &output.def(), p, depth, false, &target.def());

    ImageBuffer canvasA =
        veldrin::placeInCanvas(referenceRead(input.def(), depth, false), 40, 30, 0, 0, 40, 30);
    const auto M = targetWarpMatrix(in, p);
    std::vector<float> coverageB;
    // warpInCanvas fills coverageB with where the warped target lands on the 40 x 30 canvas.
    ImageBuffer canvasB = veldrin::warpInCanvas(referenceRead(target.def(), depth, false), 40, 30,
                                                M.data(), coverageB);
    // The input covers the whole canvas, since it is placed at its own size at 0, 0.
    const std::vector<float> coverageA = veldrin::rectCoverage(40, 30, 0, 0, 40, 30);
    veldrin::reconcileCoverage(canvasA, canvasB, coverageA, coverageB);
    const ImageBuffer expected = veldrin::blendLaplacian(canvasA, canvasB, p, false);
    EXPECT_EQ(worldBytes(output, depth), referenceBytes(expected, depth, false));
}

TEST(UniversalRender, WarpWithoutPositiveFactorsPlacesTheTargetCentredAtItsOwnSize) {
    // Both a zero factor and a negative one (-1/2) count as not positive.
    for (const PF_RationalScale zero : {PF_RationalScale{0, 1}, PF_RationalScale{-1, 2}}) {
        const int depth = 8;
        FakeWorld input(40, 30, depth);
        FakeWorld target(24, 20, depth);
        rendertest::fillWorld(input, depth, 21);
        rendertest::fillWorld(target, depth, 22);
        FakeWorld output(40, 30, depth);
        PF_InData in = plainInData();
        in.downsample_x = zero;
        LTParams p = fullMaskParams(0.5f);
        p.useAffine = true;
        p.affine[0] = 3.0;
        p.hasTarget = true;
        p.resize = ResizeMode::TargetToSource; // still treated as off
        UniversalRender(&in, &input.def(), &output.def(), p, depth, false, &target.def());

        const ImageBuffer targetImage = referenceRead(target.def(), depth, false);
        const ImageBuffer expected =
            referenceFrame(referenceRead(input.def(), depth, false), {0, 0, 40, 30}, &targetImage,
                           {8, 5, 24, 20}, 40, 30, p, false);
        EXPECT_EQ(worldBytes(output, depth), referenceBytes(expected, depth, false));
    }
}

TEST(UniversalRender, TargetWithoutPixelsIsNoTargetEvenWhenSwapped) {
    const int depth = 8;
    FakeWorld input(30, 20, depth);
    FakeWorld target(10, 10, depth);
    rendertest::fillWorld(input, depth, 31);
    PF_LayerDef empty = target.def();
    // The world keeps its size but has no pixel pointer.
    empty.data = nullptr;
    FakeWorld output(30, 20, depth);
    LTParams p = fullMaskParams(0.5f);
    p.hasTarget = true;
    p.swap = true;
    const PF_InData in = plainInData();
    UniversalRender(&in, &input.def(), &output.def(), p, depth, true, &empty);
    // Even with swap and hasTarget set, the output is byte for byte the input, as if no target had
    // been given.
    EXPECT_EQ(worldBytes(output, depth), worldBytes(input, depth));
}

// Nothing is read or written for such outputs; the sanitizer builds watch for strays.
TEST(UniversalRender, OutputWithoutPixelsIsLeftAlone) {
    const int depth = 32;
    FakeWorld input(30, 20, depth);
    FakeWorld target(10, 10, depth);
    rendertest::fillWorld(input, depth, 41);
    rendertest::fillWorld(target, depth, 42);
    LTParams p = fullMaskParams(0.5f);
    p.hasTarget = true;
    const PF_InData in = plainInData();
    // Zero width, zero height and both zero are each tried. Passing means the call returns without
    // a crash or a sanitizer report.
    for (const Size size : {Size{0, 0}, Size{12, 0}, Size{0, 9}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        FakeWorld output(size.width, size.height, depth);
        UniversalRender(&in, &input.def(), &output.def(), p, depth, false, &target.def());
    }
    // The world still has a 12 x 9 size, but the render gets a null pixel pointer.
    FakeWorld unallocated(12, 9, depth);
    PF_LayerDef noData = unallocated.def();
    noData.data = nullptr;
    UniversalRender(&in, &input.def(), &noData, p, depth, false, &target.def());
}

} // namespace

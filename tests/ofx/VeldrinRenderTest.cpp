// Frames of both plug-ins rendered through the host, compared exactly with the engine called
// directly; and every way a render can fail.
#include "EngineReference.h"
#include "VeldrinHost.h"

#include <climits>
#include <memory>
#include <string>

namespace veldrintest {
namespace {

using ofxhost::HostImage;
using veldrin::ImageBuffer;
using veldrin::LTParams;

// Popup values by option index, as the popups list them (separators use up values 2 and 7).
constexpr int kMaskValues[] = {1, 2, 3};
// settingsFor looks values up by option index, so direction option 0 reaches the engine as 1,
// option 5 as 9 and option 8 as 11. A Controls direction must stay within 0 to 8 for these nine
// entries, and its mask within 0 to 2 for kMaskValues.
constexpr int kDirectionValues[] = {1, 3, 4, 5, 6, 8, 9, 10, 11};

// What the host's controls hold for a frame.
struct Controls {
    // Option index of the resize popup; settingsFor sends it to the engine one higher, so index 2
    // arrives as 3.
    int resize = 0;
    // Read only by the blend plug-in; applyControls writes it as the integer 1 or 0.
    bool swap = false;
    // Option index into kMaskValues, 0 to 2.
    int mask = 0;
    // Option index into kDirectionValues, 0 to 8.
    int direction = 0;
    double amount = 50.0;  // blend: transitionAmount, percent
    double progress = 0.5; // transition: the host's "Transition", 0 to 1
    // Percent, as the host holds it; the engine gets it divided by 100, so 50 arrives as 0.5.
    double smoothness = 50.0;
    // Passed to the engine unchanged.
    int levels = 5;
};

// Writes every control of c into the instance's parameters before a render. The blend flag decides
// which plug-in's own parameters carry the amount: swap and transitionAmount are set only for
// blend, and Transition only for the transition plug-in.
void applyControls(ofxhost::Instance& fx, bool blend, const Controls& c) {
    fx.param("resize").setInt(c.resize);
    fx.param("maskSource").setInt(c.mask);
    fx.param("direction").setInt(c.direction);
    fx.param("smoothness").setDouble(c.smoothness);
    fx.param("pyramidLevels").setInt(c.levels);
    if (blend) {
        fx.param("swap").setInt(c.swap ? 1 : 0);
        fx.param("transitionAmount").setDouble(c.amount);
    } else {
        fx.param("Transition").setDouble(c.progress);
    }
}

// The settings the engine should see for those controls.
LTParams settingsFor(const Controls& c, bool blend, bool hasTarget, float amount) {
    // Starts from the LTParams defaults and overwrites each field the controls decide, so no stale
    // default enters a comparison. The amount comes in as an argument rather than from c, because
    // blend divides a percent and the transition clamps its progress; each caller passes the value
    // the engine should actually see.
    LTParams p;
    p.resize = c.resize + 1;
    p.maskSource = kMaskValues[c.mask];
    p.direction = kDirectionValues[c.direction];
    // Percent to fraction: 20 becomes 0.2f.
    p.smoothness = static_cast<float>(c.smoothness / 100.0);
    p.pyramidLevels = c.levels;
    p.transitionAmount = amount;
    // A transition's Controls may hold swap, but it never reaches the engine there.
    p.swap = blend && c.swap;
    // Follows whether the second clip was connected, not whether a second image is blended; at
    // amount 0 a connected target still counts as present.
    p.hasTarget = hasTarget;
    return p;
}

// One render and the frame the engine must give for it. The first image is drawn at rectangle a
// and, when blended, the second at rectangle b, both given as x, y, width and height from the
// output's corner.
struct RenderCase {
    const char* name;
    // One of the OFX bit-depth strings; all three images of the case use it.
    const char* depth;
    OfxRectI output;
    OfxRectI source;
    bool targetConnected;
    OfxRectI target;
    Controls controls;
    bool firstIsTarget; // after swap
    Place a;
    bool blended; // a second image is read, placed and blended
    // Ignored when blended is false; the tables leave it empty then.
    Place b;
};

// Fixture over VeldrinHost whose helper loads a plug-in, renders one case and unloads it again, so
// a table test can run many cases in one body.
class VeldrinRender : public VeldrinHost {
protected:
    // Renders the case on plug-in `nth` and compares the output with the engine's frame.
    void renderAndCompare(int nth, const RenderCase& c, float amount) {
        SCOPED_TRACE(c.name);
        // kBlendIndex selects the blend plug-in; any other index is treated as the transition,
        // which names its clips and its progress differently.
        const bool blend = nth == kBlendIndex;
        ofxhost::Instance& fx = create(nth);
        const auto source = patternImage(c.depth, c.source, 1);
        const auto target = patternImage(c.depth, c.target, 2);
        const auto output = patternImage(c.depth, c.output, 3);
        // The inputs are named Source and Target on blend, and SourceFrom and SourceTo on the
        // transition.
        fx.clip(blend ? "Source" : "SourceFrom").connect(source);
        // Left unconnected when the case says so; the engine is then told hasTarget false.
        if (c.targetConnected)
            fx.clip(blend ? "Target" : "SourceTo").connect(target);
        fx.clip("Output").connect(output);
        applyControls(fx, blend, c.controls);

        // A fatal failure here returns from this helper only, skipping the comparison and the
        // unload below.
        ASSERT_EQ(fx.render(0.0), kOfxStatOK);

        // Converted to engine buffers only after the render succeeded, from the same images the
        // plug-in was given.
        const ImageBuffer sourceBuffer = toBuffer(*source);
        const ImageBuffer targetBuffer = toBuffer(*target);
        // With swap the target is drawn first at a and the source second at b, so the table flips
        // firstIsTarget together with the two placements.
        const ImageBuffer& first = c.firstIsTarget ? targetBuffer : sourceBuffer;
        const ImageBuffer& second = c.firstIsTarget ? sourceBuffer : targetBuffer;
        const LTParams p = settingsFor(c.controls, blend, c.targetConnected, amount);
        // The second image is passed only when the case expects a blend, and the last argument is
        // true only for float depth.
        const ImageBuffer expected =
            expectedFrame(first, c.a, c.blended ? &second : nullptr, c.b, output->width(),
                          output->height(), p, std::string(c.depth) == kOfxBitDepthFloat);
        EXPECT_TRUE(matchesFrame(*output, expected));
        // The instance is dropped before the plug-in is unloaded, and unload must still report
        // success; each case then starts from a freshly loaded plug-in.
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
};

// OfxRectI holds x1, y1, x2, y2: a 48 x 36 output and a 40 x 30 source, both starting at the
// origin.
constexpr OfxRectI kOut{0, 0, 48, 36};
constexpr OfxRectI kSource{0, 0, 40, 30};
// 30 x 20, centred at (9, 8) in the 48 x 36 output; where its bounds lie does not matter.
constexpr OfxRectI kTarget{5, -3, 35, 17};

// Builds blend controls; progress keeps its default because only the transition reads it.
Controls controls(int resize, bool swap, int mask, int direction, double amount, double smoothness,
                  int levels) {
    Controls c;
    c.resize = resize;
    c.swap = swap;
    c.mask = mask;
    c.direction = direction;
    c.amount = amount;
    c.smoothness = smoothness;
    c.levels = levels;
    return c;
}

TEST_F(VeldrinRender, BlendKeepsTheSourceTopLeftAndCentresTheTarget) {
    const Controls defaults;
    // Placement traced from the rows. The source keeps its size at 0, 0 wherever its own bounds
    // lie, as the short row's {-10, 5, 30, 35} shows. The 30 x 20 target sits at ((48 - 30) / 2,
    // (36 - 20) / 2) = (9, 8). The {-7, 3, 41, 39} output is still 48 x 36, so the placements do
    // not move either. Resize 1 draws both images in the source's place, resize 2 both in the
    // target's, and amount 0 leaves the second image out.
    const RenderCase cases[] = {
        {"no target: the source alone, unscaled, top-left",
         kOfxBitDepthByte,
         kOut,
         kSource,
         false,
         kTarget,
         defaults,
         false,
         {0, 0, 40, 30},
         false,
         {}},
        {"byte, default controls",
         kOfxBitDepthByte,
         kOut,
         kSource,
         true,
         kTarget,
         defaults,
         false,
         {0, 0, 40, 30},
         true,
         {9, 8, 30, 20}},
        {"short, full mask from the left",
         kOfxBitDepthShort,
         kOut,
         {-10, 5, 30, 35},
         true,
         kTarget,
         controls(0, false, 2, 1, 30, 20, 3),
         false,
         {0, 0, 40, 30},
         true,
         {9, 8, 30, 20}},
        {"float, source mask, top-left gradient",
         kOfxBitDepthFloat,
         kOut,
         kSource,
         true,
         kTarget,
         controls(0, false, 1, 5, 70, 10, 10),
         false,
         {0, 0, 40, 30},
         true,
         {9, 8, 30, 20}},
        {"float, bottom-right gradient over the target's brightness",
         kOfxBitDepthFloat,
         {-7, 3, 41, 39},
         kSource,
         true,
         kTarget,
         controls(0, false, 0, 8, 45, 80, 4),
         false,
         {0, 0, 40, 30},
         true,
         {9, 8, 30, 20}},
        {"swap: the target first, centred; the source second, top-left",
         kOfxBitDepthFloat,
         kOut,
         kSource,
         true,
         kTarget,
         controls(0, true, 0, 0, 50, 50, 5),
         true,
         {9, 8, 30, 20},
         true,
         {0, 0, 40, 30}},
        {"swap at amount 0: only the centred target",
         kOfxBitDepthByte,
         kOut,
         kSource,
         true,
         kTarget,
         controls(0, true, 0, 0, 0, 50, 5),
         true,
         {9, 8, 30, 20},
         false,
         {}},
        {"swap without a target: the source, top-left",
         kOfxBitDepthShort,
         kOut,
         kSource,
         false,
         kTarget,
         controls(0, true, 0, 0, 50, 50, 5),
         false,
         {0, 0, 40, 30},
         false,
         {}},
        {"target to source: the target takes the source's place",
         kOfxBitDepthShort,
         kOut,
         kSource,
         true,
         kTarget,
         controls(1, false, 2, 3, 50, 30, 5),
         false,
         {0, 0, 40, 30},
         true,
         {0, 0, 40, 30}},
        {"source to target: the source takes the target's place",
         kOfxBitDepthByte,
         kOut,
         kSource,
         true,
         kTarget,
         controls(2, false, 2, 2, 60, 30, 5),
         false,
         {9, 8, 30, 20},
         true,
         {9, 8, 30, 20}},
        {"target to source with an output-sized source: the target covers the canvas",
         kOfxBitDepthFloat,
         kOut,
         kOut,
         true,
         kTarget,
         controls(1, false, 0, 0, 50, 50, 5),
         false,
         {0, 0, 48, 36},
         true,
         {0, 0, 48, 36}},
        {"source to target with an output-sized source: the source shrinks, centred",
         kOfxBitDepthFloat,
         kOut,
         kOut,
         true,
         kTarget,
         controls(2, false, 0, 0, 50, 50, 5),
         false,
         {9, 8, 30, 20},
         true,
         {9, 8, 30, 20}},
        // half(48 - 51) = -1: truncated toward zero, not floored.
        {"a target larger than the output: negative offset, clipped",
         kOfxBitDepthShort,
         kOut,
         kSource,
         true,
         {0, 0, 51, 39},
         controls(0, false, 0, 0, 50, 50, 5),
         false,
         {0, 0, 40, 30},
         true,
         {-1, -1, 51, 39}},
        {"amount above 100 and full mask: the target alone",
         kOfxBitDepthFloat,
         kOut,
         kOut,
         true,
         kOut,
         controls(0, false, 2, 0, 130, 50, 5),
         false,
         {0, 0, 48, 36},
         true,
         {0, 0, 48, 36}},
    };
    // Percent to fraction, unclamped: 30 gives 0.3f and 130 gives 1.3f.
    for (const RenderCase& c : cases) {
        renderAndCompare(kBlendIndex, c, static_cast<float>(c.controls.amount / 100.0));
    }
}

// Indices below zero or past a popup's last option must render like the LTParams defaults, checked
// against an engine call made with those defaults.
TEST_F(VeldrinRender, ChoiceIndicesOutsideThePopupReadAsTheFirstOption) {
    ofxhost::Instance& fx = create(kBlendIndex);
    const auto source = patternImage(kOfxBitDepthFloat, kSource, 1);
    const auto target = patternImage(kOfxBitDepthFloat, kTarget, 2);
    const auto output = patternImage(kOfxBitDepthFloat, kOut, 3);
    fx.clip("Source").connect(source);
    fx.clip("Target").connect(target);
    fx.clip("Output").connect(output);
    // 9 and 12 lie past the resize and direction popups, and -4 lies below zero for the mask.
    fx.param("resize").setInt(9);
    fx.param("maskSource").setInt(-4);
    fx.param("direction").setInt(12);
    fx.param("transitionAmount").setDouble(40.0);
    ASSERT_EQ(fx.render(0.0), kOfxStatOK);
    LTParams p; // resize Off, mask Target, direction None
    // 40 percent is 0.4.
    p.transitionAmount = static_cast<float>(40.0 / 100.0);
    p.hasTarget = true;
    const ImageBuffer second = toBuffer(*target);
    // Float images, so the last argument is true; the source sits at 0, 0 and the target is
    // centred at (9, 8).
    EXPECT_TRUE(matchesFrame(*output, expectedFrame(toBuffer(*source), {0, 0, 40, 30}, &second,
                                                    {9, 8, 30, 20}, 48, 36, p, true)));
}

TEST_F(VeldrinRender, TransitionCentresBothImagesAndClampsItsProgress) {
    struct Case {
        RenderCase render;
        float amount; // what the engine sees
    };
    // Transition controls; smoothness and levels keep their defaults of 50 and 5.
    auto progress = [](double value, int resize, int mask, int direction) {
        Controls c;
        c.progress = value;
        c.resize = resize;
        c.mask = mask;
        c.direction = direction;
        return c;
    };
    // Here both images are centred, so the 40 x 30 source goes to ((48 - 40) / 2, (36 - 30) / 2) =
    // (4, 3) rather than the origin. The 43 x 31 source of the float row gives 2.5, truncated to
    // (2, 2). Progress outside 0 to 1 is clamped before the engine sees it, so -0.5 is expected as
    // 0 and 1.5 as 1. At exactly 0 the second image is left out entirely.
    const Case cases[] = {
        {{"byte, progress 0.3",
          kOfxBitDepthByte,
          kOut,
          kSource,
          true,
          kTarget,
          progress(0.3, 0, 0, 0),
          false,
          {4, 3, 40, 30},
          true,
          {9, 8, 30, 20}},
         0.3f},
        {{"short, progress 0.6, full mask from the top",
          kOfxBitDepthShort,
          kOut,
          kSource,
          true,
          kTarget,
          progress(0.6, 0, 2, 3),
          false,
          {4, 3, 40, 30},
          true,
          {9, 8, 30, 20}},
         0.6f},
        {{"float, progress 0.45, source mask",
          kOfxBitDepthFloat,
          kOut,
          {3, 3, 46, 34},
          true,
          {0, 0, 51, 39},
          progress(0.45, 0, 1, 0),
          false,
          {2, 2, 43, 31},
          true,
          {-1, -1, 51, 39}},
         0.45f},
        {{"progress 0: SourceFrom alone, centred",
          kOfxBitDepthShort,
          kOut,
          kSource,
          true,
          kTarget,
          progress(0.0, 0, 0, 0),
          false,
          {4, 3, 40, 30},
          false,
          {}},
         0.0f},
        {{"progress below 0 is 0",
          kOfxBitDepthByte,
          kOut,
          kSource,
          true,
          kTarget,
          progress(-0.5, 0, 0, 0),
          false,
          {4, 3, 40, 30},
          false,
          {}},
         0.0f},
        {{"progress above 1 is 1",
          kOfxBitDepthFloat,
          kOut,
          kSource,
          true,
          kTarget,
          progress(1.5, 0, 0, 0),
          false,
          {4, 3, 40, 30},
          true,
          {9, 8, 30, 20}},
         1.0f},
        {{"progress 1, full mask: SourceTo alone",
          kOfxBitDepthByte,
          kOut,
          kSource,
          true,
          kTarget,
          progress(1.0, 0, 2, 0),
          false,
          {4, 3, 40, 30},
          true,
          {9, 8, 30, 20}},
         1.0f},
        {{"SourceTo unconnected: SourceFrom alone, centred",
          kOfxBitDepthFloat,
          kOut,
          kSource,
          false,
          kTarget,
          progress(0.5, 0, 0, 0),
          false,
          {4, 3, 40, 30},
          false,
          {}},
         0.5f},
        {{"target to source",
          kOfxBitDepthFloat,
          kOut,
          kSource,
          true,
          kTarget,
          progress(0.5, 1, 2, 2),
          false,
          {4, 3, 40, 30},
          true,
          {4, 3, 40, 30}},
         0.5f},
        {{"source to target",
          kOfxBitDepthByte,
          kOut,
          kSource,
          true,
          kTarget,
          progress(0.5, 2, 0, 0),
          false,
          {9, 8, 30, 20},
          true,
          {9, 8, 30, 20}},
         0.5f},
    };
    // c.amount, not the control, is what settingsFor hands the engine.
    for (const Case& c : cases) {
        renderAndCompare(kTransitionIndex, c.render, c.amount);
    }
}

// Keys on Transition and smoothness must be evaluated at the time given to render, not at time 0.
TEST_F(VeldrinRender, ParametersAreReadAtTheRenderTime) {
    ofxhost::Instance& fx = create(kTransitionIndex);
    const auto from = patternImage(kOfxBitDepthFloat, kSource, 1);
    const auto to = patternImage(kOfxBitDepthFloat, kTarget, 2);
    const auto output = patternImage(kOfxBitDepthFloat, kOut, 3);
    fx.clip("SourceFrom").connect(from);
    fx.clip("SourceTo").connect(to);
    fx.clip("Output").connect(output);
    ofxhost::ParamValue start, end;
    start.doubles = {0.0};
    end.doubles = {1.0};
    // Transition runs from 0 at time 0 to 1 at time 10, and smoothness from 0 to 100 over the same
    // span.
    fx.param("Transition").setKey(0.0, start);
    fx.param("Transition").setKey(10.0, end);
    start.doubles = {0.0};
    end.doubles = {100.0};
    fx.param("smoothness").setKey(0.0, start);
    fx.param("smoothness").setKey(10.0, end);
    // At time 4 of 10 the expected values are 0.4 for the progress and 40 percent, or 0.4, for
    // smoothness, which assumes the host interpolates linearly between keys.
    ASSERT_EQ(fx.render(4.0), kOfxStatOK);
    LTParams p;
    p.transitionAmount = 0.4f;
    p.smoothness = static_cast<float>(40.0 / 100.0);
    p.hasTarget = true;
    const ImageBuffer second = toBuffer(*to);
    EXPECT_TRUE(matchesFrame(*output, expectedFrame(toBuffer(*from), {4, 3, 40, 30}, &second,
                                                    {9, 8, 30, 20}, 48, 36, p, true)));
}

TEST_F(VeldrinRender, TransitionWithoutItsHostParameterShowsTheFirstImage) {
    // The handle lookup fails only while the instance is created, so the plug-in holds no
    // Transition handle. The failure is cleared before the render so that every other call
    // succeeds.
    host.failCall("paramGetHandle", "Transition", kOfxStatErrUnknown);
    ofxhost::Instance& fx = create(kTransitionIndex);
    host.clearFailures();
    const auto from = patternImage(kOfxBitDepthByte, kSource, 1);
    const auto output = patternImage(kOfxBitDepthByte, kOut, 3);
    fx.clip("SourceFrom").connect(from);
    fx.clip("SourceTo").connect(patternImage(kOfxBitDepthByte, kTarget, 2));
    fx.clip("Output").connect(output);
    // This value does not reach the engine: the expected frame is SourceFrom alone, centred at (4,
    // 3), with default settings.
    fx.param("Transition").setDouble(0.7);
    ASSERT_EQ(fx.render(0.0), kOfxStatOK);
    EXPECT_TRUE(matchesFrame(*output, expectedFrame(toBuffer(*from), {4, 3, 40, 30}, nullptr, {},
                                                    48, 36, LTParams{}, false)));
}

TEST_F(VeldrinRender, TargetConnectedButNotDeliveredRendersTheSourceAlone) {
    ofxhost::Instance& fx = create(kBlendIndex);
    const auto source = patternImage(kOfxBitDepthShort, kSource, 1);
    const auto output = patternImage(kOfxBitDepthShort, kOut, 3);
    fx.clip("Source").connect(source);
    fx.clip("Target").connect(nullptr); // connected, but the host has no frame for it
    fx.clip("Output").connect(output);
    ASSERT_EQ(fx.render(0.0), kOfxStatOK);
    // With no second image the source is drawn alone at the origin under default settings; the
    // depth is short, so the last argument is false.
    EXPECT_TRUE(matchesFrame(*output, expectedFrame(toBuffer(*source), {0, 0, 40, 30}, nullptr, {},
                                                    48, 36, LTParams{}, false)));
}

TEST_F(VeldrinRender, EmptyOutputSucceedsWithoutWriting) {
    ofxhost::Instance& fx = create(kBlendIndex);
    fx.clip("Source").connect(patternImage(kOfxBitDepthFloat, kSource, 1));
    fx.clip("Target").connect(patternImage(kOfxBitDepthFloat, kTarget, 2));
    // A zero width (x1 = x2 = 5) and a zero height (y1 = y2 = 7): the render must succeed and
    // leave no fetched image unreleased.
    for (const OfxRectI bounds : {OfxRectI{5, 5, 5, 40}, OfxRectI{0, 7, 20, 7}}) {
        fx.clip("Output").connect(patternImage(kOfxBitDepthFloat, bounds, 3));
        EXPECT_EQ(fx.render(0.0), kOfxStatOK);
        // Counts images fetched from the host and not yet released.
        EXPECT_EQ(host.imagesOutstanding(), 0);
    }
}

// Each failure of the table, with every image fetched before it released.
TEST_F(VeldrinRender, FailuresReturnTheirStatusAndReleaseEveryImage) {
    // Each row names the one condition that should fail the render and the status the render must
    // return.
    struct Case {
        const char* name;
        bool sourceConnected;
        const char* sourceDepth;
        bool outputConnected;
        const char* outputDepth;
        const char* outputComponents;
        const char* targetDepth;
        double amount;
        OfxStatus status;
    };
    // Each row differs from a working render in one field. The row at amount 0 shows that a
    // half-float output is refused even when no second image would be read.
    const Case cases[] = {
        {"source unconnected", false, kOfxBitDepthFloat, true, kOfxBitDepthFloat,
         kOfxImageComponentRGBA, kOfxBitDepthFloat, 50, kOfxStatFailed},
        {"output unconnected", true, kOfxBitDepthFloat, false, kOfxBitDepthFloat,
         kOfxImageComponentRGBA, kOfxBitDepthFloat, 50, kOfxStatFailed},
        {"RGB output", true, kOfxBitDepthFloat, true, kOfxBitDepthFloat, kOfxImageComponentRGB,
         kOfxBitDepthFloat, 50, kOfxStatErrUnsupported},
        {"alpha output", true, kOfxBitDepthByte, true, kOfxBitDepthByte, kOfxImageComponentAlpha,
         kOfxBitDepthByte, 50, kOfxStatErrUnsupported},
        {"half-float output", true, kOfxBitDepthFloat, true, kOfxBitDepthHalf,
         kOfxImageComponentRGBA, kOfxBitDepthFloat, 50, kOfxStatErrUnsupported},
        {"half-float output, first image only", true, kOfxBitDepthFloat, true, kOfxBitDepthHalf,
         kOfxImageComponentRGBA, kOfxBitDepthFloat, 0, kOfxStatErrUnsupported},
        {"half-float source", true, kOfxBitDepthHalf, true, kOfxBitDepthFloat,
         kOfxImageComponentRGBA, kOfxBitDepthFloat, 50, kOfxStatErrUnsupported},
        {"half-float target", true, kOfxBitDepthFloat, true, kOfxBitDepthFloat,
         kOfxImageComponentRGBA, kOfxBitDepthHalf, 50, kOfxStatErrUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofxhost::Instance& fx = create(kBlendIndex);
        ofxhost::ImageLayout layout;
        layout.bounds = kOut;
        layout.depth = c.outputDepth;
        layout.components = c.outputComponents;
        // Built by hand rather than by patternImage, so that its depth and components can be ones
        // the plug-in rejects.
        auto output = std::make_shared<HostImage>(layout);
        // 7.0 is a marker: after a refused render every output value must still hold it.
        output->fill(7.0);
        if (c.sourceConnected)
            fx.clip("Source").connect(patternImage(c.sourceDepth, kSource, 1));
        // Always connected, so the half-float target row fails only because the target is read at
        // amount 50.
        fx.clip("Target").connect(patternImage(c.targetDepth, kTarget, 2));
        if (c.outputConnected)
            fx.clip("Output").connect(output);
        fx.param("transitionAmount").setDouble(c.amount);
        EXPECT_EQ(fx.render(0.0), c.status);
        EXPECT_EQ(host.imagesOutstanding(), 0);
        EXPECT_TRUE(holdsEverywhere(*output, 7.0)) << "the output is left untouched";
        // Each row loads its own plug-in, and unloading must still succeed after the failure.
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// The clips accept RGBA only; an input of other components is refused, not misread.
TEST_F(VeldrinRender, InputsOtherThanRgbaAreRefused) {
    // Each pass makes one input RGB and leaves the other input and the output with the layout's
    // defaults.
    for (const char* clip : {"Source", "Target"}) {
        SCOPED_TRACE(clip);
        ofxhost::Instance& fx = create(kBlendIndex);
        // Only the clip named in this pass gets RGB components; the name "Output" never matches,
        // so the output keeps its defaults.
        auto layoutOf = [&](const char* name, const OfxRectI& bounds) {
            ofxhost::ImageLayout layout;
            layout.bounds = bounds;
            if (std::string(name) == clip)
                layout.components = kOfxImageComponentRGB;
            return layout;
        };
        const auto output = std::make_shared<HostImage>(layoutOf("Output", kOut));
        output->fill(7.0);
        fx.clip("Source").connect(std::make_shared<HostImage>(layoutOf("Source", kSource)));
        fx.clip("Target").connect(std::make_shared<HostImage>(layoutOf("Target", kTarget)));
        fx.clip("Output").connect(output);
        EXPECT_EQ(fx.render(0.0), kOfxStatErrUnsupported);
        EXPECT_TRUE(holdsEverywhere(*output, 7.0));
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// Unlike the half-float target row of the failures table, which fails at amount 50.
TEST_F(VeldrinRender, UnreadTargetMayHaveAnyDepth) {
    // At amount 0 the second image is neither read nor placed.
    ofxhost::Instance& fx = create(kBlendIndex);
    const auto source = patternImage(kOfxBitDepthFloat, kSource, 1);
    const auto output = patternImage(kOfxBitDepthFloat, kOut, 3);
    fx.clip("Source").connect(source);
    fx.clip("Target").connect(patternImage(kOfxBitDepthHalf, kTarget, 2));
    fx.clip("Output").connect(output);
    // At amount 0 the frame is the source alone at the origin, with default settings.
    fx.param("transitionAmount").setDouble(0.0);
    ASSERT_EQ(fx.render(0.0), kOfxStatOK);
    EXPECT_TRUE(matchesFrame(*output, expectedFrame(toBuffer(*source), {0, 0, 40, 30}, nullptr, {},
                                                    48, 36, LTParams{}, true)));
}

TEST_F(VeldrinRender, HostFailuresReachTheHostAndReleaseEveryImage) {
    struct Case {
        const char* name;
        const char* call;
        const char* key;
        OfxStatus injected;
        OfxStatus status;
    };
    // Most injected statuses come back from render unchanged; an unreadable connected property
    // instead becomes kOfxStatErrMissingHostFeature.
    const Case cases[] = {
        {"target fetch out of memory", "clipGetImage", "Target", kOfxStatErrMemory,
         kOfxStatErrMemory},
        {"source fetch refused", "clipGetImage", "Source", kOfxStatErrBadHandle,
         kOfxStatErrBadHandle},
        {"connection unreadable", "propGetInt", kOfxImageClipPropConnected, kOfxStatErrUnknown,
         kOfxStatErrMissingHostFeature},
        {"parameter unreadable", "paramGetValueAtTime", "smoothness", kOfxStatErrBadHandle,
         kOfxStatErrBadHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofxhost::Instance& fx = create(kBlendIndex);
        fx.clip("Source").connect(patternImage(kOfxBitDepthByte, kSource, 1));
        fx.clip("Target").connect(patternImage(kOfxBitDepthByte, kTarget, 2));
        fx.clip("Output").connect(patternImage(kOfxBitDepthByte, kOut, 3));
        // Injected only after the clips are connected, so only calls made during the render fail.
        host.failCall(c.call, c.key, c.injected);
        EXPECT_EQ(fx.render(0.0), c.status);
        // Cleared before the checks and the teardown, so the count of outstanding images and the
        // unload run against a working host.
        host.clearFailures();
        EXPECT_EQ(host.imagesOutstanding(), 0);
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

TEST_F(VeldrinRender, MissingClipsFailTheRender) {
    for (const char* clip : {"Output", "SourceFrom"}) {
        SCOPED_TRACE(clip);
        // clipGetHandle fails for this clip only while the instance is created, which leaves the
        // plug-in without that clip's handle. Render must then fail with kOfxStatFailed, even
        // though the host connects all three clips afterwards.
        host.failCall("clipGetHandle", clip, kOfxStatErrUnknown);
        ofxhost::Instance& fx = create(kTransitionIndex);
        host.clearFailures();
        fx.clip("SourceFrom").connect(patternImage(kOfxBitDepthByte, kSource, 1));
        fx.clip("SourceTo").connect(patternImage(kOfxBitDepthByte, kTarget, 2));
        fx.clip("Output").connect(patternImage(kOfxBitDepthByte, kOut, 3));
        EXPECT_EQ(fx.render(0.0), kOfxStatFailed);
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// Bounds whose extent does not fit int (x2 - x1 would wrap) are refused, not rendered as empty.
TEST_F(VeldrinRender, BoundsBeyondIntAreRefused) {
    // x2 - x1 here is INT_MAX - INT_MIN, which for a 32-bit int is 2^32 - 1 and cannot be held in
    // an int.
    const OfxRectI hostile{INT_MIN, 0, INT_MAX, 30};
    for (const char* clip : {"Output", "Source", "Target"}) {
        SCOPED_TRACE(clip);
        ofxhost::Instance& fx = create(kBlendIndex);
        auto layoutOf = [&](const char* name, const OfxRectI& bounds) {
            ofxhost::ImageLayout layout;
            layout.bounds = bounds;
            if (std::string(name) == clip)
                layout.reportedBounds = hostile;
            return layout;
        };
        fx.clip("Source").connect(std::make_shared<HostImage>(layoutOf("Source", kSource)));
        fx.clip("Target").connect(std::make_shared<HostImage>(layoutOf("Target", kTarget)));
        fx.clip("Output").connect(std::make_shared<HostImage>(layoutOf("Output", kOut)));
        // Each of the three clips, in turn, must fail the render on its own.
        EXPECT_EQ(fx.render(0.0), kOfxStatFailed);
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

} // namespace
} // namespace veldrintest

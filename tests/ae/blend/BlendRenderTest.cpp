// The blend build's render commands through EffectMain: the smart pre-render's requests, record
// and cache identity with "Follow Transforms", the warped smart render compared exactly with the
// engine, the placed and swapped renders, and the classic render.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BlendTestSupport.h"
#include "RenderTestSupport.h"
#include "TargetLayerTransform.h"

#include "veldrin/Warp.h"

namespace {

using blendtest::layerMatrix;
using blendtest::LoadedBlend;
using blendtest::mixValues;
using fakehost::FakeWorld;
using rendertest::Rect;
using veldrin::ImageBuffer;
using veldrin::LTParams;
namespace blend = veldrin::ae::blend;

// Layer id given to the target layer; the fake host's layer table and stream lookups are keyed by
// it.
constexpr AEGP_LayerIDVal kTargetLayerId = 5;

// The effect's controls in the units the host stores, with the sliders in percent, and defaults
// that turn Follow Transforms on.
struct BlendControls {
    A_long resize = 1;
    bool follow = true;
    bool swap = false;
    A_long mask = 1;
    A_long direction = 4;
    double transition = 60.0;
    double smoothness = 30.0;
    A_long levels = 4;

    // Converts to engine settings: the two percent sliders become fractions, so transition 60
    // gives 0.6 and smoothness 30 gives 0.3.
    LTParams settings() const {
        LTParams p;
        p.resize = resize;
        p.followTransforms = follow;
        p.swap = swap;
        p.maskSource = mask;
        p.direction = direction;
        p.transitionAmount = static_cast<float>(transition) / 100.0f;
        p.smoothness = static_cast<float>(smoothness) / 100.0f;
        p.pyramidLevels = levels;
        return p;
    }

    // Writes each control into its own slot of a parameter list; slots not named here, such as the
    // layer parameters, keep what they held.
    void store(PF_ParamDef* defs[]) const {
        *defs[blend::kParamResize] = rendertest::popupParam(resize);
        *defs[blend::kParamFollowTransforms] = blendtest::checkboxValue(follow);
        *defs[blend::kParamSwap] = blendtest::checkboxValue(swap);
        *defs[blend::kParamMask] = rendertest::popupParam(mask);
        *defs[blend::kParamDirection] = rendertest::popupParam(direction);
        *defs[blend::kParamTransition] = rendertest::floatSliderParam(transition);
        *defs[blend::kParamSmoothness] = rendertest::floatSliderParam(smoothness);
        *defs[blend::kParamPyramidLevels] = rendertest::sliderParam(levels);
    }

    // What checkout_param hands out in a smart render.
    void storeIn(fakehost::FakeHost& host) const {
        // Only indices from kParamResize up to kParamCount - 1 are copied, so slots below
        // kParamResize keep whatever the host already had.
        fakehost::FakeParams defs(blend::kParamCount);
        store(defs.list());
        for (A_long i = blend::kParamResize; i < blend::kParamCount; ++i) {
            host.paramValues[i] = defs[std::size_t(i)];
        }
    }
};

// After global set-up, with the target layer chosen and moved by (100, 50) from the effect's.
void arrangeFollowing(fakehost::FakeHost& host, const BlendControls& controls) {
    // Set-up runs first so that the global data exists before the target layer and the controls
    // are arranged.
    EXPECT_EQ(host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
    // The target is moved by (100, 50) from identity, while the effect layer keeps the host's
    // default transform.
    host.layers[kTargetLayerId].toWorld = layerMatrix(1, 0, 0, 1, 100, 50);
    host.streamLayerIds[blend::kParamTargetLayer] = kTargetLayerId;
    controls.storeIn(host);
}

// Fixture for the smart path: one effect loaded in After Effects, already set up and following a
// target offset by (100, 50).
class BlendSmart : public testing::Test {
protected:
    LoadedBlend effect{fakehost::kAfterEffects};
    fakehost::FakeHost& host = effect.host;
    BlendControls controls;

    // The constructor body runs after all members are built, so host already refers to effect.host
    // when the arrangement is made.
    BlendSmart() { arrangeFollowing(host, controls); }

    // Replaces the controls and pushes them to the host, so the next checkout_param sees the new
    // values.
    void setControls(const BlendControls& c) {
        controls = c;
        controls.storeIn(host);
    }

    // The first layer checkout is the input and the second is the target; the target's request
    // rect is the fourth argument, and empty text is returned when the count is wrong.
    std::string targetRequest() const {
        const auto checkouts = host.callsTo("checkout_layer");
        EXPECT_EQ(checkouts.size(), 2u);
        return checkouts.size() == 2 ? checkouts[1].args[3] : "";
    }

    // The fallback every non-following pre-render must show: the whole ±30000 extent requested, a
    // single GUID mix holding a leading 0 and the identity matrix, and no record attached.
    void expectNoTransform() {
        EXPECT_EQ(targetRequest(), "-30000,-30000,30000,30000");
        const auto mixes = host.guidMixes();
        ASSERT_EQ(mixes.size(), 1u);
        EXPECT_EQ(mixValues(mixes[0]), (std::vector<double>{0, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(host.preRenderOutput.pre_render_data, nullptr);
    }
};

TEST_F(BlendSmart, PreRenderWithFollowTransformsOffRequestsTheWholeTarget) {
    BlendControls off;
    off.follow = false;
    setControls(off);
    ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
    expectNoTransform();
    // With Follow Transforms off, the effect layer is never looked up and only one parameter is
    // checked out and back in.
    EXPECT_EQ(host.countCalls("AEGP_GetEffectLayer"), 0u);
    EXPECT_EQ(host.countCalls("checkin_param"), 1u);
    blendtest::expectBalanced(host);
}

// The output request is shifted by the inverse target offset and widened by one pixel on each
// side. At full size, (0,0,1920,1080) becomes (-100,-50,1820,1030) and then (-101,-51,1821,1031).
// At half size the offset halves to (50,25), giving (-51,-26,911,516). A zero numerator passes the
// request through unchanged.
TEST_F(BlendSmart, PreRenderRequestsTheTransformedOutputAndLeavesTheTransform) {
    struct Case {
        PF_RationalScale downsample;
        PF_LRect request;
        const char* targetRequest;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0, 1920, 1080}, "-101,-51,1821,1031"},
        {{1, 2}, {0, 0, 960, 540}, "-51,-26,911,516"},
        {{0, 2}, {0, 0, 960, 540}, "0,0,960,540"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetRequest);
        host.inData.downsample_x = c.downsample;
        host.inData.downsample_y = c.downsample;
        host.preRenderInput.output_request.rect = c.request;
        // Only calls made during this pass are collected, because the fixture's host keeps the
        // calls from earlier cases.
        const std::size_t before = host.calls().size();
        ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);

        std::vector<std::string> checkouts;
        const auto calls = host.calls();
        for (std::size_t i = before; i < calls.size(); ++i) {
            if (calls[i].name == "checkout_layer") {
                checkouts.push_back(calls[i].args[3]);
            }
        }
        EXPECT_EQ(checkouts,
                  (std::vector<std::string>{fakehost::rectText(c.request), c.targetRequest}));
        const auto mixes = host.guidMixes();
        ASSERT_FALSE(mixes.empty());
        // The last mix carries a leading 1 and the full-resolution inverse offset (-100, -50) at
        // every downsample tried, so the cache identity does not change with scale.
        EXPECT_EQ(mixValues(mixes.back()), (std::vector<double>{1, 1, 0, -100, 0, 1, -50}));
        // A following pre-render attaches a record together with the function that deletes it.
        EXPECT_NE(host.preRenderOutput.pre_render_data, nullptr);
        EXPECT_NE(host.preRenderOutput.delete_pre_render_data_func, nullptr);
        host.finishFrame();
        blendtest::expectBalanced(host);
    }
}

// Each case takes away one thing the follow path needs. Each must still succeed and fall back to
// the same whole-target request, the identity mix and no record.
TEST(BlendPreRender, WithoutATransformToFollowTheWholeTargetIsRequested) {
    struct Case {
        const char* name;
        void (*arrange)(fakehost::FakeHost&);
    };
    // Index 2 is the target layer parameter, and id 0 there means no layer is chosen.
    const Case cases[] = {
        {"no target layer chosen", [](fakehost::FakeHost& h) { h.streamLayerIds[2] = 0; }},
        {"Follow Transforms unreadable",
         [](fakehost::FakeHost& h) { h.failCall("checkout_param"); }},
        {"global data locked to nothing",
         [](fakehost::FakeHost& h) { h.failCall("host_lock_handle"); }},
        {"no global data", [](fakehost::FakeHost& h) { h.inData.global_data = nullptr; }},
        {"collapsed target",
         [](fakehost::FakeHost& h) {
             // Zeroing the x scale makes the matrix singular, so it has no inverse to map the
             // request through.
             h.layers[kTargetLayerId].toWorld = layerMatrix(0, 0, 0, 1, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh effect per case keeps a failure injected in one case from reaching the next.
        LoadedBlend other(fakehost::kAfterEffects);
        arrangeFollowing(other.host, BlendControls{});
        c.arrange(other.host);
        ASSERT_EQ(other.host.sendSmartPreRender(), PF_Err_NONE);
        const auto checkouts = other.host.callsTo("checkout_layer");
        ASSERT_EQ(checkouts.size(), 2u);
        EXPECT_EQ(checkouts[1].args[3], "-30000,-30000,30000,30000");
        ASSERT_EQ(other.host.guidMixes().size(), 1u);
        EXPECT_EQ(mixValues(other.host.guidMixes()[0]), (std::vector<double>{0, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(other.host.preRenderOutput.pre_render_data, nullptr);
        blendtest::expectBalanced(other.host);
    }
}

// In Premiere Pro, even with Follow Transforms on, no effect layer is looked up and no record is
// made.
TEST(BlendPreRender, PremiereProFollowsNothing) {
    LoadedBlend premiere(fakehost::kPremierePro);
    arrangeFollowing(premiere.host, BlendControls{});
    ASSERT_EQ(premiere.host.sendSmartPreRender(), PF_Err_NONE);
    EXPECT_EQ(premiere.host.countCalls("AEGP_GetEffectLayer"), 0u);
    EXPECT_EQ(premiere.host.preRenderOutput.pre_render_data, nullptr);
    blendtest::expectBalanced(premiere.host);
}

TEST_F(BlendSmart, PreRenderKeepsHugeRequestsWithinTheLayerExtent) {
    // A target scaled to almost nothing maps the output far beyond any layer.
    host.layers[kTargetLayerId].toWorld = layerMatrix(1e-5, 0, 0, 1e-5, 0, 0);
    // Scaling the target by 1e-5 makes the mapped request about 100,000 times larger. The high
    // corner is cut at the 30000 extent, while the low corner keeps its one-pixel margin at -1.
    ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
    EXPECT_EQ(targetRequest(), "-1,-1,30000,30000");
    host.finishFrame();
    blendtest::expectBalanced(host);
}

TEST(BlendPreRender, KeepsUndefinedRequestsWithinTheLayerExtent) {
    // A downsample factor with a zero denominator leaves no number to round.
    LoadedBlend other(fakehost::kAfterEffects);
    arrangeFollowing(other.host, BlendControls{});
    other.host.layers[kTargetLayerId].toWorld = layerMatrix(1, 0, 0, 1, 0, 0);
    other.host.preRenderInput.output_request.rect = {0, 0, 1920, 1080};
    // Only x gets a zero denominator, so its scale factor has no finite value and the whole ±30000
    // extent is requested instead.
    other.host.inData.downsample_x = {1, 0};
    ASSERT_EQ(other.host.sendSmartPreRender(), PF_Err_NONE);
    const auto checkouts = other.host.callsTo("checkout_layer");
    ASSERT_EQ(checkouts.size(), 2u);
    EXPECT_EQ(checkouts[1].args[3], "-30000,-30000,30000,30000");
    blendtest::expectBalanced(other.host);
}

// The three cases run in order on one fixture host. Failures are cleared after the first, but
// GuidMixInPtr stays null through the third.
TEST_F(BlendSmart, PreRenderFailures) {
    {
        SCOPED_TRACE("a failed target checkout is returned; the record is still attached");
        host.failCall("checkout_layer", PF_Err_OUT_OF_MEMORY);
        // The out-of-memory error from the target checkout is returned unchanged and no mix is
        // made, yet the record is already attached, so the record is attached before the target is
        // checked out.
        EXPECT_EQ(host.sendSmartPreRender(), PF_Err_OUT_OF_MEMORY);
        EXPECT_TRUE(host.guidMixes().empty());
        EXPECT_NE(host.preRenderOutput.pre_render_data, nullptr);
        host.clearFailures();
        blendtest::expectBalanced(host);
    }
    {
        SCOPED_TRACE("a host without GuidMixInPtr");
        host.preRenderCallbacks.GuidMixInPtr = nullptr;
        // Without the callback the pre-render still succeeds and simply records no mix.
        EXPECT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
        EXPECT_TRUE(host.guidMixes().empty());
        blendtest::expectBalanced(host);
    }
    {
        SCOPED_TRACE("no handle suite while following");
        // While following, the handle suite is required, and its absence is reported as a bad
        // callback parameter.
        host.removeSuite(kPFHandleSuite, kPFHandleSuiteVersion1);
        EXPECT_EQ(host.sendSmartPreRender(), PF_Err_BAD_CALLBACK_PARAM);
        blendtest::expectBalanced(host);
    }
}

// ---- frames
// ---------------------------------------------------------------------------------------

// The frame the engine makes when the target is warped: the input at the origin, the target
// through the canvas-to-target matrix, coverage reconciled, blended.
std::vector<std::uint8_t> expectedWarpedFrame(FakeWorld& input, FakeWorld& target,
                                              FakeWorld& output, const LTParams& params,
                                              const PF_InData& in, int depth) {
    // W and H are the output canvas; w and h are the input, which sits at the canvas origin.
    const A_long W = output.def().width;
    const A_long H = output.def().height;
    const A_long w = input.def().width;
    const A_long h = input.def().height;
    // Downsample factors, used below to rescale the transform's cross terms and translations.
    const double sx = double(in.downsample_x.num) / double(in.downsample_x.den);
    const double sy = double(in.downsample_y.num) / double(in.downsample_y.den);
    const double D = in.pre_effect_source_origin_x;
    const double E = in.pre_effect_source_origin_y;
    const double F = params.targetOriginX;
    const double G = params.targetOriginY;
    const double* a = params.affine;
    // M maps canvas pixels to target pixels: the layer affine rescaled to downsampled units, then
    // shifted by the input origin (D, E) and the target's checkout origin (F, G). At full size
    // with every origin 0, M equals the affine; at 1/2, only a[2] and a[5] are halved.
    double M[6];
    M[0] = a[0];
    M[1] = a[1] * sx / sy;
    M[2] = a[2] * sx - (a[0] * D + M[1] * E + F);
    M[3] = a[3] * sy / sx;
    M[4] = a[4];
    M[5] = a[5] * sy - (M[3] * D + a[4] * E + G);

    // The input is placed at (0, 0) and the target is warped through M, which also fills in the
    // target's per-pixel coverage.
    ImageBuffer canvasA = veldrin::placeInCanvas(
        rendertest::referenceRead(input.def(), depth, false), W, H, 0, 0, w, h);
    std::vector<float> coverageB;
    ImageBuffer canvasB = veldrin::warpInCanvas(
        rendertest::referenceRead(target.def(), depth, false), W, H, M, coverageB);
    // The input's coverage is its own rectangle. Both coverages are reconciled before the
    // Laplacian blend, which runs in float when depth is 32.
    const std::vector<float> coverageA = veldrin::rectCoverage(W, H, 0, 0, w, h);
    veldrin::reconcileCoverage(canvasA, canvasB, coverageA, coverageB);
    return rendertest::referenceBytes(
        veldrin::blendLaplacian(canvasA, canvasB, params, depth == 32), depth, false);
}

// The frame the engine makes when the target is placed: centred, or swapped to be the first.
std::vector<std::uint8_t> expectedPlacedFrame(FakeWorld& input, FakeWorld& target,
                                              FakeWorld& output, const LTParams& params, int depth,
                                              bool bgra) {
    // Input and target keep their positions, with the input at the origin and the target centred;
    // swap only changes which of them is blended first.
    const A_long W = output.def().width;
    const A_long H = output.def().height;
    FakeWorld& first = params.swap ? target : input;
    FakeWorld& second = params.swap ? input : target;
    // Centring uses integer division, so a 24x20 target in a 44x32 output starts at (10, 6).
    const Rect centred{(W - target.def().width) / 2, (H - target.def().height) / 2,
                       target.def().width, target.def().height};
    const Rect origin{0, 0, input.def().width, input.def().height};
    const ImageBuffer secondImage = rendertest::referenceRead(second.def(), depth, bgra);
    const ImageBuffer frame = rendertest::referenceFrame(
        rendertest::referenceRead(first.def(), depth, bgra), params.swap ? centred : origin,
        &secondImage, params.swap ? origin : centred, W, H, params, depth == 32);
    return rendertest::referenceBytes(frame, depth, bgra);
}

TEST(BlendSmartRender, WarpsTheTargetByItsTransformExactlyAsTheEngine) {
    struct Case {
        int depth;
        PF_RationalScale downsample;
        A_long originX, originY; // the input layer's origin in the output
    };
    // The cases mix depths with an inexact 2/3 downsample and nonzero origins that move the input
    // within the output.
    const Case cases[] = {
        {8, {1, 1}, 0, 0}, {16, {1, 2}, 3, -2}, {32, {1, 1}, -4, 5}, {8, {2, 3}, 1, 1}};
    // The seed advances for each image, so no two images share their fill.
    std::uint32_t seed = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, downsample " << c.downsample.num
                                        << "/" << c.downsample.den);
        LoadedBlend run(fakehost::kAfterEffects);
        fakehost::FakeHost& h = run.host;
        BlendControls warped;
        warped.resize = veldrin::ResizeMode::SourceToTarget; // set aside by the warp
        arrangeFollowing(h, warped);
        // The effect layer is offset by (10, 20) and the target is rotated and scaled, so the
        // composed affine has cross terms as well as translations.
        h.layers[h.effectLayerId].toWorld = layerMatrix(1, 0, 0, 1, 10, 20);
        h.layers[kTargetLayerId].toWorld = layerMatrix(0.9, 0.2, -0.2, 0.9, 30, 15);
        h.inData.downsample_x = c.downsample;
        h.inData.downsample_y = c.downsample;
        h.inData.pre_effect_source_origin_x = c.originX;
        h.inData.pre_effect_source_origin_y = c.originY;

        FakeWorld input(48, 40, c.depth, 8);
        FakeWorld target(36, 30, c.depth, 0, true);
        FakeWorld output(52, 44, c.depth, 4);
        rendertest::fillWorld(input, c.depth, seed++);
        rendertest::fillWorld(target, c.depth, seed++);
        // Slots 0 and 2 are the input and target layer parameters.
        h.layerPixels[0] = &input.def();
        h.layerPixels[2] = &target.def();
        h.outputWorld = &output.def();
        PF_CheckoutResult targetCheckout{};
        // The target's result rect starts at (-6, -3), and that corner becomes the expected target
        // origin below.
        targetCheckout.result_rect = {-6, -3, 30, 27};
        targetCheckout.max_result_rect = targetCheckout.result_rect;
        h.layerCheckouts[2] = targetCheckout;
        h.smartRenderInput.bitdepth = static_cast<short>(c.depth);

        // The pre-render runs first because it makes the record the smart render follows; without
        // a record the target is only placed.
        ASSERT_EQ(h.sendSmartPreRender(), PF_Err_NONE);
        ASSERT_EQ(h.sendSmartRender(), PF_Err_NONE);

        // The expected settings are the controls plus the composed layer affine, flagged for
        // warping, with the checkout corner as the target origin.
        LTParams expected = warped.settings();
        veldrin::ae::Affine2 transform;
        ASSERT_TRUE(veldrin::ae::composeLayerAffine(h.layers[h.effectLayerId].toWorld,
                                                    h.layers[kTargetLayerId].toWorld, transform));
        for (int i = 0; i < 6; ++i) {
            expected.affine[i] = transform.m[i];
        }
        expected.useAffine = true;
        expected.targetOriginX = -6;
        expected.targetOriginY = -3;
        expected.hasTarget = true;
        EXPECT_EQ(rendertest::worldBytes(output, c.depth),
                  expectedWarpedFrame(input, target, output, expected, h.inData, c.depth));
        h.finishFrame();
        blendtest::expectBalanced(h);
    }
}

// In each case the render has nothing to follow, either because Follow Transforms is off at render
// time or because no record exists. The target is then placed, centred, as in the classic render.
TEST_F(BlendSmart, SmartRenderPlacesTheTargetWhenThereIsNothingToFollow) {
    struct Case {
        const char* name;
        bool followAtRender;
        bool preRender;
        bool swap;
    };
    const Case cases[] = {
        {"switched off after the pre-render", false, true, false},
        {"on, but no record from the pre-render", true, false, false},
        {"swapped, not following", false, false, true},
    };
    std::uint32_t seed = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorld input(40, 30, 16);
        FakeWorld target(24, 20, 16);
        FakeWorld output(44, 32, 16);
        rendertest::fillWorld(input, 16, seed++);
        rendertest::fillWorld(target, 16, seed++);
        host.layerPixels[0] = &input.def();
        host.layerPixels[2] = &target.def();
        host.outputWorld = &output.def();
        host.smartRenderInput.bitdepth = 16;
        if (c.preRender) {
            ASSERT_EQ(host.sendSmartPreRender(), PF_Err_NONE);
            ASSERT_NE(host.preRenderOutput.pre_render_data, nullptr);
        }
        BlendControls atRender;
        atRender.follow = c.followAtRender;
        atRender.swap = c.swap;
        // The controls are changed after any pre-render, so the render reads the checkbox again
        // rather than relying on the record.
        setControls(atRender);
        ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);

        LTParams expected = atRender.settings();
        expected.hasTarget = true;
        EXPECT_EQ(rendertest::worldBytes(output, 16),
                  expectedPlacedFrame(input, target, output, expected, 16, false));
        host.finishFrame();
        blendtest::expectBalanced(host);
    }
}

TEST_F(BlendSmart, SmartRenderReadsTheCheckboxesLastAndStopsAtAFailedRead) {
    FakeWorld input(16, 12, 8);
    FakeWorld target(8, 8, 8);
    FakeWorld output(16, 12, 8);
    rendertest::fillWorld(input, 8, 1);
    rendertest::fillWorld(target, 8, 2);
    host.layerPixels[0] = &input.def();
    host.layerPixels[2] = &target.def();
    host.outputWorld = &output.def();

    // With the default controls, parameters 3 and 6 to 10 are checked out first, then 5 and
    // finally 4.
    ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);
    std::vector<std::string> order;
    for (const fakehost::Call& call : host.callsTo("checkout_param")) {
        order.push_back(call.args[1]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"3", "6", "7", "8", "9", "10", "5", "4"}));

    // With check-ins refused, the render stops at the failed read yet returns success. It checks
    // out only the input's pixels and copies the input to the output.
    host.failCall("checkin_param");
    const std::size_t targetCheckouts = host.callsTo("checkout_layer_pixels").size();
    ASSERT_EQ(host.sendSmartRender(), PF_Err_NONE);
    EXPECT_EQ(host.callsTo("checkout_layer_pixels").size(), targetCheckouts + 1)
        << "only the input";
    EXPECT_EQ(rendertest::worldBytes(output, 8), rendertest::worldBytes(input, 8));
    host.clearFailures();
    // The refused check-in leaves the fake host counting one parameter still out, so that count is
    // lowered by one before the balance check.
    host.adjust(host.paramCheckouts, -1); // the check-in the host refused
    blendtest::expectBalanced(host);
}

// ---- classic render ----------------------------------------------------------------------------

TEST(BlendClassicRender, PlacesTheTargetInEveryHostAndNeverFollows) {
    // Classic renders take the parameters the host passes: in After Effects, and in Premiere Pro
    // with a BGRA 16-bit and an ARGB float format, with and without swap.
    struct Case {
        A_long applId;
        PrPixelFormat premiereFormat;
        int depth;
        bool bgra;
        bool swap;
    };
    const Case cases[] = {
        {fakehost::kAfterEffects, PrPixelFormat_Invalid, 8, false, false},
        {fakehost::kAfterEffects, PrPixelFormat_Invalid, 8, false, true},
        {fakehost::kPremierePro, PrPixelFormat_BGRA_4444_16u, 16, true, false},
        {fakehost::kPremierePro, PrPixelFormat_ARGB_4444_32f, 32, false, true},
    };
    std::uint32_t seed = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << blendtest::hostName(c.applId) << " swap " << c.swap);
        LoadedBlend effect(c.applId);
        ASSERT_EQ(effect.host.send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);
        effect.host.premierePixelFormat = c.premiereFormat;
        // A time of 3 out of 30 would give an amount unlike the slider's 60 percent, so a match
        // shows the slider is used.
        effect.host.inData.total_time = 30;
        effect.host.inData.current_time = 3; // not the amount: the slider is

        FakeWorld input(40, 30, c.depth, 4);
        FakeWorld target(30, 24, c.depth);
        FakeWorld output(40, 30, c.depth);
        rendertest::fillWorld(input, c.depth, seed++);
        rendertest::fillWorld(target, c.depth, seed++);
        BlendControls controls;
        // Follow Transforms is on, yet the placed frame is expected, so the classic path ignores
        // it.
        controls.follow = true;
        controls.swap = c.swap;
        fakehost::FakeParams params(blend::kParamCount);
        // Slot 0 holds the input, slot 2 the target, and slot 1 gets popup value 1.
        params[0] = rendertest::layerParam(&input.def());
        params[1] = rendertest::popupParam(1);
        params[2] = rendertest::layerParam(&target.def());
        controls.store(params.list());

        ASSERT_EQ(effect.host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);
        LTParams expected = controls.settings();
        expected.hasTarget = true;
        EXPECT_EQ(rendertest::worldBytes(output, c.depth),
                  expectedPlacedFrame(input, target, output, expected, c.depth, c.bgra));
        // No parameter checkout and no AEGP layer query are made: the classic path works only from
        // the list it was handed.
        EXPECT_EQ(effect.host.countCalls("checkout_param"), 0u);
        EXPECT_EQ(effect.host.countCalls("AEGP_GetEffectLayer"), 0u);
        blendtest::expectBalanced(effect.host);
    }
}

// With no target layer, the output equals the input byte for byte, even with swap on.
TEST(BlendClassicRender, WithoutATargetTheSourceComesThrough) {
    LoadedBlend effect(fakehost::kAfterEffects);
    FakeWorld input(20, 10, 8);
    FakeWorld output(20, 10, 8);
    rendertest::fillWorld(input, 8, 9);
    BlendControls controls;
    controls.swap = true;
    fakehost::FakeParams params(blend::kParamCount);
    params[0] = rendertest::layerParam(&input.def());
    // A layer parameter holding no world stands for no target chosen.
    params[2] = rendertest::layerParam(nullptr);
    controls.store(params.list());
    ASSERT_EQ(effect.host.send(PF_Cmd_RENDER, params.list(), &output.def()), PF_Err_NONE);
    EXPECT_EQ(rendertest::worldBytes(output, 8), rendertest::worldBytes(input, 8));
    blendtest::expectBalanced(effect.host);
}

} // namespace

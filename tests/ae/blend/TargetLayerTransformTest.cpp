// The transform from the effect's layer to the target layer: the matrix composition, and its
// reading from the host's layers with every reference and suite given back.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "BlendTestSupport.h"
#include "TargetLayerTransform.h"

namespace {

using blendtest::layerMatrix;
using veldrin::ae::Affine2;
using veldrin::ae::composeLayerAffine;
using veldrin::ae::getBlendLayerAffine;

// Compares all six entries with exact equality, so each expected value must come out of the
// computation bit for bit; entries 0 to 2 give the new x and entries 3 to 5 the new y, as the
// point test below applies them.
void expectAffine(const Affine2& transform, const std::vector<double>& expected) {
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(transform.m[i], expected[std::size_t(i)]) << "m[" << i << "]";
    }
}

// Each case gives the effect layer's world matrix, the target layer's world matrix and the
// expected layer-to-target affine. For "target moved", a point at the effect layer's origin lands
// in the world at (10, 20), which is (-100, -50) from the target's origin at (110, 70), hence m[2]
// = -100 and m[5] = -50. For "target scaled up", a world distance of 1 is half a unit in a target
// scaled by 2, hence 0.5 on the diagonal.
TEST(ComposeLayerAffine, MapsTheEffectLayerThroughTheWorldIntoTheTarget) {
    struct Case {
        const char* name;
        A_Matrix4 own, target;
        std::vector<double> expected;
    };
    // Identical matrices must cancel exactly to the identity, even with a rotation in the linear
    // part.
    const Case cases[] = {
        {"same transform",
         layerMatrix(0.8, 0.6, -0.6, 0.8, 30, 40),
         layerMatrix(0.8, 0.6, -0.6, 0.8, 30, 40),
         {1, 0, 0, 0, 1, 0}},
        {"target moved",
         layerMatrix(1, 0, 0, 1, 10, 20),
         layerMatrix(1, 0, 0, 1, 110, 70),
         {1, 0, -100, 0, 1, -50}},
        {"target scaled up",
         layerMatrix(1, 0, 0, 1, 0, 0),
         layerMatrix(2, 0, 0, 2, 0, 0),
         {0.5, 0, 0, 0, 0.5, 0}},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, since all cases share one loop.
        SCOPED_TRACE(c.name);
        Affine2 transform;
        ASSERT_TRUE(composeLayerAffine(c.own, c.target, transform));
        expectAffine(transform, c.expected);
    }
}

// Row vectors: a layer point (x, y) lands in the world at (x, y) times the linear part plus row 3.
void toWorld(const A_Matrix4& m, double x, double y, double& wx, double& wy) {
    // For example, with a = d = 1 and translation (10, 20), the layer point (5, 5) lands at (15,
    // 25).
    wx = x * m.mat[0][0] + y * m.mat[1][0] + m.mat[3][0];
    wy = x * m.mat[0][1] + y * m.mat[1][1] + m.mat[3][1];
}

// Checks the composition against its meaning rather than fixed numbers: a point sent to the world
// through the effect layer, and the same point sent through the affine and then the target layer,
// must meet within 1e-6.
TEST(ComposeLayerAffine, APointAndItsImageMeetInTheWorld) {
    // The fixed seed makes all 50 trials the same on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int trial = 0; trial < 50; ++trial) {
        const A_Matrix4 own = layerMatrix(value(random), value(random), value(random),
                                          value(random), 100 * value(random), 100 * value(random));
        const A_Matrix4 target =
            layerMatrix(value(random), value(random), value(random), value(random),
                        100 * value(random), 100 * value(random));
        Affine2 a;
        ASSERT_TRUE(composeLayerAffine(own, target, a));
        const double x = 50 * value(random);
        const double y = 50 * value(random);
        double ox, oy, tx, ty;
        toWorld(own, x, y, ox, oy);
        // The affine takes the point into the target layer's space, and the target's matrix then
        // takes it to the world.
        toWorld(target, a.m[0] * x + a.m[1] * y + a.m[2], a.m[3] * x + a.m[4] * y + a.m[5], tx, ty);
        EXPECT_NEAR(ox, tx, 1e-6);
        EXPECT_NEAR(oy, ty, 1e-6);
    }
}

// Each target has no usable inverse. For "rows in line", the determinant is 1 * 4 - 2 * 2 = 0.
TEST(ComposeLayerAffine, ACollapsedOrUndefinedTargetGivesNoTransform) {
    const A_Matrix4 targets[] = {
        layerMatrix(0, 0, 0, 1, 5, 5),            // scaled to 0 % horizontally
        layerMatrix(1, 2, 2, 4, 0, 0),            // rows in line
        layerMatrix(1e-7, 0, 0, 1e-7, 0, 0),      // below the threshold
        layerMatrix(std::nan(""), 0, 0, 1, 0, 0), // no number at all
    };
    for (const A_Matrix4& target : targets) {
        Affine2 transform;
        // A marker value: the expectation below shows that a failed composition leaves the output
        // exactly as it was, rather than resetting it to identity.
        transform.m[2] = 7.0;
        EXPECT_FALSE(composeLayerAffine(layerMatrix(1, 0, 0, 1, 0, 0), target, transform));
        expectAffine(transform, {1, 0, 7, 0, 1, 0});
    }
}

// ---- reading the layers from the host
// ------------------------------------------------------------

class BlendLayerAffine : public testing::Test {
protected:
    // The fixture places the effect layer at (10, 20) and this target at (110, 70), so a
    // successful read must give the same result as the "target moved" case above.
    static constexpr AEGP_LayerIDVal kTargetLayerId = 5;
    fakehost::FakeHost host{EffectMain};

    BlendLayerAffine() {
        host.inData.current_time = 12;
        host.inData.time_scale = 24;
        host.layers[host.effectLayerId].toWorld = layerMatrix(1, 0, 0, 1, 10, 20);
        host.layers[kTargetLayerId].toWorld = layerMatrix(1, 0, 0, 1, 110, 70);
        // The layer stream of parameter 2 reads as layer 5, which is how the effect finds its
        // target layer.
        host.streamLayerIds[2] = kTargetLayerId;
    }

    // Plug-in id 42 and parameter index 2 are the values the argument checks in the tests below
    // look for.
    bool read(Affine2& transform) { return getBlendLayerAffine(42, &host.inData, 2, &transform); }
};

TEST_F(BlendLayerAffine, ReadsBothLayersAtCompTimeAndDisposesOfEverything) {
    Affine2 transform;
    ASSERT_TRUE(read(transform));
    expectAffine(transform, {1, 0, -100, 0, 1, -50});

    // Exactly one stream value is read, and it is read at comp time, using the fixture's time of
    // 12 over a scale of 24.
    const auto value = host.callsTo("AEGP_GetNewStreamValue");
    ASSERT_EQ(value.size(), 1u);
    // plug-in id, stream, comp time mode, time 12/24, after expressions, parameter 2
    EXPECT_EQ(value[0].args[0], "42");
    EXPECT_EQ(value[0].args[2], std::to_string(AEGP_LTimeMode_CompTime));
    EXPECT_EQ(value[0].args[3], "12");
    EXPECT_EQ(value[0].args[4], "24");
    EXPECT_EQ(value[0].args[5], "0");
    EXPECT_EQ(value[0].args[6], "2");
    // One world transform per layer: the effect's own layer and the target.
    EXPECT_EQ(host.callsTo("AEGP_GetLayerToWorldXform").size(), 2u);

    // References go back value first, then the suites, the layer suite last of all.
    std::vector<std::string> releases;
    // Builds the sequence of releases from the call log: disposals by their call name, and suite
    // releases by the suite name in their first argument.
    for (const fakehost::Call& call : host.calls()) {
        if (call.name == "AEGP_DisposeStreamValue" || call.name == "AEGP_DisposeStream" ||
            call.name == "AEGP_DisposeEffect") {
            releases.push_back(call.name);
        } else if (call.name == "ReleaseSuite") {
            releases.push_back(call.args[0]);
        }
    }
    // Seven releases: three disposals plus four suite releases, one for each suite the
    // MissingSuites test removes.
    ASSERT_EQ(releases.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(releases.begin(), releases.begin() + 3),
              (std::vector<std::string>{"AEGP_DisposeStreamValue", "AEGP_DisposeStream",
                                        "AEGP_DisposeEffect"}));
    EXPECT_EQ(releases.back(), kAEGPLayerSuite);
    blendtest::expectBalanced(host);
}

// In Premiere Pro the function returns false before any host call, including any suite
// acquisition, so the call log stays empty. A null in_data or a null output pointer also gives
// false.
TEST_F(BlendLayerAffine, PremiereProIsAskedNothing) {
    host.inData.appl_id = fakehost::kPremierePro;
    Affine2 transform;
    EXPECT_FALSE(read(transform));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_FALSE(getBlendLayerAffine(42, nullptr, 2, &transform));
    EXPECT_FALSE(getBlendLayerAffine(42, &host.inData, 2, nullptr));
}

// A layer id of 0 means no target is chosen. The value, stream and effect are still each disposed
// of once, and no layer is looked up by id.
TEST_F(BlendLayerAffine, NoTargetLayerDisposesOfTheValueStreamAndEffect) {
    host.streamLayerIds[2] = 0;
    Affine2 transform;
    EXPECT_FALSE(read(transform));
    expectAffine(transform, {1, 0, 0, 0, 1, 0});
    EXPECT_EQ(host.countCalls("AEGP_DisposeStreamValue"), 1u);
    EXPECT_EQ(host.countCalls("AEGP_DisposeStream"), 1u);
    EXPECT_EQ(host.countCalls("AEGP_DisposeEffect"), 1u);
    EXPECT_EQ(host.countCalls("AEGP_GetLayerFromLayerID"), 0u);
    blendtest::expectBalanced(host);
}

// Makes one host call fail at a time. Failures are cleared before each one, so only the named call
// fails.
TEST_F(BlendLayerAffine, EveryFailedHostCallGivesNoTransformAndLeavesNothingBehind) {
    const char* calls[] = {"AEGP_GetEffectLayer",
                           "AEGP_GetLayerParentComp",
                           "AEGP_ConvertEffectToCompTime",
                           "AEGP_GetNewEffectForEffect",
                           "AEGP_GetNewEffectStreamByIndex",
                           "AEGP_GetNewStreamValue",
                           "AEGP_GetLayerFromLayerID",
                           "AEGP_GetLayerToWorldXform"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        host.clearFailures();
        host.failCall(call, A_Err_GENERIC);
        Affine2 transform;
        EXPECT_FALSE(read(transform));
        expectAffine(transform, {1, 0, 0, 0, 1, 0});
        blendtest::expectBalanced(host);
    }
    host.clearFailures();
    host.streamLayerIds[2] = 99; // a layer the composition does not hold
    Affine2 transform;
    EXPECT_FALSE(read(transform));
    blendtest::expectBalanced(host);
}

// Without the layer suite, the read gives false before asking for the effect's layer. Without any
// of the other three suites, the read throws instead.
TEST_F(BlendLayerAffine, MissingSuites) {
    Affine2 transform;
    host.removeSuite(kAEGPLayerSuite, kAEGPLayerSuiteVersion9);
    EXPECT_FALSE(read(transform));
    EXPECT_EQ(host.countCalls("AEGP_GetEffectLayer"), 0u);
    blendtest::expectBalanced(host);

    for (const char* suite : {kAEGPPFInterfaceSuite, kAEGPStreamSuite, kAEGPEffectSuite}) {
        SCOPED_TRACE(suite);
        // Restoring first means only the current suite is missing in each pass.
        host.restoreSuites();
        // The names are compared as std::string, because comparing two const char* would compare
        // addresses; the ternary picks the version at which each suite is removed.
        host.removeSuite(suite,
                         suite == std::string(kAEGPPFInterfaceSuite) ? kAEGPPFInterfaceSuiteVersion1
                         : suite == std::string(kAEGPStreamSuite)    ? kAEGPStreamSuiteVersion5
                                                                     : kAEGPEffectSuiteVersion4);
        try {
            read(transform);
            ADD_FAILURE() << "no error raised";
        } catch (const A_long code) {
            EXPECT_EQ(code, PF_Err_BAD_CALLBACK_PARAM);
        }
        // Even when the read throws, the output stays identity and every reference taken before
        // the throw has been given back.
        expectAffine(transform, {1, 0, 0, 0, 1, 0});
        blendtest::expectBalanced(host);
    }
}

} // namespace

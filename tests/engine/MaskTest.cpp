// Blend masks: brightness, the cut at the transition amount, gradients and the mask image.
#include "veldrin/Mask.h"
#include "veldrin/BlendSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace veldrin {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

ImageBuffer singlePixel(FloatPixel p) {
    ImageBuffer image;
    image.allocate(1, 1);
    image.pixels[0] = p;
    return image;
}

// As the name says, the upper bound is applied first: a comparison with NaN is false, so NaN comes
// out of that step as 1, and the lower bound then keeps it.
TEST(ClampUnit, UpperBoundFirstSoNaNGivesOne) {
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f},
                                             {kNaN, 1.0f},   {kInf, 1.0f},  {-kInf, 0.0f}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(clampUnit(in), out) << in;
    }
}

// The exact expected values pin both the rounding of the multiplier and the order of the
// additions, not only the rough brightness.
TEST(ComputeLuma, IsTheSumTimesTheFloatNearestOneThird) {
    struct Case {
        const char* what;
        FloatPixel pixel;
        float luma;
    };
    const Case cases[] = {
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
        {"mid grey", {0.5f, 0.5f, 0.5f, 1.0f}, 0.5f},
        {"alpha ignored", {0.5f, 0.5f, 0.5f, 7.0f}, 0.5f},
        {"no clamp above", {3.0f, 3.0f, 3.0f, 1.0f}, 3.0f},
        {"no clamp below", {-0.5f, -0.5f, -0.5f, 1.0f}, -0.5f},
        // Dividing by 3 would give 0x1.99999ap-4.
        {"multiplier, not division", {0.1f, 0.1f, 0.1f, 1.0f}, 0x1.99999cp-4f},
        // r + (g + b) would keep the two small terms and give 0x1.555558p-2.
        {"red and green added first", {1.0f, 0x1p-24f, 0x1p-24f, 1.0f}, 0.33333334f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mask luma = computeLuma(singlePixel(c.pixel));
        ASSERT_EQ(luma.size(), 1u);
        EXPECT_EQ(luma[0], c.luma);
    }
    // NaN in any channel passes through the sum, so the luma is NaN and is not clamped.
    EXPECT_TRUE(std::isnan(computeLuma(singlePixel({kNaN, 0.0f, 0.0f, 1.0f}))[0]));
}

// 53 x 31 gives 1643 pixels, a count that does not split evenly into slices. The index % 3 pattern
// makes each expected value depend on its index, so a slice written to the wrong place shows up.
TEST(ComputeLuma, FollowsPixelOrderAcrossSlices) {
    ImageBuffer image;
    image.allocate(53, 31);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const float v = i % 3 == 0 ? 1.0f : 0.5f;
        // Alpha is 0 here to show it has no part in the luma.
        image.pixels[i] = {v, v, v, 0.0f};
    }
    const Mask luma = computeLuma(image);
    ASSERT_EQ(luma.size(), image.pixels.size());
    for (size_t i = 0; i < luma.size(); ++i) {
        ASSERT_EQ(luma[i], i % 3 == 0 ? 1.0f : 0.5f) << i;
    }
}

TEST(RemapMask, CutsWithALinearRampAroundTheTransitionAmount) {
    struct Case {
        const char* what;
        float transition;
        float smoothness;
        std::vector<std::pair<float, float>> values; // before and after the cut
    };
    const float nearestToOnePlusOneMillionth = 1.000001f; // 1 + 8 ulp, still below the step
    // Tracing the first case, 0.375 maps to (0.375 - 0.25) * 2 = 0.25; values at or below lo
    // become 0 and those at or above hi become 1.
    const Case cases[] = {
        {"lo 0.25, hi 0.75, scale 2",
         0.5f,
         0.5f,
         {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.375f, 0.25f}, {0.5f, 0.5f}, {0.75f, 1.0f}, {2.0f, 1.0f}}},
        {"lo 0, hi 1: only clamps", 0.5f, 1.0f, {{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.5f, 1.0f}}},
        {"lo 0, hi 0.5, scale 2", 0.25f, 1.0f, {{0.125f, 0.25f}, {0.5f, 1.0f}}},
        {"lo 0.625, hi 0.875, scale 4",
         0.75f,
         0.5f,
         {{0.625f, 0.0f}, {0.6875f, 0.25f}, {0.75f, 0.5f}, {0.875f, 1.0f}}},
        {"smoothness 0 is a step at c",
         0.3f,
         0.0f,
         {{0.3f, 0.0f}, {0.2999f, 0.0f}, {0.300002f, 1.0f}, {0.9f, 1.0f}}},
        {"transition 1: only values above 1 keep the first image",
         1.0f,
         0.5f,
         {{1.0f, 0.0f},
          {nearestToOnePlusOneMillionth, 0x1.e848p-1f},
          {1.0000011f, 1.0f},
          {5.0f, 1.0f}}},
        {"transition above 1 acts as 1", 2.0f, 0.5f, {{1.0f, 0.0f}, {1.0000011f, 1.0f}}},
        {"transition 0", 0.0f, 0.5f, {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.0000011f, 1.0f}}},
        {"transition below 0 acts as 0", -3.0f, 0.5f, {{0.0f, 0.0f}, {0.0000011f, 1.0f}}},
        {"NaN transition acts as 1", kNaN, 0.5f, {{1.0f, 0.0f}, {1.0000011f, 1.0f}}},
        {"NaN smoothness acts as 1", 0.5f, kNaN, {{0.3f, 0.3f}, {1.5f, 1.0f}}},
        {"smoothness outside [0, 1] is clamped", 0.5f, 4.0f, {{0.3f, 0.3f}}},
        // Dividing by the ramp width instead of multiplying by its reciprocal gives 0x1.111102p-6.
        {"reciprocal computed once", 0.5f, 0.3f, {{0.355f, 0x1.1111p-6f}}},
        {"non-finite values", 0.5f, 0.5f, {{kNaN, 1.0f}, {kInf, 1.0f}, {-kInf, 0.0f}}},
    };
    // The mask is built from the inputs alone, so each case needs only its list of pairs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mask mask;
        for (const auto& value : c.values) {
            mask.push_back(value.first);
        }
        // remapMask works in place: the mask is overwritten, and the size is checked to stay the
        // same.
        remapMask(mask, c.transition, c.smoothness);
        ASSERT_EQ(mask.size(), c.values.size());
        for (size_t i = 0; i < mask.size(); ++i) {
            EXPECT_EQ(mask[i], c.values[i].second) << "value " << c.values[i].first;
        }
    }
}

// 10007 is odd and prime, so a long mask cannot split into equal slices; with lo 0.25 and scale 2,
// 0.375 maps to 0.25 and 0.9 maps past hi to 1.
TEST(RemapMask, LeavesAnEmptyMaskEmptyAndCutsEveryValueOfALongOne) {
    Mask empty;
    remapMask(empty, 0.5f, 0.5f);
    EXPECT_TRUE(empty.empty());

    Mask mask(10007);
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = i % 2 == 0 ? 0.375f : 0.9f;
    }
    remapMask(mask, 0.5f, 0.5f);
    for (size_t i = 0; i < mask.size(); ++i) {
        ASSERT_EQ(mask[i], i % 2 == 0 ? 0.25f : 1.0f) << i;
    }
}

// The values match gx = x / (width - 1) and gy = y / (height - 1), with gx taken as 0 when the
// width is 1 and gy as 0 when the height is 1. Left is 1 - gx and Right is gx; a corner averages
// its two sides, so top-left at (1, 0) is ((1 - 0.5) + (1 - 0)) / 2 = 0.75.
TEST(GenerateGradientMask, ExactValuesAtSmallSizes) {
    struct Case {
        const char* what;
        int32_t width;
        int32_t height;
        int32_t direction;
        std::vector<float> values;
    };
    using D = int32_t;
    const Case cases[] = {
        {"width 1 has gx 0", 1, 3, GradientDirection::Left, {1, 1, 1}},
        {"width 1, right", 1, 3, GradientDirection::Right, {0, 0, 0}},
        {"width 2 has gx 0 and 1", 2, 1, GradientDirection::Left, {1, 0}},
        {"width 2, right", 2, 1, GradientDirection::Right, {0, 1}},
        {"height 1 has gy 0", 2, 1, GradientDirection::Top, {1, 1}},
        {"height 1, bottom", 2, 1, GradientDirection::Bottom, {0, 0}},
        {"height 2, top", 1, 2, GradientDirection::Top, {1, 0}},
        {"height 2, bottom", 1, 2, GradientDirection::Bottom, {0, 1}},
        {"height 5, bottom", 1, 5, GradientDirection::Bottom, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"width 5, left", 5, 1, GradientDirection::Left, {1, 0.75f, 0.5f, 0.25f, 0}},
        {"top-left",
         3,
         3,
         GradientDirection::TopLeft,
         {1, 0.75f, 0.5f, 0.75f, 0.5f, 0.25f, 0.5f, 0.25f, 0}},
        {"top-right",
         3,
         3,
         GradientDirection::TopRight,
         {0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f}},
        {"bottom-left",
         3,
         3,
         GradientDirection::BottomLeft,
         {0.5f, 0.25f, 0, 0.75f, 0.5f, 0.25f, 1, 0.75f, 0.5f}},
        {"bottom-right",
         3,
         3,
         GradientDirection::BottomRight,
         {0, 0.25f, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f, 0.75f, 1}},
        {"none", 2, 2, GradientDirection::None, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"first separator", 2, 2, D{2}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"second separator", 2, 2, D{7}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"code 0", 2, 2, D{0}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"code 12", 2, 2, D{12}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"no columns", 0, 3, GradientDirection::Left, {}},
        {"no rows", 3, 0, GradientDirection::Left, {}},
    };
    // A size of 0 in either dimension gives an empty mask, and the size check catches that before
    // any value is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction is passed as a raw int32_t, so codes outside the named directions reach
        // the generator; each gives a flat 0.5.
        const Mask mask = generateGradientMask(c.width, c.height, c.direction);
        ASSERT_EQ(mask.size(), c.values.size());
        for (size_t i = 0; i < mask.size(); ++i) {
            EXPECT_EQ(mask[i], c.values[i]) << "value " << i;
        }
    }
}

// Each gradient is 1 at its named side or corner and 0 at the opposite one, on a frame large
// enough to be split over many rows.
TEST(GenerateGradientMask, NamedSideIsOneAndOppositeSideZero) {
    // A corner gradient is 0.5 at the two corners off its diagonal, the mean of a 1 from one side
    // and a 0 from the other.
    struct Case {
        int32_t direction;
        float topLeft;
        float topRight;
        float bottomLeft;
        float bottomRight;
    };
    const Case cases[] = {
        {GradientDirection::Left, 1, 0, 1, 0},
        {GradientDirection::Right, 0, 1, 0, 1},
        {GradientDirection::Top, 1, 1, 0, 0},
        {GradientDirection::Bottom, 0, 0, 1, 1},
        {GradientDirection::TopLeft, 1, 0.5f, 0.5f, 0},
        {GradientDirection::TopRight, 0.5f, 1, 0, 0.5f},
        {GradientDirection::BottomLeft, 0.5f, 0, 1, 0.5f},
        {GradientDirection::BottomRight, 0, 0.5f, 0.5f, 1},
    };
    // 1921 x 1081 is large enough to be split into many slices, and odd in both sides so no side
    // divides evenly.
    const int32_t w = 1921;
    const int32_t h = 1081;
    // Indexes the mask row after row; the row is widened to size_t before it is multiplied.
    const auto at = [&](const Mask& mask, int32_t x, int32_t y) {
        return mask[static_cast<size_t>(y) * w + x];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        const Mask mask = generateGradientMask(w, h, c.direction);
        ASSERT_EQ(mask.size(), static_cast<size_t>(w) * h);
        EXPECT_NEAR(at(mask, 0, 0), c.topLeft, 1e-6f);
        EXPECT_NEAR(at(mask, w - 1, 0), c.topRight, 1e-6f);
        EXPECT_NEAR(at(mask, 0, h - 1), c.bottomLeft, 1e-6f);
        EXPECT_NEAR(at(mask, w - 1, h - 1), c.bottomRight, 1e-6f);
        // Rows and columns are straight: every value is the mean of its two diagonal neighbours.
        for (int32_t y = 1; y < h - 1; y += 97) {
            for (int32_t x = 1; x < w - 1; x += 89) {
                EXPECT_NEAR(at(mask, x, y),
                            (at(mask, x - 1, y - 1) + at(mask, x + 1, y + 1)) * 0.5f, 1e-5f);
            }
        }
    }
}

// The weight is copied into r, g and b without clamping, and alpha is 1 wherever a weight exists;
// pixels without a weight keep all four channels at 0.
TEST(MaskToImage, PutsTheWeightInColourWithOpaqueAlpha) {
    struct Case {
        const char* what;
        Mask mask;
        std::vector<FloatPixel> pixels; // for a 2 x 2 image
    };
    // A value-initialised pixel: all four channels, alpha included, are 0.
    const FloatPixel zero{};
    const Case cases[] = {
        {"full mask",
         {0.25f, 1.0f, 0.0f, -2.0f},
         {{0.25f, 0.25f, 0.25f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {-2.0f, -2.0f, -2.0f, 1}}},
        {"short mask leaves the rest zero", {0.5f}, {{0.5f, 0.5f, 0.5f, 1}, zero, zero, zero}},
        {"empty mask", {}, {zero, zero, zero, zero}},
        {"values past the image are ignored",
         {0.5f, 0.5f, 0.5f, 0.5f, 0.75f, 0.75f},
         {{0.5f, 0.5f, 0.5f, 1},
          {0.5f, 0.5f, 0.5f, 1},
          {0.5f, 0.5f, 0.5f, 1},
          {0.5f, 0.5f, 0.5f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size comes from the arguments, not from the mask's length, so a short or long mask
        // still gives a 2 x 2 image.
        const ImageBuffer image = maskToImage(c.mask, 2, 2);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        ASSERT_EQ(image.pixels.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(image.pixels[i].r, c.pixels[i].r) << i;
            EXPECT_EQ(image.pixels[i].g, c.pixels[i].g) << i;
            EXPECT_EQ(image.pixels[i].b, c.pixels[i].b) << i;
            EXPECT_EQ(image.pixels[i].a, c.pixels[i].a) << i;
        }
    }
}

} // namespace
} // namespace veldrin

// blendLaplacian: level count, weight mask, early returns, the mix itself and the output clean-up.
#include "veldrin/Blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace veldrin {
namespace {

// Planted in inputs to check which paths keep non-finite values and which zero them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fills row-major at y * width + x, widening y to size_t first so the index cannot overflow int32;
// relies on allocate sizing pixels to width * height.
template <typename PixelAt> ImageBuffer makeImage(int32_t width, int32_t height, PixelAt pixelAt) {
    ImageBuffer image;
    image.allocate(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            image.pixels[static_cast<size_t>(y) * width + x] = pixelAt(x, y);
        }
    }
    return image;
}

// The lambda captures p by reference; makeImage calls it before returning, so p is still alive.
ImageBuffer constant(int32_t width, int32_t height, FloatPixel p) {
    return makeImage(width, height, [&](int32_t, int32_t) { return p; });
}

// Deterministic values in [0, 1): a fixed linear congruential sequence per seed.
ImageBuffer noise(int32_t width, int32_t height, uint32_t seed) {
    uint32_t state = seed;
    const auto next = [&] {
        // Each call advances the shared state, so the order of draws fixes every value for a seed.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits times 2^-24 land in [0, 1) and are exact in float; the largest, 2^24 -
        // 1, gives 1 - 2^-24.
        return static_cast<float>(state >> 8) * 0x1p-24f;
    };
    // Four draws per pixel, in r, g, b, a order, pixel after pixel in row-major order.
    return makeImage(width, height, [&](int32_t, int32_t) {
        const float r = next();
        const float g = next();
        const float b = next();
        const float a = next();
        return FloatPixel{r, g, b, a};
    });
}

// Only transition, mask source and direction are set; every other field keeps the LTParams
// default, so tests that need levels or smoothness set them afterwards.
LTParams settings(float transition, int32_t maskSource, int32_t direction) {
    LTParams params;
    params.transitionAmount = transition;
    params.maskSource = maskSource;
    params.direction = direction;
    return params;
}

// memcmp compares bits, so a NaN matches only the same NaN bits and -0 differs from 0; the
// early-return test needs this to prove an untouched copy.
bool sameBits(const ImageBuffer& a, const ImageBuffer& b) {
    return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(FloatPixel)) == 0;
}

// Channel index 0 to 3 reads r, g, b, a.
float channel(const FloatPixel& p, int c) {
    const float values[4] = {p.r, p.g, p.b, p.a};
    return values[c];
}

// Every channel of `actual` within `tolerance` of expected(i, c).
template <typename Expected>
void expectNear(const ImageBuffer& actual, Expected expected, float tolerance) {
    // An ASSERT_NEAR failure returns only from this helper, after the first bad channel, and the
    // caller's test goes on.
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_NEAR(channel(actual.pixels[i], c), expected(i, c), tolerance)
                << "pixel " << i << " channel " << c;
        }
    }
}

// Every channel must be finite; with clamped set, also within [0, 1], as integer depths require.
void expectCleaned(const ImageBuffer& image, bool clamped) {
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            const float v = channel(image.pixels[i], c);
            ASSERT_TRUE(std::isfinite(v)) << "pixel " << i << " channel " << c;
            if (clamped) {
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "pixel " << i << " channel " << c;
            }
        }
    }
}

// Expected: the request, capped at floor(log2) of the shorter side and raised to at least 1; e.g.
// 100 x 100 gives log2 100 = 6.64, so 6, and 1023 gives 9.99, so 9, while 1024 gives 10.
TEST(BlendLevelCount, CapsTheRequestByTheShorterSide) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t requested;
        int32_t levels;
    };
    // Zero or negative requests, one-pixel sides and a 0 x 0 image all give 1.
    const Case cases[] = {
        {1920, 1080, 10, 10},
        {1920, 1080, 5, 5},
        {1080, 1920, 12, 10},
        {100, 100, 10, 6},
        {1024, 1024, 12, 10},
        {1023, 1023, 12, 9},
        {1920, 1, 10, 1},
        {1, 1, 10, 1},
        {640, 480, 0, 1},
        {640, 480, -3, 1},
        {0, 0, 5, 1},
        // log2 of 2^21 - 1 rounds to 21 in single precision (20.9999993 in double).
        {2097151, 2097151, 30, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.requested);
        EXPECT_EQ(blendLevelCount(c.width, c.height, c.requested), c.levels);
    }
}

// Without a mask image the weight of the first image is 1 minus the transition, clamped to [0, 1]:
// 0.25 gives 0.75, 1.5 gives 0, -0.5 gives 1, and NaN gives 0 as transition 1 would.
TEST(BlendWeightMask, UniformWhenNoMaskIsMade) {
    struct Case {
        const char* what;
        float transition;
        int32_t maskSource;
        float weight;
    };
    // Mask codes 0 and 4 are outside the known modes and act like the full mask.
    const Case cases[] = {
        {"full mask", 0.25f, MaskMode::Full, 0.75f},
        {"invalid mask code 0", 0.25f, 0, 0.75f},
        {"invalid mask code 4", 0.25f, 4, 0.75f},
        {"NaN transition acts as 1", kNaN, MaskMode::Full, 0.0f},
        {"transition above 1", 1.5f, MaskMode::Full, 0.0f},
        {"transition below 0", -0.5f, MaskMode::Full, 1.0f},
    };
    // Noise contents do not matter here; only the 7 x 5 size does, giving 35 weights.
    const ImageBuffer a = noise(7, 5, 1);
    const ImageBuffer b = noise(7, 5, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mask mask =
            blendWeightMask(a, b, settings(c.transition, c.maskSource, GradientDirection::None));
        ASSERT_EQ(mask.size(), 35u);
        for (float m : mask) {
            ASSERT_EQ(m, c.weight);
        }
    }
}

// Weight of the first image for the brightness of the mask's image times a left gradient at
// transition 0.5, smoothness 0.5: each cut has lo 0.25 and hi 0.75.
TEST(BlendWeightMask, BrightnessTimesGradient) {
    const float rowGrey[3] = {0.25f, 0.5f, 0.75f}; // cut brightness 0, 0.5, 1
    const ImageBuffer greys = makeImage(5, 3, [&](int32_t, int32_t y) {
        return FloatPixel{rowGrey[y], rowGrey[y], rowGrey[y], 1.0f};
    });
    // The image that does not feed the mask is noise, so the expected weights show its values are
    // ignored.
    const ImageBuffer other = noise(5, 3, 3);
    // The left gradient 1, 0.75, 0.5, 0.25, 0 cuts to 1, 1, 0.5, 0, 0.
    const std::vector<float> expected = {0,    0,    0,     0, 0, //
                                         0.5f, 0.5f, 0.25f, 0, 0, //
                                         1,    1,    0.5f,  0, 0};
    // Target reads the second image's brightness and Source the first's, so the grey image swaps
    // sides between cases.
    struct Case {
        const char* what;
        int32_t maskSource;
        const ImageBuffer& first;
        const ImageBuffer& second;
    };
    const Case cases[] = {
        {"target's brightness", MaskMode::Target, other, greys},
        {"source's brightness", MaskMode::Source, greys, other},
    };
    // Row 1 traces as cut brightness 0.5 times the cut gradient 1, 1, 0.5, 0, 0, giving 0.5, 0.5,
    // 0.25, 0, 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mask mask = blendWeightMask(c.first, c.second,
                                          settings(0.5f, c.maskSource, GradientDirection::Left));
        ASSERT_EQ(mask.size(), expected.size());
        for (size_t i = 0; i < mask.size(); ++i) {
            EXPECT_EQ(mask[i], expected[i]) << i;
        }
    }
}

// Greys 0.2 and 1.0 give weight 0 at transition 1, while 1.5 and 4.0 above the range give 1; a
// gradient at transition 1 gives 0 everywhere.
TEST(BlendWeightMask, AtTransitionOneOnlyOverRangeBrightnessKeepsTheFirstImage) {
    const float greys[4] = {0.2f, 1.0f, 1.5f, 4.0f};
    const ImageBuffer second = makeImage(4, 1, [&](int32_t x, int32_t) {
        return FloatPixel{greys[x], greys[x], greys[x], 1.0f};
    });
    const ImageBuffer first = noise(4, 1, 4);
    const Mask brightness =
        blendWeightMask(first, second, settings(1.0f, MaskMode::Target, GradientDirection::None));
    EXPECT_EQ(brightness, (Mask{0, 0, 1, 1}));
    const Mask gradient =
        blendWeightMask(first, second, settings(1.0f, MaskMode::Full, GradientDirection::Left));
    EXPECT_EQ(gradient, (Mask{0, 0, 0, 0}));
}

// Transition at or below 0 returns the first image with either mask tried, and transition at or
// above 1 with the full mask and no direction returns the second, bit for bit, with NaN, infinity,
// negative and over-1 values left in at both depths.
TEST(BlendLaplacian, EarlyReturnsAreExactUncleanedCopies) {
    // Red exceeds 1 past column 0, green is negative, blue is NaN in row 1 and alpha is infinite
    // in column 2.
    const auto unruly = [](float base) {
        return makeImage(4, 3, [base](int32_t x, int32_t y) {
            return FloatPixel{base + static_cast<float>(x), -base, y == 1 ? kNaN : base,
                              x == 2 ? kInf : 2.0f};
        });
    };
    const ImageBuffer a = unruly(0.25f);
    const ImageBuffer b = unruly(0.5f);
    struct Case {
        const char* what;
        LTParams params;
        const ImageBuffer& expected;
    };
    const Case cases[] = {
        {"transition 0", settings(0.0f, MaskMode::Target, GradientDirection::Left), a},
        {"transition below 0", settings(-1.0f, MaskMode::Full, GradientDirection::None), a},
        {"transition 1, uniform", settings(1.0f, MaskMode::Full, GradientDirection::None), b},
        {"transition above 1, uniform", settings(3.0f, MaskMode::Full, GradientDirection::None), b},
    };
    for (const Case& c : cases) {
        // false runs the integer depth and true the float depth; the early return treats both
        // alike.
        for (bool is32f : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (is32f ? ", float" : ", integer"));
            EXPECT_TRUE(sameBits(blendLaplacian(a, b, c.params, is32f), c.expected));
        }
    }
}

// Only the exact full-mask code with no direction takes the early return at transition 1; every
// other road blends with weight 0, which gives the second image, cleaned.
TEST(BlendLaplacian, WeightZeroRoadsGiveTheSecondImageCleaned) {
    // Red 2.0 in the second image tells the depths apart: integer output clamps it to 1, float
    // output keeps it, as the expected lambda computes.
    const ImageBuffer a = noise(33, 17, 5);
    const ImageBuffer b = makeImage(33, 17, [](int32_t x, int32_t y) {
        return FloatPixel{2.0f, 0.5f, static_cast<float>(x) / 32.0f, static_cast<float>(y) / 16.0f};
    });
    struct Case {
        const char* what;
        LTParams params;
    };
    const Case cases[] = {
        {"invalid mask code 4", settings(1.0f, 4, GradientDirection::None)},
        {"invalid mask code 0", settings(1.0f, 0, GradientDirection::None)},
        {"full mask with a direction", settings(1.0f, MaskMode::Full, GradientDirection::Left)},
        {"NaN transition", settings(kNaN, MaskMode::Full, GradientDirection::None)},
    };
    for (const Case& c : cases) {
        for (bool is32f : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (is32f ? ", float" : ", integer"));
            const ImageBuffer out = blendLaplacian(a, b, c.params, is32f);
            ASSERT_EQ(out.width, 33);
            ASSERT_EQ(out.height, 17);
            expectNear(
                out,
                [&](size_t i, int ch) {
                    const float v = channel(b.pixels[i], ch);
                    return is32f ? v : std::min(v, 1.0f);
                },
                1e-5f);
        }
    }
}

// A uniform weight of 0.75 must give the plain per-pixel mix 0.75 a + 0.25 b at every pyramid
// depth tried, within 1e-5.
TEST(BlendLaplacian, UniformTransitionMixesEveryPixelAlike) {
    const ImageBuffer a = noise(37, 23, 6);
    const ImageBuffer b = noise(37, 23, 7);
    for (int32_t levels : {1, 3, 5, 10}) {
        for (bool is32f : {false, true}) {
            SCOPED_TRACE(testing::Message() << levels << " levels" << (is32f ? ", float" : ""));
            LTParams params = settings(0.25f, MaskMode::Full, GradientDirection::None);
            // Set after settings, which leaves pyramidLevels at its default.
            params.pyramidLevels = levels;
            const ImageBuffer out = blendLaplacian(a, b, params, is32f);
            ASSERT_EQ(out.width, 37);
            ASSERT_EQ(out.height, 23);
            expectNear(
                out,
                [&](size_t i, int c) {
                    return 0.75f * channel(a.pixels[i], c) + 0.25f * channel(b.pixels[i], c);
                },
                1e-5f);
        }
    }
}

// The weight belongs to the first image: 1 reproduces it, 0 the second.
TEST(BlendLaplacian, WeightOneGivesTheFirstImageAndZeroTheSecond) {
    // With the Target mask the second image's brightness decides: white yields weight 1 and
    // returns a, black yields 0 and returns black.
    const ImageBuffer a = noise(40, 24, 8);
    const ImageBuffer white = constant(40, 24, {1.0f, 1.0f, 1.0f, 1.0f});
    const ImageBuffer black = constant(40, 24, {0.0f, 0.0f, 0.0f, 1.0f});
    const LTParams byTarget = settings(0.5f, MaskMode::Target, GradientDirection::None);

    expectNear(
        blendLaplacian(a, white, byTarget, true),
        [&](size_t i, int c) { return channel(a.pixels[i], c); }, 1e-5f);
    expectNear(
        blendLaplacian(a, black, byTarget, true),
        [&](size_t i, int c) { return channel(black.pixels[i], c); }, 1e-5f);
}

// With zero smoothness and one level the edge columns hold exactly the inputs: Left keeps the
// first image at column 0, Right at column w - 1.
TEST(BlendLaplacian, GradientKeepsTheFirstImageOnItsNamedSide) {
    const int32_t w = 64;
    const int32_t h = 16;
    // one is 1 in every channel and zero is 0, so the red channel alone shows which image a column
    // took.
    const ImageBuffer one = constant(w, h, {1.0f, 1.0f, 1.0f, 1.0f});
    const ImageBuffer zero = constant(w, h, {0.0f, 0.0f, 0.0f, 0.0f});
    struct Case {
        int32_t direction;
        int32_t firstSideX; // column where the first image stays
        int32_t secondSideX;
    };
    for (const Case& c :
         {Case{GradientDirection::Left, 0, w - 1}, Case{GradientDirection::Right, w - 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        LTParams params = settings(0.5f, MaskMode::Full, c.direction);
        params.smoothness = 0.0f;
        params.pyramidLevels = 1;
        const ImageBuffer out = blendLaplacian(one, zero, params, false);
        for (int32_t y = 0; y < h; ++y) {
            EXPECT_NEAR(out.pixels[static_cast<size_t>(y) * w + c.firstSideX].r, 1.0f, 1e-6f);
            EXPECT_NEAR(out.pixels[static_cast<size_t>(y) * w + c.secondSideX].r, 0.0f, 1e-6f);
        }
    }
}

// At transition 0.25 the first image weighs 0.75: the planted 3.0 gives 2.25 + 0.25 b, clamped to
// 1 at integer depth, and -2.0 gives -1.5 + 0.25 b, clamped to 0; NaN and infinity become 0 at
// both depths.
TEST(BlendLaplacian, CleanUpZeroesNonFiniteValuesAndClampsOnlyIntegerDepths) {
    const int32_t w = 40;
    const int32_t h = 20;
    ImageBuffer a = noise(w, h, 9);
    const auto at = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * w + x; };
    a.pixels[at(5, 5)].r = 3.0f;
    a.pixels[at(10, 3)].g = -2.0f;
    a.pixels[at(20, 10)].b = kNaN;
    a.pixels[at(30, 15)].a = kInf;
    const ImageBuffer b = noise(w, h, 10);
    const LTParams params = settings(0.25f, MaskMode::Full, GradientDirection::None);

    const ImageBuffer clamped = blendLaplacian(a, b, params, false);
    expectCleaned(clamped, true);
    EXPECT_EQ(clamped.pixels[at(5, 5)].r, 1.0f);
    EXPECT_EQ(clamped.pixels[at(10, 3)].g, 0.0f);
    EXPECT_EQ(clamped.pixels[at(20, 10)].b, 0.0f);
    EXPECT_EQ(clamped.pixels[at(30, 15)].a, 0.0f);

    // Float depth keeps the out-of-range sums unclamped, as the near checks below trace, but still
    // zeroes NaN and infinity.
    const ImageBuffer open = blendLaplacian(a, b, params, true);
    expectCleaned(open, false);
    EXPECT_NEAR(open.pixels[at(5, 5)].r, 2.25f + 0.25f * b.pixels[at(5, 5)].r, 1e-5f);
    EXPECT_NEAR(open.pixels[at(10, 3)].g, -1.5f + 0.25f * b.pixels[at(10, 3)].g, 1e-5f);
    EXPECT_EQ(open.pixels[at(20, 10)].b, 0.0f);
    EXPECT_EQ(open.pixels[at(30, 15)].a, 0.0f);
}

// Callers always pass two images of one size; anything else must still stay inside both images.
TEST(BlendLaplacian, OddAndMismatchedSizesGiveTheFirstImagesSize) {
    struct Case {
        int32_t firstW;
        int32_t firstH;
        int32_t secondW;
        int32_t secondH;
    };
    // Single rows and columns, zero sizes and second images larger, smaller or empty; 10 levels
    // exceeds what any of these sizes allows.
    const Case cases[] = {{1, 1, 1, 1}, {1, 7, 1, 7}, {7, 1, 7, 1},  {2, 2, 2, 2}, {9, 5, 9, 5},
                          {8, 8, 2, 2}, {8, 8, 0, 0}, {3, 5, 11, 2}, {0, 0, 4, 4}, {5, 0, 5, 0}};
    for (const Case& c : cases) {
        for (int32_t maskSource : {MaskMode::Target, MaskMode::Source, MaskMode::Full}) {
            SCOPED_TRACE(testing::Message()
                         << c.firstW << " x " << c.firstH << " with " << c.secondW << " x "
                         << c.secondH << ", mask " << maskSource);
            const ImageBuffer a = noise(c.firstW, c.firstH, 11);
            const ImageBuffer b = noise(c.secondW, c.secondH, 12);
            // BottomRight with each mask source runs the gradient and brightness roads on every
            // shape.
            LTParams params = settings(0.5f, maskSource, GradientDirection::BottomRight);
            params.pyramidLevels = 10;
            // Integer depth, so every output channel must also lie in [0, 1].
            const ImageBuffer out = blendLaplacian(a, b, params, false);
            EXPECT_EQ(out.width, c.firstW);
            EXPECT_EQ(out.height, c.firstH);
            ASSERT_EQ(out.pixels.size(), a.pixels.size());
            expectCleaned(out, true);
        }
    }
}

TEST(BlendLaplacian, SecondImageOfAnotherSizeIsFittedToTheFirst) {
    const ImageBuffer a = noise(8, 8, 13);
    const ImageBuffer b = constant(2, 2, {0.5f, 0.5f, 0.5f, 0.5f});
    const ImageBuffer out =
        blendLaplacian(a, b, settings(0.25f, MaskMode::Full, GradientDirection::None), true);
    expectNear(
        out, [&](size_t i, int c) { return 0.75f * channel(a.pixels[i], c) + 0.125f; }, 1e-5f);
}

} // namespace
} // namespace veldrin

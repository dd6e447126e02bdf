// The affine warp: sampling positions, pre-reduction by halving, coverage and hostile input.
#include "veldrin/Warp.h"
#include "veldrin/Resample.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace veldrin {
namespace {

using Matrix = std::array<double, 6>;

// Six coefficients, read by the cases below as u = m[0]*x + m[1]*y + m[2] and v = m[3]*x + m[4]*y
// + m[5], mapping canvas pixel (x, y) to a source position; identity leaves every pixel where it
// is.
constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0};

// An array, so EXPECT_EQ compares all four channels exactly in one check and prints them on
// failure.
std::array<float, 4> channels(const FloatPixel& p) {
    return {p.r, p.g, p.b, p.a};
}

// Row-major lookup with no bounds check: callers keep x in [0, width) and y in [0, height).
const FloatPixel& at(const ImageBuffer& image, int32_t x, int32_t y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// Small integers, so every mean and bilinear weight used below is exact in float, scattered so
// that no two filters agree by accident (as they would on a linear ramp).
ImageBuffer patternImage(int32_t width, int32_t height) {
    ImageBuffer image;
    image.allocate(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Channel ranges are r 0..16, g 0..10, b 0..4 and a 1..3, so alpha is never zero; for
            // (2, 1) the pixel is (10, 7, 2, 2).
            image.pixels[static_cast<size_t>(y) * width + x] = {
                static_cast<float>((7 * x + 13 * y) % 17), static_cast<float>((x * x + 3 * y) % 11),
                static_cast<float>((x * y) % 5), static_cast<float>(1 + (x + 2 * y) % 3)};
        }
    }
    return image;
}

// Scales every channel, alpha included; the edge tests expect a partly covered pixel to be its
// clamped sample times the coverage.
FloatPixel times(const FloatPixel& p, float w) {
    return {p.r * w, p.g * w, p.b * w, p.a * w};
}

// Equal-weight blend of two pixels, the value a bilinear tap gives when it lands exactly halfway
// between their centres.
FloatPixel mean(const FloatPixel& p, const FloatPixel& q) {
    return {0.5f * p.r + 0.5f * q.r, 0.5f * p.g + 0.5f * q.g, 0.5f * p.b + 0.5f * q.b,
            0.5f * p.a + 0.5f * q.a};
}

// Passes the matrix as a pointer to its six doubles; coverage is an out-parameter that gets one
// weight per canvas pixel.
ImageBuffer warp(const ImageBuffer& image, int32_t canvasWidth, int32_t canvasHeight,
                 const Matrix& matrix, std::vector<float>& coverage) {
    return warpInCanvas(image, canvasWidth, canvasHeight, matrix.data(), coverage);
}

// Transforms that keep the whole canvas inside the source, so every coverage is 1 and every
// pixel is the named source sample, taken after the stated number of halvings.
TEST(WarpInCanvas, SamplesWhereTheMatrixPointsAfterHalving) {
    struct Case {
        const char* name;
        int32_t imageWidth, imageHeight;
        int32_t canvasWidth, canvasHeight;
        Matrix matrix;
        // How many times pyrDown is applied to the source before want reads from it.
        int halvings;
        // Given the halved source and a canvas pixel, returns the exact pixel the warp must
        // produce there.
        std::function<FloatPixel(const ImageBuffer& source, int32_t x, int32_t y)> want;
    };
    // The expected pixels put samples at centres: canvas centre x + 0.5 goes through the matrix,
    // and source pixel i has its centre at i + 0.5. Expected halvings follow the shorter column of
    // the 2x2 part: length 4 gives 2, lengths 3 and 2 give 1, lengths 1 and 0 give none, and a
    // source one pixel wide is never halved. In the last case u = v = 2(x + 0.5) + 0.5 = 2x + 1.5,
    // the centre of pixel 2x + 1, whatever y is.
    const Case cases[] = {
        {"identity", 7, 5, 7, 5, kIdentity, 0,
         [](const ImageBuffer& s, int32_t x, int32_t y) { return at(s, x, y); }},
        {"4x shrink: two halvings, then one pixel per pixel",
         64,
         64,
         16,
         16,
         {4, 0, 0, 0, 4, 0},
         2,
         [](const ImageBuffer& s, int32_t x, int32_t y) { return at(s, x, y); }},
        {"4x shrink: the translation is rescaled too",
         64,
         64,
         14,
         15,
         {4, 0, 8, 0, 4, 4},
         2,
         [](const ImageBuffer& s, int32_t x, int32_t y) { return at(s, x + 2, y + 1); }},
        {"2x in x only: no halving, mean of two columns",
         8,
         3,
         4,
         3,
         {2, 0, 0, 0, 1, 0},
         0,
         [](const ImageBuffer& s, int32_t x, int32_t y) {
             // u = 2(x + 0.5) = 2x + 1 sits halfway between the centres 2x + 0.5 and 2x + 1.5, so
             // both columns weigh 0.5.
             return mean(at(s, 2 * x, y), at(s, 2 * x + 1, y));
         }},
        {"1 x 64 image: never halved",
         1,
         64,
         1,
         16,
         {4, 0, -1.5, 0, 4, 0},
         0,
         [](const ImageBuffer& s, int32_t, int32_t y) {
             // u = 4 * 0.5 - 1.5 = 0.5 is the centre of the only column, and v = 4y + 2 lies
             // halfway between rows 4y + 1 and 4y + 2.
             return mean(at(s, 0, 4 * y + 1), at(s, 0, 4 * y + 2));
         }},
        {"3x3 to 1x1: rescaled by 1/3, not 1/2",
         3,
         3,
         1,
         1,
         {3, 0, 0, 0, 3, 0},
         1,
         [](const ImageBuffer& s, int32_t, int32_t) { return at(s, 0, 0); }},
        {"transpose",
         5,
         3,
         3,
         5,
         {0, 1, 0, 1, 0, 0},
         0,
         [](const ImageBuffer& s, int32_t x, int32_t y) { return at(s, y, x); }},
        {"transpose shrinking by 2",
         8,
         6,
         3,
         4,
         {0, 2, 0, 2, 0, 0},
         1,
         [](const ImageBuffer& s, int32_t x, int32_t y) { return at(s, y, x); }},
        {"lengths are the columns' (2.8 and 0), not the rows'",
         8,
         8,
         3,
         2,
         {2, 0, 0.5, 2, 0, 0.5},
         0,
         [](const ImageBuffer& s, int32_t x, int32_t) { return at(s, 2 * x + 1, 2 * x + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The warp receives the full image and does its own halving; the expected values come from
        // pyrDown applied here, so the two reductions must agree bit for bit.
        const ImageBuffer image = patternImage(c.imageWidth, c.imageHeight);
        ImageBuffer source = image;
        for (int i = 0; i < c.halvings; ++i) {
            source = pyrDown(source);
        }
        std::vector<float> coverage;
        const ImageBuffer result = warp(image, c.canvasWidth, c.canvasHeight, c.matrix, coverage);
        ASSERT_EQ(result.width, c.canvasWidth);
        ASSERT_EQ(result.height, c.canvasHeight);
        ASSERT_EQ(coverage.size(), result.pixels.size());
        for (int32_t y = 0; y < c.canvasHeight; ++y) {
            for (int32_t x = 0; x < c.canvasWidth; ++x) {
                SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
                EXPECT_EQ(channels(at(result, x, y)), channels(c.want(source, x, y)));
                EXPECT_EQ(coverage[static_cast<size_t>(y) * c.canvasWidth + x], 1.0f);
            }
        }
    }
}

// A 4 x 4 image on a 6 x 6 canvas under identity: pixels outside the image must be FloatPixel{}
// with coverage 0, and those inside must be the untouched source with coverage 1.
TEST(WarpInCanvas, IdentityOnALargerCanvasLeavesTheRestUncovered) {
    const ImageBuffer image = patternImage(4, 4);
    std::vector<float> coverage;
    const ImageBuffer result = warp(image, 6, 6, kIdentity, coverage);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const bool inside = x < 4 && y < 4;
            EXPECT_EQ(channels(at(result, x, y)),
                      channels(inside ? at(image, x, y) : FloatPixel{}));
            EXPECT_EQ(coverage[static_cast<size_t>(y) * 6 + x], inside ? 1.0f : 0.0f);
        }
    }
}

TEST(WarpInCanvas, HalfPixelShiftAveragesNeighboursAndHalvesTheLastColumn) {
    const ImageBuffer image = patternImage(5, 3);
    std::vector<float> coverage;
    // u = x + 1 falls halfway between columns x and x + 1; for x = 4 the right tap is column 5,
    // outside the image, so only half the footprint is covered.
    const ImageBuffer result = warp(image, 5, 3, {1, 0, 0.5, 0, 1, 0}, coverage);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(channels(at(result, x, y)),
                      channels(mean(at(image, x, y), at(image, x + 1, y))));
            EXPECT_EQ(coverage[static_cast<size_t>(y) * 5 + x], 1.0f);
        }
        SCOPED_TRACE(testing::Message() << "last column, row " << y);
        // The tap past the edge clamps to column 4, and the sample is then scaled by coverage 0.5.
        EXPECT_EQ(channels(at(result, 4, y)), channels(times(at(image, 4, y), 0.5f)));
        EXPECT_EQ(coverage[static_cast<size_t>(y) * 5 + 4], 0.5f);
    }
}

TEST(WarpInCanvas, CornerPixelIsWeightedByBothDirectionsCoverage) {
    // u = -0.5 gives 0.5 across, v = -0.25 gives 0.75 down; all four taps clamp to pixel (0, 0).
    const ImageBuffer image = patternImage(4, 4);
    std::vector<float> coverage;
    const ImageBuffer result = warp(image, 4, 4, {1, 0, -0.5, 0, 1, -0.25}, coverage);
    // 0.5 across times 0.75 down: the coverage of the two directions multiplies.
    EXPECT_EQ(coverage[0], 0.375f);
    EXPECT_EQ(channels(at(result, 0, 0)), channels(times(at(image, 0, 0), 0.375f)));
    // Away from the corner only one direction loses area. Row 0 keeps 0.75, since v = 0.25 leaves
    // a quarter above the top edge. Column 0 keeps 0.5, since u = 0 leaves half left of the left
    // edge. The diagonal is fully inside.
    for (int32_t i = 1; i < 4; ++i) {
        EXPECT_EQ(coverage[static_cast<size_t>(i)], 0.75f) << "row 0, column " << i;
        EXPECT_EQ(coverage[static_cast<size_t>(i) * 4], 0.5f) << "column 0, row " << i;
        EXPECT_EQ(coverage[static_cast<size_t>(i) * 4 + i], 1.0f) << "diagonal " << i;
    }
}

TEST(WarpInCanvas, CoverageVectorIsRefilledToTheCanvasSize) {
    // Prefilled with 1000 stale sevens: the warp must shrink it to 36 entries and overwrite every
    // one, not just those it covers.
    std::vector<float> coverage(1000, 7.0f);
    warp(patternImage(4, 4), 6, 6, kIdentity, coverage);
    ASSERT_EQ(coverage.size(), 36u);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            EXPECT_EQ(coverage[static_cast<size_t>(y) * 6 + x], (x < 4 && y < 4) ? 1.0f : 0.0f)
                << "(" << x << ", " << y << ")";
        }
    }
}

// A zero canvas side gives no pixels while the other side is kept as given. A negative width is
// reported as 0. An empty image gives the full requested canvas, with every pixel zero and
// uncovered.
TEST(WarpInCanvas, EmptyImageOrCanvasGivesAZeroCanvas) {
    struct Case {
        const char* name;
        int32_t imageWidth, imageHeight;
        int32_t canvasWidth, canvasHeight;
        int32_t wantWidth, wantHeight;
    };
    const Case cases[] = {
        {"0 x 10 canvas", 4, 4, 0, 10, 0, 10},
        {"10 x 0 canvas", 4, 4, 10, 0, 10, 0},
        {"empty image", 0, 0, 3, 2, 3, 2},
        {"image of height 0", 5, 0, 3, 2, 3, 2},
        {"negative canvas width counts as 0", 4, 4, -3, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuffer image;
        image.allocate(c.imageWidth, c.imageHeight);
        // Stale contents of the wrong size, which the warp must replace with exactly count zeros.
        std::vector<float> coverage(50, 7.0f);
        const ImageBuffer result = warp(image, c.canvasWidth, c.canvasHeight, kIdentity, coverage);
        EXPECT_EQ(result.width, c.wantWidth);
        EXPECT_EQ(result.height, c.wantHeight);
        // For the 0 x 10 canvas this is 0, so the pixel and coverage vectors must both be empty.
        const size_t count = static_cast<size_t>(c.wantWidth) * c.wantHeight;
        ASSERT_EQ(result.pixels.size(), count);
        EXPECT_EQ(coverage, std::vector<float>(count, 0.0f));
        for (const FloatPixel& p : result.pixels) {
            EXPECT_EQ(channels(p), channels(FloatPixel{}));
        }
    }
}

// Matrices a host could send by mistake: the warp must finish, read nothing outside the image
// and leave the canvas uncovered.
TEST(WarpInCanvas, NonFiniteOrFarAwayMatricesCoverNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides NaN and infinity, the 1e308 products overflow to infinity in double. Translations of
    // -3e9 and 5e9 lie beyond the int32 range, and 1e9 lands far outside the 8 x 4 image.
    const Matrix matrices[] = {
        {nan, nan, nan, nan, nan, nan}, // halves until the size stops it
        {nan, 0, 0, 0, 1, 0},
        {1, 0, nan, 0, 1, 0},
        {inf, 0, 0, 0, inf, 0},
        {-inf, 0, 0, 0, -inf, 0},
        {1e308, 1e308, 0, 1e308, 1e308, 0},
        {1, 0, 1e9, 0, 1, 0},
        {1, 0, -3e9, 0, 1, -3e9},
        {1, 0, 5e9, 0, 1, 5e9},
    };
    const ImageBuffer image = patternImage(8, 4);
    for (const Matrix& m : matrices) {
        SCOPED_TRACE(testing::Message() << m[0] << ", " << m[1] << ", " << m[2] << ", " << m[3]
                                        << ", " << m[4] << ", " << m[5]);
        std::vector<float> coverage;
        const ImageBuffer result = warp(image, 5, 3, m, coverage);
        ASSERT_EQ(result.pixels.size(), 15u);
        EXPECT_EQ(coverage, std::vector<float>(15, 0.0f));
        for (const FloatPixel& p : result.pixels) {
            EXPECT_EQ(channels(p), channels(FloatPixel{}));
        }
    }
}

} // namespace
} // namespace veldrin

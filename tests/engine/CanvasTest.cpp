// Canvas placement, rectangle coverage maps and both coverage reconciliations.
#include "veldrin/Canvas.h"
#include "veldrin/Resample.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace veldrin {
namespace {

// Extremes for offsets and sizes whose sums overflow int32, such as kMax - 1 + 4.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// An array lets EXPECT_EQ compare all four channels with == and print them on failure.
std::array<float, 4> channels(const FloatPixel& p) {
    return {p.r, p.g, p.b, p.a};
}

// Row-major read at y * width + x, with y widened to size_t before the multiply.
const FloatPixel& at(const ImageBuffer& image, int32_t x, int32_t y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// Every pixel different and exact in float; scattered rather than a ramp, so that a wrong resize
// cannot agree with the right one by accident.
ImageBuffer patternImage(int32_t width, int32_t height, float base = 0.0f) {
    // Only x, y and the two modular terms vary, so a base of 1000 or 2000 keeps two images' values
    // apart while staying exact in float.
    ImageBuffer image;
    image.allocate(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // For x = 1, y = 2: blue is base + 33 % 17 = base + 16 and alpha is (1 + 6) % 11 = 7.
            image.pixels[static_cast<size_t>(y) * width + x] = {
                base + static_cast<float>(x), base + static_cast<float>(y),
                base + static_cast<float>((7 * x + 13 * y) % 17),
                static_cast<float>((x * x + 3 * y) % 11)};
        }
    }
    return image;
}

// A rectangle at the origin equal to the canvas must match resampleTo exactly, channel by channel.
TEST(PlaceInCanvas, RectangleFillingTheCanvasIsPlainResample) {
    const ImageBuffer image = patternImage(100, 50);
    const ImageBuffer placed = placeInCanvas(image, 200, 100, 0, 0, 200, 100);
    const ImageBuffer resized = resampleTo(image, 200, 100);
    ASSERT_EQ(placed.width, 200);
    ASSERT_EQ(placed.height, 100);
    for (size_t i = 0; i < placed.pixels.size(); ++i) {
        ASSERT_EQ(channels(placed.pixels[i]), channels(resized.pixels[i])) << i;
    }
}

// A moved-in image already of the canvas size at the origin must keep its pixel storage, checked
// by comparing data pointers.
TEST(PlaceInCanvas, ImageOfTheCanvasSizeAtTheOriginIsHandedBackWithoutACopy) {
    ImageBuffer image = patternImage(4, 3);
    const FloatPixel* storage = image.pixels.data();
    const ImageBuffer placed = placeInCanvas(std::move(image), 4, 3, 0, 0, 4, 3);
    EXPECT_EQ(placed.pixels.data(), storage);
}

// Offset -2 shows image pixel (x + 2, y + 2) at canvas (x, y) for x and y below 2; every other
// pixel is value-initialized FloatPixel{}.
TEST(PlaceInCanvas, NegativeOffsetShowsTheImagesLowerRightCorner) {
    const ImageBuffer image = patternImage(4, 4);
    const ImageBuffer placed = placeInCanvas(image, 10, 10, -2, -2, 4, 4);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const FloatPixel want = (x < 2 && y < 2) ? at(image, x + 2, y + 2) : FloatPixel{};
            EXPECT_EQ(channels(at(placed, x, y)), channels(want));
        }
    }
}

// An image of the given size placed in the rectangle (x, y, width, height) of a canvas.
struct PlacementCase {
    const char* name;
    int32_t imageWidth, imageHeight;
    int32_t canvasWidth, canvasHeight;
    int32_t x, y, width, height;
};

// Every placement against the rule itself: inside the visible part the canvas holds the image
// resized to the rectangle, shifted by the offset; elsewhere zero.
TEST(PlaceInCanvas, ClipsEveryKindOfRectangle) {
    using Case = PlacementCase;
    // Cases mix clipping, shrinking by halving, enlarging, empty or negative rectangles, empty
    // canvases, empty images and offsets whose edges overflow int32.
    const Case cases[] = {
        {"negative offset", 4, 4, 10, 10, -2, -2, 4, 4},
        {"cut at the lower right", 4, 4, 5, 5, 3, 3, 4, 4},
        {"inside, shrunk by halving", 8, 8, 10, 10, 1, 2, 4, 4},
        {"larger than the canvas, enlarged", 4, 4, 6, 5, -3, -2, 12, 9},
        {"wholly to the right", 4, 4, 10, 10, 10, 0, 4, 4},
        {"wholly above", 4, 4, 10, 10, 0, -4, 4, 4},
        {"zero width", 4, 4, 10, 10, 2, 2, 0, 4},
        {"zero height", 4, 4, 10, 10, 2, 2, 4, 0},
        {"negative width", 4, 4, 10, 10, 5, 2, -3, 4},
        {"0 x 0 canvas", 4, 4, 0, 0, 1, 1, 2, 2},
        {"0 x 0 canvas, rectangle at the origin", 4, 4, 0, 0, 0, 0, 0, 0},
        {"x near the int32 maximum", 4, 4, 10, 10, kMax - 1, 0, 4, 4},
        {"y near the int32 maximum", 4, 4, 10, 10, 0, kMax - 2, 4, 4},
        {"ends one before the canvas", 4, 4, 10, 10, kMin, kMin, kMax, kMax},
        {"far larger than the canvas on every side", 48, 27, 8, 6, -500, -437, 1000, 1000},
        {"reaching in from the lower right", 5, 3, 8, 6, 3, 4, 777, 555},
        {"halved, then resized", 20, 14, 6, 5, -2, 1, 7, 5},
        {"halved in one direction only", 40, 6, 9, 7, 1, -1, 8, 5},
        {"same size as the image, cut", 5, 4, 6, 6, 2, -1, 5, 4},
        {"image without pixels", 0, 0, 6, 5, 1, 1, 3, 3},
        {"image without rows", 5, 0, 6, 5, -1, 0, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageBuffer image = patternImage(c.imageWidth, c.imageHeight);
        const ImageBuffer placed =
            placeInCanvas(image, c.canvasWidth, c.canvasHeight, c.x, c.y, c.width, c.height);
        ASSERT_EQ(placed.width, c.canvasWidth);
        ASSERT_EQ(placed.height, c.canvasHeight);
        // The canvas keeps its own size and holds width * height pixels even when nothing of the
        // image shows.
        ASSERT_EQ(placed.pixels.size(), static_cast<size_t>(c.canvasWidth) * c.canvasHeight);
        // Resampled lazily, only once a visible pixel needs it, so cases with nothing visible
        // never ask resampleTo for zero, negative or huge sizes.
        ImageBuffer resized;
        for (int32_t y = 0; y < c.canvasHeight; ++y) {
            for (int32_t x = 0; x < c.canvasWidth; ++x) {
                // int64 keeps x - c.x exact: for x = 9 and c.x = kMin the difference is 2^31 + 9,
                // outside int32.
                const int64_t u = int64_t{x} - c.x;
                const int64_t v = int64_t{y} - c.y;
                // FloatPixel{} value-initializes every channel to zero, the expected value outside
                // the rectangle.
                FloatPixel want{};
                if (u >= 0 && u < c.width && v >= 0 && v < c.height) {
                    if (resized.pixels.empty()) {
                        resized = resampleTo(image, c.width, c.height);
                    }
                    // u and v are below c.width and c.height here, so they fit int32.
                    want = at(resized, static_cast<int32_t>(u), static_cast<int32_t>(v));
                }
                ASSERT_EQ(channels(at(placed, x, y)), channels(want))
                    << "(" << x << ", " << y << ")";
            }
        }
    }
}

// The rectangle starts at x = 10, the canvas's right edge, so no pixel is visible and the canvas
// stays zero.
TEST(PlaceInCanvas, RectangleOffTheCanvasIsNeverResampled) {
    // Resampling to 100000 x 100000 would need more pixels than an image can hold.
    const ImageBuffer placed = placeInCanvas(patternImage(4, 4), 10, 10, 10, 0, 100000, 100000);
    ASSERT_EQ(placed.pixels.size(), 100u);
    for (const FloatPixel& p : placed.pixels) {
        ASSERT_EQ(channels(p), channels(FloatPixel{}));
    }
}

// Rectangles whose whole enlargement would take gigabytes, or more pixels than an image can hold:
// the canvas still receives exactly the pixels the enlargement has there.
TEST(PlaceInCanvas, HugeRectangleCostsOnlyTheVisiblePixels) {
    using Case = PlacementCase;
    // In the last case x = 2 - kMax and width kMax put the right edge at 2, and y = 1 - kMax puts
    // the bottom at 1, so only columns 0 and 1 of row 0 show.
    const Case cases[] = {
        {"1920 x 1080 in 40000 x 40000 around an 8 x 6 canvas", 1920, 1080, 8, 6, -20000, -20000,
         40000, 40000},
        {"more pixels than an image can hold", 1920, 1080, 8, 6, -1000000000, -1000000000,
         2000000000, 2000000000},
        {"right edge past the int32 range", 4, 4, 10, 10, 2, 0, kMax, 4},
        {"100000 x 100000 from above left", 4, 4, 10, 10, -5, -5, 100000, 100000},
        {"widest and tallest rectangle, ending inside", 7, 5, 3, 2, 2 - kMax, 1 - kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each visible canvas pixel is checked against test::enlargedPixel for that one position,
        // since a whole enlargement of these sizes could not be built.
        const ImageBuffer image = test::makeRandom(c.imageWidth, c.imageHeight, 6);
        const ImageBuffer placed =
            placeInCanvas(image, c.canvasWidth, c.canvasHeight, c.x, c.y, c.width, c.height);
        ASSERT_EQ(placed.width, c.canvasWidth);
        ASSERT_EQ(placed.height, c.canvasHeight);
        ASSERT_EQ(placed.pixels.size(), static_cast<size_t>(c.canvasWidth) * c.canvasHeight);
        for (int32_t y = 0; y < c.canvasHeight; ++y) {
            for (int32_t x = 0; x < c.canvasWidth; ++x) {
                const int64_t u = int64_t{x} - c.x;
                const int64_t v = int64_t{y} - c.y;
                const bool visible = u >= 0 && u < c.width && v >= 0 && v < c.height;
                const FloatPixel want =
                    visible ? test::enlargedPixel(image, c.width, c.height, static_cast<int32_t>(u),
                                                  static_cast<int32_t>(v))
                            : FloatPixel{};
                ASSERT_TRUE(test::sameBits(at(placed, x, y), want)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

// The map is row-major over the canvas, 1 where the rectangle covers a pixel and 0 elsewhere; a
// canvas without pixels gives an empty map.
TEST(RectCoverage, OneInsideTheVisiblePartZeroElsewhere) {
    struct Case {
        const char* name;
        int32_t canvasWidth, canvasHeight;
        int32_t x, y, width, height;
        std::vector<float> want;
    };
    const std::vector<float> zeros(12, 0.0f);
    const std::vector<float> ones(12, 1.0f);
    // First case: x = -1, width 3 spans columns -1 to 1 and y = 1, height 5 spans rows 1 to 5, so
    // columns 0 and 1 of rows 1 and 2 are covered.
    const Case cases[] = {
        {"partly left of and below the canvas",
         4,
         3,
         -1,
         1,
         3,
         5,
         {0, 0, 0, 0, /**/ 1, 1, 0, 0, /**/ 1, 1, 0, 0}},
        {"inside", 4, 3, 1, 0, 2, 2, {0, 1, 1, 0, /**/ 0, 1, 1, 0, /**/ 0, 0, 0, 0}},
        {"wholly right", 4, 3, 4, 0, 2, 2, zeros},
        {"wholly below", 4, 3, 0, 3, 2, 2, zeros},
        {"zero width", 4, 3, 0, 0, 0, 3, zeros},
        {"negative height", 4, 3, 1, 2, 2, -2, zeros},
        {"far larger than the canvas", 4, 3, -100, -100, 1000, 1000, ones},
        {"right edge past the int32 range",
         4,
         3,
         2,
         0,
         kMax,
         2,
         {0, 0, 1, 1, /**/ 0, 0, 1, 1, /**/ 0, 0, 0, 0}},
        {"left edge at the int32 maximum", 4, 3, kMax, 0, kMax, 3, zeros},
        {"ends one before the canvas", 4, 3, kMin, kMin, kMax, kMax, zeros},
        {"0 x 0 canvas", 0, 0, 0, 0, 1, 1, {}},
        {"3 x 0 canvas", 3, 0, 0, 0, 3, 3, {}},
    };
    // In "ends one before the canvas" the right edge kMin + kMax is -1, so column 0 is never
    // reached; in "right edge past the int32 range" 2 + kMax overflows int32 yet columns 2 and 3
    // still count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rectCoverage(c.canvasWidth, c.canvasHeight, c.x, c.y, c.width, c.height), c.want);
    }
}

// Canvases for the rectangle reconciliation: 'a' marks a pixel holding a's original value and
// 'b' one holding b's, row by row.
class RectReconcile : public testing::Test {
protected:
    // Small enough that each expected picture is written out as strings.
    static constexpr int32_t kWidth = 6;
    static constexpr int32_t kHeight = 4;

    // Bases 1000 and 2000 make any copied pixel show which canvas it came from.
    ImageBuffer a = patternImage(kWidth, kHeight, 1000.0f);
    ImageBuffer b = patternImage(kWidth, kHeight, 2000.0f);

    // Compares against freshly built originals, since reconcileCoverage changes a and b in place.
    void expectPicture(const ImageBuffer& image, const std::vector<std::string>& rows,
                       const char* which) {
        const ImageBuffer originalA = patternImage(kWidth, kHeight, 1000.0f);
        const ImageBuffer originalB = patternImage(kWidth, kHeight, 2000.0f);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const ImageBuffer& source = rows[y][x] == 'a' ? originalA : originalB;
                EXPECT_EQ(channels(at(image, x, y)), channels(at(source, x, y)))
                    << which << " at (" << x << ", " << y << ")";
            }
        }
    }
};

// Where only a's rectangle covers a pixel, b takes a's value; where only b's does, a takes b's;
// where both or neither do, both keep their own.
TEST_F(RectReconcile, EachCanvasTakesWhatOnlyTheOtherCovers) {
    struct Case {
        const char* name;
        int32_t ax, ay, aw, ah, bx, by, bw, bh;
        std::vector<std::string> wantA, wantB;
    };
    const std::vector<std::string> allA(kHeight, "aaaaaa");
    const std::vector<std::string> allB(kHeight, "bbbbbb");
    // Overlapping case: a covers columns 0 to 3 and b 2 to 5, so a takes b in columns 4 and 5 and
    // b takes a in 0 and 1.
    const Case cases[] = {
        {"overlapping by two columns",
         0,
         0,
         4,
         4,
         2,
         0,
         4,
         4,
         {"aaaabb", "aaaabb", "aaaabb", "aaaabb"},
         {"aabbbb", "aabbbb", "aabbbb", "aabbbb"}},
        {"partly off the canvas",
         -2,
         -1,
         4,
         3,
         1,
         1,
         10,
         10,
         {"aaaaaa", "aabbbb", "abbbbb", "abbbbb"},
         {"aabbbb", "abbbbb", "bbbbbb", "bbbbbb"}},
        {"b empty", 0, 0, 6, 4, 2, 1, 0, -3, allA, allA},
        {"neither covers anything", 6, 0, 2, 2, 0, 4, 6, 1, allA, allB},
        {"same rectangle", 1, 1, 2, 2, 1, 1, 2, 2, allA, allB},
        {"a's right edge past the int32 range",
         2,
         0,
         kMax,
         4,
         0,
         0,
         4,
         4,
         {"bbaaaa", "bbaaaa", "bbaaaa", "bbaaaa"},
         {"bbbbaa", "bbbbaa", "bbbbaa", "bbbbaa"}},
        {"a ends one before the canvas", kMin, kMin, kMax, kMax, 0, 0, 6, 4, allB, allB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case because the previous call overwrote pixels.
        a = patternImage(kWidth, kHeight, 1000.0f);
        b = patternImage(kWidth, kHeight, 2000.0f);
        reconcileCoverage(a, b, c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh);
        expectPicture(a, c.wantA, "a");
        expectPicture(b, c.wantB, "b");
    }
}

// 0 x 3 canvases hold no pixels, so nothing may be written even though both rectangles touch the
// origin.
TEST(RectReconcileEmpty, CanvasWithoutPixelsIsLeftAlone) {
    ImageBuffer a;
    ImageBuffer b;
    a.allocate(0, 3);
    b.allocate(0, 3);
    reconcileCoverage(a, b, 0, 0, 1, 1, 0, 0, 2, 2);
    EXPECT_TRUE(a.pixels.empty());
    EXPECT_TRUE(b.pixels.empty());
}

// Canvases of different sizes meet over the columns and rows both have, each read with its own
// row length; the rest of the larger one is untouched.
TEST(RectReconcileSizes, CanvasesOfDifferentSizesMeetOverTheirCommonPart) {
    struct Case {
        const char* name;
        int32_t aWidth, aHeight, bWidth, bHeight;
    };
    // An empty canvas on either side leaves the common part empty, so nothing may change.
    const Case cases[] = {
        {"a wider", 6, 4, 4, 4},           {"b taller", 4, 3, 4, 6},
        {"a wider, b taller", 6, 4, 4, 5}, {"b wider and taller", 3, 2, 7, 5},
        {"b without pixels", 5, 4, 0, 0},  {"a without rows", 5, 0, 5, 4},
    };
    // a at (0, 0, 3, 9) and b at (2, -1, 9, 5): within the images a covers columns 0 to 2 and b
    // columns 2 and up of rows 0 to 3.
    const auto inA = [](int32_t x, int32_t) { return x < 3; };
    // b's rectangle spans rows -1 to 3 and columns 2 to 10, so within the images rows 0 to 3 from
    // column 2; a spans columns 0 to 2 and every row up to 8.
    const auto inB = [](int32_t x, int32_t y) { return x >= 2 && y < 4; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageBuffer originalA = patternImage(c.aWidth, c.aHeight, 1000.0f);
        const ImageBuffer originalB = patternImage(c.bWidth, c.bHeight, 2000.0f);
        ImageBuffer a = originalA;
        ImageBuffer b = originalB;
        reconcileCoverage(a, b, 0, 0, 3, 9, 2, -1, 9, 5);
        // Only pixels inside both images' sizes can change, each looked up in its own image by (x,
        // y).
        const auto inCommon = [&](int32_t x, int32_t y) {
            return x < std::min(c.aWidth, c.bWidth) && y < std::min(c.aHeight, c.bHeight);
        };
        for (int32_t y = 0; y < c.aHeight; ++y) {
            for (int32_t x = 0; x < c.aWidth; ++x) {
                // a takes b's original value where only b covers and the pixel is in the common
                // part.
                const bool fromB = inCommon(x, y) && inB(x, y) && !inA(x, y);
                EXPECT_EQ(channels(at(a, x, y)), channels(at(fromB ? originalB : originalA, x, y)))
                    << "a at (" << x << ", " << y << ")";
            }
        }
        for (int32_t y = 0; y < c.bHeight; ++y) {
            for (int32_t x = 0; x < c.bWidth; ++x) {
                const bool fromA = inCommon(x, y) && inA(x, y) && !inB(x, y);
                EXPECT_EQ(channels(at(b, x, y)), channels(at(fromA ? originalA : originalB, x, y)))
                    << "b at (" << x << ", " << y << ")";
            }
        }
    }
}

// Distinct factors, one negative, so each channel's arithmetic is checked on its own.
FloatPixel scaled(float v) {
    return {v, 2.0f * v, 4.0f * v, -v};
}

// The less covered pixel moves toward the other by the coverage difference: b + (cA - cB)(a - b)
// when a covers more, for example 0 + 0.75 * (1 - 0) = 0.75, and a + 0.5 * (0 - 1) = 0.5 when b
// covers more by half; equal or NaN coverage changes nothing.
TEST(CoverageReconcile, LessCoveredPixelMovesByTheCoverageDifference) {
    struct Case {
        const char* name;
        float coverageA, coverageB;
        float a, b;
        float wantA, wantB;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a covers more: b + 0.75 (a - b)", 1.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.75f},
        {"a only: b becomes a", 1.0f, 0.0f, 0.5f, 0.25f, 0.5f, 0.5f},
        {"b only: a becomes b", 0.0f, 1.0f, 0.5f, 0.25f, 0.25f, 0.25f},
        {"b covers more by half", 0.25f, 0.75f, 1.0f, 0.0f, 0.5f, 0.0f},
        {"equal coverage", 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},
        {"neither covers", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {"NaN coverage", nan, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    };
    // Each case is one pixel of an n x 1 pair, so a single call checks every case.
    const size_t n = std::size(cases);
    ImageBuffer a;
    ImageBuffer b;
    a.allocate(static_cast<int32_t>(n), 1);
    b.allocate(static_cast<int32_t>(n), 1);
    std::vector<float> coverageA(n);
    std::vector<float> coverageB(n);
    for (size_t i = 0; i < n; ++i) {
        a.pixels[i] = scaled(cases[i].a);
        b.pixels[i] = scaled(cases[i].b);
        coverageA[i] = cases[i].coverageA;
        coverageB[i] = cases[i].coverageB;
    }
    reconcileCoverage(a, b, coverageA, coverageB);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(channels(a.pixels[i]), channels(scaled(cases[i].wantA)));
        EXPECT_EQ(channels(b.pixels[i]), channels(scaled(cases[i].wantB)));
    }
}

// a has 6 pixels and b 4, so only flat indices 0 to 3 are visited; b covers fully there and a
// takes b's values, while indices 4 and 5 of a stay as they were.
TEST(CoverageReconcile, OnlyTheSmallerImagesPixelCountIsVisited) {
    ImageBuffer a = patternImage(3, 2, 1000.0f);
    ImageBuffer b = patternImage(2, 2, 2000.0f);
    const std::vector<float> coverageA(6, 0.0f);
    const std::vector<float> coverageB(6, 1.0f);
    const ImageBuffer originalA = a;
    reconcileCoverage(a, b, coverageA, coverageB);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(channels(a.pixels[i]), channels(b.pixels[i])) << i;
    }
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(channels(a.pixels[i]), channels(originalA.pixels[i])) << i;
    }
}

// In every build, assertions on or off: a map shorter than the images covers only its own length.
TEST(CoverageReconcile, PixelsPastTheEndOfAShortMapAreLeftAlone) {
    struct Case {
        const char* name;
        size_t lengthA, lengthB;
    };
    // Each map holds one value per flat pixel index; a is fully covered and b not at all.
    const Case cases[] = {{"a's map short", 4, 6},
                          {"b's map short", 6, 2},
                          {"both short", 3, 5},
                          {"one empty", 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageBuffer originalA = patternImage(3, 2, 1000.0f);
        const ImageBuffer originalB = patternImage(3, 2, 2000.0f);
        ImageBuffer a = originalA;
        ImageBuffer b = originalB;
        reconcileCoverage(a, b, std::vector<float>(c.lengthA, 1.0f),
                          std::vector<float>(c.lengthB, 0.0f));
        // Only indices below both map lengths are visited: there b takes a's value, beyond them b
        // keeps its own, and a never changes.
        const size_t reached = std::min(c.lengthA, c.lengthB);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(channels(a.pixels[i]), channels(originalA.pixels[i])) << i;
            const FloatPixel& want = i < reached ? originalA.pixels[i] : originalB.pixels[i];
            EXPECT_EQ(channels(b.pixels[i]), channels(want)) << i;
        }
    }
}

// Maps built by rectCoverage hold only 0 and 1, so the coverage form must reproduce the rectangle
// form exactly.
TEST(CoverageReconcile, AgreesWithTheRectangleFormForRectangleMaps) {
    ImageBuffer a = patternImage(6, 4, 1000.0f);
    ImageBuffer b = patternImage(6, 4, 2000.0f);
    ImageBuffer rectA = a;
    ImageBuffer rectB = b;
    // a's map covers columns 0 to 2 of rows 1 to 3; b's covers columns 2 to 4 of rows 0 to 2.
    reconcileCoverage(a, b, rectCoverage(6, 4, -1, 1, 4, 9), rectCoverage(6, 4, 2, -3, 3, 6));
    reconcileCoverage(rectA, rectB, -1, 1, 4, 9, 2, -3, 3, 6);
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        EXPECT_EQ(channels(a.pixels[i]), channels(rectA.pixels[i])) << i;
        EXPECT_EQ(channels(b.pixels[i]), channels(rectB.pixels[i])) << i;
    }
}

} // namespace
} // namespace veldrin

// Gaussian and Laplacian pyramids: level sizes, band images, residual and reconstruction.
#include "veldrin/Pyramid.h"
#include "veldrin/Resample.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace veldrin {
namespace {

using test::makeRamp;
using test::makeRandom;
using test::sameImage;

using Sizes = std::vector<std::pair<int32_t, int32_t>>;

// Also checks that each level's pixel count matches its width and height.
Sizes sizesOf(const Pyramid& pyramid) {
    Sizes sizes;
    for (const ImageBuffer& level : pyramid) {
        EXPECT_EQ(level.pixels.size(), static_cast<size_t>(level.width) * level.height);
        sizes.emplace_back(level.width, level.height);
    }
    return sizes;
}

// Each level is half the one above, rounded down, and never below 1: 5 x 3 gives 2 x 1, and 2 / 2
// and 1 / 2 both give 1 x 1. A count of n gives n + 1 images, the source first.
TEST(Pyramid, LevelSizesHalveWithTruncationAndStopAtOne) {
    struct Case {
        int32_t w, h, levels;
        Sizes sizes;
    };
    const Case cases[] = {
        {4, 4, 4, {{4, 4}, {2, 2}, {1, 1}, {1, 1}, {1, 1}}},
        {5, 3, 2, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 9, 1, {{1, 9}, {1, 4}}},
        {1920, 1080, 5, {{1920, 1080}, {960, 540}, {480, 270}, {240, 135}, {120, 67}, {60, 33}}},
        {6, 2, 0, {{6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << c.levels << " levels");
        const ImageBuffer image = makeRamp(c.w, c.h);
        EXPECT_EQ(sizesOf(buildGaussianPyramid(image, c.levels)), c.sizes);
        EXPECT_EQ(sizesOf(buildLaplacianPyramid(image, c.levels)), c.sizes);
    }
}

TEST(Pyramid, NonPositiveCountsGiveTheImageAlone) {
    const ImageBuffer image = makeRandom(3, 2, 1);
    // A count of 0 or below gives just the source, the same in both pyramids, and collapsing that
    // returns the source itself.
    for (int32_t levels : {0, -1, -100}) {
        SCOPED_TRACE(levels);
        const Pyramid gaussian = buildGaussianPyramid(image, levels);
        ASSERT_EQ(gaussian.size(), 1u);
        EXPECT_TRUE(sameImage(gaussian[0], image));
        const Pyramid laplacian = buildLaplacianPyramid(image, levels);
        ASSERT_EQ(laplacian.size(), 1u);
        EXPECT_TRUE(sameImage(laplacian[0], image));
        EXPECT_TRUE(sameImage(collapseLaplacianPyramid(laplacian), image));
    }
}

TEST(Pyramid, GaussianLevelsAreSuccessiveHalvings) {
    const ImageBuffer image = makeRandom(13, 7, 2);
    const Pyramid gaussian = buildGaussianPyramid(image, 3);
    EXPECT_TRUE(sameImage(gaussian[0], image));
    // Each level must be bit for bit pyrDown of the one before, so buildGaussianPyramid may not
    // use another filter.
    for (size_t k = 1; k < gaussian.size(); ++k) {
        EXPECT_TRUE(sameImage(gaussian[k], pyrDown(gaussian[k - 1]))) << k;
    }
}

TEST(Pyramid, BandsAreLevelMinusEnlargedNextLevelAndTheResidualIsExact) {
    const ImageBuffer image = makeRandom(11, 6, 3);
    const Pyramid gaussian = buildGaussianPyramid(image, 3);
    const Pyramid laplacian = buildLaplacianPyramid(image, 3);
    bool sawNegative = false;
    for (size_t k = 0; k < 3; ++k) {
        // Enlarged to the exact size of the finer level, so odd sizes such as 11 x 6 line up pixel
        // for pixel.
        const ImageBuffer up = pyrUp(gaussian[k + 1], gaussian[k].width, gaussian[k].height);
        for (size_t i = 0; i < up.pixels.size(); ++i) {
            const FloatPixel& g = gaussian[k].pixels[i];
            const FloatPixel& u = up.pixels[i];
            const FloatPixel band{g.r - u.r, g.g - u.g, g.b - u.b, g.a - u.a};
            // Compared bit for bit, so even the float order of the subtraction is fixed.
            ASSERT_TRUE(test::sameBits(laplacian[k].pixels[i], band)) << k << ", " << i;
            sawNegative = sawNegative || band.r < 0.0f;
        }
    }
    EXPECT_TRUE(sawNegative) << "band values are never clamped";
    // The level after the last band is the coarsest Gaussian level, unchanged.
    EXPECT_TRUE(sameImage(laplacian[3], gaussian[3]));
}

TEST(Pyramid, OnePixelImageHasZeroBands) {
    ImageBuffer image = test::makeImage(1, 1);
    image.pixels[0] = {0.3f, -0.7f, 2.5f, 1.0f};
    // A 1 x 1 image halves to itself, so every level equals it and each band is the image minus
    // itself, which is zero.
    const Pyramid gaussian = buildGaussianPyramid(image, 3);
    ASSERT_EQ(gaussian.size(), 4u);
    for (const ImageBuffer& level : gaussian) {
        EXPECT_TRUE(sameImage(level, image));
    }
    const Pyramid laplacian = buildLaplacianPyramid(image, 3);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(test::sameBits(laplacian[k].pixels[0], FloatPixel{})) << k;
    }
    EXPECT_TRUE(sameImage(collapseLaplacianPyramid(laplacian), image));
}

TEST(Pyramid, CollapseReconstructsWithinRounding) {
    struct Case {
        int32_t w, h;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{17, 9}, Case{64, 48}, Case{1, 33}}) {
        const ImageBuffer image = makeRandom(c.w, c.h, 4, 0.0f, 1.0f);
        // Levels 0 to 9 include counts past the point where the image reaches 1 x 1, so the extra
        // single-pixel levels must reconstruct too.
        for (int32_t levels = 0; levels <= 9; ++levels) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << levels << " levels");
            const ImageBuffer back = collapseLaplacianPyramid(buildLaplacianPyramid(image, levels));
            ASSERT_EQ(back.width, c.w);
            ASSERT_EQ(back.height, c.h);
            for (size_t i = 0; i < image.pixels.size(); ++i) {
                // Only red and alpha are checked, to a tolerance of 1e-5 for rounding in the band
                // subtraction and sum.
                ASSERT_NEAR(back.pixels[i].r, image.pixels[i].r, 1e-5f);
                ASSERT_NEAR(back.pixels[i].a, image.pixels[i].a, 1e-5f);
            }
        }
    }
}

TEST(Pyramid, CollapseAddsEachLevelToTheEnlargedSum) {
    const Pyramid pyramid = {makeRandom(5, 4, 8), makeRandom(2, 2, 9), makeRandom(1, 1, 10)};
    // Works from the coarsest level up: enlarge the running sum to the next finer level's size and
    // add that level to it pixel by pixel.
    ImageBuffer expected = pyramid[2];
    for (int i = 1; i >= 0; --i) {
        const ImageBuffer up = pyrUp(expected, pyramid[i].width, pyramid[i].height);
        ImageBuffer sum = test::makeImage(pyramid[i].width, pyramid[i].height);
        for (size_t j = 0; j < sum.pixels.size(); ++j) {
            const FloatPixel& l = pyramid[i].pixels[j];
            sum.pixels[j] = {l.r + up.pixels[j].r, l.g + up.pixels[j].g, l.b + up.pixels[j].b,
                             l.a + up.pixels[j].a};
        }
        expected = sum;
    }
    EXPECT_TRUE(sameImage(collapseLaplacianPyramid(pyramid), expected));
}

// A coarser level without pixels enlarges to zero, so the finer level comes back unchanged.
TEST(Pyramid, CollapseOverAnEmptyCoarserLevelKeepsTheFinerLevel) {
    ImageBuffer noRows;
    noRows.allocate(3, 0);
    // Both an image with no size and one of 3 x 0 take the empty-level path.
    for (const ImageBuffer& coarse : {ImageBuffer{}, noRows}) {
        SCOPED_TRACE(testing::Message() << coarse.width << " x " << coarse.height);
        const ImageBuffer fine = makeRandom(4, 3, 12);
        EXPECT_TRUE(sameImage(collapseLaplacianPyramid({fine, coarse}), fine));
    }
}

TEST(Pyramid, ImageWithoutPixelsGivesBlankLevelsAndCollapsesToItself) {
    // Two levels below an image without pixels are each 1 x 1, the same as test::makeImage(1, 1),
    // since sizes do not drop below 1.
    const Pyramid gaussian = buildGaussianPyramid(ImageBuffer{}, 2);
    ASSERT_EQ(gaussian.size(), 3u);
    EXPECT_TRUE(gaussian[0].pixels.empty());
    for (size_t k = 1; k < gaussian.size(); ++k) {
        EXPECT_TRUE(sameImage(gaussian[k], test::makeImage(1, 1))) << k;
    }
    const ImageBuffer back = collapseLaplacianPyramid(buildLaplacianPyramid(ImageBuffer{}, 2));
    // Collapsing gives back an image with no pixels, so the 1 x 1 levels do not leak into the
    // result.
    EXPECT_TRUE(sameImage(back, ImageBuffer{}));
}

TEST(Pyramid, CollapseOfNothingIsEmpty) {
    // An empty pyramid gives an image with width 0 and no pixels rather than failing.
    const ImageBuffer out = collapseLaplacianPyramid({});
    EXPECT_EQ(out.width, 0);
    EXPECT_TRUE(out.pixels.empty());
}

} // namespace
} // namespace veldrin

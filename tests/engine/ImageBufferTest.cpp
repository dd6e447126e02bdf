// The picture records and the blend settings' defaults.
#include "veldrin/ImageBuffer.h"
#include "veldrin/BlendSettings.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace veldrin {
namespace {

// Each default is compared exactly; the float defaults are 0.5, which floats hold exactly, so
// EXPECT_EQ needs no tolerance.
TEST(LTParams, DefaultsAreTheDocumentedOnes) {
    const LTParams p;
    EXPECT_EQ(p.resize, 1);
    EXPECT_FALSE(p.followTransforms);
    EXPECT_FALSE(p.useAffine);
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    // Streaming the index into the message names the coefficient that differs.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.affine[i], identity[i]) << i;
    }
    EXPECT_EQ(p.targetOriginX, 0);
    EXPECT_EQ(p.targetOriginY, 0);
    EXPECT_EQ(p.maskSource, 1);
    EXPECT_EQ(p.direction, 1);
    EXPECT_EQ(p.transitionAmount, 0.5f);
    EXPECT_EQ(p.smoothness, 0.5f);
    EXPECT_EQ(p.pyramidLevels, 5);
    EXPECT_FALSE(p.hasTarget);
    EXPECT_FALSE(p.swap);
}

TEST(ImageBuffer, DefaultIsEmpty) {
    const ImageBuffer image;
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
}

TEST(ImageBuffer, AllocateGivesZeroPixelsRowMajor) {
    ImageBuffer image;
    // A 3 x 2 image holds 3 * 2 = 6 pixels, stored row after row.
    image.allocate(3, 2);
    ASSERT_EQ(image.pixels.size(), 6u);
    for (const FloatPixel& p : image.pixels) {
        EXPECT_EQ(p.r, 0.0f);
        EXPECT_EQ(p.g, 0.0f);
        EXPECT_EQ(p.b, 0.0f);
        EXPECT_EQ(p.a, 0.0f);
    }
    // In a 3-wide image the index is y * 3 + x, so index 5 is 1 * 3 + 2.
    image.pixels[5].r = 1.0f; // pixel (2, 1)
    // The width stays 3 and one row is added, so indices 0 to 5 keep their pixels and only indices
    // 6 to 8 are new and zero.
    image.allocate(3, 3);
    EXPECT_EQ(image.pixels[5].r, 1.0f) << "existing pixels stay";
    EXPECT_EQ(image.pixels[8].r, 0.0f);
}

TEST(ImageBuffer, AllocateZeroHeightKeepsWidth) {
    ImageBuffer image;
    image.allocate(5, 0);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(ImageBuffer, AllocateRefusesCountsBeyondInt32) {
    struct Case {
        int32_t width;
        int32_t height;
    };
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    // 46341 squared is 2147488281, just above the int32 maximum 2147483647; 65536 squared and
    // maxInt * 2 overshoot further, and a negative width is refused as well.
    for (const Case& c : {Case{65536, 65536}, Case{maxInt, 2}, Case{46341, 46341}, Case{-1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ImageBuffer image;
        // Starting from 2 x 2 lets the checks below tell a refusal that keeps the buffer from one
        // that clears or resizes it.
        image.allocate(2, 2);
        EXPECT_THROW(image.allocate(c.width, c.height), std::length_error);
        EXPECT_EQ(image.width, 2) << "a refused size leaves the buffer as it was";
        EXPECT_EQ(image.pixels.size(), 4u);
    }
}

TEST(ImageBuffer, CopyIsDeepAndMoveEmptiesTheSource) {
    ImageBuffer a;
    a.allocate(2, 1);
    a.pixels[1].g = 0.5f;
    ImageBuffer copy = a;
    copy.pixels[1].g = 1.0f;
    EXPECT_EQ(a.pixels[1].g, 0.5f);
    ImageBuffer moved = std::move(a);
    EXPECT_EQ(moved.pixels[1].g, 0.5f);
    EXPECT_TRUE(a.pixels.empty()); // NOLINT(bugprone-use-after-move)
}

} // namespace
} // namespace veldrin

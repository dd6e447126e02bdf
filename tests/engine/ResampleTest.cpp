// pyrDown, pyrUp and resampleTo: sizes, taps and the exact float arithmetic.
#include "veldrin/Resample.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veldrin {
namespace {

using test::makeImage;
using test::makeRamp;
using test::sameBits;
using test::sameImage;

// Pixels are stored row by row, so (x, y) is at y * width + x; the index is widened to size_t
// before multiplying so large images do not overflow int32_t.
FloatPixel at(const ImageBuffer& image, int32_t x, int32_t y) {
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// The four-tap mean in the order the box filter adds.
FloatPixel mean4(const FloatPixel& a, const FloatPixel& b, const FloatPixel& c,
                 const FloatPixel& d) {
    // The four taps are summed left to right and then scaled by 0.25. Float addition is not
    // associative, so the sums must be added in this order for sameBits comparisons to match.
    return {(a.r + b.r + c.r + d.r) * 0.25f, (a.g + b.g + c.g + d.g) * 0.25f,
            (a.b + b.b + c.b + d.b) * 0.25f, (a.a + b.a + c.a + d.a) * 0.25f};
}

// The image is width x height with every pixel zero.
void expectBlank(const ImageBuffer& image, int32_t width, int32_t height) {
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    // The ASSERT ends this helper on a size mismatch, so a wrongly sized buffer yields one failure
    // rather than one per pixel.
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(width) * height);
    for (const FloatPixel& p : image.pixels) {
        // The check is on bits rather than ==, so a negative zero counts as a difference.
        EXPECT_TRUE(sameBits(p, FloatPixel{}));
    }
}

TEST(PyrDown, SizesTruncateAndNeverFallBelowOne) {
    struct Case {
        int32_t w, h, outW, outH;
    };
    // Each side is halved with truncation and then raised to at least 1. For example, 5x3 gives
    // 2x1, 1x9 gives 1x4, and 3x1 gives 1x1 because 1/2 truncates to 0.
    for (const Case& c : {Case{5, 3, 2, 1}, Case{1, 1, 1, 1}, Case{1, 4, 1, 2}, Case{1, 9, 1, 4},
                          Case{1920, 1080, 960, 540}, Case{3, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const ImageBuffer out = pyrDown(makeRamp(c.w, c.h));
        EXPECT_EQ(out.width, c.outW);
        EXPECT_EQ(out.height, c.outH);
        EXPECT_EQ(out.pixels.size(), static_cast<size_t>(c.outW) * c.outH);
    }
}

// A 5x3 ramp becomes 2x1. Output column 1 averages input columns 2 and 3 of rows 0 and 1, so
// column 4 and row 2 are never read.
TEST(PyrDown, AveragesTwoByTwoBlocksAndSkipsTheOddEdge) {
    const ImageBuffer in = makeRamp(5, 3);
    const ImageBuffer out = pyrDown(in);
    EXPECT_TRUE(
        sameBits(at(out, 0, 0), mean4(at(in, 0, 0), at(in, 1, 0), at(in, 0, 1), at(in, 1, 1))));
    EXPECT_TRUE(
        sameBits(at(out, 1, 0), mean4(at(in, 2, 0), at(in, 3, 0), at(in, 2, 1), at(in, 3, 1))));
}

TEST(PyrDown, SingleColumnAndPixelRepeatTheirTaps) {
    ImageBuffer one = makeImage(1, 1);
    one.pixels[0] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The expected value is mean4 of four copies rather than the pixel itself, since repeated
    // float additions of one value need not come to exactly four times it.
    EXPECT_TRUE(sameBits(pyrDown(one).pixels[0],
                         mean4(one.pixels[0], one.pixels[0], one.pixels[0], one.pixels[0])));

    const ImageBuffer column = makeRamp(1, 4);
    const ImageBuffer out = pyrDown(column);
    // A single column has no right neighbour, so each left tap is used twice.
    EXPECT_TRUE(sameBits(at(out, 0, 0), mean4(at(column, 0, 0), at(column, 0, 0), at(column, 0, 1),
                                              at(column, 0, 1))));
    // The ramp's red values in this column are 0 and 1, so (0 + 0 + 1 + 1) * 0.25 = 0.5.
    EXPECT_EQ(at(out, 0, 0).r, 0.5f);
}

TEST(PyrDown, ImageWithoutPixelsHalvesToABlankImage) {
    struct Case {
        int32_t w, h, outW, outH;
    };
    // Zero-area inputs still produce the clamped sizes: 0x0 gives 1x1, 5x0 gives 2x1 and 0x7 gives
    // 1x3, all zero-filled.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{5, 0, 2, 1}, Case{0, 7, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        expectBlank(pyrDown(makeImage(c.w, c.h)), c.outW, c.outH);
    }
}

TEST(PyrUp, StretchesWithEdgeRepeat) {
    ImageBuffer in = makeImage(2, 1);
    in.pixels[1].r = 1.0f;
    const ImageBuffer out = pyrUp(in, 4, 1);
    ASSERT_EQ(out.pixels.size(), 4u);
    // Centre-aligned sampling at scale 0.5 puts x = 0 at source -0.25, which is clamped to pixel 0
    // and gives 0. Source 0.25 gives 0.25, 0.75 gives 0.75, and 1.25 is clamped to pixel 1 and
    // gives 1.
    const float expected[] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(out.pixels[x].r, expected[x]) << x;
    }
}

TEST(PyrUp, OnePixelFillsEveryOutputPixel) {
    ImageBuffer in = makeImage(1, 1);
    in.pixels[0] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Every tap of every output pixel is clamped to the one input pixel.
    const ImageBuffer out = pyrUp(in, 2, 2);
    for (const FloatPixel& p : out.pixels) {
        EXPECT_TRUE(sameBits(p, in.pixels[0]));
    }
}

TEST(PyrUp, SameSizeIsAnExactCopy) {
    const ImageBuffer in = test::makeRandom(7, 5, 42);
    // At scale 1, sx = (x + 0.5) - 0.5 = x exactly, so fx and fy are 0 and all the weight falls on
    // the top-left tap. Random values are therefore reproduced bit for bit.
    EXPECT_TRUE(sameImage(pyrUp(in, 7, 5), in));
}

TEST(PyrUp, FollowsTheWrittenArithmetic) {
    // A reduction by a non-integer factor and an enlargement, against the formula evaluated here.
    struct Case {
        int32_t inW, inH, w, h;
    };
    // 7x5 to 4x3 reduces by 1.75 and 5/3, while 19x11 to 401x257 enlarges. Each output pixel must
    // match enlargedPixel bitwise, so pyrUp has to perform the same float operations in the same
    // order.
    for (const Case& c : {Case{7, 5, 4, 3}, Case{19, 11, 401, 257}}) {
        SCOPED_TRACE(testing::Message() << c.inW << "x" << c.inH << " -> " << c.w << "x" << c.h);
        const ImageBuffer in = test::makeRandom(c.inW, c.inH, 5);
        const ImageBuffer out = pyrUp(in, c.w, c.h);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w; ++x) {
                // ASSERT stops at the first mismatching pixel instead of reporting every one of
                // about 100,000.
                ASSERT_TRUE(sameBits(at(out, x, y), test::enlargedPixel(in, c.w, c.h, x, y)))
                    << x << ", " << y;
            }
        }
    }
}

TEST(PyrUp, FromAnImageWithoutPixelsIsBlank) {
    struct Case {
        int32_t inW, inH, w, h;
    };
    // From a zero-area input, each requested size comes back zero-filled, because there is no
    // pixel to read.
    for (const Case& c : {Case{0, 0, 4, 3}, Case{0, 4, 2, 2}, Case{6, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.inW << "x" << c.inH << " -> " << c.w << "x" << c.h);
        expectBlank(pyrUp(makeImage(c.inW, c.inH), c.w, c.h), c.w, c.h);
    }
}

TEST(PyrUp, ZeroSizedResultHasNoPixels) {
    // A zero width with height 3 keeps both dimensions as given but holds no pixels.
    const ImageBuffer out = pyrUp(makeImage(0, 0), 0, 3);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.height, 3);
    EXPECT_TRUE(out.pixels.empty());
}

TEST(ResampleTo, ExactSizeReturnsTheBufferItself) {
    ImageBuffer in = makeRamp(640, 480);
    const FloatPixel* storage = in.pixels.data();
    // resampleTo takes its buffer by value. Moving it in at the exact size must return the same
    // storage, which the pointer check shows was not copied.
    const ImageBuffer out = resampleTo(std::move(in), 640, 480);
    EXPECT_EQ(out.pixels.data(), storage);
}

TEST(ResampleTo, EmptySidesGiveBlankBuffers) {
    struct Case {
        int32_t inW, inH, w, h, outW, outH;
    };
    // A negative width such as -2 is reported as 0. A zero-area input gives a blank image of the
    // requested size.
    for (const Case& c : {Case{8, 8, 0, 5, 0, 5}, Case{0, 0, 4, 3, 4, 3}, Case{8, 8, -2, 3, 0, 3},
                          Case{5, 0, 2, 2, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.inW << "x" << c.inH << " -> " << c.w << "x" << c.h);
        expectBlank(resampleTo(makeRamp(c.inW, c.inH), c.w, c.h), c.outW, c.outH);
    }
}

TEST(ResampleTo, HalvesWhileTwiceTheTargetThenFinishesBilinearly) {
    struct Case {
        int32_t inW, inH, w, h;
        int halvings;
        bool bilinear;
    };
    // The cases fit halving only while both sides are at least twice their targets, followed by
    // pyrUp only when the halving did not land exactly. For example, 10 halves to 5, and 5 < 6
    // stops it, so 5 goes to 3 bilinearly. Also, 1000x100 is not halved because 100 < 200.
    const Case cases[] = {
        {8, 8, 2, 2, 2, false}, {9, 9, 2, 2, 2, false},         {10, 10, 3, 3, 1, true},
        {4, 4, 8, 8, 0, true},  {800, 600, 200, 150, 2, false}, {1000, 100, 100, 100, 0, true},
        {7, 3, 3, 1, 1, false}, {64, 1, 16, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inW << "x" << c.inH << " -> " << c.w << "x" << c.h);
        const ImageBuffer in = test::makeRandom(c.inW, c.inH, 7);
        ImageBuffer expected = in;
        for (int i = 0; i < c.halvings; ++i) {
            expected = pyrDown(expected);
        }
        if (c.bilinear) {
            expected = pyrUp(expected, c.w, c.h);
        }
        // These asserts check that the case table itself reaches the target size.
        ASSERT_EQ(expected.width, c.w);
        ASSERT_EQ(expected.height, c.h);
        EXPECT_TRUE(sameImage(resampleTo(in, c.w, c.h), expected));
    }
}

// Nine halves to four and four to two, and halving nine reads only indices 0 through 7. A NaN in
// column 8 or row 8 would spread into any sum that read it, so identical output proves those
// pixels are never read.
TEST(ResampleTo, NineToTwoNeverReadsTheLastColumnOrRow) {
    ImageBuffer in = test::makeRandom(9, 9, 11);
    ImageBuffer poisoned = in;
    for (int32_t i = 0; i < 9; ++i) {
        poisoned.pixels[static_cast<size_t>(i) * 9 + 8].r = std::numeric_limits<float>::quiet_NaN();
        poisoned.pixels[static_cast<size_t>(8) * 9 + i].r = std::numeric_limits<float>::quiet_NaN();
    }
    EXPECT_TRUE(sameImage(resampleTo(poisoned, 2, 2), resampleTo(in, 2, 2)));
}

} // namespace
} // namespace veldrin

// ImageBuffer's pixel allocator: large blocks stay zero-initialised however they are grown.
#include "veldrin/PixelAllocator.h"
#include "veldrin/ImageBuffer.h"

#include "ImageForOverwrite.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace veldrin {
namespace {

// 1536 x 1536 pixels: 36 MiB, above the large-block threshold.
constexpr int32_t kLargeSide = 1536;
// Four floats of 4 bytes each make 16 bytes a pixel, so 1536 * 1536 * 16 = 37748736 bytes, and the
// assert keeps this above the threshold if either changes.
static_assert(size_t{kLargeSide} * kLargeSide * sizeof(FloatPixel) >= kLargeBlockBytes);

// Checks from index from to the end, so a test can skip the pixels it expects to be kept.
bool allZero(const PixelVector& pixels, size_t from = 0) {
    for (size_t i = from; i < pixels.size(); ++i) {
        const FloatPixel& p = pixels[i];
        if (p.r != 0.0f || p.g != 0.0f || p.b != 0.0f || p.a != 0.0f) {
            return false;
        }
    }
    return true;
}

void fillWith(PixelVector& pixels, float value) {
    for (FloatPixel& p : pixels) {
        p = {value, value, value, value};
    }
}

TEST(PixelAllocator, LargeBuffersStartZero) {
    ImageBuffer image;
    image.allocate(kLargeSide, kLargeSide);
    EXPECT_TRUE(allZero(image.pixels));
#if defined(__linux__)
    // 2 << 20 is 2 MiB; the address must be a multiple of it.
    const uintptr_t hugePageBytes = uintptr_t{2} << 20;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.pixels.data()) % hugePageBytes, 0u)
        << "large blocks start on a huge-page boundary";
#endif
}

// Growing back within the capacity reuses written memory: those pixels must be zeroed again.
TEST(PixelAllocator, RegrowingWithinCapacityZeroesTheNewPixels) {
    ImageBuffer image;
    image.allocate(kLargeSide, kLargeSide);
    fillWith(image.pixels, 5.0f);
    // Shrinking to half the height keeps the capacity, so growing back reuses memory that still
    // holds 5.0.
    image.allocate(kLargeSide, kLargeSide / 2);
    image.allocate(kLargeSide, kLargeSide);
    // 1536 * 768 = 1179648 pixels survive the shrink; the last of them must keep its 5.0 and every
    // one after it must read 0.
    const size_t half = static_cast<size_t>(kLargeSide) * (kLargeSide / 2);
    EXPECT_EQ(image.pixels[half - 1].r, 5.0f) << "existing pixels stay";
    EXPECT_TRUE(allZero(image.pixels, half));

    // The same through the vector alone, outside ImageBuffer::allocate.
    PixelVector pixels(static_cast<size_t>(kLargeSide) * kLargeSide);
    fillWith(pixels, 3.0f);
    // Down to 10 pixels and back to full size within the same capacity: index 9 keeps 3.0, and
    // from index 10 on must be zeroed again.
    pixels.resize(10);
    pixels.resize(static_cast<size_t>(kLargeSide) * kLargeSide);
    EXPECT_EQ(pixels[9].g, 3.0f);
    EXPECT_TRUE(allZero(pixels, 10));
}

TEST(PixelAllocator, GrowingIntoANewBlockKeepsPixelsAndZeroesTheRest) {
    struct Case {
        const char* what;
        int32_t fromHeight;
        int32_t toHeight;
    };
    // Each case starts from a size whose capacity cannot hold the new one, so the pixels move to a
    // new block.
    const Case cases[] = {
        {"small to large", 2, kLargeSide},
        {"large to larger", kLargeSide / 2, kLargeSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuffer image;
        image.allocate(kLargeSide, c.fromHeight);
        fillWith(image.pixels, 2.0f);
        const size_t kept = image.pixels.size();
        image.allocate(kLargeSide, c.toHeight);
        // The first and last of the kept pixels are checked, and everything past them must be
        // zero.
        EXPECT_EQ(image.pixels[0].r, 2.0f);
        EXPECT_EQ(image.pixels[kept - 1].a, 2.0f);
        EXPECT_TRUE(allZero(image.pixels, kept));
    }
}

TEST(PixelAllocator, CopiesAndMovesKeepEveryPixel) {
    // Random pixels, so a copy or move that drops or zeroes part of a large block fails the
    // comparison.
    const ImageBuffer original = test::makeRandom(kLargeSide, kLargeSide / 2, 1);
    ImageBuffer copy = original;
    EXPECT_TRUE(test::sameImage(copy, original));
    const ImageBuffer moved = std::move(copy);
    EXPECT_TRUE(test::sameImage(moved, original));
}

TEST(PixelAllocator, NothingCountsAsFreshOutsideAnAllocation) {
    ImageBuffer image;
    image.allocate(kLargeSide, kLargeSide);
    // Memory from a finished allocation is not reported as fresh, whether or not a FreshBlockScope
    // exists.
    EXPECT_FALSE(isFreshZeroMemory(image.pixels.data(), sizeof(FloatPixel)));
    const FreshBlockScope scope;
    EXPECT_FALSE(isFreshZeroMemory(image.pixels.data(), sizeof(FloatPixel)));
}

// Buffers for a pass that writes every pixel: the size of ImageBuffer::allocate, and its refusals.
TEST(PixelAllocator, BuffersForOverwriteHaveTheSizeAllocateGives) {
    struct Case {
        int32_t width;
        int32_t height;
        bool refused;
    };
    // 65536 * 32768 = 2^31, one above the int32 maximum, so it is refused like 2147483647 * 2 and
    // the negative sides; 5 x 0 and 0 x 0 are allowed.
    const Case cases[] = {
        {3, 2, false}, {5, 0, false}, {0, 0, false},        {kLargeSide, kLargeSide, false},
        {-1, 4, true}, {4, -1, true}, {65536, 32768, true}, {2147483647, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        if (c.refused) {
            EXPECT_THROW(imageForOverwrite(c.width, c.height), std::length_error);
            continue;
        }
        const ImageBuffer image = imageForOverwrite(c.width, c.height);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // Both sides are widened before the multiply, so the expected count cannot overflow.
        EXPECT_EQ(image.pixels.size(),
                  static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    }
}

} // namespace
} // namespace veldrin

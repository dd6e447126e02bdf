// worldToImageBuffer and imageBufferToWorld: channel orders, depths, scaling, truncation, row
// layouts and exact round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "FakeWorld.h"
#include "RenderTestSupport.h"
#include "WorldConversion.h"

namespace {

using fakehost::FakeWorld;
using rendertest::worldBytes;
using veldrin::FloatPixel;
using veldrin::ImageBuffer;
using veldrin::ae::imageBufferToWorld;
using veldrin::ae::worldToImageBuffer;

// Non-finite values, used to check clamping on integer writes and exact bytes on float round
// trips.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each channel must match exactly, with no tolerance.
void expectPixel(const FloatPixel& actual, const FloatPixel& expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(WorldConversion, ReadsArgbAndBgraInto8BitChannelsByName) {
    struct Case {
        bool bgra;
        std::uint8_t bytes[4];
    };
    const FloatPixel expected{30 / 255.0f, 20 / 255.0f, 10 / 255.0f, 1.0f};
    // ARGB memory holds alpha first, then red, green and blue. BGRA holds blue, green, red, then
    // alpha. Both byte sets therefore mean red 30, green 20, blue 10 and full alpha.
    for (const Case& c : {Case{false, {255, 30, 20, 10}}, Case{true, {10, 20, 30, 255}}}) {
        SCOPED_TRACE(c.bgra ? "BGRA" : "ARGB");
        FakeWorld world(1, 1, 8);
        std::memcpy(world.pixel(0, 0), c.bytes, 4);
        ImageBuffer image;
        worldToImageBuffer(&world.def(), image, 8, c.bgra);
        ASSERT_EQ(image.width, 1);
        ASSERT_EQ(image.height, 1);
        expectPixel(image.pixels[0], expected);

        FakeWorld written(1, 1, 8);
        imageBufferToWorld(image, &written.def(), 8, c.bgra);
        // Writing the read pixel back in the same order must reproduce the original four bytes.
        EXPECT_EQ(std::memcmp(written.pixel(0, 0), c.bytes, 4), 0);
    }
}

TEST(WorldConversion, ReadsEachDepthsLayoutAndScale) {
    // One pixel, ARGB in memory, alpha 1/2 and red, green, blue 1, 1/4, 0.
    FakeWorld w16(1, 1, 16);
    const std::uint16_t c16[4] = {16384, 32768, 8192, 0};
    std::memcpy(w16.pixel(0, 0), c16, sizeof c16);
    FakeWorld w32(1, 1, 32);
    // In ARGB order these are alpha 0.5, red 1.5, green -0.2 and blue infinity.
    const float c32[4] = {0.5f, 1.5f, -0.2f, kInf};
    std::memcpy(w32.pixel(0, 0), c32, sizeof c32);

    ImageBuffer image;
    worldToImageBuffer(&w16.def(), image, 16, false);
    expectPixel(image.pixels[0], {1.0f, 0.25f, 0.0f, 0.5f});
    // Every depth other than 8 and 16 reads floats, unclamped.
    for (const int depth : {32, 0, 24}) {
        SCOPED_TRACE(depth);
        worldToImageBuffer(&w32.def(), image, depth, false);
        expectPixel(image.pixels[0], {1.5f, -0.2f, kInf, 0.5f});
    }
}

TEST(WorldConversion, WritesByScalingClampingAndTruncating) {
    struct Case {
        float value;
        std::uint8_t at8;
        std::uint16_t at16;
    };
    // Values are scaled by 255 or 32768 and then truncated. 0.9999 gives 254.97, so 254, and
    // 32764.7, so 32764. 0.5 gives 127.5, so 127, and 1/255 gives 32768 / 255 = 128.5, so 128.
    // Anything above 1 clamps to full scale; negatives and -0 write 0.
    const Case cases[] = {
        {0.0f, 0, 0},
        {1.0f, 255, 32768},
        {0.9999f, 254, 32764},
        {0.5f, 127, 16384},
        {1.5f, 255, 32768},
        {-0.2f, 0, 0},
        {-0.0f, 0, 0},
        {kInf, 255, 32768},
        {-kInf, 0, 0},
        // NaN is neither above full scale nor below 0, and has no integer value: it writes 0.
        {kNaN, 0, 0},
        {-kNaN, 0, 0},
        {1.0f / 255.0f, 1, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ImageBuffer image;
        image.allocate(1, 1);
        image.pixels[0] = {c.value, c.value, c.value, c.value};

        FakeWorld w8(1, 1, 8);
        imageBufferToWorld(image, &w8.def(), 8, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w8.pixel(0, 0)[i], c.at8);
        }
        FakeWorld w16(1, 1, 16);
        // All four channels hold the same value, so writing BGRA here cannot change the expected
        // bytes.
        imageBufferToWorld(image, &w16.def(), 16, true);
        std::uint16_t got16[4];
        std::memcpy(got16, w16.pixel(0, 0), sizeof got16);
        for (const std::uint16_t channel : got16) {
            EXPECT_EQ(channel, c.at16);
        }
        FakeWorld w32(1, 1, 32);
        imageBufferToWorld(image, &w32.def(), 32, false);
        float got32[4];
        std::memcpy(got32, w32.pixel(0, 0), sizeof got32);
        for (const float channel : got32) {
            // The comparison is by bytes, because EXPECT_EQ would fail on NaN and could not tell
            // -0.0 from 0.0.
            EXPECT_EQ(std::memcmp(&channel, &c.value, sizeof channel), 0);
        }
    }
}

// Every representable 8-bit value and every 16-bit value up to full scale, and floats of any
// kind, come back unchanged, in both channel orders and both row directions, with row padding
// left untouched.
TEST(WorldConversion, ReadThenWriteGivesBackEveryValueExactly) {
    struct Case {
        int depth;
        A_long width;
        A_long height;
    };
    // 16 x 16 gives 256 pixels, enough for every 8-bit value. 183 x 180 gives 32940 pixels, and
    // (next / 4) % 32769 steps once per pixel, so every 16-bit value from 0 to full scale 32768
    // appears.
    const Case cases[] = {{8, 16, 16}, {16, 183, 180}, {32, 16, 8}};
    for (const Case& c : cases) {
        for (const bool bgra : {false, true}) {
            for (const bool bottomUp : {false, true}) {
                SCOPED_TRACE(testing::Message() << "depth " << c.depth << (bgra ? " BGRA" : " ARGB")
                                                << (bottomUp ? " bottom-up" : " top-down"));
                FakeWorld source(c.width, c.height, c.depth, 12, bottomUp);
                std::uint32_t next = 0;
                for (A_long y = 0; y < c.height; ++y) {
                    for (A_long x = 0; x < c.width; ++x) {
                        std::uint8_t* pixel = source.pixel(x, y);
                        for (int i = 0; i < 4; ++i, ++next) {
                            if (c.depth == 8) {
                                // The i * 64 offset spreads the four channels of a pixel across
                                // the byte range.
                                pixel[i] = static_cast<std::uint8_t>((next + i * 64) % 256);
                            } else if (c.depth == 16) {
                                const auto v = static_cast<std::uint16_t>((next / 4) % 32769);
                                std::memcpy(pixel + 2 * i, &v, 2);
                            } else {
                                // The eight floats cover the cases an integer path would lose:
                                // NaN, both infinities, a subnormal and -0.
                                const float values[] = {1.5f,  -0.2f,  kNaN,  kInf,
                                                        -kInf, 1e-40f, 0.75f, -0.0f};
                                std::memcpy(pixel + 4 * i, &values[next % 8], 4);
                            }
                        }
                    }
                }
                ImageBuffer image;
                worldToImageBuffer(&source.def(), image, c.depth, bgra);
                ASSERT_EQ(image.width, c.width);
                ASSERT_EQ(image.height, c.height);

                // The target must match the source in padding and row direction, so that the
                // whole-world byte comparison lines up.
                FakeWorld target(c.width, c.height, c.depth, 12, bottomUp);
                rendertest::paintWorld(target, c.depth, 0);
                // The 12 padding bytes after each row are set to 0xAB and checked afterwards,
                // proving the write stays inside each row's pixels.
                std::vector<std::uint8_t> padding(12, 0xAB);
                for (A_long y = 0; y < c.height; ++y) {
                    std::memcpy(target.pixel(c.width, y), padding.data(), padding.size());
                }
                imageBufferToWorld(image, &target.def(), c.depth, bgra);
                EXPECT_EQ(worldBytes(target, c.depth), worldBytes(source, c.depth));
                for (A_long y = 0; y < c.height; ++y) {
                    EXPECT_EQ(std::memcmp(target.pixel(c.width, y), padding.data(), 12), 0);
                }
            }
        }
    }
}

TEST(WorldConversion, BottomUpRowsKeepRowZeroAtData) {
    FakeWorld world(2, 3, 8, 4, true);
    for (A_long y = 0; y < 3; ++y) {
        // Each row y gets every byte set to 10 * (y + 1), so the row order read back can be told
        // apart.
        std::memset(world.pixel(0, y), 10 * (y + 1), 8);
    }
    ASSERT_LT(world.def().rowbytes, 0);
    ImageBuffer image;
    worldToImageBuffer(&world.def(), image, 8, false);
    for (int y = 0; y < 3; ++y) {
        // Index y * 2 + 1 is the second pixel of image row y. It must carry row y's value, so row
        // 0 is the one at data even though rowbytes is negative.
        EXPECT_EQ(image.pixels[static_cast<std::size_t>(y) * 2 + 1].r, 10.0f * (y + 1) / 255.0f);
    }
}

TEST(WorldConversion, EmptyWorldsGiveEmptyBuffersAndWriteNothing) {
    for (const auto& [width, height] : {std::pair{5, 0}, std::pair{0, 3}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        FakeWorld world(width, height, 8);
        ImageBuffer image;
        // The buffer starts at 2 x 2, so the check shows that the read replaces earlier contents.
        image.allocate(2, 2);
        worldToImageBuffer(&world.def(), image, 8, false);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_TRUE(image.pixels.empty());
        // The write to an empty world has nothing to check beyond returning.
        imageBufferToWorld(image, &world.def(), 8, false);
    }
}

} // namespace

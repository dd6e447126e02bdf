// readImage / writeImage: exact conversions at every depth, the row flip, bounds and refusals.
#include "ImageIO.h"

#include "InProcessHost.h"
#include "support/OfxExceptions.h"

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace testfx {
namespace {

using ofxhost::HostImage;
using ofxhost::ImageLayout;
using veldrin::FloatPixel;
using veldrin::ImageBuffer;
using veldrin::ofx::readImage;
using veldrin::ofx::writeImage;

// Before each test, SetUp loads the copy plug-in. makeImage builds host images with a chosen
// layout, and fetch hands them out as OFX::Image. Every handed-out image must be released before
// TearDown counts the images still outstanding.
class ImageIO : public InProcessHost {
protected:
    void SetUp() override { load(kCopyIndex); }

    // Defaults: rows bottom-up, no padding, RGBA.
    std::shared_ptr<HostImage> makeImage(const char* depth, OfxRectI bounds, bool topDown = false,
                                         int padding = 0,
                                         const char* components = kOfxImageComponentRGBA) {
        ImageLayout layout;
        layout.depth = depth;
        layout.components = components;
        layout.bounds = bounds;
        layout.topDown = topDown;
        layout.padding = padding;
        return std::make_shared<HostImage>(layout);
    }

    // The image as the plug-in sees it after a fetch; deleting it releases it.
    std::unique_ptr<OFX::Image> fetch(std::shared_ptr<HostImage> image) {
        // The image stays outstanding until the returned OFX::Image is deleted. Written as
        // fetch(image).get() inside one statement, the temporary unique_ptr dies at the end of
        // that statement and releases it.
        return std::make_unique<OFX::Image>(host.handOutImage(std::move(image)));
    }
};

// Channel by index: 0 r, 1 g, 2 b, 3 a. Only 0 to 3 are in range.
float channel(const FloatPixel& p, int c) {
    const float values[] = {p.r, p.g, p.b, p.a};
    return values[c];
}

TEST_F(ImageIO, EveryByteValueRoundTripsExactly) {
    // 256 pixels in one row, so x equals the value stored at that pixel.
    auto image = makeImage(kOfxBitDepthByte, {0, 0, 256, 1});
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < 4; ++c)
            image->set(v, 0, c, v);
    }
    ImageBuffer buffer;
    readImage(fetch(image).get(), buffer);
    ASSERT_EQ(buffer.width, 256);
    ASSERT_EQ(buffer.height, 1);
    // The read value is expected to be exactly v times the float 1/255. For v = 255 that product
    // must be exactly 1.0f, as checked just below.
    const float scale = 1.0f / 255.0f;
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(buffer.pixels[v].g, static_cast<float>(v) * scale) << v;
    }
    EXPECT_EQ(buffer.pixels[255].r, 1.0f);

    // Writing the read buffer back must reproduce every byte exactly in all four channels, so no
    // byte value is lost on the way back.
    auto back = makeImage(kOfxBitDepthByte, {0, 0, 256, 1});
    writeImage(buffer, fetch(back).get());
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(back->get(v, 0, c), v) << v << " channel " << c;
    }
}

// Truncation, not rounding: a 16-bit value may come back one lower, never higher.
TEST_F(ImageIO, EveryShortValueRoundTripsTruncated) {
    // 256 by 256 pixels hold every 16-bit value once: value v at x = v % 256, y = v / 256.
    auto image = makeImage(kOfxBitDepthShort, {0, 0, 256, 256});
    for (int v = 0; v < 65536; ++v)
        image->set(v % 256, v / 256, 0, v);
    ImageBuffer buffer;
    readImage(fetch(image).get(), buffer);
    const float scale = 1.0f / 65535.0f;
    auto back = makeImage(kOfxBitDepthShort, {0, 0, 256, 256});
    writeImage(buffer, fetch(back).get());
    int lowered = 0;
    for (int v = 0; v < 65536; ++v) {
        const int x = v % 256, y = v / 256;
        // The image is bottom-up, so image row y is buffer row 255 - y. For v = 257, x = 1 and y =
        // 1, which is buffer index 254 * 256 + 1.
        ASSERT_EQ(buffer.pixels[(255 - y) * 256 + x].r, static_cast<float>(v) * scale) << v;
        const double written = back->get(x, y, 0);
        // Writing scales back by 65535 and truncates, so float error can only drop a value by one.
        ASSERT_TRUE(written == v || written == v - 1) << v << " came back as " << written;
        lowered += written != v;
    }
    // At least one value must come back lower; otherwise rounding and truncation could not be told
    // apart here.
    EXPECT_GT(lowered, 0);
    EXPECT_EQ(back->get(257 % 256, 257 / 256, 0), 256); // 256.99998 truncates
    // Both ends come back exact: 0 stays 0 and 65535 stays 65535.
    EXPECT_EQ(back->get(0, 0, 0), 0);
    EXPECT_EQ(back->get(255, 255, 0), 65535);
}

// Each value fills all four channels of a 1 by 1 byte image and a 1 by 1 short image. Values are
// scaled, clamped to the range, and truncated. For 0.5: 127.5 gives 127 and 32767.5 gives 32767.
// For 0.999: 254.745 gives 254 and 65469.465 gives 65469. Above 1 and +inf give the maximum;
// negatives, -0, -inf and NaN give 0.
TEST_F(ImageIO, WritingClampsTruncatesAndZeroesNaN) {
    struct Case {
        float value;
        double byteValue;
        double shortValue;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.5f, 255, 65535},    {-0.2f, 0, 0},        {0.5f, 127, 32767}, {1.0f, 255, 65535},
        {0.0f, 0, 0},          {-0.0f, 0, 0},        {inf, 255, 65535},  {-inf, 0, 0},
        {std::nanf(""), 0, 0}, {0.999f, 254, 65469}, {1e-9f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ImageBuffer buffer;
        buffer.allocate(1, 1);
        buffer.pixels[0] = FloatPixel{c.value, c.value, c.value, c.value};
        auto bytes = makeImage(kOfxBitDepthByte, {0, 0, 1, 1});
        auto shorts = makeImage(kOfxBitDepthShort, {0, 0, 1, 1});
        writeImage(buffer, fetch(bytes).get());
        writeImage(buffer, fetch(shorts).get());
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(bytes->get(0, 0, ch), c.byteValue);
            EXPECT_EQ(shorts->get(0, 0, ch), c.shortValue);
        }
    }
}

// Float images pass values through unscaled and unclamped both ways: negatives, values above 1,
// infinities, NaN, the subnormal 1e-40, -0 and 65535.0.
TEST_F(ImageIO, FloatKeepsOutOfRangeAndNonFiniteValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {-0.5f, 2.5f, inf, -inf, std::nanf(""), 1e-40f, -0.0f, 65535.0f};
    const int count = static_cast<int>(std::size(values));
    auto image = makeImage(kOfxBitDepthFloat, {0, 0, count, 1});
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c)
            image->set(i, 0, c, static_cast<double>(values[i]));
    }
    ImageBuffer buffer;
    readImage(fetch(image).get(), buffer);
    auto back = makeImage(kOfxBitDepthFloat, {0, 0, count, 1});
    writeImage(buffer, fetch(back).get());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(values[i]);
        for (int c = 0; c < 4; ++c) {
            const float read = channel(buffer.pixels[i], c);
            const auto written = static_cast<float>(back->get(i, 0, c));
            // NaN never equals itself, so only NaN-ness is checked.
            if (std::isnan(values[i])) {
                EXPECT_TRUE(std::isnan(read));
                EXPECT_TRUE(std::isnan(written));
            } else {
                EXPECT_EQ(read, values[i]);
                EXPECT_EQ(written, values[i]);
                // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared on its own.
                EXPECT_EQ(std::signbit(written), std::signbit(values[i]));
            }
        }
    }
}

// Row y1 is the picture's bottom; buffer row 0 is its top, whatever the host's row layout.
TEST_F(ImageIO, RowsFlipUnderEveryRowLayout) {
    struct Case {
        const char* name;
        const char* depth;
        OfxRectI bounds;
        bool topDown;
        int padding;
    };
    // The cases vary row order, padding, depth and a non-zero, negative-x origin; every image is 3
    // by 2.
    const Case cases[] = {
        {"bottom-up", kOfxBitDepthByte, {0, 0, 3, 2}, false, 0},
        {"top-down", kOfxBitDepthByte, {0, 0, 3, 2}, true, 0},
        {"padded", kOfxBitDepthShort, {0, 0, 3, 2}, false, 6},
        {"top-down padded", kOfxBitDepthFloat, {0, 0, 3, 2}, true, 12},
        {"moved origin", kOfxBitDepthFloat, {-7, 40, -4, 42}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The channel value that reads as 1.0: 255 for byte, 65535 for short, 1 for float.
        const double white = std::string(c.depth) == kOfxBitDepthByte    ? 255
                             : std::string(c.depth) == kOfxBitDepthShort ? 65535
                                                                         : 1;
        auto image = makeImage(c.depth, c.bounds, c.topDown, c.padding);
        for (int x = c.bounds.x1; x < c.bounds.x2; ++x) {
            // Bottom row red and top row green, each with full alpha, so the two rows are told
            // apart by channel.
            image->set(x, c.bounds.y1, 0, white);     // bottom row red
            image->set(x, c.bounds.y1 + 1, 1, white); // top row green
            image->set(x, c.bounds.y1, 3, white);
            image->set(x, c.bounds.y1 + 1, 3, white);
        }
        ImageBuffer buffer;
        readImage(fetch(image).get(), buffer);
        ASSERT_EQ(buffer.width, 3);
        ASSERT_EQ(buffer.height, 2);
        for (int x = 0; x < 3; ++x) {
            // Buffer indices 0 to 2 are row 0, the picture's top, so they are green. Indices 3 to
            // 5 are the bottom row, so they are red.
            EXPECT_EQ(buffer.pixels[x].g, 1.0f);
            EXPECT_EQ(buffer.pixels[x].r, 0.0f);
            EXPECT_EQ(buffer.pixels[3 + x].r, 1.0f);
            EXPECT_EQ(buffer.pixels[3 + x].g, 0.0f);
        }

        // Writing into a fresh image with the same layout must restore every channel, the zero
        // ones included.
        auto back = makeImage(c.depth, c.bounds, c.topDown, c.padding);
        writeImage(buffer, fetch(back).get());
        for (int y = c.bounds.y1; y < c.bounds.y2; ++y) {
            for (int x = c.bounds.x1; x < c.bounds.x2; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    EXPECT_EQ(back->get(x, y, ch), image->get(x, y, ch));
                }
            }
        }
        // The write must leave the image's padding as paddingIntact expects.
        EXPECT_TRUE(back->paddingIntact());
    }
}

TEST_F(ImageIO, BoundsOriginDoesNotShowInTheBuffer) {
    // Bounds from -10 to 90 in x and 5 to 105 in y give a 100 by 100 buffer. Pixel (x1, y1)
    // becomes buffer row 99, column 0, and (x2 - 1, y2 - 1) becomes row 0, column 99.
    auto image = makeImage(kOfxBitDepthByte, {-10, 5, 90, 105});
    image->set(-10, 5, 0, 255);  // bottom-left
    image->set(89, 104, 1, 255); // top-right
    ImageBuffer buffer;
    readImage(fetch(image).get(), buffer);
    ASSERT_EQ(buffer.width, 100);
    ASSERT_EQ(buffer.height, 100);
    EXPECT_EQ(buffer.pixels[99 * 100 + 0].r, 1.0f);
    EXPECT_EQ(buffer.pixels[0 * 100 + 99].g, 1.0f);
}

TEST_F(ImageIO, SmallerBufferWritesTheBottomLeftAndKeepsTheRest) {
    auto image = makeImage(kOfxBitDepthByte, {10, 20, 14, 23});
    // The fill value 9 marks every channel the write must leave alone.
    image->fill(9);
    ImageBuffer buffer;
    buffer.allocate(2, 2);
    // Row 0 is black, then red; row 1 is green, then blue. Alpha is 0 everywhere.
    buffer.pixels = {{0, 0, 0, 0}, {1.0f, 0, 0, 0}, {0, 1.0f, 0, 0}, {0, 0, 1.0f, 0}};
    writeImage(buffer, fetch(image).get());
    // Buffer row 1 (its bottom) lands on image row y1, buffer row 0 on y1 + 1.
    EXPECT_EQ(image->get(10, 20, 0), 0);
    EXPECT_EQ(image->get(10, 20, 1), 255);
    EXPECT_EQ(image->get(11, 20, 2), 255);
    EXPECT_EQ(image->get(10, 21, 3), 0);
    EXPECT_EQ(image->get(11, 21, 0), 255);
    // Only x 10 to 11, y 20 to 21 were written; the rest of the 4 by 3 image keeps 9.
    for (int y = 20; y < 23; ++y) {
        for (int x = 10; x < 14; ++x) {
            if (x < 12 && y < 22)
                continue;
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(image->get(x, y, c), 9) << x << "," << y;
        }
    }
}

TEST_F(ImageIO, LargerBufferWritesItsTopLeftPart) {
    ImageBuffer buffer;
    // Four columns by three rows, each red set to its buffer index. Only columns 0 to 1 of rows 0
    // to 1 fit the 2 by 2 image, so 0, 1, 4 and 5 arrive and the rest is dropped.
    buffer.allocate(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            buffer.pixels[y * 4 + x].r = static_cast<float>(y * 4 + x);
    }
    auto image = makeImage(kOfxBitDepthFloat, {0, 0, 2, 2});
    writeImage(buffer, fetch(image).get());
    EXPECT_EQ(image->get(0, 1, 0), 0); // top row of the image: buffer row 0
    EXPECT_EQ(image->get(1, 1, 0), 1);
    EXPECT_EQ(image->get(0, 0, 0), 4); // bottom row: buffer row 1
    EXPECT_EQ(image->get(1, 0, 0), 5);
}

TEST_F(ImageIO, EmptyBoundsGiveAnEmptyBufferAndWriteNothing) {
    ImageBuffer buffer;
    // Bounds 3 to 3 in x and 3 to 8 in y give width 0 and height 5. The buffer takes both as
    // computed but holds no pixels.
    readImage(fetch(makeImage(kOfxBitDepthFloat, {3, 3, 3, 8})).get(), buffer);
    EXPECT_EQ(buffer.width, 0);
    EXPECT_EQ(buffer.height, 5);
    EXPECT_TRUE(buffer.pixels.empty());
    ImageBuffer one;
    one.allocate(1, 1);
    // A 0 by 0 image leaves nothing to write, so even a 1 by 1 buffer must not throw.
    EXPECT_NO_THROW(writeImage(one, fetch(makeImage(kOfxBitDepthFloat, {3, 3, 3, 3})).get()));
}

TEST_F(ImageIO, UnsupportedDepthsAndComponentsAreRefusedBeforeAnyWork) {
    struct Case {
        const char* depth;
        const char* components;
    };
    // Half, none and an unknown depth name are refused, as are RGB and Alpha components.
    const Case cases[] = {
        {kOfxBitDepthHalf, kOfxImageComponentRGBA},
        {kOfxBitDepthNone, kOfxImageComponentRGBA},
        {"com.example.BitDepth10", kOfxImageComponentRGBA},
        {kOfxBitDepthFloat, kOfxImageComponentRGB},
        {kOfxBitDepthByte, kOfxImageComponentAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.depth) + " " + c.components);
        auto image = makeImage(c.depth, {0, 0, 4, 4}, false, 0, c.components);
        image->fill(3);

        // Made 7 by 1 beforehand, so a read that resized or cleared the buffer before refusing
        // would show.
        ImageBuffer untouched;
        untouched.allocate(7, 1);
        try {
            readImage(fetch(image).get(), untouched);
            ADD_FAILURE() << "read accepted the image";
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
        }
        EXPECT_EQ(untouched.width, 7);
        EXPECT_EQ(untouched.pixels.size(), 7u);

        ImageBuffer zeros;
        zeros.allocate(4, 4);
        try {
            writeImage(zeros, fetch(image).get());
            ADD_FAILURE() << "write accepted the image";
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
        }
        // RGB and Alpha images have fewer than four channels, so the check stops at the image's
        // own count.
        const int components = image->componentCount();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                for (int ch = 0; ch < components; ++ch)
                    ASSERT_EQ(image->get(x, y, ch), 3);
            }
        }
    }
}

// Bounds whose extent does not fit an int must not wrap around into a small allocation.
TEST_F(ImageIO, BoundsBeyondIntRangeAreRefused) {
    auto image = makeImage(kOfxBitDepthFloat, {0, 0, 1, 1});
    // Handed out directly, not through fetch, so the bounds can be edited before OFX::Image reads
    // them. Bounds entries 0 and 2 are x1 and x2, so the width is INT_MAX - INT_MIN, which does
    // not fit an int.
    const OfxPropertySetHandle handle = host.handOutImage(image);
    ofxhost::PropertySet* props = ofxhost::PropertySet::fromHandle(handle);
    props->setInt(kOfxImagePropBounds, INT_MIN, 0);
    props->setInt(kOfxImagePropBounds, INT_MAX, 2);
    // A local object, so it is released when the test body ends, before TearDown counts
    // outstanding images.
    OFX::Image fetched(handle);
    ImageBuffer buffer;
    EXPECT_THROW(readImage(&fetched, buffer), std::length_error);
    EXPECT_TRUE(buffer.pixels.empty());
}

} // namespace
} // namespace testfx

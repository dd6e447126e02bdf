// Host images: row steps of either sign, origins, padding markers.
#include "HostImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ofxhost::HostImage;
using ofxhost::ImageLayout;

TEST(HostImage, DataPointsAtTheBottomRowWhateverTheRowStep) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        ImageLayout layout;
        layout.depth = "OfxBitDepthShort";
        // Bounds run x1, y1, x2, y2 with x2 and y2 exclusive, so this image is 3 by 3 pixels
        // starting at x -2 and y 3.
        layout.bounds = {-2, 3, 1, 6};
        layout.topDown = topDown;
        layout.padding = 4;
        HostImage image(layout);
        // Each row holds 3 pixels × 4 channels × 2 bytes of a short, plus 4 padding bytes, which
        // makes 28.
        const int rowLength = 3 * 4 * 2 + 4;
        EXPECT_EQ(image.rowBytes(), topDown ? -rowLength : rowLength);
        image.set(-2, 3, 0, 111);
        // This is the top row (y 5, row 2) and its third pixel (x 0 less x1 -2), channel 3. The
        // byte offset below is 2 × 8 + 3 × 2.
        image.set(0, 5, 3, 222);
        uint16_t v = 0;
        std::memcpy(&v, image.data(), 2);
        EXPECT_EQ(v, 111);
        // Adding two row steps reaches the top row in either layout, because a top-down image has
        // a negative step from its bottom row.
        const auto* top = static_cast<unsigned char*>(image.data()) + 2 * image.rowBytes();
        std::memcpy(&v, top + 2 * 8 + 3 * 2, 2);
        EXPECT_EQ(v, 222);
        EXPECT_TRUE(image.paddingIntact());
        // The last byte of the bottom row lies past its 24 pixel bytes, inside the padding, so
        // changing it must trip the marker check.
        static_cast<unsigned char*>(image.data())[rowLength - 1] ^= 0xFF;
        EXPECT_FALSE(image.paddingIntact());
    }
}

TEST(HostImage, PixelsOutsideTheBoundsAreRefused) {
    ImageLayout layout;
    layout.bounds = {0, 0, 2, 2};
    HostImage image(layout);
    // x 2 equals the exclusive x2, and channel 4 is one past the four channels.
    EXPECT_THROW(image.get(2, 0, 0), std::out_of_range);
    EXPECT_THROW(image.set(0, -1, 0, 1.0), std::out_of_range);
    EXPECT_THROW(image.get(0, 0, 4), std::out_of_range);
}

} // namespace

// Image storage with signed row steps, padding markers and typed channel access.
#include "HostImage.h"

#include "api/OfxAbiNames.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ofxhost {

namespace {

// Written into every padding byte at construction; paddingIntact checks against it.
constexpr unsigned char kPaddingMarker = 0xA5;

// Bytes per channel by depth name; short and half both take two bytes, so get and set treat half
// channels as raw 16-bit patterns.
int channelBytesOf(const std::string& depth) {
    if (depth == kOfxBitDepthByte)
        return 1;
    if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf)
        return 2;
    if (depth == kOfxBitDepthFloat)
        return 4;
    return 4; // custom depths: four bytes a channel
}

int componentsOf(const std::string& components) {
    if (components == kOfxImageComponentRGB)
        return 3;
    if (components == kOfxImageComponentAlpha)
        return 1;
    // Any name other than RGB or Alpha, RGBA and unknown names alike, counts as four components.
    return 4;
}

} // namespace

HostImage::HostImage(const ImageLayout& layout)
    : imageLayout(layout), components(componentsOf(layout.components)),
      channelBytes(channelBytesOf(layout.depth)) {
    // Checked before the size arithmetic, where a negative width or height would turn into a huge
    // size_t.
    if (width() < 0 || height() < 0 || layout.padding < 0) {
        throw std::invalid_argument("test host: negative image size");
    }
    // One row in bytes: 10 RGBA float pixels with 8 bytes of padding give 10 × 4 × 4 + 8 = 168.
    const int rowLength = width() * components * channelBytes + layout.padding;
    const size_t bytes = static_cast<size_t>(rowLength) * static_cast<size_t>(height());
    // Allocates at least one byte, so an empty image still owns a non-null block; calloc starts
    // every channel at zero.
    storage.reset(static_cast<unsigned char*>(std::calloc(bytes > 0 ? bytes : 1, 1)));
    if (!storage)
        throw std::bad_alloc();
    for (int row = 0; row < height() && layout.padding > 0; ++row) {
        // The last `padding` bytes of each row, in memory order, receive the marker.
        std::memset(storage.get() + static_cast<size_t>(row) * rowLength + rowLength -
                        layout.padding,
                    kPaddingMarker, static_cast<size_t>(layout.padding));
    }
    // Top-down images start at the last stored row and step backwards: with 3 rows of 168 bytes,
    // origin is storage + 336, row y1 + 1 is at 168 and row y1 + 2 is at 0.
    rowStep = layout.topDown ? -rowLength : rowLength;
    origin = storage.get() +
             (layout.topDown && height() > 0 ? static_cast<size_t>(height() - 1) * rowLength : 0);
}

unsigned char* HostImage::address(int x, int y, int channel) const {
    const OfxRectI& b = imageLayout.bounds;
    // Coordinates are in host space and must lie inside bounds, with x2 and y2 exclusive.
    if (x < b.x1 || x >= b.x2 || y < b.y1 || y >= b.y2 || channel < 0 || channel >= components) {
        throw std::out_of_range("test host: pixel outside the image");
    }
    // Computed in ptrdiff_t so that a negative rowStep moves backwards from origin without
    // unsigned wraparound.
    const std::ptrdiff_t offset = std::ptrdiff_t{y - b.y1} * rowStep +
                                  std::ptrdiff_t{x - b.x1} * components * channelBytes +
                                  std::ptrdiff_t{channel} * channelBytes;
    return origin + offset;
}

double HostImage::get(int x, int y, int channel) const {
    const unsigned char* p = address(x, y, channel);
    // Byte depth reads one byte, any other two-byte depth reads as uint16_t, and all remaining
    // depths, custom ones included, read as float; memcpy avoids misaligned access when padding
    // shifts the rows.
    if (imageLayout.depth == kOfxBitDepthByte)
        return *p;
    if (channelBytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    float v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v);
}

void HostImage::set(int x, int y, int channel, double value) {
    unsigned char* p = address(x, y, channel);
    // Writes in the same encoding that get reads, using a plain conversion with no clamping.
    if (imageLayout.depth == kOfxBitDepthByte) {
        *p = static_cast<unsigned char>(value);
    } else if (channelBytes == 2) {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, sizeof v);
    } else {
        const auto v = static_cast<float>(value);
        std::memcpy(p, &v, sizeof v);
    }
}

// Goes through set for every pixel and channel inside bounds, so the padding bytes keep their
// marker.
void HostImage::fill(double value) {
    const OfxRectI& b = imageLayout.bounds;
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            for (int c = 0; c < components; ++c)
                set(x, y, c, value);
        }
    }
}

bool HostImage::paddingIntact() const {
    const int padding = imageLayout.padding;
    // The absolute row step equals the stored row length, whether rows run up or down.
    const size_t rowLength = static_cast<size_t>(std::abs(rowStep));
    for (int row = 0; row < height(); ++row) {
        // Rows are walked in memory order from storage, not from origin, because padding sits at
        // the end of every stored row in either direction.
        const unsigned char* end = storage.get() + (row + 1) * rowLength;
        for (int i = 1; i <= padding; ++i) {
            if (end[-i] != kPaddingMarker)
                return false;
        }
    }
    return true;
}

} // namespace ofxhost

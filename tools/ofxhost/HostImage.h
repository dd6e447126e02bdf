// Pixel storage the test host hands out as images: any depth, bounds and row step of either sign.
#pragma once

#include "api/OfxAbiCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace ofxhost {

struct ImageLayout {
    std::string depth = "OfxBitDepthFloat";
    std::string components = "OfxImageComponentRGBA";
    OfxRectI bounds{0, 0, 0, 0};
    bool topDown = false; // negative row step: row y1 is last in memory
    int padding = 0;      // extra bytes at the end of every row
    // Bounds the image's properties report instead of `bounds`, as a faulty or hostile host
    // might; the pixels stay those of `bounds`.
    std::optional<OfxRectI> reportedBounds;
};

// One image's pixels; rows of |rowBytes| bytes, padding filled with a marker byte so that
// stray writes show. Values are read and written raw (0..255, 0..65535 or float).
class HostImage {
public:
    explicit HostImage(const ImageLayout& layout);

    const ImageLayout& layout() const { return imageLayout; }
    int width() const { return imageLayout.bounds.x2 - imageLayout.bounds.x1; }
    int height() const { return imageLayout.bounds.y2 - imageLayout.bounds.y1; }
    int rowBytes() const { return rowStep; }
    int componentCount() const { return components; }
    // Address of pixel (bounds.x1, bounds.y1), as OfxImagePropData carries it.
    void* data() { return origin; }

    // Raw channel value at pixel (x, y) in host coordinates; half-float channels are unsigned
    // 16-bit patterns.
    double get(int x, int y, int channel) const;
    void set(int x, int y, int channel, double value);
    void fill(double value);

    // True when no byte of the row padding has changed since construction.
    bool paddingIntact() const;

private:
    unsigned char* address(int x, int y, int channel) const;

    ImageLayout imageLayout;
    int components = 0;
    int channelBytes = 0;
    int rowStep = 0;
    // From calloc: a frame-sized image costs no page until a row is written, so a file that
    // fails early in decoding has not paid for the whole picture.
    struct Free {
        void operator()(unsigned char* block) const noexcept { std::free(block); }
    };
    std::unique_ptr<unsigned char[], Free> storage;
    unsigned char* origin = nullptr;
};

} // namespace ofxhost

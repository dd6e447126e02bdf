// readImage / writeImage: one row-converting template per channel type, chosen once per image.
#include "ImageIO.h"

#include "api/OfxAbiCore.h"
#include "support/OfxExceptions.h"
#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace veldrin::ofx {

namespace {

// Bounds extents in 64 bits: hostile bounds (x1 = INT_MIN, x2 = INT_MAX) overflow int.
int64_t boundsWidth(const OfxRectI& bounds) {
    // For example, x1 = INT_MIN and x2 = INT_MAX give 4294967295, which checkedExtent then
    // rejects.
    return int64_t{bounds.x2} - bounds.x1;
}
int64_t boundsHeight(const OfxRectI& bounds) {
    return int64_t{bounds.y2} - bounds.y1;
}

// Inverted bounds give a negative extent, and extents past int32 cannot be allocated. Both throw,
// so every width and height passed on fits int32.
int32_t checkedExtent(int64_t extent) {
    if (extent < 0 || extent > std::numeric_limits<int32_t>::max()) {
        throw std::length_error("image bounds out of range");
    }
    return static_cast<int32_t>(extent);
}

// The readers take four channels per pixel: fewer in the host's rows would run past their end.
void requireRgba(const OFX::Image& image) {
    if (image.getPixelComponents() != OFX::ePixelComponentRGBA) {
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
}

// Integer channels are scaled by 1/kFullScale: 255 reads as 1.0 and 128 as about 0.502. Float
// channels pass through unchanged, so values outside 0 to 1 survive.
template <typename Channel, int kFullScale> float toFloat(Channel v) {
    if constexpr (std::is_same_v<Channel, float>) {
        return v;
    } else {
        constexpr float kScale = 1.0f / static_cast<float>(kFullScale);
        return static_cast<float>(v) * kScale;
    }
}

// Writing clamps integer channels to 0 to kFullScale and truncates: 0.5 becomes 127 at 8 bits, and
// 1.2 becomes 255. Float channels are written unclamped.
template <typename Channel, int kFullScale> Channel fromFloat(float f) {
    if constexpr (std::is_same_v<Channel, float>) {
        return f;
    } else {
        constexpr float kMax = static_cast<float>(kFullScale);
        const float scaled = f * kMax;
        if (!(scaled > 0.0f)) {
            return 0; // also NaN
        }
        return static_cast<Channel>(std::min(scaled, kMax)); // truncates toward zero
    }
}

} // namespace

template <typename Channel, int kFullScale>
void readTyped(const OFX::Image* image, ImageBuffer& out) {
    // Bounds are checked before out is reset, so a rejected image leaves out untouched.
    const OfxRectI bounds = image->getBounds();
    const int32_t width = checkedExtent(boundsWidth(bounds));
    const int32_t height = checkedExtent(boundsHeight(bounds));
    out = ImageBuffer{};
    out.allocate(width, height);
    parallel_for(0, height, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            const auto* src =
                static_cast<const Channel*>(image->getPixelAddress(bounds.x1, bounds.y1 + i));
            // A row the host does not give stays as allocate left it.
            if (src == nullptr) {
                continue;
            }
            // Host rows count upward from y1, while the buffer is stored top-down. With height 4,
            // host row 0 lands in buffer row 3, and writeTyped flips the order back.
            FloatPixel* dst = &out.pixels[static_cast<size_t>(height - 1 - i) * width];
            // The channel pointer steps on, so no index is formed that could overflow an int.
            for (int32_t j = 0; j < width; ++j, src += 4) {
                dst[j].r = toFloat<Channel, kFullScale>(src[0]);
                dst[j].g = toFloat<Channel, kFullScale>(src[1]);
                dst[j].b = toFloat<Channel, kFullScale>(src[2]);
                dst[j].a = toFloat<Channel, kFullScale>(src[3]);
            }
        }
    });
}

template <typename Channel, int kFullScale>
void writeTyped(const ImageBuffer& in, OFX::Image* image) {
    const OfxRectI bounds = image->getBounds();
    // Only the overlap of buffer and bounds is written. The flip uses h, so a buffer taller than
    // the bounds supplies its first h rows.
    const int32_t w = static_cast<int32_t>(std::min<int64_t>(in.width, boundsWidth(bounds)));
    const int32_t h = static_cast<int32_t>(std::min<int64_t>(in.height, boundsHeight(bounds)));
    if (w <= 0 || h <= 0) {
        return;
    }
    parallel_for(0, h, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            auto* dst = static_cast<Channel*>(image->getPixelAddress(bounds.x1, bounds.y1 + i));
            if (dst == nullptr) {
                continue;
            }
            // The source row stride stays in.width even when w is smaller.
            const FloatPixel* src = &in.pixels[static_cast<size_t>(h - 1 - i) * in.width];
            for (int32_t j = 0; j < w; ++j, dst += 4) {
                dst[0] = fromFloat<Channel, kFullScale>(src[j].r);
                dst[1] = fromFloat<Channel, kFullScale>(src[j].g);
                dst[2] = fromFloat<Channel, kFullScale>(src[j].b);
                dst[3] = fromFloat<Channel, kFullScale>(src[j].a);
            }
        }
    });
}

void readImage(const OFX::Image* image, ImageBuffer& out) {
    requireRgba(*image);
    // The depth is chosen once per image. Any depth other than these three is reported as
    // unsupported.
    switch (image->getPixelDepth()) {
    case OFX::eBitDepthUByte:
        return readTyped<uint8_t, 255>(image, out);
    case OFX::eBitDepthUShort:
        return readTyped<uint16_t, 65535>(image, out);
    case OFX::eBitDepthFloat:
        return readTyped<float, 1>(image, out);
    default:
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
}

// The same component and depth checks apply as for reading.
void writeImage(const ImageBuffer& in, OFX::Image* image) {
    requireRgba(*image);
    switch (image->getPixelDepth()) {
    case OFX::eBitDepthUByte:
        return writeTyped<uint8_t, 255>(in, image);
    case OFX::eBitDepthUShort:
        return writeTyped<uint16_t, 65535>(in, image);
    case OFX::eBitDepthFloat:
        return writeTyped<float, 1>(in, image);
    default:
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    }
}

} // namespace veldrin::ofx

// Reading host worlds into float images and writing float images back, one template per channel
// type with its full scale, chosen once per image.
#include "WorldConversion.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "veldrin/ParallelFor.h"

namespace veldrin::ae {

namespace {

// The host's full intensity per channel type; 16-bit white is 32768, not 65535.
constexpr float kFullScale8 = 255.0f;
// Example: a 16-bit channel of 16384 reads as 0.5, and 32768 reads as 1.0.
constexpr float kFullScale16 = 32768.0f;
constexpr float kFullScaleFloat = 1.0f;

// Where red, green, blue and alpha sit among a pixel's four channels in memory.
struct ChannelOrder {
    // Indices from 0 to 3 into a pixel's four channels in memory.
    int r, g, b, a;
};
// ARGB keeps alpha in channel 0 and red in 1; BGRA keeps blue in 0 and alpha in 3.
constexpr ChannelOrder kArgb{1, 2, 3, 0};
constexpr ChannelOrder kBgra{2, 1, 0, 3};

// A negative rowbytes makes each later row start at a lower address.
std::uint8_t* rowStart(const PF_LayerDef& world, int32_t y) {
    // 64-bit offsets: a tall world's y * rowbytes overflows 32 bits.
    return reinterpret_cast<std::uint8_t*>(world.data) +
           static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(world.rowbytes);
}

template <typename Channel> float toFloat(Channel value, float fullScale) {
    if constexpr (std::is_same_v<Channel, float>) {
        return value;
    } else {
        // Example: an 8-bit 128 becomes 128 / 255, about 0.502.
        return static_cast<float>(value) / fullScale;
    }
}

template <typename Channel> Channel fromFloat(float value, float fullScale) {
    if constexpr (std::is_same_v<Channel, float>) {
        return value;
    } else {
        // Example at 8 bits: 0.5 scales to 127.5 and writes 127; 1.2 scales to 306 and writes 255;
        // 16-bit 1.0 scales to exactly 32768 and is written as 32768.
        const float scaled = value * fullScale;
        if (scaled > fullScale) {
            return static_cast<Channel>(fullScale);
        }
        // Below 0 writes 0, and so does NaN, which fails every comparison and would make the
        // conversion to an integer undefined.
        if (!(scaled > 0.0f)) {
            return 0;
        }
        return static_cast<Channel>(scaled);
    }
}

template <typename Channel>
void readWorld(const PF_LayerDef& world, ImageBuffer& buffer, float fullScale, ChannelOrder order) {
    const int32_t width = buffer.width;
    // parallel_for gives each call its own range of rows, so no two calls write the same buffer
    // row.
    parallel_for(0, buffer.height, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const std::uint8_t* src = rowStart(world, y);
            FloatPixel* dst = &buffer.pixels[static_cast<std::size_t>(y) * width];
            for (int32_t x = 0; x < width; ++x) {
                Channel c[4];
                // memcpy reads the four channels from raw bytes without needing the address to be
                // aligned for Channel.
                std::memcpy(c, src + static_cast<std::size_t>(x) * sizeof c, sizeof c);
                dst[x] = {toFloat(c[order.r], fullScale), toFloat(c[order.g], fullScale),
                          toFloat(c[order.b], fullScale), toFloat(c[order.a], fullScale)};
            }
        }
    });
}

template <typename Channel>
void writeWorld(const ImageBuffer& buffer, PF_LayerDef& world, float fullScale,
                ChannelOrder order) {
    const int32_t width = buffer.width;
    parallel_for(0, buffer.height, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const FloatPixel* src = &buffer.pixels[static_cast<std::size_t>(y) * width];
            std::uint8_t* dst = rowStart(world, y);
            // Only the buffer's width is written per row; world pixels to the right of it, and
            // rows below buffer.height, are left as they were.
            for (int32_t x = 0; x < width; ++x) {
                Channel c[4];
                c[order.r] = fromFloat<Channel>(src[x].r, fullScale);
                c[order.g] = fromFloat<Channel>(src[x].g, fullScale);
                c[order.b] = fromFloat<Channel>(src[x].b, fullScale);
                c[order.a] = fromFloat<Channel>(src[x].a, fullScale);
                std::memcpy(dst + static_cast<std::size_t>(x) * sizeof c, c, sizeof c);
            }
        }
    });
}

} // namespace

void worldToImageBuffer(const PF_LayerDef* world, ImageBuffer& buffer, int depth, bool bgra) {
    buffer.allocate(world->width, world->height);
    // An empty buffer means a zero-sized world, and nothing is read.
    if (buffer.pixels.empty()) {
        return;
    }
    const ChannelOrder order = bgra ? kBgra : kArgb;
    switch (depth) {
    case 8:
        readWorld<std::uint8_t>(*world, buffer, kFullScale8, order);
        break;
    case 16:
        readWorld<std::uint16_t>(*world, buffer, kFullScale16, order);
        break;
    // Depth 32, and any depth other than 8 or 16, reads 32-bit floats.
    default:
        readWorld<float>(*world, buffer, kFullScaleFloat, order);
        break;
    }
}

void imageBufferToWorld(const ImageBuffer& buffer, PF_LayerDef* world, int depth, bool bgra) {
    // The size check runs only when NDEBUG is not defined; without it, a larger buffer would write
    // past the world.
    assert(buffer.width <= world->width && buffer.height <= world->height);
    // An empty buffer writes nothing.
    if (buffer.pixels.empty()) {
        return;
    }
    const ChannelOrder order = bgra ? kBgra : kArgb;
    switch (depth) {
    case 8:
        writeWorld<std::uint8_t>(buffer, *world, kFullScale8, order);
        break;
    case 16:
        writeWorld<std::uint16_t>(buffer, *world, kFullScale16, order);
        break;
    default:
        writeWorld<float>(buffer, *world, kFullScaleFloat, order);
        break;
    }
}

} // namespace veldrin::ae

// Small image builders shared by the engine tests.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <cstring>
#include <random>

namespace veldrin::test {

inline ImageBuffer makeImage(int32_t width, int32_t height) {
    ImageBuffer image;
    image.allocate(width, height);
    return image;
}

// Every channel distinct and reproducible: useful to see which input pixel a result came from.
inline ImageBuffer makeRamp(int32_t width, int32_t height) {
    ImageBuffer image = makeImage(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float v = static_cast<float>(y * width + x);
            image.pixels[static_cast<size_t>(y) * width + x] = {v, v * 0.5f, -v, 1.0f + v};
        }
    }
    return image;
}

inline ImageBuffer makeRandom(int32_t width, int32_t height, uint32_t seed, float low = -0.25f,
                              float high = 1.25f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(low, high);
    ImageBuffer image = makeImage(width, height);
    for (FloatPixel& p : image.pixels) {
        p = {dist(rng), dist(rng), dist(rng), dist(rng)};
    }
    return image;
}

inline bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameBits(const FloatPixel& a, const FloatPixel& b) {
    return sameBits(a.r, b.r) && sameBits(a.g, b.g) && sameBits(a.b, b.b) && sameBits(a.a, b.a);
}

inline bool sameImage(const ImageBuffer& a, const ImageBuffer& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return false;
    }
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (!sameBits(a.pixels[i], b.pixels[i])) {
            return false;
        }
    }
    return true;
}

} // namespace veldrin::test

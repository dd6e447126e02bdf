// Frames and settings shared by the benchmarks.
#pragma once

#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace veldrin::bench {

// Smooth ramps with fixed pseudo-random grain, so no pass meets a constant image.
inline ImageBuffer frame(int32_t width, int32_t height, uint32_t seed) {
    ImageBuffer image;
    image.allocate(width, height);
    uint32_t state = seed;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const float grain = static_cast<float>(state >> 8) * 0x1p-24f * 0.1f;
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            image.pixels[static_cast<size_t>(y) * width + x] =
                FloatPixel{u * 0.9f + grain, v * 0.9f + grain, (1.0f - u) * 0.9f + grain, 1.0f};
        }
    }
    return image;
}

// The target's brightness times a left-to-right gradient, both cut at the middle.
inline LTParams frameSettings(int32_t levels) {
    LTParams params;
    params.maskSource = MaskMode::Target;
    params.direction = GradientDirection::Left;
    params.transitionAmount = 0.5f;
    params.smoothness = 0.5f;
    params.pyramidLevels = levels;
    return params;
}

// Time per iteration is the time per frame; pixels/s counts the frame's pixels.
inline void countFrames(benchmark::State& state, int64_t pixelsPerFrame) {
    state.SetItemsProcessed(state.iterations() * pixelsPerFrame);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace veldrin::bench

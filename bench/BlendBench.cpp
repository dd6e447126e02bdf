// Benchmarks of the blending engine: the whole blend per frame, and the pyramid steps alone.
#include "veldrin/Blend.h"
#include "veldrin/Resample.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using veldrin::FloatPixel;
using veldrin::ImageBuffer;

// Smooth ramps with fixed pseudo-random grain, so no pass meets a constant image.
ImageBuffer frame(int32_t width, int32_t height, uint32_t seed) {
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

// Time per iteration is the time per frame; pixels/s counts the frame's pixels.
void countFrames(benchmark::State& state, int64_t pixelsPerFrame) {
    state.SetItemsProcessed(state.iterations() * pixelsPerFrame);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Two float frames blended under the target's brightness times a left-to-right gradient.
void BM_BlendLaplacian(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const ImageBuffer source = frame(width, height, 1);
    const ImageBuffer target = frame(width, height, 2);
    veldrin::LTParams params;
    params.maskSource = veldrin::MaskMode::Target;
    params.direction = veldrin::GradientDirection::Left;
    params.transitionAmount = 0.5f;
    params.smoothness = 0.5f;
    params.pyramidLevels = static_cast<int32_t>(state.range(2));
    for (auto _ : state) {
        ImageBuffer out = veldrin::blendLaplacian(source, target, params, true);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    countFrames(state, int64_t{width} * height);
}
BENCHMARK(BM_BlendLaplacian)
    ->ArgNames({"width", "height", "levels"})
    ->Args({1920, 1080, 5})
    ->Args({1920, 1080, 10})
    ->Args({3840, 2160, 5})
    ->Args({3840, 2160, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One halving of a full frame; pixels/s counts the full frame's pixels.
void BM_PyrDown(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const ImageBuffer image = frame(width, height, 3);
    for (auto _ : state) {
        ImageBuffer out = veldrin::pyrDown(image);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    countFrames(state, int64_t{width} * height);
}
BENCHMARK(BM_PyrDown)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One enlargement of a half frame back to full size; pixels/s counts the full frame's pixels.
void BM_PyrUp(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const ImageBuffer half = frame(width / 2, height / 2, 4);
    for (auto _ : state) {
        ImageBuffer out = veldrin::pyrUp(half, width, height);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    countFrames(state, int64_t{width} * height);
}
BENCHMARK(BM_PyrUp)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// Benchmarks of the blending engine: the fused blend beside the pass-per-step reference, the peak
// memory of one blend, the pyramid steps alone, and OpenCV's multi-band blender when it is found.
#include "BenchFrames.h"
#include "PeakMemory.h"
#include "veldrin/Blend.h"
#include "veldrin/Resample.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using veldrin::ImageBuffer;
using veldrin::bench::countFrames;
using veldrin::bench::frame;
using veldrin::bench::frameSettings;

enum Road : int64_t { kReference = 0, kFused = 1 };

ImageBuffer blendBy(int64_t road, const ImageBuffer& source, const ImageBuffer& target,
                    const veldrin::LTParams& params, unsigned threads) {
    if (road == kReference) {
        return veldrin::blendLaplacianReference(source, target, params, true);
    }
    return veldrin::blendLaplacian(source, target, params, true, threads);
}

// Two float frames blended under the target's brightness times a left-to-right gradient. The
// reference road starts one thread per hardware thread in each pass, whatever `threads` says.
void BM_Blend(benchmark::State& state) {
    const int64_t road = state.range(0);
    const auto width = static_cast<int32_t>(state.range(1));
    const auto height = static_cast<int32_t>(state.range(2));
    const auto threads = static_cast<unsigned>(state.range(4));
    const ImageBuffer source = frame(width, height, 1);
    const ImageBuffer target = frame(width, height, 2);
    const veldrin::LTParams params = frameSettings(static_cast<int32_t>(state.range(3)));
    for (auto _ : state) {
        ImageBuffer out = blendBy(road, source, target, params, threads);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    countFrames(state, int64_t{width} * height);
}
BENCHMARK(BM_Blend)
    ->ArgNames({"road", "width", "height", "levels", "threads"})
    ->ArgsProduct({{kReference}, {1920}, {1080}, {5, 10}, {8}})
    ->ArgsProduct({{kFused}, {1920}, {1080}, {5, 10}, {8, 2}})
    ->ArgsProduct({{kReference}, {3840}, {2160}, {5, 10}, {8}})
    ->ArgsProduct({{kFused}, {3840}, {2160}, {5, 10}, {8, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one blend adds to the process's resident memory at its peak, the result included, in
// frame-sizes (width x height x 16 bytes) and MiB; the inputs are not counted.
void BM_BlendPeakMemory(benchmark::State& state) {
    const int64_t road = state.range(0);
    const auto width = static_cast<int32_t>(state.range(1));
    const auto height = static_cast<int32_t>(state.range(2));
    const ImageBuffer source = frame(width, height, 1);
    const ImageBuffer target = frame(width, height, 2);
    const veldrin::LTParams params = frameSettings(static_cast<int32_t>(state.range(3)));
    double peakBytes = 0.0;
    for (auto _ : state) {
        const veldrin::bench::PeakMemory peak;
        ImageBuffer out = blendBy(road, source, target, params, 8);
        benchmark::DoNotOptimize(out.pixels.data());
        peakBytes = std::max(peakBytes, peak.bytesAdded());
    }
    const double frameBytes = static_cast<double>(width) * height * sizeof(veldrin::FloatPixel);
    state.counters["peak_frames"] = peakBytes / frameBytes;
    state.counters["peak_MiB"] = peakBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_BlendPeakMemory)
    ->ArgNames({"road", "width", "height", "levels"})
    ->ArgsProduct({{kReference, kFused}, {1920}, {1080}, {5}})
    ->ArgsProduct({{kReference, kFused}, {3840}, {2160}, {5}})
    ->Iterations(2)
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

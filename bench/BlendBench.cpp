// Benchmarks of the blending engine: the fused blend beside the pass-per-step reference and the
// bandwidth bound, the peak memory of one blend, the pyramid steps alone, a triad that measures the
// bandwidth, and OpenCV's multi-band blender when it is found.
#include "BenchFrames.h"
#include "PeakMemory.h"
#include "Triad.h"
#include "veldrin/Blend.h"
#include "veldrin/Resample.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
// reference road starts one thread per usable CPU in each pass, whatever `threads` says.
// bound_ms is the bandwidth bound: a triad moving three frames on `threads` threads, measured just
// before; x_bound is the blend's time over it.
void BM_Blend(benchmark::State& state) {
    const int64_t road = state.range(0);
    const auto width = static_cast<int32_t>(state.range(1));
    const auto height = static_cast<int32_t>(state.range(2));
    const auto threads = static_cast<unsigned>(state.range(4));
    const double boundMs = veldrin::bench::triadMilliseconds(int64_t{width} * height, threads, 5);
    const ImageBuffer source = frame(width, height, 1);
    const ImageBuffer target = frame(width, height, 2);
    const veldrin::LTParams params = frameSettings(static_cast<int32_t>(state.range(3)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ImageBuffer out = blendBy(road, source, target, params, threads);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    countFrames(state, int64_t{width} * height);
    state.counters["bound_ms"] = boundMs;
    state.counters["x_bound"] = took.count() / static_cast<double>(state.iterations()) / boundMs;
}
BENCHMARK(BM_Blend)
    ->ArgNames({"road", "width", "height", "levels", "threads"})
    ->ArgsProduct({{kReference}, {1920}, {1080}, {5, 10}, {8}})
    ->ArgsProduct({{kFused}, {1920}, {1080}, {5, 10}, {8, 2}})
    ->ArgsProduct({{kReference}, {3840}, {2160}, {5, 10}, {8}})
    ->ArgsProduct({{kFused}, {3840}, {2160}, {5, 10}, {8, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The triad behind the bandwidth bound on its own; bytes/s counts the three arrays it moves.
void BM_Triad(benchmark::State& state) {
    const int64_t pixels = state.range(0) * state.range(1);
    const auto threads = static_cast<unsigned>(state.range(2));
    veldrin::bench::Triad triad(pixels);
    for (auto _ : state) {
        state.SetIterationTime(triad.milliseconds(threads) / 1000.0);
    }
    state.SetBytesProcessed(state.iterations() * 3 * pixels *
                            static_cast<int64_t>(sizeof(veldrin::FloatPixel)));
}
BENCHMARK(BM_Triad)
    ->ArgNames({"width", "height", "threads"})
    ->ArgsProduct({{1920}, {1080}, {8, 2}})
    ->ArgsProduct({{3840}, {2160}, {8, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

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

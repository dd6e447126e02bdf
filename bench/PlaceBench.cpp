// Placement of a frame on a canvas: time and peak memory for rectangles far larger than the
// canvas, as "Source to Target" makes them, beside a rectangle of the canvas's own scale.
#include "BenchFrames.h"
#include "PeakMemory.h"
#include "veldrin/Canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

using veldrin::ImageBuffer;

struct Placement {
    int32_t canvasWidth, canvasHeight;
    int32_t x, y, width, height;
};

// A 1920 x 1080 frame placed by the argument's row of this table.
constexpr Placement kPlacements[] = {
    {1920, 1080, 120, 60, 1680, 960},        // inside the canvas, slightly reduced
    {1920, 1080, -5040, -3460, 12000, 8000}, // a 12000 x 8000 target around an HD canvas
    {8, 6, -20000, -20000, 40000, 40000},    // a tiny canvas in a huge rectangle
};

// Time per placement, and what one placement adds to resident memory at its peak (the result
// included, the input frame not).
void BM_PlaceInCanvas(benchmark::State& state) {
    const Placement& p = kPlacements[state.range(0)];
    const ImageBuffer image = veldrin::bench::frame(1920, 1080, 5);
    double peakBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ImageBuffer input = image;
        const veldrin::bench::PeakMemory peak;
        state.ResumeTiming();
        ImageBuffer out = veldrin::placeInCanvas(std::move(input), p.canvasWidth, p.canvasHeight,
                                                 p.x, p.y, p.width, p.height);
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        peakBytes = std::max(peakBytes, peak.bytesAdded());
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlaceInCanvas)
    ->ArgNames({"placement"})
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

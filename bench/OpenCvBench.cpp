// OpenCV's multi-band blender on the frames and weights of the blend benchmarks, as an outside
// reference: 5 bands, float weights, 16-bit signed three-channel frames (what it accepts).
#include "BenchFrames.h"
#include "veldrin/Blend.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/ocl.hpp>
#include <opencv2/stitching/detail/blenders.hpp>

#include <cstdint>

namespace {

using veldrin::ImageBuffer;

// Converts a float frame to OpenCV's 16-bit signed three-channel layout in blue, green, red order,
// dropping alpha.
cv::Mat toShortBgr(const ImageBuffer& image) {
    cv::Mat out(image.height, image.width, CV_16SC3);
    for (int32_t y = 0; y < image.height; ++y) {
        auto* row = out.ptr<cv::Vec3s>(y);
        for (int32_t x = 0; x < image.width; ++x) {
            const veldrin::FloatPixel& p = image.pixels[static_cast<size_t>(y) * image.width + x];
            // Each channel scales by 255 and saturates, so 1.0 becomes 255 and values past the
            // short range clamp instead of wrapping.
            row[x] = cv::Vec3s(cv::saturate_cast<short>(p.b * 255.0f),
                               cv::saturate_cast<short>(p.g * 255.0f),
                               cv::saturate_cast<short>(p.r * 255.0f));
        }
    }
    return out;
}

// The blender is built, prepared and fed inside the loop, so each iteration's time includes its
// set-up as well as the blend.
void BM_OpenCvMultiBandBlender(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const ImageBuffer source = veldrin::bench::frame(width, height, 1);
    const ImageBuffer target = veldrin::bench::frame(width, height, 2);
    // The weights come from the engine's own settings, so both blenders weigh each pixel alike.
    const veldrin::Mask weight =
        veldrin::blendWeightMask(source, target, veldrin::bench::frameSettings(5));
    const cv::Mat first = toShortBgr(source);
    const cv::Mat second = toShortBgr(target);
    cv::Mat firstMask(height, width, CV_8U);
    cv::Mat secondMask(height, width, CV_8U);
    // The masks are filled as flat arrays, which relies on newly created Mats being continuous and
    // on the weight holding one value per pixel.
    for (size_t i = 0; i < weight.size(); ++i) {
        const uchar m = cv::saturate_cast<uchar>(weight[i] * 255.0f);
        firstMask.data[i] = m;
        // The second mask complements the first, so each pixel's weights sum to 255: a weight of
        // 0.25 gives 64 and 191.
        secondMask.data[i] = static_cast<uchar>(255 - m);
    }
    // On the CPU, as ours: no OpenCL device is taken even where one is found.
    cv::ocl::setUseOpenCL(false);
    // Restored after the loop, so this benchmark's thread count does not carry into later ones.
    const int previousThreads = cv::getNumThreads();
    cv::setNumThreads(threads);
    for (auto _ : state) {
        // No GPU, five bands and float weights, matching the five levels of frameSettings(5).
        cv::detail::MultiBandBlender blender(false, 5, CV_32F);
        blender.prepare(cv::Rect(0, 0, width, height));
        blender.feed(first, firstMask, cv::Point(0, 0));
        blender.feed(second, secondMask, cv::Point(0, 0));
        cv::Mat out;
        cv::Mat outMask;
        blender.blend(out, outMask);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previousThreads);
    veldrin::bench::countFrames(state, int64_t{width} * height);
}
BENCHMARK(BM_OpenCvMultiBandBlender)
    ->ArgNames({"width", "height", "threads"})
    ->ArgsProduct({{1920}, {1080}, {8, 2}})
    ->ArgsProduct({{3840}, {2160}, {8, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// blendLaplacian's fused road against the pass-per-step reference, bit for bit, with the kernels of
// every instruction set this CPU supports.
#include "veldrin/Blend.h"

#include "FastBlend.h"
#include "InstructionSet.h"
#include "TestImages.h"
#include "UsableCpus.h"
#include "veldrin/ParallelFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace veldrin {
namespace {

using test::makeRandom;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Bit-identical, except that two NaNs count as equal whatever their payloads.
bool sameChannel(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || test::sameBits(a, b);
}

// Reports the first differing channel, if any.
testing::AssertionResult sameResult(const ImageBuffer& expected, const ImageBuffer& actual) {
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.pixels.size() != actual.pixels.size()) {
        return testing::AssertionFailure()
               << "size " << actual.width << " x " << actual.height << ", expected "
               << expected.width << " x " << expected.height;
    }
    for (size_t i = 0; i < expected.pixels.size(); ++i) {
        const FloatPixel& e = expected.pixels[i];
        const FloatPixel& a = actual.pixels[i];
        const float ev[4] = {e.r, e.g, e.b, e.a};
        const float av[4] = {a.r, a.g, a.b, a.a};
        for (int c = 0; c < 4; ++c) {
            if (!sameChannel(ev[c], av[c])) {
                return testing::AssertionFailure()
                       << "pixel " << i << " (" << i % static_cast<size_t>(expected.width) << ", "
                       << i / static_cast<size_t>(expected.width) << ") channel " << c << ": "
                       << av[c] << ", expected " << ev[c];
            }
        }
    }
    return testing::AssertionSuccess();
}

// Sprinkles NaN, infinities, huge and tiny values over about one pixel channel in `every`.
void addUnruly(ImageBuffer& image, uint32_t seed, int every) {
    const float unruly[] = {kNaN, kInf, -kInf, 3.0e38f, -3.0e38f, 1.0e-40f, -0.0f, 7.5f};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, every - 1);
    std::uniform_int_distribution<size_t> which(0, std::size(unruly) - 1);
    for (FloatPixel& p : image.pixels) {
        for (float* c : {&p.r, &p.g, &p.b, &p.a}) {
            if (pick(rng) == 0) {
                *c = unruly[which(rng)];
            }
        }
    }
}

LTParams randomSettings(std::mt19937& rng) {
    const int32_t maskSources[] = {0, 1, 2, 3, 4, -7};
    const int32_t directions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const float transitions[] = {0.0f, -0.25f, 1.0f, 1.5f, kNaN, 0.5f, 0.3f, 0.999f, 0.01f};
    const float smoothness[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, kNaN, 0.123f};
    const auto pick = [&rng](const auto& values) {
        std::uniform_int_distribution<size_t> index(0, std::size(values) - 1);
        return values[index(rng)];
    };
    LTParams params;
    params.maskSource = pick(maskSources);
    params.direction = pick(directions);
    params.transitionAmount = pick(transitions);
    params.smoothness = pick(smoothness);
    params.pyramidLevels = std::uniform_int_distribution<int32_t>(0, 12)(rng);
    return params;
}

std::string describe(const LTParams& p, bool is32f) {
    return testing::PrintToString(p.maskSource) + " mask, direction " +
           testing::PrintToString(p.direction) + ", t " +
           testing::PrintToString(p.transitionAmount) + ", smoothness " +
           testing::PrintToString(p.smoothness) + ", levels " +
           testing::PrintToString(p.pyramidLevels) + (is32f ? ", float" : ", integer");
}

struct Size {
    int32_t width;
    int32_t height;
};

} // namespace

// Names the instruction set in test names and messages.
void PrintTo(InstructionSet set, std::ostream* out) {
    *out << (set == InstructionSet::Avx ? "Avx" : "Baseline");
}

namespace {

// Each test runs once per instruction set; a set this CPU lacks is skipped.
class FastBlend : public testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override {
        if (!isSupported(GetParam())) {
            GTEST_SKIP() << "this CPU or build lacks the instruction set";
        }
    }

    // blendLaplacian with this test's kernels, on every CPU the process may use unless told.
    ImageBuffer blend(const ImageBuffer& a, const ImageBuffer& b, const LTParams& params,
                      bool is32f, unsigned threads = usableCpuCount()) const {
        return blendLaplacianUsing(a, b, params, is32f, threads, GetParam());
    }
};

using FastBlendConcurrency = FastBlend;

std::string instructionSetName(const testing::TestParamInfo<InstructionSet>& info) {
    return testing::PrintToString(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, FastBlend,
                         testing::Values(InstructionSet::Baseline, InstructionSet::Avx),
                         instructionSetName);
INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, FastBlendConcurrency,
                         testing::Values(InstructionSet::Baseline, InstructionSet::Avx),
                         instructionSetName);

// Many random settings per size; tiny and odd sizes hit the clamped taps and the 1-pixel levels.
TEST_P(FastBlend, MatchesTheReferenceOnSmallAndOddSizes) {
    const Size sizes[] = {{1, 1},  {1, 2},  {2, 1},   {1, 9},   {9, 1},    {1, 64}, {64, 1},
                          {3, 5},  {5, 3},  {2, 2},   {4, 4},   {7, 13},   {16, 9}, {33, 17},
                          {31, 2}, {2, 31}, {100, 3}, {65, 66}, {129, 257}};
    std::mt19937 rng(20240611);
    for (const Size& size : sizes) {
        // Fewer trials where the images are larger, to keep the sanitizer runs short.
        const int trials = size.width * size.height > 1000 ? 6 : 14;
        for (int trial = 0; trial < trials; ++trial) {
            ImageBuffer a = makeRandom(size.width, size.height, rng());
            ImageBuffer b = makeRandom(size.width, size.height, rng());
            if (trial % 3 == 0) {
                addUnruly(a, rng(), 7);
                addUnruly(b, rng(), 7);
            }
            const LTParams params = randomSettings(rng);
            const bool is32f = trial % 2 == 0;
            SCOPED_TRACE(testing::Message()
                         << size.width << " x " << size.height << ", " << describe(params, is32f));
            ASSERT_TRUE(sameResult(blendLaplacianReference(a, b, params, is32f),
                                   blend(a, b, params, is32f)));
        }
    }
}

// Every mask source and direction code, level counts and depths taking turns, with non-finite
// pixels throughout.
TEST_P(FastBlend, MatchesTheReferenceForEveryMaskAndDirection) {
    ImageBuffer a = makeRandom(47, 29, 1);
    ImageBuffer b = makeRandom(47, 29, 2);
    addUnruly(a, 3, 11);
    addUnruly(b, 4, 11);
    int32_t turn = 0;
    for (int32_t maskSource = 0; maskSource <= 4; ++maskSource) {
        for (int32_t direction = 0; direction <= 12; ++direction) {
            LTParams params;
            params.maskSource = maskSource;
            params.direction = direction;
            params.transitionAmount = 0.4f;
            params.smoothness = 0.6f;
            params.pyramidLevels = turn % 7;
            const bool is32f = turn % 2 == 0;
            ++turn;
            SCOPED_TRACE(describe(params, is32f));
            ASSERT_TRUE(sameResult(blendLaplacianReference(a, b, params, is32f),
                                   blend(a, b, params, is32f)));
        }
    }
}

// Every depth from one level up, on sizes that halve evenly and sizes that do not, large enough for
// the passes to be shared out in many chunks and small enough for every preset. The three finest
// levels are made row by row where they are needed, so depths 1 to 4 take roads of their own.
TEST_P(FastBlend, MatchesTheReferenceAtEveryDepthOnEvenAndOddSizes) {
    const Size sizes[] = {{192, 108}, {181, 97}, {130, 67}};
    for (const Size& size : sizes) {
        ImageBuffer a = makeRandom(size.width, size.height, 31);
        ImageBuffer b = makeRandom(size.width, size.height, 32);
        addUnruly(a, 33, 500);
        addUnruly(b, 34, 500);
        for (int32_t levels : {1, 2, 3, 4, 6}) {
            LTParams params;
            params.maskSource = MaskMode::Target;
            params.direction = GradientDirection::BottomRight;
            params.transitionAmount = 0.45f;
            params.smoothness = 0.8f;
            params.pyramidLevels = levels;
            const bool is32f = levels % 2 == 0;
            const unsigned threads = levels < 3 ? 3 : 5;
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << threads
                                            << " threads, " << describe(params, is32f));
            ASSERT_TRUE(sameResult(blendLaplacianReference(a, b, params, is32f),
                                   blend(a, b, params, is32f, threads)));
        }
    }
}

// Large enough that every pass is shared out; results must not depend on the worker count. A
// non-finite value spreads over its channel at every coarser level, and from a 1 x 1 top level
// over the whole channel: the deep case has none, so that its result is not all zero.
TEST_P(FastBlend, MatchesTheReferenceOnAFullHdFrameForAnyThreadCount) {
    struct Case {
        int32_t levels;
        int unrulyEvery; // 0: none
    };
    for (const Case c : {Case{10, 0}, Case{5, 200000}}) {
        ImageBuffer a = makeRandom(1920, 1080, 5);
        ImageBuffer b = makeRandom(1920, 1080, 6);
        if (c.unrulyEvery > 0) {
            addUnruly(a, 7, c.unrulyEvery);
            addUnruly(b, 8, c.unrulyEvery);
        }
        LTParams params;
        params.maskSource = MaskMode::Target;
        params.direction = GradientDirection::TopRight;
        params.transitionAmount = 0.45f;
        params.smoothness = 0.7f;
        params.pyramidLevels = c.levels;
        const ImageBuffer expected = blendLaplacianReference(a, b, params, false);
        for (unsigned threads : {0u, 1u, 3u, 8u, 100000u}) {
            SCOPED_TRACE(testing::Message() << c.levels << " levels, " << threads << " threads");
            ASSERT_TRUE(sameResult(expected, blend(a, b, params, false, threads)));
        }
    }
}

// The early returns and the fitting of a second image of another size are shared with the
// reference; their copies must still be exact.
TEST_P(FastBlend, EarlyReturnsAndFittedSecondImagesMatchTheReference) {
    struct Case {
        const char* what;
        Size first;
        Size second;
        float transition;
        int32_t maskSource;
        int32_t direction;
    };
    const Case cases[] = {
        {"transition 0", {9, 7}, {9, 7}, 0.0f, MaskMode::Target, GradientDirection::Left},
        {"transition below 0", {9, 7}, {9, 7}, -2.0f, MaskMode::Full, GradientDirection::None},
        {"uniform at 1", {9, 7}, {9, 7}, 1.0f, MaskMode::Full, GradientDirection::None},
        {"uniform above 1", {9, 7}, {9, 7}, 4.0f, MaskMode::Full, GradientDirection::None},
        {"empty first", {0, 0}, {4, 4}, 0.5f, MaskMode::Target, GradientDirection::None},
        {"first without rows", {5, 0}, {5, 0}, 0.5f, MaskMode::Target, GradientDirection::None},
        {"smaller second", {12, 10}, {3, 2}, 0.5f, MaskMode::Target, GradientDirection::Bottom},
        {"larger second", {6, 5}, {25, 11}, 0.5f, MaskMode::Source, GradientDirection::None},
        {"empty second", {8, 8}, {0, 0}, 0.5f, MaskMode::Target, GradientDirection::None},
        {"fitted second at 1", {6, 6}, {2, 3}, 1.0f, MaskMode::Full, GradientDirection::None},
    };
    for (const Case& c : cases) {
        ImageBuffer a = makeRandom(c.first.width, c.first.height, 9);
        ImageBuffer b = makeRandom(c.second.width, c.second.height, 10);
        addUnruly(a, 11, 5);
        addUnruly(b, 12, 5);
        LTParams params;
        params.transitionAmount = c.transition;
        params.maskSource = c.maskSource;
        params.direction = c.direction;
        for (bool is32f : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (is32f ? ", float" : ", integer"));
            ASSERT_TRUE(sameResult(blendLaplacianReference(a, b, params, is32f),
                                   blend(a, b, params, is32f)));
        }
    }
}

// Large enough for every pass to be shared out (the early returns' copies too), small enough for
// the thread sanitizer; no worker count may change a bit.
TEST_P(FastBlendConcurrency, ResultsDoNotDependOnTheWorkerCount) {
    const ImageBuffer a = makeRandom(301, 131, 13);
    const ImageBuffer b = makeRandom(301, 131, 14);
    struct Case {
        const char* what;
        float transition;
        int32_t maskSource;
        int32_t direction;
    };
    const Case cases[] = {
        {"brightness and gradient", 0.5f, MaskMode::Source, GradientDirection::BottomLeft},
        {"uniform", 0.3f, MaskMode::Full, GradientDirection::None},
        {"early return of the first", 0.0f, MaskMode::Target, GradientDirection::None},
        {"early return of the second", 1.0f, MaskMode::Full, GradientDirection::None},
    };
    for (const Case& c : cases) {
        LTParams params;
        params.transitionAmount = c.transition;
        params.maskSource = c.maskSource;
        params.direction = c.direction;
        const ImageBuffer expected = blendLaplacianReference(a, b, params, false);
        for (unsigned threads : {1u, 2u, 5u, 8u, 13u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << threads << " threads");
            ASSERT_TRUE(sameResult(expected, blend(a, b, params, false, threads)));
        }
    }
}

// blendLaplacian's thread count is the caller's to give: any count, however far above the work,
// gets a team that the work can use and the same result, on the blend's road and the copy's.
TEST_P(FastBlendConcurrency, HugeThreadCountsGiveTheReferenceResult) {
    for (const Size size : {Size{256, 256}, Size{1920, 1080}}) {
        const ImageBuffer a = makeRandom(size.width, size.height, 31);
        const ImageBuffer b = makeRandom(size.width, size.height, 32);
        for (float transition : {0.6f, 0.0f}) {
            LTParams params;
            params.transitionAmount = transition;
            params.direction = GradientDirection::Left;
            const ImageBuffer expected = blendLaplacianReference(a, b, params, false);
            for (unsigned threads : {100000u, std::numeric_limits<unsigned>::max()}) {
                SCOPED_TRACE(testing::Message()
                             << size.width << " x " << size.height << ", transition " << transition
                             << ", " << threads << " threads");
                ASSERT_TRUE(sameResult(expected, blend(a, b, params, false, threads)));
            }
        }
    }
}

TEST(FastBlendTeamSize, FollowsTheRequestUpToWhatThePassesCanUse) {
    struct Case {
        unsigned requested;
        int32_t rows;
        unsigned expected;
    };
    const Case cases[] = {
        {8, 1080, 8},
        {0, 1080, 1},
        {1, 1080, 1},
        {100000, 1080, 180}, // six chunks a member
        {std::numeric_limits<unsigned>::max(), 256, 42},
        {std::numeric_limits<unsigned>::max(), std::numeric_limits<int32_t>::max(), kMaxWorkers},
        {8, 5, 1},
        {8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " requested, " << c.rows << " rows");
        EXPECT_EQ(teamSizeFor(c.requested, c.rows), c.expected);
    }
}

// Hosts render several frames at once, each on a thread of its own.
TEST_P(FastBlendConcurrency, ConcurrentBlendsOfDifferentFramesDoNotMix) {
    constexpr int kFrames = 4;
    std::vector<ImageBuffer> firsts;
    std::vector<ImageBuffer> seconds;
    std::vector<ImageBuffer> expected;
    LTParams params;
    params.maskSource = MaskMode::Target;
    params.direction = GradientDirection::Right;
    for (int f = 0; f < kFrames; ++f) {
        firsts.push_back(makeRandom(257, 129, 20 + f));
        seconds.push_back(makeRandom(257, 129, 40 + f));
        expected.push_back(blendLaplacianReference(firsts.back(), seconds.back(), params, true));
    }
    std::vector<ImageBuffer> results(kFrames);
    std::vector<std::thread> hosts;
    for (int f = 0; f < kFrames; ++f) {
        hosts.emplace_back([&, f] {
            results[static_cast<size_t>(f)] = blend(
                firsts[static_cast<size_t>(f)], seconds[static_cast<size_t>(f)], params, true, 3);
        });
    }
    for (std::thread& host : hosts) {
        host.join();
    }
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        EXPECT_TRUE(sameResult(expected[static_cast<size_t>(f)], results[static_cast<size_t>(f)]));
    }
}

} // namespace
} // namespace veldrin

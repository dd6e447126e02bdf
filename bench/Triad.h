// The bandwidth bound of a blend: a triad (a = b + s * c) over frame-sized arrays moves three
// frames, the least a blend can move (read two frames, write one).
#pragma once

#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace veldrin::bench {

// Three arrays of float RGBA pixels, and the time of one triad over them.
class Triad {
public:
    explicit Triad(int64_t pixels)
        : floats(static_cast<size_t>(pixels) * 4), a(floats), b(floats, 1.0f), c(floats, 2.0f) {}

    // Milliseconds of one triad split over `threads` threads as parallel_for splits a range, in
    // slices of whole 64-byte lines so that each thread writes lines of its own.
    double milliseconds(unsigned threads) {
        constexpr int32_t kLineFloats = 16;
        const auto lines = static_cast<int32_t>((floats + kLineFloats - 1) / kLineFloats);
        const auto start = std::chrono::steady_clock::now();
        veldrin::parallel_for(
            0, lines,
            [&](int32_t firstLine, int32_t lastLine) {
                const size_t first = static_cast<size_t>(firstLine) * kLineFloats;
                const size_t last = std::min(floats, static_cast<size_t>(lastLine) * kLineFloats);
                for (size_t i = first; i < last; ++i) {
                    a[i] = b[i] + 3.0f * c[i];
                }
            },
            threads);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        return took.count();
    }

private:
    size_t floats;
    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> c;
};

// The fastest of `rounds` triads over arrays of `pixels` pixels.
inline double triadMilliseconds(int64_t pixels, unsigned threads, int rounds) {
    Triad triad(pixels);
    double best = triad.milliseconds(threads);
    for (int round = 1; round < rounds; ++round) {
        best = std::min(best, triad.milliseconds(threads));
    }
    return best;
}

} // namespace veldrin::bench

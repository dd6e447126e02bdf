// warpInCanvas: pre-reduction by halving, then coverage-weighted bilinear sampling.
#include "veldrin/Warp.h"

#include "veldrin/ParallelFor.h"
#include "veldrin/Resample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

namespace veldrin {

namespace {

// The Euclidean length of one matrix column, which is how far the source position moves for one
// canvas step along that axis: (m0, m3) for a step in x, (m1, m4) for a step in y. For example, 3
// and 4 give 5.
double columnLength(double top, double bottom) {
    return std::sqrt(top * top + bottom * bottom);
}

} // namespace

// Each canvas pixel centre is mapped through the matrix into the image, sampled bilinearly, and
// the colour is multiplied by an edge coverage weight that also goes into coverage. Negative
// canvas sizes count as 0.
ImageBuffer warpInCanvas(const ImageBuffer& image, int32_t canvasWidth, int32_t canvasHeight,
                         const double* matrix, std::vector<float>& coverage) {
    // The six values form a 2x3 row-major affine map from canvas to source: u = m0 x + m1 y + m2
    // and v = m3 x + m4 y + m5.
    assert(matrix != nullptr);
    const int32_t outW = std::max(canvasWidth, 0);
    const int32_t outH = std::max(canvasHeight, 0);
    ImageBuffer result;
    result.allocate(outW, outH);
    // Coverage runs parallel to the result pixels and starts at zero, so early returns and skipped
    // pixels report no coverage.
    coverage.assign(result.pixels.size(), 0.0f);
    if (image.width <= 0 || image.height <= 0 || outW == 0 || outH == 0) {
        return result;
    }

    // These are local copies because each halving rescales them.
    double m0 = matrix[0];
    double m1 = matrix[1];
    double m2 = matrix[2];
    double m3 = matrix[3];
    double m4 = matrix[4];
    double m5 = matrix[5];

    // Bilinear taps alias once a canvas step spans two source pixels, so halve first. Written as
    // "not below 2" so that a NaN length keeps halving and the size ends the loop.
    const ImageBuffer* current = &image;
    ImageBuffer reduced;
    // Halving happens only while both axis steps are at least 2. A step of 4 in both axes halves
    // twice and ends near 1. A step of 4 along x with 1 along y does not halve.
    while (!(columnLength(m0, m3) < 2.0) && !(columnLength(m1, m4) < 2.0) && current->width >= 2 &&
           current->height >= 2) {
        ImageBuffer next = pyrDown(*current);
        // The ratio uses the actual sizes rather than 0.5, so the matrix follows whatever size
        // pyrDown gives an odd dimension.
        const double sx = static_cast<double>(next.width) / static_cast<double>(current->width);
        const double sy = static_cast<double>(next.height) / static_cast<double>(current->height);
        // The offsets m2 and m5 are scaled along with the rest before the -0.5 below, so positions
        // scale about pixel edges. A point at edge coordinate 3 maps to 1.5.
        m0 *= sx;
        m1 *= sx;
        m2 *= sx;
        m3 *= sy;
        m4 *= sy;
        m5 *= sy;
        // next is built from *current before this move replaces reduced, so the buffer being read
        // is never overwritten mid-read.
        reduced = std::move(next);
        current = &reduced;
    }

    const ImageBuffer& src = *current;
    const int32_t srcW = src.width;
    const int32_t srcH = src.height;
    const double W = srcW;
    const double H = srcH;
    // Each row writes only its own result and coverage slice, so chunks share no writes.
    parallel_for(0, outH, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const double py = static_cast<double>(y) + 0.5;
            FloatPixel* dst = &result.pixels[static_cast<size_t>(y) * outW];
            float* dstCoverage = &coverage[static_cast<size_t>(y) * outW];
            for (int32_t x = 0; x < outW; ++x) {
                const double px = static_cast<double>(x) + 0.5;
                // The +0.5 and -0.5 turn canvas centres into source index coordinates, where an
                // integer u is a pixel centre.
                const double u = m0 * px + m1 * py + m2 - 0.5;
                const double v = m3 * px + m4 * py + m5 - 0.5;
                // Coverage ramps over the half pixel past each edge. With W = 10, u = 9.75 gives
                // cu = 0.25, u = -0.5 gives 0.5, and u <= -1 or u >= W gives 0.
                const double cu = std::clamp(std::min(W - u, u + 1.0), 0.0, 1.0);
                const double cv = std::clamp(std::min(H - v, v + 1.0), 0.0, 1.0);
                const float c = static_cast<float>(cu * cv);
                // A NaN weight (from a non-finite matrix) is no coverage, like a zero one. Past
                // this test -1 < u < W and -1 < v < H, so the floors fit the taps' int32.
                if (!(c > 0.0f)) {
                    // The pixel stays as allocate left it, and its coverage stays 0.
                    continue;
                }
                const double floorU = std::floor(u);
                const double floorV = std::floor(v);
                const int32_t x0 = static_cast<int32_t>(floorU);
                const int32_t y0 = static_cast<int32_t>(floorV);
                const float fx = static_cast<float>(u - floorU);
                const float fy = static_cast<float>(v - floorV);
                // Inside the edge ramp a tap can fall at -1 or W. Clamping repeats the edge pixel,
                // and c then fades it.
                const int32_t xa = std::clamp(x0, 0, srcW - 1);
                const int32_t xb = std::clamp(x0 + 1, 0, srcW - 1);
                const int32_t ya = std::clamp(y0, 0, srcH - 1);
                const int32_t yb = std::clamp(y0 + 1, 0, srcH - 1);
                // The four weights sum to 1, so before c is applied a flat area keeps its value.
                const float wTL = (1.0f - fx) * (1.0f - fy);
                const float wTR = fx * (1.0f - fy);
                const float wBL = (1.0f - fx) * fy;
                const float wBR = fx * fy;
                const FloatPixel& tl = src.pixels[static_cast<size_t>(ya) * srcW + xa];
                const FloatPixel& tr = src.pixels[static_cast<size_t>(ya) * srcW + xb];
                const FloatPixel& bl = src.pixels[static_cast<size_t>(yb) * srcW + xa];
                const FloatPixel& br = src.pixels[static_cast<size_t>(yb) * srcW + xb];
                // Colour is multiplied by c, so the result is premultiplied by the same coverage
                // that is stored below.
                dst[x].r = (wTL * tl.r + wTR * tr.r + wBL * bl.r + wBR * br.r) * c;
                dst[x].g = (wTL * tl.g + wTR * tr.g + wBL * bl.g + wBR * br.g) * c;
                dst[x].b = (wTL * tl.b + wTR * tr.b + wBL * bl.b + wBR * br.b) * c;
                dst[x].a = (wTL * tl.a + wTR * tr.a + wBL * bl.a + wBR * br.a) * c;
                dstCoverage[x] = c;
            }
        }
    });
    return result;
}

} // namespace veldrin

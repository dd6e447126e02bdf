// The row kernels of the fused blend's widest passes (halving and collapse), for each instruction
// set.
#pragma once

#include "InstructionSet.h"
#include "PixelQuad.h"
#include "veldrin/ImageBuffer.h"

#include <cstdint>

namespace veldrin {

// One source coordinate of pyrUp: the two taps and the fraction towards the second, with its
// complement, exactly as pyrUp computes them per pixel. The AVX kernel reads two of these as eight
// floats, so the layout is fixed.
struct Taps {
    int32_t a;
    int32_t b;
    float f;
    float rest; // 1 - f
};
static_assert(sizeof(Taps) == 4 * sizeof(float), "two Taps fill one eight-float register");

// What one row of the collapse at level i reads and writes: level i's Gaussian rows of both images
// and its weights, the rows a and b (row.a, row.b) of level i + 1's Gaussian images and sum, the
// taps of every column, and the output row.
struct CollapseRow {
    const FloatPixel* fineFirst;
    const FloatPixel* fineSecond;
    const float* weight;
    const FloatPixel* firstA;
    const FloatPixel* firstB;
    const FloatPixel* secondA;
    const FloatPixel* secondB;
    const FloatPixel* sumA;
    const FloatPixel* sumB;
    const Taps* columns;
    Taps row;
    int32_t width;
    FloatPixel* out;
};

// What the sum gets before it is stored: nothing (inner levels), or the output clean-up.
enum class Finish { Keep, ZeroNonFinite, ZeroNonFiniteAndClamp };

// pyrDown of one output row from the source rows row0 and row1 (srcW pixels each).
using HalvingKernel = void (*)(const FloatPixel* row0, const FloatPixel* row1, int32_t srcW,
                               FloatPixel* out, int32_t outW);
// One whole row of the collapse.
using CollapseKernel = void (*)(const CollapseRow& row, Finish finish);

struct FusedKernels {
    HalvingKernel halveRow;
    CollapseKernel collapseRow;
};

// The kernels of a supported instruction set.
FusedKernels fusedKernels(InstructionSet set);

#if defined(VELDRIN_AVX_KERNELS)
// Two pixels per eight-float operation; only for CPUs where isSupported(InstructionSet::Avx).
void halveRowAvx(const FloatPixel* row0, const FloatPixel* row1, int32_t srcW, FloatPixel* out,
                 int32_t outW);
void collapseRowAvx(const CollapseRow& row, Finish finish);
#endif

// pyrDown of one row of weights (one float per pixel), four at a time; baseline for every set.
void halveWeightRow(const float* row0, const float* row1, int32_t srcW, float* out, int32_t outW);

// pyrDown of one output row, one pixel at a time from column `from` on. Below a width of 2 both
// taps are column 0; otherwise 2x + 1 is always inside, so the clamps of the general rule never
// bite.
VELDRIN_ALWAYS_INLINE void halveColumns(const FloatPixel* row0, const FloatPixel* row1,
                                        int32_t srcW, FloatPixel* out, int32_t from, int32_t outW) {
    const int32_t step = srcW > 1 ? 1 : 0;
    const Quad quarter = splat(0.25f);
    for (int32_t x = from; x < outW; ++x) {
        const int32_t x0 = 2 * x;
        const int32_t x1 = x0 + step;
        store(out[x],
              (load(row0[x0]) + load(row0[x1]) + load(row1[x0]) + load(row1[x1])) * quarter);
    }
}

// Bilinear weights of one output pixel, in pyrUp's order: top-left, top-right, bottom-left,
// bottom-right.
struct Weights {
    Quad tl;
    Quad tr;
    Quad bl;
    Quad br;
};

VELDRIN_ALWAYS_INLINE Weights weightsAt(const Taps& column, const Taps& row) {
    return {splat(column.rest * row.rest), splat(column.f * row.rest), splat(column.rest * row.f),
            splat(column.f * row.f)};
}

VELDRIN_ALWAYS_INLINE Quad enlargeAt(const FloatPixel* rowA, const FloatPixel* rowB,
                                     const Taps& column, const Weights& w) {
    return w.tl * load(rowA[column.a]) + w.tr * load(rowA[column.b]) + w.bl * load(rowB[column.a]) +
           w.br * load(rowB[column.b]);
}

// Columns [from, to) of a row, four floats at a time: both band images (Gaussian minus the enlarged
// coarser Gaussian), mixed under the weight, plus the enlarged coarser sum.
template <Finish finish>
VELDRIN_ALWAYS_INLINE void collapseColumns(const CollapseRow& in, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; ++x) {
        const Taps& column = in.columns[x];
        const Weights w = weightsAt(column, in.row);
        const Quad bandFirst = load(in.fineFirst[x]) - enlargeAt(in.firstA, in.firstB, column, w);
        const Quad bandSecond =
            load(in.fineSecond[x]) - enlargeAt(in.secondA, in.secondB, column, w);
        const float m = in.weight[x];
        const Quad mixed = splat(m) * bandFirst + splat(1.0f - m) * bandSecond;
        const Quad sum = mixed + enlargeAt(in.sumA, in.sumB, column, w);
        if (finish == Finish::Keep) {
            store(in.out[x], sum);
        } else {
            store(in.out[x], cleanForOutput(sum, finish == Finish::ZeroNonFiniteAndClamp));
        }
    }
}

} // namespace veldrin

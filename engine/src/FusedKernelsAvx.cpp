// The AVX kernels: two pixels per eight-float register, every lane the same float32
// operation as the baseline kernels, so the results are the same bits. Only these functions are
// built for AVX (the rest of the build is baseline x86-64), and they run only after the run-time
// check; the compiler is kept from contracting into fused multiply-adds by the build's flags.
#include "FusedKernels.h"

#if defined(VELDRIN_AVX_KERNELS)

#include <cstdint>
#include <immintrin.h>

#define VELDRIN_AVX_INLINE inline __attribute__((target("avx"), always_inline))

namespace veldrin {

namespace {

// Pixel p0 in the low four lanes, p1 in the high four.
VELDRIN_AVX_INLINE __m256 loadPair(const FloatPixel& p0, const FloatPixel& p1) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(&p0.r)), _mm_loadu_ps(&p1.r),
                                1);
}

// One value per pixel, repeated over its four lanes.
VELDRIN_AVX_INLINE __m256 splatPair(float v0, float v1) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(v0)), _mm_set1_ps(v1), 1);
}

struct PairWeights {
    __m256 tl;
    __m256 tr;
    __m256 bl;
    __m256 br;
};

// Columns x and x + 1 read as one register: a0 b0 f0 rest0 | a1 b1 f1 rest1. The products are
// those of weightsAt, lane by lane.
VELDRIN_AVX_INLINE PairWeights weightsAt(const Taps* columns, __m256 rowF, __m256 rowRest) {
    const __m256 taps = _mm256_loadu_ps(reinterpret_cast<const float*>(columns));
    const __m256 f = _mm256_shuffle_ps(taps, taps, 0xAA);
    const __m256 rest = _mm256_shuffle_ps(taps, taps, 0xFF);
    return {_mm256_mul_ps(rest, rowRest), _mm256_mul_ps(f, rowRest), _mm256_mul_ps(rest, rowF),
            _mm256_mul_ps(f, rowF)};
}

VELDRIN_AVX_INLINE __m256 enlargeAt(const FloatPixel* rowA, const FloatPixel* rowB, const Taps& c0,
                                    const Taps& c1, const PairWeights& w) {
    const __m256 tl = _mm256_mul_ps(w.tl, loadPair(rowA[c0.a], rowA[c1.a]));
    const __m256 tr = _mm256_mul_ps(w.tr, loadPair(rowA[c0.b], rowA[c1.b]));
    const __m256 bl = _mm256_mul_ps(w.bl, loadPair(rowB[c0.a], rowB[c1.a]));
    const __m256 br = _mm256_mul_ps(w.br, loadPair(rowB[c0.b], rowB[c1.b]));
    return _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(tl, tr), bl), br);
}

// The same where the taps of column x + 1 follow those of column x (a + 1, b + 1), as everywhere
// inside a level enlarged to twice its size: each pair of taps is one load.
VELDRIN_AVX_INLINE __m256 enlargeAdjacentAt(const FloatPixel* rowA, const FloatPixel* rowB,
                                            const Taps& c0, const PairWeights& w) {
    const __m256 tl = _mm256_mul_ps(w.tl, _mm256_loadu_ps(&rowA[c0.a].r));
    const __m256 tr = _mm256_mul_ps(w.tr, _mm256_loadu_ps(&rowA[c0.b].r));
    const __m256 bl = _mm256_mul_ps(w.bl, _mm256_loadu_ps(&rowB[c0.a].r));
    const __m256 br = _mm256_mul_ps(w.br, _mm256_loadu_ps(&rowB[c0.b].r));
    return _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(tl, tr), bl), br);
}

// Non-finite lanes become 0 (x - x is 0 only for finite x); with clampToUnit every lane is then
// clamped as cleanForOutput does, minps and maxps keeping the scalar ternaries' operand order.
VELDRIN_AVX_INLINE __m256 cleanPair(__m256 v, bool clampToUnit) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 finite = _mm256_cmp_ps(_mm256_sub_ps(v, v), zero, _CMP_EQ_OQ);
    v = _mm256_and_ps(v, finite);
    if (clampToUnit) {
        v = _mm256_max_ps(_mm256_min_ps(v, _mm256_set1_ps(1.0f)), zero);
    }
    return v;
}

// Writes the pixels x and x + 1 of the output. The finished result is written once and not read
// again here, so it goes straight to memory (16-byte aligned rows only): that spares reading in
// every cache line of a fresh buffer before it is overwritten.
template <bool streamed> VELDRIN_AVX_INLINE void storePair(FloatPixel* out, __m256 pair) {
    if (streamed) {
        _mm_stream_ps(&out[0].r, _mm256_castps256_ps128(pair));
        _mm_stream_ps(&out[1].r, _mm256_extractf128_ps(pair, 1));
    } else {
        _mm256_storeu_ps(&out[0].r, pair);
    }
}

template <Finish finish, bool streamed>
__attribute__((target("avx"))) void collapsePairs(const CollapseRow& in) {
    const __m256 rowF = _mm256_set1_ps(in.row.f);
    const __m256 rowRest = _mm256_set1_ps(in.row.rest);
    const __m256 one = _mm256_set1_ps(1.0f);
    const int32_t pairsEnd = in.width & ~1;
    for (int32_t x = 0; x < pairsEnd; x += 2) {
        const Taps& c0 = in.columns[x];
        const Taps& c1 = in.columns[x + 1];
        const PairWeights w = weightsAt(&in.columns[x], rowF, rowRest);
        __m256 upFirst;
        __m256 upSecond;
        __m256 upSum;
        if (c1.a == c0.a + 1 && c1.b == c0.b + 1) {
            upFirst = enlargeAdjacentAt(in.firstA, in.firstB, c0, w);
            upSecond = enlargeAdjacentAt(in.secondA, in.secondB, c0, w);
            upSum = enlargeAdjacentAt(in.sumA, in.sumB, c0, w);
        } else {
            upFirst = enlargeAt(in.firstA, in.firstB, c0, c1, w);
            upSecond = enlargeAt(in.secondA, in.secondB, c0, c1, w);
            upSum = enlargeAt(in.sumA, in.sumB, c0, c1, w);
        }
        const __m256 bandFirst = _mm256_sub_ps(_mm256_loadu_ps(&in.fineFirst[x].r), upFirst);
        const __m256 bandSecond = _mm256_sub_ps(_mm256_loadu_ps(&in.fineSecond[x].r), upSecond);
        const __m256 m = splatPair(in.weight[x], in.weight[x + 1]);
        const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(m, bandFirst),
                                           _mm256_mul_ps(_mm256_sub_ps(one, m), bandSecond));
        __m256 sum = _mm256_add_ps(mixed, upSum);
        if (finish != Finish::Keep) {
            sum = cleanPair(sum, finish == Finish::ZeroNonFiniteAndClamp);
        }
        storePair<streamed>(&in.out[x], sum);
    }
    if (streamed) {
        _mm_sfence(); // the streamed stores are weakly ordered: done before the row is handed on
    }
    collapseColumns<finish>(in, pairsEnd, in.width);
}

} // namespace

__attribute__((target("avx"))) void halveRowAvx(const FloatPixel* row0, const FloatPixel* row1,
                                                int32_t srcW, FloatPixel* out, int32_t outW) {
    if (srcW < 2) {
        halveColumns(row0, row1, srcW, out, 0, outW);
        return;
    }
    // Source pixels 2x to 2x + 3 of each row give output pixels x and x + 1: the first taps
    // (2x, 2x + 2) and the second (2x + 1, 2x + 3) are gathered into one register each.
    const __m256 quarter = _mm256_set1_ps(0.25f);
    const int32_t pairsEnd = outW & ~1;
    for (int32_t x = 0; x < pairsEnd; x += 2) {
        const __m256 low0 = _mm256_loadu_ps(&row0[2 * x].r);
        const __m256 high0 = _mm256_loadu_ps(&row0[2 * x + 2].r);
        const __m256 low1 = _mm256_loadu_ps(&row1[2 * x].r);
        const __m256 high1 = _mm256_loadu_ps(&row1[2 * x + 2].r);
        const __m256 p00 = _mm256_permute2f128_ps(low0, high0, 0x20);
        const __m256 p10 = _mm256_permute2f128_ps(low0, high0, 0x31);
        const __m256 p01 = _mm256_permute2f128_ps(low1, high1, 0x20);
        const __m256 p11 = _mm256_permute2f128_ps(low1, high1, 0x31);
        const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(p00, p10), p01), p11);
        _mm256_storeu_ps(&out[x].r, _mm256_mul_ps(sum, quarter));
    }
    halveColumns(row0, row1, srcW, out, pairsEnd, outW);
}

void collapseRowAvx(const CollapseRow& row, Finish finish) {
    const bool aligned = reinterpret_cast<std::uintptr_t>(row.out) % 16 == 0;
    switch (finish) {
    case Finish::Keep:
        collapsePairs<Finish::Keep, false>(row);
        break;
    case Finish::ZeroNonFinite:
        aligned ? collapsePairs<Finish::ZeroNonFinite, true>(row)
                : collapsePairs<Finish::ZeroNonFinite, false>(row);
        break;
    case Finish::ZeroNonFiniteAndClamp:
        aligned ? collapsePairs<Finish::ZeroNonFiniteAndClamp, true>(row)
                : collapsePairs<Finish::ZeroNonFiniteAndClamp, false>(row);
        break;
    }
}

} // namespace veldrin

#endif

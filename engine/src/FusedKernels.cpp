// The baseline kernels (four floats per operation), and the choice between the sets.
#include "FusedKernels.h"

namespace veldrin {

namespace {

void halveRowBaseline(const FloatPixel* row0, const FloatPixel* row1, int32_t srcW, FloatPixel* out,
                      int32_t outW) {
    // Hands the whole row, from column 0, to the shared per-pixel loop, so this kernel gives the
    // same bits as the scalar tail of the wider kernels.
    halveColumns(row0, row1, srcW, out, 0, outW);
}

// The switch turns the run-time Finish into a template argument, so each pixel's Keep-or-clean
// choice is fixed at compile time.
void collapseRowBaseline(const CollapseRow& row, Finish finish) {
    switch (finish) {
    case Finish::Keep:
        collapseColumns<Finish::Keep>(row, 0, row.width);
        break;
    case Finish::ZeroNonFinite:
        collapseColumns<Finish::ZeroNonFinite>(row, 0, row.width);
        break;
    case Finish::ZeroNonFiniteAndClamp:
        collapseColumns<Finish::ZeroNonFiniteAndClamp>(row, 0, row.width);
        break;
    }
}

} // namespace

void halveWeightRow(const float* row0, const float* row1, int32_t srcW, float* out, int32_t outW) {
    // When the source is one column wide, step is 0 and both taps read column 0. For example, with
    // srcW 1 and outW 1, out[0] is (2*row0[0] + 2*row1[0]) * 0.25.
    const int32_t step = srcW > 1 ? 1 : 0;
    int32_t x = 0;
#if defined(VELDRIN_QUAD_SSE2)
    // Source values 2x to 2x + 7 of each row give output values x to x + 3: the first taps are
    // the even ones, the second the odd ones.
    if (step == 1) {
        const __m128 quarter = _mm_set1_ps(0.25f);
        for (; x + 4 <= outW; x += 4) {
            const __m128 low0 = _mm_loadu_ps(row0 + 2 * x);
            const __m128 high0 = _mm_loadu_ps(row0 + 2 * x + 4);
            const __m128 low1 = _mm_loadu_ps(row1 + 2 * x);
            const __m128 high1 = _mm_loadu_ps(row1 + 2 * x + 4);
            const __m128 p00 = _mm_shuffle_ps(low0, high0, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 p10 = _mm_shuffle_ps(low0, high0, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 p01 = _mm_shuffle_ps(low1, high1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 p11 = _mm_shuffle_ps(low1, high1, _MM_SHUFFLE(3, 1, 3, 1));
            // The additions follow the scalar loop's order (row0 even, row0 odd, row1 even, row1
            // odd), so the vector and tail results match bit for bit.
            const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(p00, p10), p01), p11);
            _mm_storeu_ps(out + x, _mm_mul_ps(sum, quarter));
        }
    }
#endif
    // Finishes the columns the four-wide loop left, or the whole row when step is 0 or SSE2 is not
    // built in.
    for (; x < outW; ++x) {
        const int32_t x0 = 2 * x;
        const int32_t x1 = x0 + step;
        out[x] = (row0[x0] + row0[x1] + row1[x0] + row1[x1]) * 0.25f;
    }
}

// Only an AVX build that is asked for Avx gets the AVX pair; every other set falls back to the
// baseline kernels.
FusedKernels fusedKernels(InstructionSet set) {
#if defined(VELDRIN_AVX_KERNELS)
    if (set == InstructionSet::Avx) {
        return {halveRowAvx, collapseRowAvx};
    }
#else
    (void)set;
#endif
    return {halveRowBaseline, collapseRowBaseline};
}

} // namespace veldrin

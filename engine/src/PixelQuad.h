// Quad: four floats as one value (the channels of one pixel, or one value of four pixels), an SSE2
// register on x86-64 and four floats elsewhere. Every operation is the plain float32 operation lane
// by lane, so both forms round exactly like the scalar code they replace.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#define VELDRIN_QUAD_SSE2 1
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
// For the small helpers of the per-pixel loops, which the compiler would otherwise sometimes call.
#define VELDRIN_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VELDRIN_ALWAYS_INLINE inline
#endif

namespace veldrin {

#if defined(VELDRIN_QUAD_SSE2)

struct Quad {
    __m128 v;
};

inline Quad load(const FloatPixel& p) {
    return {_mm_loadu_ps(&p.r)};
}
inline void store(FloatPixel& p, Quad q) {
    _mm_storeu_ps(&p.r, q.v);
}
inline Quad splat(float value) {
    return {_mm_set1_ps(value)};
}
inline Quad operator+(Quad a, Quad b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline Quad operator-(Quad a, Quad b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline Quad operator*(Quad a, Quad b) {
    return {_mm_mul_ps(a.v, b.v)};
}

// Four consecutive floats, in any alignment.
inline Quad loadFloats(const float* values) {
    return {_mm_loadu_ps(values)};
}
inline void storeFloats(float* values, Quad q) {
    _mm_storeu_ps(values, q.v);
}

// Lane by lane "a < b ? a : b" and "a > b ? a : b": minps and maxps return their second operand
// unless the comparison holds, NaN included.
inline Quad lesserOf(Quad a, Quad b) {
    return {_mm_min_ps(a.v, b.v)};
}
inline Quad greaterOf(Quad a, Quad b) {
    return {_mm_max_ps(a.v, b.v)};
}

// The red, green and blue channels of four consecutive pixels, one pixel per lane.
struct QuadColours {
    Quad r;
    Quad g;
    Quad b;
};

inline QuadColours coloursOf(const FloatPixel* pixels) {
    __m128 p0 = _mm_loadu_ps(&pixels[0].r);
    __m128 p1 = _mm_loadu_ps(&pixels[1].r);
    __m128 p2 = _mm_loadu_ps(&pixels[2].r);
    __m128 p3 = _mm_loadu_ps(&pixels[3].r);
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    return {{p0}, {p1}, {p2}};
}

// Non-finite channels become 0 (x - x is 0 only for finite x); with clampToUnit every channel is
// then clamped to [0, 1] in the order "below 1, else 1; above 0, else 0".
inline Quad cleanForOutput(Quad q, bool clampToUnit) {
    const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(q.v, q.v), _mm_setzero_ps());
    __m128 v = _mm_and_ps(q.v, finite);
    if (clampToUnit) {
        // minps and maxps return their second operand unless the comparison holds, as the
        // scalar ternaries do.
        v = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_setzero_ps());
    }
    return {v};
}

#else

struct Quad {
    float r;
    float g;
    float b;
    float a;
};

inline Quad load(const FloatPixel& p) {
    return {p.r, p.g, p.b, p.a};
}
inline void store(FloatPixel& p, Quad q) {
    p = {q.r, q.g, q.b, q.a};
}
inline Quad splat(float value) {
    return {value, value, value, value};
}
inline Quad operator+(Quad a, Quad b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Quad operator-(Quad a, Quad b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline Quad operator*(Quad a, Quad b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

inline Quad loadFloats(const float* values) {
    return {values[0], values[1], values[2], values[3]};
}
inline void storeFloats(float* values, Quad q) {
    values[0] = q.r;
    values[1] = q.g;
    values[2] = q.b;
    values[3] = q.a;
}

inline float lesserOf(float a, float b) {
    return a < b ? a : b;
}
inline float greaterOf(float a, float b) {
    return a > b ? a : b;
}
inline Quad lesserOf(Quad a, Quad b) {
    return {lesserOf(a.r, b.r), lesserOf(a.g, b.g), lesserOf(a.b, b.b), lesserOf(a.a, b.a)};
}
inline Quad greaterOf(Quad a, Quad b) {
    return {greaterOf(a.r, b.r), greaterOf(a.g, b.g), greaterOf(a.b, b.b), greaterOf(a.a, b.a)};
}

struct QuadColours {
    Quad r;
    Quad g;
    Quad b;
};

inline QuadColours coloursOf(const FloatPixel* pixels) {
    return {{pixels[0].r, pixels[1].r, pixels[2].r, pixels[3].r},
            {pixels[0].g, pixels[1].g, pixels[2].g, pixels[3].g},
            {pixels[0].b, pixels[1].b, pixels[2].b, pixels[3].b}};
}

inline float cleanChannelForOutput(float value, bool clampToUnit) {
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    if (!clampToUnit) {
        return value;
    }
    const float upper = value < 1.0f ? value : 1.0f;
    return upper > 0.0f ? upper : 0.0f;
}

inline Quad cleanForOutput(Quad q, bool clampToUnit) {
    return {cleanChannelForOutput(q.r, clampToUnit), cleanChannelForOutput(q.g, clampToUnit),
            cleanChannelForOutput(q.b, clampToUnit), cleanChannelForOutput(q.a, clampToUnit)};
}

#endif

} // namespace veldrin

// Stand-in for the SDK's Smart_Utils.h: rectangle helpers for smart rendering.
#ifndef VELDRIN_SDK_SMART_UTILS_H
#define VELDRIN_SDK_SMART_UTILS_H

#include "AE_Effect.h"

#ifndef mmin
#define mmin(A, B) (((A) < (B)) ? (A) : (B))
#endif
#ifndef mmax
#define mmax(A, B) (((A) > (B)) ? (A) : (B))
#endif

// True when the rectangle encloses no pixel.
PF_Boolean IsEmptyRect(const PF_LRect* r);

// Grows dst to enclose src; an empty dst becomes src, an empty src leaves dst as it is.
void UnionLRect(const PF_LRect* src, PF_LRect* dst);

#endif

// Rectangle helpers for smart rendering.
#include "Smart_Utils.h"

// Empty when either span is zero or negative: left 5, right 5 encloses no column.
PF_Boolean IsEmptyRect(const PF_LRect* r) {
    return (r->left >= r->right) || (r->top >= r->bottom);
}

// Example: dst (0,0,10,10) with src (5,5,20,8) becomes (0,0,20,10).
void UnionLRect(const PF_LRect* src, PF_LRect* dst) {
    if (IsEmptyRect(dst)) {
        *dst = *src;
    } else if (!IsEmptyRect(src)) {
        dst->left = mmin(dst->left, src->left);
        dst->top = mmin(dst->top, src->top);
        dst->right = mmax(dst->right, src->right);
        dst->bottom = mmax(dst->bottom, src->bottom);
    }
}

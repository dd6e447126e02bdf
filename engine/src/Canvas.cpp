// placeInCanvas, rectCoverage and both forms of reconcileCoverage.
#include "veldrin/Canvas.h"

#include "ResampleSteps.h"
#include "veldrin/ParallelFor.h"
#include "veldrin/Resample.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

namespace veldrin {

namespace {

// The part of a placement that lies on the canvas, as half-open column and row ranges. The ends
// are summed in 64 bits so that offsets and sizes near the int32 limits cannot wrap.
struct CanvasClip {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

CanvasClip clipToCanvas(int32_t canvasWidth, int32_t canvasHeight, int32_t x, int32_t y,
                        int32_t width, int32_t height) {
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + width, canvasWidth);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + height, canvasHeight);
    if (x0 >= x1 || y0 >= y1) {
        return {};
    }
    // Not empty, so 0 <= x0 < x1 <= canvasWidth and likewise for the rows.
    return {static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0),
            static_cast<int32_t>(y1)};
}

// Half-open bounds of a placement along one axis, in 64 bits like the clip.
struct Extent {
    int64_t first;
    int64_t last;

    bool contains(int32_t i) const { return first <= i && i < last; }
};

Extent extentOf(int32_t start, int32_t length) {
    return {start, int64_t{start} + length};
}

// p moves towards q by the weight w, in the order (q - p) * w + p.
void moveTowards(FloatPixel& p, const FloatPixel& q, float w) {
    p.r = (q.r - p.r) * w + p.r;
    p.g = (q.g - p.g) * w + p.g;
    p.b = (q.b - p.b) * w + p.b;
    p.a = (q.a - p.a) * w + p.a;
}

} // namespace

ImageBuffer placeInCanvas(ImageBuffer image, int32_t canvasWidth, int32_t canvasHeight, int32_t x,
                          int32_t y, int32_t width, int32_t height) {
    if (x == 0 && y == 0 && width == canvasWidth && height == canvasHeight) {
        return resampleTo(std::move(image), width, height);
    }
    ImageBuffer canvas;
    canvas.allocate(canvasWidth, canvasHeight);
    const CanvasClip clip = clipToCanvas(canvasWidth, canvasHeight, x, y, width, height);
    if (clip.empty()) {
        return canvas;
    }
    if (image.width < 1 || image.height < 1) {
        return canvas; // resampleTo would give a blank image of the rectangle's size
    }
    // resampleTo's steps, except that the final resize computes only the pixels that land on the
    // canvas: the rectangle may be far larger than the canvas and is never held whole.
    const ImageBuffer r = halveTowards(std::move(image), width, height);
    if (r.width != width || r.height != height) {
        const OutputWindow window{
            static_cast<int32_t>(int64_t{clip.x0} - x), static_cast<int32_t>(int64_t{clip.x1} - x),
            static_cast<int32_t>(int64_t{clip.y0} - y), static_cast<int32_t>(int64_t{clip.y1} - y)};
        drawPyrUpWindow(r, width, height, window, canvas, x, y);
        return canvas;
    }
    const int32_t visibleWidth = clip.x1 - clip.x0;
    const size_t srcColumn = static_cast<size_t>(int64_t{clip.x0} - x);
    parallel_for(clip.y0, clip.y1, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            const size_t srcRow = static_cast<size_t>(int64_t{i} - y);
            const FloatPixel* src = &r.pixels[srcRow * static_cast<size_t>(width) + srcColumn];
            FloatPixel* dst = &canvas.pixels[static_cast<size_t>(i) * canvasWidth + clip.x0];
            std::copy(src, src + visibleWidth, dst);
        }
    });
    return canvas;
}

std::vector<float> rectCoverage(int32_t canvasWidth, int32_t canvasHeight, int32_t x, int32_t y,
                                int32_t width, int32_t height) {
    assert(canvasWidth >= 0 && canvasHeight >= 0);
    std::vector<float> coverage(static_cast<size_t>(int64_t{canvasWidth} * canvasHeight), 0.0f);
    const CanvasClip clip = clipToCanvas(canvasWidth, canvasHeight, x, y, width, height);
    if (clip.empty()) {
        return coverage;
    }
    parallel_for(clip.y0, clip.y1, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            float* row = &coverage[static_cast<size_t>(i) * canvasWidth];
            std::fill(row + clip.x0, row + clip.x1, 1.0f);
        }
    });
    return coverage;
}

void reconcileCoverage(ImageBuffer& a, ImageBuffer& b, int32_t ax, int32_t ay, int32_t aw,
                       int32_t ah, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    if (ax == bx && ay == by && aw == bw && ah == bh) {
        return;
    }
    // Canvases of different sizes meet only where both have pixels; the rest of the larger one
    // stays as it is, as with the coverage maps.
    const int32_t W = std::min(a.width, b.width);
    const int32_t H = std::min(a.height, b.height);
    if (W < 1 || H < 1) {
        return;
    }
    const Extent columnsA = extentOf(ax, aw);
    const Extent rowsA = extentOf(ay, ah);
    const Extent columnsB = extentOf(bx, bw);
    const Extent rowsB = extentOf(by, bh);
    parallel_for(0, H, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const bool rowInA = rowsA.contains(y);
            const bool rowInB = rowsB.contains(y);
            if (!rowInA && !rowInB) {
                continue;
            }
            FloatPixel* rowOfA = &a.pixels[static_cast<size_t>(y) * a.width];
            FloatPixel* rowOfB = &b.pixels[static_cast<size_t>(y) * b.width];
            for (int32_t x = 0; x < W; ++x) {
                const bool inA = rowInA && columnsA.contains(x);
                const bool inB = rowInB && columnsB.contains(x);
                if (inA && !inB) {
                    rowOfB[x] = rowOfA[x];
                } else if (inB && !inA) {
                    rowOfA[x] = rowOfB[x];
                }
            }
        }
    });
}

void reconcileCoverage(ImageBuffer& a, ImageBuffer& b, const std::vector<float>& coverageA,
                       const std::vector<float>& coverageB) {
    // A map shorter than the images would be read past its end; its missing pixels stay as they
    // are instead.
    const size_t count =
        std::min({a.pixels.size(), b.pixels.size(), coverageA.size(), coverageB.size()});
    parallel_for(0, static_cast<int32_t>(count), [&](int32_t first, int32_t last) {
        for (int32_t i = first; i < last; ++i) {
            const float d = coverageA[i] - coverageB[i];
            if (d > 0.0f) {
                moveTowards(b.pixels[i], a.pixels[i], d);
            } else if (d < 0.0f) {
                moveTowards(a.pixels[i], b.pixels[i], -d);
            }
        }
    });
}

} // namespace veldrin

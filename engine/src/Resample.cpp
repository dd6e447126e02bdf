// pyrDown, pyrUp and resampleTo, in the float32 order of operations their results depend on.
#include "veldrin/Resample.h"

#include "ResampleSteps.h"
#include "veldrin/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veldrin {

// Each dimension is halved with rounding down, but never below 1, and each output pixel is the
// mean of a 2x2 block. At width 5 the output width is 2, so source column 4 is dropped. At width 1
// both x0 and x1 clamp to 0, so that column counts twice.
ImageBuffer pyrDown(const ImageBuffer& image) {
    const int32_t srcW = image.width;
    const int32_t srcH = image.height;
    ImageBuffer out;
    out.allocate(std::max(1, srcW / 2), std::max(1, srcH / 2));
    if (image.pixels.empty()) {
        return out; // nothing to average: the halving of no picture is blank
    }
    const int32_t outW = out.width;
    parallel_for(0, out.height, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            const int32_t y0 = std::max(0, std::min(2 * y, srcH - 1));
            const int32_t y1 = std::max(0, std::min(2 * y + 1, srcH - 1));
            const FloatPixel* row0 = &image.pixels[static_cast<size_t>(y0) * srcW];
            const FloatPixel* row1 = &image.pixels[static_cast<size_t>(y1) * srcW];
            FloatPixel* dst = &out.pixels[static_cast<size_t>(y) * outW];
            for (int32_t x = 0; x < outW; ++x) {
                const int32_t x0 = std::max(0, std::min(2 * x, srcW - 1));
                const int32_t x1 = std::max(0, std::min(2 * x + 1, srcW - 1));
                const FloatPixel& p00 = row0[x0];
                const FloatPixel& p10 = row0[x1];
                const FloatPixel& p01 = row1[x0];
                const FloatPixel& p11 = row1[x1];
                dst[x].r = (p00.r + p10.r + p01.r + p11.r) * 0.25f;
                dst[x].g = (p00.g + p10.g + p01.g + p11.g) * 0.25f;
                dst[x].b = (p00.b + p10.b + p01.b + p11.b) * 0.25f;
                dst[x].a = (p00.a + p10.a + p01.a + p11.a) * 0.25f;
            }
        }
    });
    return out;
}

// Bilinear resampling of the image onto a width x height grid, computing only the window's rows
// and columns of that grid. Each result is written to target at the window position moved by
// (shiftX, shiftY), so the shifted window must lie inside target.
void drawPyrUpWindow(const ImageBuffer& image, int32_t width, int32_t height,
                     const OutputWindow& window, ImageBuffer& target, int32_t shiftX,
                     int32_t shiftY) {
    if (image.pixels.empty()) {
        return;
    }
    const int32_t srcW = image.width;
    const int32_t srcH = image.height;
    const float scaleX = static_cast<float>(srcW) / static_cast<float>(width);
    const float scaleY = static_cast<float>(srcH) / static_cast<float>(height);
    const int32_t targetW = target.width;
    parallel_for(window.rowFirst, window.rowLast, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y) {
            // Pixel centres are aligned: going from 2 rows to 4 gives a scale of 0.5. Row 0 gives
            // sy = -0.25, whose two source rows both clamp to 0, so the edge repeats. Row 1 gives
            // sy = 0.25, blending rows 0 and 1 with weights 0.75 and 0.25.
            const float sy = (static_cast<float>(y) + 0.5f) * scaleY - 0.5f;
            const float floorY = std::floor(sy);
            const int32_t y0 = static_cast<int32_t>(floorY);
            const float fy = sy - floorY;
            const int32_t ya = std::clamp(y0, 0, srcH - 1);
            const int32_t yb = std::clamp(y0 + 1, 0, srcH - 1);
            const FloatPixel* rowA = &image.pixels[static_cast<size_t>(ya) * srcW];
            const FloatPixel* rowB = &image.pixels[static_cast<size_t>(yb) * srcW];
            FloatPixel* dst = &target.pixels[static_cast<size_t>(y + shiftY) * targetW +
                                             (window.columnFirst + shiftX)];
            for (int32_t x = window.columnFirst; x < window.columnLast; ++x, ++dst) {
                const float sx = (static_cast<float>(x) + 0.5f) * scaleX - 0.5f;
                const float floorX = std::floor(sx);
                const int32_t x0 = static_cast<int32_t>(floorX);
                const float fx = sx - floorX;
                const int32_t xa = std::clamp(x0, 0, srcW - 1);
                const int32_t xb = std::clamp(x0 + 1, 0, srcW - 1);
                // The weights are products of the two linear fractions, so the four of them sum to
                // 1 up to rounding.
                const float wTL = (1.0f - fx) * (1.0f - fy);
                const float wTR = fx * (1.0f - fy);
                const float wBL = (1.0f - fx) * fy;
                const float wBR = fx * fy;
                const FloatPixel& tl = rowA[xa];
                const FloatPixel& tr = rowA[xb];
                const FloatPixel& bl = rowB[xa];
                const FloatPixel& br = rowB[xb];
                dst->r = wTL * tl.r + wTR * tr.r + wBL * bl.r + wBR * br.r;
                dst->g = wTL * tl.g + wTR * tr.g + wBL * bl.g + wBR * br.g;
                dst->b = wTL * tl.b + wTR * tr.b + wBL * bl.b + wBR * br.b;
                dst->a = wTL * tl.a + wTR * tr.a + wBL * bl.a + wBR * br.a;
            }
        }
    });
}

// An empty output returns before the scale divides by a zero width or height; a negative size has
// already thrown in allocate.
ImageBuffer pyrUp(const ImageBuffer& image, int32_t width, int32_t height) {
    ImageBuffer out;
    out.allocate(width, height);
    if (out.pixels.empty()) {
        return out;
    }
    drawPyrUpWindow(image, width, height, {0, width, 0, height}, out, 0, 0);
    return out;
}

ImageBuffer halveTowards(ImageBuffer image, int32_t width, int32_t height) {
    ImageBuffer current = std::move(image);
    // The sizes are doubled in 64 bits so that 2 * width cannot overflow. For example, going from
    // 1000x800 towards 300x200 halves once to 500x400 and then stops, because 500 is less than
    // 600.
    while (current.width >= 2 * int64_t{width} && current.height >= 2 * int64_t{height}) {
        current = pyrDown(current);
    }
    return current;
}

// An image of the requested size is returned as it is. An empty source or target gives a blank
// image. Otherwise the image is halved while it is at least twice the target, and pyrUp makes the
// final bilinear step, which may shrink as well as grow; in the 1000x800 example it goes from
// 500x400 to 300x200.
ImageBuffer resampleTo(ImageBuffer image, int32_t width, int32_t height) {
    if (image.width == width && image.height == height) {
        return image;
    }
    if (width < 1 || height < 1 || image.width < 1 || image.height < 1) {
        ImageBuffer blank;
        // Negative sizes are raised to 0, which gives an empty image instead of the length_error
        // that allocate would throw.
        blank.allocate(std::max(width, 0), std::max(height, 0));
        return blank;
    }
    ImageBuffer current = halveTowards(std::move(image), width, height);
    if (current.width == width && current.height == height) {
        return current;
    }
    return pyrUp(current, width, height);
}

} // namespace veldrin

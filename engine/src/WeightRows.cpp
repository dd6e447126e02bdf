// Weight rows four values at a time: brightness, gradient and cut as the mask passes compute them,
// with no branch per value and one loop per direction; the last width % 4 values take the scalar
// form of the same arithmetic.
#include "WeightRows.h"

#include <algorithm>
#include <cstddef>

namespace veldrin {

WeightRows::WeightRows(const ImageBuffer& first, const ImageBuffer& second, const LTParams& params)
    : width(first.width), direction(params.direction),
      cut(MaskCut::at(params.transitionAmount, params.smoothness)),
      uniform(1.0f - clampUnit(params.transitionAmount)), invH(gradientStep(first.height)) {
    if (params.maskSource == MaskMode::Target) {
        brightnessSource = second.pixels.data();
    } else if (params.maskSource == MaskMode::Source) {
        brightnessSource = first.pixels.data();
    }
    if (direction != GradientDirection::None) {
        const float invW = gradientStep(width);
        columnGx.resize(static_cast<size_t>(width));
        for (int32_t x = 0; x < width; ++x) {
            columnGx[static_cast<size_t>(x)] = static_cast<float>(x) * invW;
        }
    }
}

namespace {

// One row of the cut brightness times the cut gradient of one direction code (brightness null:
// the cut gradient alone).
template <int32_t direction>
void fillWithGradient(const FloatPixel* brightness, const float* gx, float gy, const MaskCut& cut,
                      int32_t width, float* row) {
    int32_t x = 0;
    const Quad gyQuad = splat(gy);
    if (brightness == nullptr) {
        for (; x + 4 <= width; x += 4) {
            storeFloats(row + x, cut(gradientAt<direction>(loadFloats(gx + x), gyQuad)));
        }
        for (; x < width; ++x) {
            row[x] = cut(gradientAt<direction>(gx[x], gy));
        }
        return;
    }
    for (; x + 4 <= width; x += 4) {
        const Quad cutBrightness = cut(lumaOf4(brightness + x));
        storeFloats(row + x,
                    cutBrightness * cut(gradientAt<direction>(loadFloats(gx + x), gyQuad)));
    }
    for (; x < width; ++x) {
        row[x] = cut(lumaOf(brightness[x])) * cut(gradientAt<direction>(gx[x], gy));
    }
}

} // namespace

void WeightRows::fill(int32_t y, float* row) const {
    const FloatPixel* brightness =
        brightnessSource == nullptr
            ? nullptr
            : brightnessSource + static_cast<size_t>(width) * static_cast<size_t>(y);
    if (!columnGx.empty()) {
        const float gy = static_cast<float>(y) * invH;
        withDirection(direction, [&](auto code) {
            fillWithGradient<decltype(code)::value>(brightness, columnGx.data(), gy, cut, width,
                                                    row);
        });
        return;
    }
    if (brightness == nullptr) {
        std::fill(row, row + width, uniform);
        return;
    }
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        storeFloats(row + x, cut(lumaOf4(brightness + x)));
    }
    for (; x < width; ++x) {
        row[x] = cut(lumaOf(brightness[x]));
    }
}

} // namespace veldrin

// The weight of the first image on the full-size level of the fused blend, made one row at a time.
#pragma once

#include "MaskMath.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <vector>

namespace veldrin {

// Row y of blendWeightMask(first, second, params), value for value the same bits.
class WeightRows {
public:
    WeightRows(const ImageBuffer& first, const ImageBuffer& second, const LTParams& params);

    // Writes the width values of row y.
    void fill(int32_t y, float* row) const;

private:
    const FloatPixel* brightnessSource = nullptr;
    int32_t width;
    int32_t direction;
    MaskCut cut;
    float uniform;
    float invH;
    std::vector<float> columnGx; // empty without a gradient
};

} // namespace veldrin

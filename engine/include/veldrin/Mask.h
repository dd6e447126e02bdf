// Blend masks: the weight of the first image per pixel, from brightness or a directional gradient.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>
#include <vector>

namespace veldrin {

// One weight per pixel in ImageBuffer order (value y * width + x); 1 keeps the first image.
using Mask = std::vector<float>;

// Clamps to [0, 1] the way the transition amount is read everywhere: upper bound first, so NaN
// gives 1.
float clampUnit(float value);

// ((r + g) + b) times the float nearest one third, per pixel; alpha ignored, nothing clamped.
Mask computeLuma(const ImageBuffer& image);

// Cuts the mask in place at transitionAmount with a linear ramp of half-width
// smoothness * min(c, 1 - c) around it, both clamped by clampUnit. Every value ends in [0, 1]; NaN
// values become 1. A zero-width ramp is a step: values within 0.000001 above the cut still fall
// below 1.
void remapMask(Mask& mask, float transitionAmount, float smoothness);

// width * height values of the gradient named by a GradientDirection code: 1 on the named side or
// corner, 0 on the opposite one. Any other code, the popup's separators included, gives 0.5.
Mask generateGradientMask(int32_t width, int32_t height, int32_t direction);

// A width x height image whose pixel i is (m, m, m, 1) for mask value m; pixels the mask does not
// reach stay zero and values beyond width * height are ignored.
ImageBuffer maskToImage(const Mask& mask, int32_t width, int32_t height);

} // namespace veldrin

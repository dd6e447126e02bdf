// Conversion between the host's worlds (8, 16 or 32-bit float channels, ARGB or BGRA) and the
// engine's float images.
#pragma once

#include "HostApi.h"

#include "veldrin/ImageBuffer.h"

namespace veldrin::ae {

// Depths 8 and 16 select those channel sizes (16-bit white is 32768); any other depth reads
// floats. bgra selects Premiere Pro's blue-green-red-alpha memory order over ARGB. Row 0 is the
// row at `data`, whatever the sign of `rowbytes`.

// Fills buffer with the world's pixels as (r, g, b, a), each integer channel divided by its full
// scale, floats copied unchanged. The buffer takes the world's size.
void worldToImageBuffer(const PF_LayerDef* world, ImageBuffer& buffer, int depth, bool bgra);

// Writes the buffer into the world's top-left buffer.width x buffer.height pixels, which must lie
// inside the world. Integer channels are scaled, clamped to full scale and truncated, never
// rounded; a NaN channel writes 0. Float channels are copied unchanged.
void imageBufferToWorld(const ImageBuffer& buffer, PF_LayerDef* world, int depth, bool bgra);

} // namespace veldrin::ae

// Conversion between host images (8-bit, 16-bit or float RGBA, rows bottom-up) and ImageBuffers.
#pragma once

#include "support/Clip.h"
#include "veldrin/ImageBuffer.h"

namespace veldrin::ofx {

// Replaces `out` with the image's pixels as floats, row 0 at the top (the image's row y2 - 1).
// Byte and short channels are scaled by 1/255 and 1/65535; float channels are copied as they
// are. A row the host gives no address for stays zero. Throws OFX::Exception::Suite with
// kOfxStatErrUnsupported, before allocating, for any other depth or for non-RGBA components.
void readImage(const OFX::Image* image, ImageBuffer& out);

// Writes the top-left min(width) x min(height) of `in` into the image, flipping rows back;
// pixels outside that part keep their contents. Byte and short channels are scaled, clamped
// and truncated (NaN writes 0); float channels are copied unclamped. Unsupported depths and
// components throw as readImage does, before any pixel is written.
void writeImage(const ImageBuffer& in, OFX::Image* image);

} // namespace veldrin::ofx

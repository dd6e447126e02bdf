// Result buffers that the pass making them writes in full.
#pragma once

#include "veldrin/ImageBuffer.h"

#include <cstdint>

namespace veldrin {

// An ImageBuffer of width x height whose pixels are left unwritten, for a pass that writes every
// one of them; unlike ImageBuffer::allocate it makes no pass over the pixels. Throws
// std::length_error for the sizes ImageBuffer::allocate refuses.
ImageBuffer imageForOverwrite(int32_t width, int32_t height);

} // namespace veldrin

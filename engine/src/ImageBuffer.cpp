// ImageBuffer::allocate, with the pixel count checked before it is formed.
#include "veldrin/ImageBuffer.h"

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace veldrin {

void ImageBuffer::allocate(int32_t newWidth, int32_t newHeight) {
    const int64_t count = int64_t{newWidth} * int64_t{newHeight};
    if (newWidth < 0 || newHeight < 0 || count > std::numeric_limits<int32_t>::max()) {
        throw std::length_error("ImageBuffer::allocate: pixel count out of range");
    }
    // Growing into a freshly mapped block leaves its zero pages untouched until a pass writes
    // them, on whichever thread does.
    const FreshBlockScope freshBlocks;
    pixels.resize(static_cast<size_t>(count));
    width = newWidth;
    height = newHeight;
}

} // namespace veldrin

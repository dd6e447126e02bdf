// Pyramid construction and collapse over pyrDown and pyrUp.
#include "veldrin/Pyramid.h"

#include "veldrin/ParallelFor.h"
#include "veldrin/Resample.h"

#include <utility>

namespace veldrin {

// The result has levels + 1 images: a copy of the input, then each image is pyrDown of the one
// before it. Zero or negative levels give just the copy.
Pyramid buildGaussianPyramid(const ImageBuffer& image, int32_t levels) {
    Pyramid pyramid;
    pyramid.reserve(static_cast<size_t>(levels > 0 ? levels : 0) + 1);
    pyramid.push_back(image);
    for (int32_t k = 0; k < levels; ++k) {
        pyramid.push_back(pyrDown(pyramid.back()));
    }
    return pyramid;
}

// Each band is a Gaussian level minus the next, coarser level upsampled to the band's size. The
// last entry is the coarsest Gaussian level itself, so collapseLaplacianPyramid can rebuild the
// input by adding the bands back in reverse order.
Pyramid buildLaplacianPyramid(const ImageBuffer& image, int32_t levels) {
    const int32_t count = levels > 0 ? levels : 0;
    Pyramid gaussian = buildGaussianPyramid(image, count);
    Pyramid laplacian;
    laplacian.reserve(gaussian.size());
    for (int32_t k = 0; k < count; ++k) {
        const ImageBuffer& level = gaussian[k];
        const ImageBuffer up = pyrUp(gaussian[k + 1], level.width, level.height);
        ImageBuffer band;
        band.allocate(level.width, level.height);
        const int32_t pixelCount = static_cast<int32_t>(band.pixels.size());
        parallel_for(0, pixelCount, [&](int32_t first, int32_t last) {
            for (int32_t i = first; i < last; ++i) {
                const FloatPixel& g = level.pixels[i];
                const FloatPixel& u = up.pixels[i];
                band.pixels[i] = {g.r - u.r, g.g - u.g, g.b - u.b, g.a - u.a};
            }
        });
        laplacian.push_back(std::move(band));
    }
    // The Gaussian pyramid holds count + 1 images, so index count is its coarsest level, and
    // moving it avoids a copy.
    laplacian.push_back(std::move(gaussian[count]));
    return laplacian;
}

// The result starts from the coarsest entry and walks i from size - 2 down to 0; "i-- > 0" stops
// the unsigned count without wrapping. For three entries, i takes the values 1 and then 0.
ImageBuffer collapseLaplacianPyramid(const Pyramid& pyramid) {
    if (pyramid.empty()) {
        return ImageBuffer{};
    }
    ImageBuffer result = pyramid.back();
    for (size_t i = pyramid.size() - 1; i-- > 0;) {
        const ImageBuffer& level = pyramid[i];
        // The upsampled image must be made before allocate changes the result's size, because
        // pyrUp reads the result.
        const ImageBuffer up = pyrUp(result, level.width, level.height);
        result.allocate(level.width, level.height);
        const int32_t pixelCount = static_cast<int32_t>(result.pixels.size());
        parallel_for(0, pixelCount, [&](int32_t first, int32_t last) {
            for (int32_t j = first; j < last; ++j) {
                const FloatPixel& l = level.pixels[j];
                const FloatPixel& u = up.pixels[j];
                result.pixels[j] = {l.r + u.r, l.g + u.g, l.b + u.b, l.a + u.a};
            }
        });
    }
    return result;
}

} // namespace veldrin

// Pattern images, reference conversions and engine-made expected frames for the render tests.
#include "EngineReference.h"

#include "api/OfxAbiNames.h"
#include "veldrin/Blend.h"
#include "veldrin/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace veldrintest {

namespace {

// The largest integer value of the depth; float and any other depth use 1.0.
double fullScale(const std::string& depth) {
    if (depth == kOfxBitDepthByte)
        return 255.0;
    if (depth == kOfxBitDepthShort)
        return 65535.0;
    return 1.0;
}

// Reciprocals in float, matching a read that multiplies by 1/255 or 1/65535; other depths read
// unscaled.
float readScale(const std::string& depth) {
    if (depth == kOfxBitDepthByte)
        return 1.0f / 255.0f;
    if (depth == kOfxBitDepthShort)
        return 1.0f / 65535.0f;
    return 1.0f;
}

// The host value a float result becomes at the depth: the product clamped, then truncated.
double hostValue(float f, const std::string& depth) {
    // Float output is compared unclamped.
    if (depth == kOfxBitDepthFloat)
        return static_cast<double>(f);
    const auto scale = static_cast<float>(fullScale(depth));
    const float scaled = f * scale;
    if (std::isnan(scaled))
        return 0.0;
    // Examples at byte depth: 0.5 gives 127.5, truncated to 127; 1.2 gives 306, clamped to 255;
    // -0.1 clamps to 0; NaN gives 0 before the clamp sees it.
    return std::trunc(static_cast<double>(std::clamp(scaled, 0.0f, scale)));
}

// Index 0, 1 and 2 pick red, green and blue; any other value picks alpha.
float channelOf(const veldrin::FloatPixel& p, int channel) {
    switch (channel) {
    case 0:
        return p.r;
    case 1:
        return p.g;
    case 2:
        return p.b;
    default:
        return p.a;
    }
}

} // namespace

std::shared_ptr<ofxhost::HostImage> patternImage(const std::string& depth, const OfxRectI& bounds,
                                                 int seed) {
    ofxhost::ImageLayout layout;
    layout.depth = depth;
    layout.bounds = bounds;
    auto image = std::make_shared<ofxhost::HostImage>(layout);
    const double scale = fullScale(depth);
    for (int y = bounds.y1; y < bounds.y2; ++y) {
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Smooth ramps plus a little high-frequency texture, different per channel.
                const int i = x - bounds.x1;
                // Working from the rectangle's origin gives the same pattern wherever the bounds
                // sit.
                const int j = y - bounds.y1;
                // ramp lies in 0..1 (a remainder of 0..96 over 96), texture lies in 0..10/110, and
                // v is capped at 1.
                const double ramp = ((i * (3 + c) + j * (5 + seed) + 11 * seed) % 97) / 96.0;
                const double texture = ((i * 31 + j * 17 + c * 7 + seed * 13) % 11) / 110.0;
                const double v = std::min(1.0, ramp * 0.9 + texture);
                image->set(x, y, c,
                           depth == kOfxBitDepthFloat ? v * 1.2 - 0.1 : std::floor(v * scale));
            }
        }
    }
    return image;
}

veldrin::ImageBuffer toBuffer(const ofxhost::HostImage& image) {
    const OfxRectI& b = image.layout().bounds;
    const float scale = readScale(image.layout().depth);
    veldrin::ImageBuffer buffer;
    buffer.allocate(image.width(), image.height());
    for (int row = 0; row < image.height(); ++row) {
        // Buffer row 0 is the top host row, y2 - 1. With y bounds from 0 to 23, row 0 reads y = 22
        // and row 22 reads y = 0.
        const int y = b.y2 - 1 - row;
        for (int col = 0; col < image.width(); ++col) {
            veldrin::FloatPixel& p =
                buffer.pixels[static_cast<std::size_t>(row) * image.width() + col];
            const int x = b.x1 + col;
            p.r = static_cast<float>(image.get(x, y, 0)) * scale;
            p.g = static_cast<float>(image.get(x, y, 1)) * scale;
            p.b = static_cast<float>(image.get(x, y, 2)) * scale;
            p.a = static_cast<float>(image.get(x, y, 3)) * scale;
        }
    }
    return buffer;
}

veldrin::ImageBuffer expectedFrame(const veldrin::ImageBuffer& first, const Place& a,
                                   const veldrin::ImageBuffer* second, const Place& b,
                                   int canvasWidth, int canvasHeight,
                                   const veldrin::LTParams& params, bool is32f) {
    veldrin::ImageBuffer canvasA =
        veldrin::placeInCanvas(first, canvasWidth, canvasHeight, a.x, a.y, a.width, a.height);
    // A transition amount of 0 or below, or no second image, returns the first image placed alone,
    // without reconcileCoverage or blending.
    if (second == nullptr || params.transitionAmount <= 0.0f) {
        return canvasA;
    }
    veldrin::ImageBuffer canvasB =
        veldrin::placeInCanvas(*second, canvasWidth, canvasHeight, b.x, b.y, b.width, b.height);
    // Both canvases pass through reconcileCoverage, with both placements, before blendLaplacian
    // mixes them.
    veldrin::reconcileCoverage(canvasA, canvasB, a.x, a.y, a.width, a.height, b.x, b.y, b.width,
                               b.height);
    return veldrin::blendLaplacian(canvasA, canvasB, params, is32f);
}

::testing::AssertionResult matchesFrame(const ofxhost::HostImage& output,
                                        const veldrin::ImageBuffer& expected) {
    // A size mismatch fails at once, before any pixel is read.
    if (expected.width != output.width() || expected.height != output.height()) {
        return ::testing::AssertionFailure()
               << "expected frame " << expected.width << "x" << expected.height << ", output "
               << output.width() << "x" << output.height();
    }
    const OfxRectI& b = output.layout().bounds;
    const std::string& depth = output.layout().depth;
    int mismatches = 0;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int row = 0; row < output.height(); ++row) {
        for (int col = 0; col < output.width(); ++col) {
            const veldrin::FloatPixel& p =
                expected.pixels[static_cast<std::size_t>(row) * expected.width + col];
            for (int c = 0; c < 4; ++c) {
                const double want = hostValue(channelOf(p, c), depth);
                // Same flip as toBuffer: expected row 0 is host row y2 - 1.
                const double got = output.get(b.x1 + col, b.y2 - 1 - row, c);
                // Only the first mismatch writes the message; the post-increment still counts
                // every later one.
                if (got != want && mismatches++ == 0) {
                    result = ::testing::AssertionFailure()
                             << "frame pixel (" << col << ", " << row << ") channel " << c << ": "
                             << got << ", expected " << want;
                }
            }
        }
    }
    if (mismatches > 0) {
        // The count is appended to the first mismatch's message.
        result << " (" << mismatches << " channels differ)";
    }
    return result;
}

::testing::AssertionResult holdsEverywhere(const ofxhost::HostImage& image, double value) {
    const OfxRectI& b = image.layout().bounds;
    for (int y = b.y1; y < b.y2; ++y) {
        for (int x = b.x1; x < b.x2; ++x) {
            // Checks only the channels the image has, and stops at the first that differs.
            for (int c = 0; c < image.componentCount(); ++c) {
                if (image.get(x, y, c) != value) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << " is "
                           << image.get(x, y, c) << ", not " << value;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace veldrintest

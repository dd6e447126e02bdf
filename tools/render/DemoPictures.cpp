// Pattern generators for the demonstration pictures.
#include "DemoPictures.h"

#include "api/OfxAbiNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace render {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Fills an opaque 8-bit image from a colour per pixel; (x, y) has y = 0 at the top.
std::shared_ptr<ofxhost::HostImage> paint(int width, int height,
                                          const std::function<Rgb(int, int)>& colorAt) {
    ofxhost::ImageLayout layout;
    layout.depth = kOfxBitDepthByte;
    layout.components = kOfxImageComponentRGBA;
    layout.bounds = {0, 0, width, height};
    auto image = std::make_shared<ofxhost::HostImage>(layout);
    for (int y = 0; y < height; ++y) {
        // OpenFX rows run bottom-up.
        auto* row = static_cast<uint8_t*>(image->data()) +
                    static_cast<ptrdiff_t>(height - 1 - y) * image->rowBytes();
        for (int x = 0; x < width; ++x) {
            const Rgb c = colorAt(x, y);
            row[4 * x + 0] = toByte(c.r);
            row[4 * x + 1] = toByte(c.g);
            row[4 * x + 2] = toByte(c.b);
            row[4 * x + 3] = 255;
        }
    }
    return image;
}

float smoothEdge(float distance, float radius, float softness) {
    return std::clamp((radius - distance) / softness + 0.5f, 0.0f, 1.0f);
}

} // namespace

std::shared_ptr<ofxhost::HostImage> warmPicture(int width, int height) {
    const float spanX = static_cast<float>(std::max(width - 1, 1));
    const float spanY = static_cast<float>(std::max(height - 1, 1));
    return paint(width, height, [=](int x, int y) {
        // Broad: orange to crimson along the diagonal.
        const float t = (static_cast<float>(x) / spanX + static_cast<float>(y) / spanY) * 0.5f;
        Rgb c = mix({0.95f, 0.55f, 0.15f}, {0.75f, 0.12f, 0.35f}, t);
        // Middle: soft golden discs on a 128-pixel grid.
        const float dx = static_cast<float>(x % 128) - 63.5f;
        const float dy = static_cast<float>(y % 128) - 63.5f;
        c = mix(c, {1.0f, 0.9f, 0.5f},
                0.6f * smoothEdge(std::sqrt(dx * dx + dy * dy), 38.0f, 4.0f));
        // Fine: vertical stripes three pixels wide.
        const float stripe = (x % 6) < 3 ? 0.07f : -0.07f;
        return Rgb{c.r + stripe, c.g + stripe, c.b + stripe};
    });
}

std::shared_ptr<ofxhost::HostImage> coolPicture(int width, int height) {
    const float cx = static_cast<float>(width) * 0.5f;
    const float cy = static_cast<float>(height) * 0.5f;
    const float reach = std::sqrt(cx * cx + cy * cy);
    return paint(width, height, [=](int x, int y) {
        // Broad: teal in the middle to deep blue in the corners.
        const float dx = static_cast<float>(x) - cx;
        const float dy = static_cast<float>(y) - cy;
        Rgb c = mix({0.1f, 0.65f, 0.7f}, {0.05f, 0.1f, 0.4f}, std::sqrt(dx * dx + dy * dy) / reach);
        // Middle: a checkerboard of 96-pixel squares.
        if (((x / 96) + (y / 96)) % 2 == 1)
            c = {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f};
        // Fine: light diagonal hatching every five pixels.
        if ((x + y) % 5 == 0)
            c = mix(c, {0.85f, 0.95f, 1.0f}, 0.35f);
        return c;
    });
}

} // namespace render

// Helpers for render tests: filled host worlds, parameter definitions, and a reference frame made
// by calling the engine directly, with plain reference conversions on either side.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "AE_Effect.h"
#include "FakeWorld.h"

#include "veldrin/Blend.h"
#include "veldrin/BlendSettings.h"
#include "veldrin/Canvas.h"
#include "veldrin/ImageBuffer.h"

namespace rendertest {

using veldrin::FloatPixel;
using veldrin::ImageBuffer;
using veldrin::LTParams;

inline std::size_t pixelBytes(int depth) {
    return depth == 8 ? 4 : depth == 16 ? 8 : 16;
}

// Memory positions of r, g, b, a in a pixel.
inline std::array<int, 4> channelPositions(bool bgra) {
    return bgra ? std::array<int, 4>{2, 1, 0, 3} : std::array<int, 4>{1, 2, 3, 0};
}

// Fills every pixel with seeded noise: any 8-bit value, 16-bit values up to 32768, floats from
// -0.25 to 1.25 (outside the nominal range on purpose).
inline void fillWorld(fakehost::FakeWorld& world, int depth, std::uint32_t seed) {
    std::mt19937 random(seed);
    const PF_LayerDef& def = world.def();
    for (A_long y = 0; y < def.height; ++y) {
        for (A_long x = 0; x < def.width; ++x) {
            std::uint8_t* pixel = world.pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                if (depth == 8) {
                    pixel[c] = static_cast<std::uint8_t>(random() % 256);
                } else if (depth == 16) {
                    const auto value = static_cast<std::uint16_t>(random() % 32769);
                    std::memcpy(pixel + 2 * c, &value, 2);
                } else {
                    const float value =
                        -0.25f + 1.5f * static_cast<float>(random() % 100000) / 100000.0f;
                    std::memcpy(pixel + 4 * c, &value, 4);
                }
            }
        }
    }
}

// Fills every byte of the world's memory, padding included, with one value.
inline void paintWorld(fakehost::FakeWorld& world, int depth, std::uint8_t value) {
    const PF_LayerDef& def = world.def();
    for (A_long y = 0; y < def.height; ++y) {
        std::memset(world.pixel(0, y), value, pixelBytes(depth) * def.width);
    }
}

// The world's pixels as the engine should see them.
inline ImageBuffer referenceRead(const PF_LayerDef& world, int depth, bool bgra) {
    ImageBuffer image;
    image.allocate(world.width, world.height);
    const auto at = channelPositions(bgra);
    for (A_long y = 0; y < world.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(world.data) +
                          static_cast<std::ptrdiff_t>(y) * world.rowbytes;
        for (A_long x = 0; x < world.width; ++x) {
            const std::uint8_t* pixel = row + x * pixelBytes(depth);
            float c[4];
            for (int i = 0; i < 4; ++i) {
                if (depth == 8) {
                    c[i] = static_cast<float>(pixel[i]) / 255.0f;
                } else if (depth == 16) {
                    std::uint16_t v;
                    std::memcpy(&v, pixel + 2 * i, 2);
                    c[i] = static_cast<float>(v) / 32768.0f;
                } else {
                    std::memcpy(&c[i], pixel + 4 * i, 4);
                }
            }
            image.pixels[static_cast<std::size_t>(y) * world.width + x] = {c[at[0]], c[at[1]],
                                                                           c[at[2]], c[at[3]]};
        }
    }
    return image;
}

// One channel as the host stores it: scaled, clamped, truncated; NaN as 0.
inline void referenceStore(float v, int depth, std::uint8_t* out) {
    if (depth == 8 || depth == 16) {
        const float full = depth == 8 ? 255.0f : 32768.0f;
        float scaled = v * full;
        if (std::isnan(scaled) || scaled < 0.0f) {
            scaled = 0.0f;
        }
        scaled = std::min(scaled, full);
        if (depth == 8) {
            *out = static_cast<std::uint8_t>(scaled);
        } else {
            const auto value = static_cast<std::uint16_t>(scaled);
            std::memcpy(out, &value, 2);
        }
    } else {
        std::memcpy(out, &v, 4);
    }
}

// The bytes a world holding this image shows, rows packed without padding.
inline std::vector<std::uint8_t> referenceBytes(const ImageBuffer& image, int depth, bool bgra) {
    const std::size_t size = pixelBytes(depth);
    const std::size_t channel = size / 4;
    std::vector<std::uint8_t> bytes(image.pixels.size() * size);
    const auto at = channelPositions(bgra);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const FloatPixel& p = image.pixels[i];
        const float rgba[4] = {p.r, p.g, p.b, p.a};
        for (int k = 0; k < 4; ++k) {
            referenceStore(rgba[k], depth, &bytes[i * size + at[k] * channel]);
        }
    }
    return bytes;
}

// The world's visible pixel bytes, rows packed without padding.
inline std::vector<std::uint8_t> worldBytes(fakehost::FakeWorld& world, int depth) {
    const PF_LayerDef& def = world.def();
    const std::size_t row = pixelBytes(depth) * def.width;
    std::vector<std::uint8_t> bytes(row * def.height);
    for (A_long y = 0; y < def.height; ++y) {
        std::memcpy(bytes.data() + row * y, world.pixel(0, y), row);
    }
    return bytes;
}

// A rectangle on the canvas.
struct Rect {
    int32_t x, y, w, h;
};

// The frame the engine makes of a first image and an optional second image at the given
// rectangles on a W x H canvas.
inline ImageBuffer referenceFrame(ImageBuffer first, Rect a, const ImageBuffer* second, Rect b,
                                  int32_t W, int32_t H, const LTParams& params, bool is32f) {
    ImageBuffer canvasA = veldrin::placeInCanvas(std::move(first), W, H, a.x, a.y, a.w, a.h);
    if (second == nullptr || params.transitionAmount <= 0.0f) {
        return canvasA;
    }
    ImageBuffer canvasB = veldrin::placeInCanvas(*second, W, H, b.x, b.y, b.w, b.h);
    veldrin::reconcileCoverage(canvasA, canvasB, a.x, a.y, a.w, a.h, b.x, b.y, b.w, b.h);
    return veldrin::blendLaplacian(canvasA, canvasB, params, is32f);
}

// Parameter definitions as a host fills them.
inline PF_ParamDef layerParam(const PF_LayerDef* world) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_LAYER;
    if (world != nullptr) {
        def.u.ld = *world;
    }
    return def;
}

inline PF_ParamDef popupParam(A_long value) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_POPUP;
    def.u.pd.value = value;
    return def;
}

inline PF_ParamDef floatSliderParam(double value) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_FLOAT_SLIDER;
    def.u.fs_d.value = value;
    return def;
}

inline PF_ParamDef sliderParam(A_long value) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_SLIDER;
    def.u.sd.value = value;
    return def;
}

// The effect's control values as the host holds them.
struct Controls {
    A_long resize = 1;
    A_long mask = 1;
    A_long direction = 1;
    double transition = 50.0;
    double smoothness = 50.0;
    A_long levels = 5;

    // The LTParams these controls give, without target.
    LTParams settings() const {
        LTParams p;
        p.resize = resize;
        p.maskSource = mask;
        p.direction = direction;
        p.transitionAmount = static_cast<float>(transition) / 100.0f;
        p.smoothness = static_cast<float>(smoothness) / 100.0f;
        p.pyramidLevels = levels;
        return p;
    }
};

// Definitions of parameters 3 to 8, by index.
inline std::vector<std::pair<A_long, PF_ParamDef>> controlDefs(const Controls& c) {
    return {{3, popupParam(c.resize)},           {4, popupParam(c.mask)},
            {5, popupParam(c.direction)},        {6, floatSliderParam(c.transition)},
            {7, floatSliderParam(c.smoothness)}, {8, sliderParam(c.levels)}};
}

// The classic render's params[]: the input layer, no preset, a target layer (or none) and the
// controls.
inline fakehost::FakeParams classicParams(const PF_LayerDef& input, const PF_LayerDef* target,
                                          const Controls& controls) {
    fakehost::FakeParams params(9);
    params[0] = layerParam(&input);
    params[1] = popupParam(1);
    params[2] = layerParam(target);
    for (const auto& [index, def] : controlDefs(controls)) {
        params[static_cast<std::size_t>(index)] = def;
    }
    return params;
}

} // namespace rendertest

// Host-side worlds and parameter arrays for tests: pixel memory and PF_ParamDef storage that the
// test owns and the effect sees through the usual host records.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "AE_Effect.h"

namespace fakehost {

// A world of 8, 16 or 32 (float) bits per channel. Rows may carry padding, and may be stored
// bottom-up (negative rowbytes), as hosts do.
class FakeWorld {
public:
    FakeWorld(A_long width, A_long height, int depth, A_long rowPadding = 0, bool bottomUp = false)
        : pixelBytes(depth == 8    ? 4
                     : depth == 16 ? 8
                                   : 16),
          stride(width * pixelBytes + rowPadding),
          memory(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) {
        std::memset(&world, 0, sizeof world);
        world.width = width;
        world.height = height;
        world.rowbytes = bottomUp ? -stride : stride;
        world.world_flags = PF_WorldFlag_WRITEABLE | (depth > 8 ? PF_WorldFlag_DEEP : 0);
        std::uint8_t* firstRow = memory.data();
        if (bottomUp && height > 0) {
            firstRow += static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1);
        }
        world.data = reinterpret_cast<PF_PixelPtr>(firstRow);
        world.extent_hint = {0, 0, width, height};
        world.pix_aspect_ratio = {1, 1};
    }

    PF_EffectWorld& def() { return world; }

    // First byte of the pixel at column x of row y (row 0 at data).
    std::uint8_t* pixel(A_long x, A_long y) {
        return reinterpret_cast<std::uint8_t*>(world.data) + y * world.rowbytes + x * pixelBytes;
    }

private:
    A_long pixelBytes;
    A_long stride;
    std::vector<std::uint8_t> memory;
    PF_EffectWorld world;
};

// The params[] array of a command: count zeroed definitions and the pointers to them.
class FakeParams {
public:
    explicit FakeParams(std::size_t count) : defs(count), pointers(count) {
        for (std::size_t i = 0; i < count; ++i) {
            std::memset(&defs[i], 0, sizeof defs[i]);
            pointers[i] = &defs[i];
        }
    }

    PF_ParamDef& operator[](std::size_t index) { return defs[index]; }
    PF_ParamDef** list() { return pointers.data(); }

private:
    std::vector<PF_ParamDef> defs;
    std::vector<PF_ParamDef*> pointers;
};

} // namespace fakehost

// PixelAllocator: the allocator of ImageBuffer pixels, backing large buffers with huge pages.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace veldrin {

// Frame-sized buffers spend most of their first touch in page faults. On Linux, blocks of at
// least kLargeBlockBytes are mapped 2 MiB-aligned and marked for transparent huge pages; smaller
// blocks, and every block on other systems, come from the global operator new.
constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// Returns at least `bytes` bytes aligned for any pixel type; throws std::bad_alloc on failure.
void* allocatePixelBlock(std::size_t bytes);
// Releases a block from allocatePixelBlock; `bytes` must be the size it was requested with.
void releasePixelBlock(void* block, std::size_t bytes) noexcept;

// A stateless standard allocator over the two functions above. Construction with no arguments
// value-initialises, as std::allocator does, so new pixels are zero.
template <typename T> struct PixelAllocator {
    using value_type = T;

    PixelAllocator() noexcept = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(allocatePixelBlock(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        releasePixelBlock(block, count * sizeof(T));
    }
};

template <typename T, typename U>
bool operator==(const PixelAllocator<T>&, const PixelAllocator<U>&) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const PixelAllocator<T>&, const PixelAllocator<U>&) noexcept {
    return false;
}

} // namespace veldrin

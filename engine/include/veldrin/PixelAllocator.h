// PixelAllocator: the allocator of ImageBuffer pixels, backing large buffers with huge pages.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace veldrin {

// Frame-sized buffers spend most of their first touch in page faults. On Linux, blocks of at
// least kLargeBlockBytes are mapped 2 MiB-aligned and marked for transparent huge pages; smaller
// blocks, and every block on other systems, come from the global operator new. The line is where
// glibc's heap stops taking freed blocks back for reuse: below it, the buffers of one frame are
// those the last frame freed, already faulted in; above it, every block is a fresh mapping either
// way, which huge pages fault in far faster.
constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;

// Returns at least `bytes` bytes aligned for any pixel type; throws std::bad_alloc on failure.
void* allocatePixelBlock(std::size_t bytes);
// Releases a block from allocatePixelBlock; `bytes` must be the size it was requested with.
void releasePixelBlock(void* block, std::size_t bytes) noexcept;

// While one of these lives, the blocks that this thread maps afresh are remembered: the system
// hands them out zeroed, so value-initialising pixels in them need not write (or fault in) a
// single page. Only a container operation that allocates and then value-initialises, such as
// growing a vector by resize, belongs in its scope.
class FreshBlockScope {
public:
    FreshBlockScope() noexcept;
    ~FreshBlockScope();
    FreshBlockScope(const FreshBlockScope&) = delete;
    FreshBlockScope& operator=(const FreshBlockScope&) = delete;
};

#if defined(__linux__)
namespace detail {
// The block mapped afresh within this thread's FreshBlockScope: [begin, end), else empty.
struct FreshBlock {
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;
};
inline thread_local FreshBlock freshBlock;
} // namespace detail
#endif

// True when [address, address + bytes) lies in a block mapped afresh within a FreshBlockScope of
// this thread. Checked for every value-initialised pixel, so kept inline.
inline bool isFreshZeroMemory(const void* address, std::size_t bytes) noexcept {
#if defined(__linux__)
    const detail::FreshBlock& fresh = detail::freshBlock;
    const auto* begin = static_cast<const unsigned char*>(address);
    return begin >= fresh.begin && begin < fresh.end &&
           bytes <= static_cast<std::size_t>(fresh.end - begin);
#else
    (void)address;
    (void)bytes;
    return false;
#endif
}

// Constructing an element from this tag leaves its memory as the allocation returned it. Only for
// buffers whose every element is written before anything reads it: making one then takes no pass
// over its elements.
struct LeaveUnwritten {};

// A stateless standard allocator over the functions above. Construction with no arguments
// value-initialises, as std::allocator does, so new pixels are zero; in memory the system has just
// zeroed that takes no write.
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

    template <typename U> void construct(U* element) {
        if (!isFreshZeroMemory(element, sizeof(U))) {
            ::new (static_cast<void*>(element)) U();
        }
    }
    template <typename U> void construct(U*, LeaveUnwritten) noexcept {}
    template <typename U, typename First, typename... Rest>
    void construct(U* element, First&& first, Rest&&... rest) {
        ::new (static_cast<void*>(element))
            U(std::forward<First>(first), std::forward<Rest>(rest)...);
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

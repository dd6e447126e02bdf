// Pixel blocks: huge-page mappings for large blocks on Linux, the global operator new otherwise.
#include "veldrin/PixelAllocator.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace veldrin {

#if defined(__linux__)

namespace {

// Whether this thread is inside a FreshBlockScope.
thread_local bool rememberingFreshBlocks = false;

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

std::size_t roundUpToHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// Maps a region one huge page longer than needed and unmaps the ends, so the block starts on a
// 2 MiB boundary and the kernel can back all of it with huge pages.
void* mapHugePageBlock(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageBytes) {
        throw std::bad_alloc();
    }
    const std::size_t length = roundUpToHugePages(bytes);
    const std::size_t spare = length + kHugePageBytes;
    void* mapped = mmap(nullptr, spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::size_t head = aligned - start;
    if (head > 0) {
        munmap(mapped, head);
    }
    const std::size_t tail = spare - head - length;
    if (tail > 0) {
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    }
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without transparent huge pages the block simply keeps small pages.
    madvise(block, length, MADV_HUGEPAGE);
    if (rememberingFreshBlocks) {
        detail::freshBlock.begin = static_cast<const unsigned char*>(block);
        detail::freshBlock.end = detail::freshBlock.begin + length;
    }
    return block;
}

} // namespace

FreshBlockScope::FreshBlockScope() noexcept {
    rememberingFreshBlocks = true;
    detail::freshBlock = {};
}

FreshBlockScope::~FreshBlockScope() {
    rememberingFreshBlocks = false;
    detail::freshBlock = {};
}

void* allocatePixelBlock(std::size_t bytes) {
    if (bytes >= kLargeBlockBytes) {
        return mapHugePageBlock(bytes);
    }
    return ::operator new(bytes);
}

void releasePixelBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes >= kLargeBlockBytes) {
        munmap(block, roundUpToHugePages(bytes));
        return;
    }
    ::operator delete(block);
}

#else

FreshBlockScope::FreshBlockScope() noexcept = default;
FreshBlockScope::~FreshBlockScope() = default;

void* allocatePixelBlock(std::size_t bytes) {
    return ::operator new(bytes);
}

void releasePixelBlock(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#endif

} // namespace veldrin

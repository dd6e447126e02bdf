// The global operator new and delete of the engine tests: malloc and free, with failures on demand.
#include "AllocationFailures.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<bool> failing{false};
std::atomic<std::thread::id> sparedThread{};
std::atomic<int> refused{0};

bool refuseHere() {
    if (!failing.load(std::memory_order_acquire) ||
        std::this_thread::get_id() == sparedThread.load(std::memory_order_relaxed)) {
        return false;
    }
    refused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void* allocate(std::size_t size) {
    void* block = refuseHere() ? nullptr : std::malloc(size > 0 ? size : 1);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateOrNull(std::size_t size) noexcept {
    return refuseHere() ? nullptr : std::malloc(size > 0 ? size : 1);
}

} // namespace

namespace veldrin::test {

AllocationFailsOffThisThread::AllocationFailsOffThisThread() {
    sparedThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    failing.store(true, std::memory_order_release);
}

AllocationFailsOffThisThread::~AllocationFailsOffThisThread() {
    failing.store(false, std::memory_order_release);
}

int AllocationFailsOffThisThread::refusals() {
    return refused.load(std::memory_order_relaxed);
}

} // namespace veldrin::test

// Every form that the sanitizers' run-times also define is replaced, so that each block is freed
// by the family that allocated it. The aligned forms stay the library's: they pair among
// themselves.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

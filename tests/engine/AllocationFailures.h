// Allocation failures on demand: this test program replaces the global operator new, which fails
// while a scope object below lives, on every thread but the one that made it.
#pragma once

namespace veldrin::test {

// While it lives, every allocation through operator new on another thread throws std::bad_alloc
// (the nothrow forms return null); the thread that made it allocates as usual.
class AllocationFailsOffThisThread {
public:
    AllocationFailsOffThisThread();
    ~AllocationFailsOffThisThread();
    AllocationFailsOffThisThread(const AllocationFailsOffThisThread&) = delete;
    AllocationFailsOffThisThread& operator=(const AllocationFailsOffThisThread&) = delete;

    // The allocations refused so far.
    static int refusals();
};

} // namespace veldrin::test

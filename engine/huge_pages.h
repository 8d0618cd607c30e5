// An allocator for the robot table: a table of many megabytes is placed on 2 MB boundaries
// and offered to the kernel for huge pages, so the passes over thousands of records miss the
// address translation caches far less often. Small tables come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>

namespace ostrel {

void* AllocateLarge(size_t bytes, bool& huge);
void FreeLarge(void* p, bool huge);

template <class T> struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) {}
    T* allocate(size_t n) {
        bool huge = false;
        return static_cast<T*>(AllocateLarge(n * sizeof(T), huge));
    }
    void deallocate(T* p, size_t n) { FreeLarge(p, IsHuge(n * sizeof(T))); }
    static bool IsHuge(size_t bytes) { return bytes >= kHugeFrom; }
    static constexpr size_t kHugeFrom = size_t(4) << 20;
    template <class U> bool operator==(const HugePageAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const HugePageAllocator<U>&) const { return false; }
};

} // namespace ostrel

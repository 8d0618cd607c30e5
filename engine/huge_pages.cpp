/*
 * Takes large tables from 2 MB-aligned memory and small ones from operator new; a block has to be
 * freed with the same size test that chose its source.
 */
#include "engine/huge_pages.h"

#include <cstdlib>

#include <sys/mman.h>

namespace ostrel {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

void* AllocateLarge(size_t bytes, bool& huge) {
    huge = HugePageAllocator<char>::IsHuge(bytes);
    if (!huge) return ::operator new(bytes);
    // aligned_alloc wants a multiple of the alignment: 5 MB becomes 6 MB.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    // Only advice: without huge pages the table works the same.
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void FreeLarge(void* p, bool huge) {
    if (huge)
        std::free(p);
    else
        ::operator delete(p);
}

} // namespace ostrel

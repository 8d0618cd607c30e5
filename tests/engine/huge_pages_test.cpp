#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/huge_pages.h"

namespace ostrel {
namespace {

// A large table sits on a 2 MB boundary, a small one on the ordinary heap; both grow, copy and
// shrink with their contents kept (the sanitizer build checks that each is freed its own way).
TEST(HugePages, LargeAndSmallTablesKeepTheirContents) {
    struct Record {
        char bytes[3000];
        int32_t id;
    };
    std::vector<Record, HugePageAllocator<Record>> table(2000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table.data()) % (uintptr_t(2) << 20), 0u);
    for (int i = 0; i < 2000; ++i)
        table[i].id = i;
    table.resize(2100);
    auto copy = table;
    table.resize(10);
    table.shrink_to_fit();
    EXPECT_EQ(table[9].id, 9);
    EXPECT_EQ(copy[1999].id, 1999);
    std::vector<Record, HugePageAllocator<Record>> small(3);
    small[2].id = 7;
    small.push_back(small[2]);
    EXPECT_EQ(small[3].id, 7);
}

} // namespace
} // namespace ostrel

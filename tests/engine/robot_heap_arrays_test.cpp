#include <gtest/gtest.h>

#include "engine/robot.h"

namespace ostrel {
namespace {

// The cold arrays live on the heap but must behave as the inline arrays did: zeros until
// written, deep copies, and a fresh record clears them.
TEST(HeapArrayTest, EmptyReadsZerosWithoutAllocating) {
    const Robot r;
    EXPECT_EQ(r.readCells[1000], 0);
    EXPECT_EQ(r.ancestors[500].id, 0);
    int sum = 0;
    for (const Ancestor& a : r.ancestors)
        sum += a.id + a.newMutations + a.simId;
    EXPECT_EQ(sum, 0);
    EXPECT_FALSE(r.ancestors.allocated());
    EXPECT_FALSE(r.readCells.allocated());
    EXPECT_EQ(r.ancestors.size(), size_t(kAncestorSlots + 1));
}

TEST(HeapArrayTest, CopiesAreDeepAndAFreshRecordClears) {
    Robot a;
    a.readCells[3] = 42;
    a.ancestors[7] = Ancestor{11, 2, 5};

    Robot b = a; // copy construction
    b.readCells[3] = 9;
    b.ancestors[7].id = 99;
    EXPECT_EQ(a.readCells[3], 42);
    EXPECT_EQ(a.ancestors[7].id, 11);

    Robot c;
    c.ancestors[1].id = 1;
    c = a; // copy assignment over storage already held
    EXPECT_EQ(c.ancestors[1].id, 0);
    EXPECT_EQ(c.ancestors[7].simId, 5);
    a.ancestors[7].simId = 6;
    EXPECT_EQ(c.ancestors[7].simId, 5);

    Robot empty;
    c = empty; // an empty source empties the target
    EXPECT_FALSE(c.ancestors.allocated());
    EXPECT_EQ(c.readCells[3], 0);

    a = Robot{};
    EXPECT_EQ(a.readCells[3], 0);
    EXPECT_EQ(a.ancestors[7].id, 0);

    a.ancestors[2].id = 4;
    const Robot& same = a;
    a = same; // self-assignment keeps the contents
    EXPECT_EQ(a.ancestors[2].id, 4);
}

} // namespace
} // namespace ostrel

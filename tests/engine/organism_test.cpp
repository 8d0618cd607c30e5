/*
 * Checks how the cells of an organism, robots joined by ties, are collected, moved, killed and
 * highlighted. Each test gets its own world and builds chains in it with Bond, the helper that
 * turns two robots into multi cells. The walk tests go through Cells, which checks the shape of
 * the raw list and returns just the slots found; the others change a whole organism through one
 * call and read the robots back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/organism.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;

class OrganismTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeWorld(w); }
    // Hardening follows MakeTie because the new tie is the last on both robots, so numties is its
    // index on each side. The function must return void for ASSERT_TRUE to compile.
    void Bond(int a, int b) {
        ASSERT_TRUE(MakeTie(w, a, b, 100000, 0, 1));
        HardenTie(w, a, int(w.R(a).numties));
        HardenTie(w, b, int(w.R(b).numties));
    }
    std::vector<int> Cells(int n) {
        std::vector<int> list;
        const int count = CollectOrganismCells(w, n, list);
        // The list has 51 entries and the last stays 0, so a full organism of 50 cells still ends
        // in a terminator.
        EXPECT_EQ(list.size(), 51u);
        EXPECT_EQ(list[50], 0);
        std::vector<int> out;
        for (int i = 0; i < 51 && list[i] > 0; ++i)
            out.push_back(list[i]);
        EXPECT_EQ(int(out.size()), count);
        return out;
    }
    World w;
};

TEST_F(OrganismTest, AnOrdinaryTieMakesNoOrganism) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, -20, 1));
    EXPECT_EQ(Cells(a), std::vector<int>({a}));
    EXPECT_EQ(Cells(b), std::vector<int>({b}));
}

TEST_F(OrganismTest, TiesOfMultiCellsAreFollowed) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    const int c = AddRobot(w, 1400, 1000);
    const int d = AddRobot(w, 1600, 1000);
    Bond(a, b);
    ASSERT_TRUE(MakeTie(w, b, c, 1000, -20, 2)); // young, from a multi cell
    ASSERT_TRUE(MakeTie(w, c, d, 1000, -20, 3)); // from a cell that is not multi
    EXPECT_EQ(Cells(a), std::vector<int>({a, b, c}));
    // The tie between b and c is followed only from b: c is not multi, so a walk starting there
    // stops at once.
    EXPECT_EQ(Cells(c), std::vector<int>({c}));
    // A tie to a robot no longer in use is not followed.
    w.R(c).inuse = 0;
    EXPECT_EQ(Cells(a), std::vector<int>({a, b}));
}

TEST_F(OrganismTest, BreadthFirstAndCappedAtFifty) {
    std::vector<int> chain;
    for (int i = 0; i < 60; ++i)
        chain.push_back(AddRobot(w, 1000 + 150 * float(i), 1000));
    for (int i = 0; i + 1 < 60; ++i)
        Bond(chain[i], chain[i + 1]);
    const std::vector<int> found = Cells(chain[0]);
    ASSERT_EQ(found.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(found[i], chain[i]);
    // From the middle the walk goes both ways, nearest first.
    const std::vector<int> mid = Cells(chain[30]);
    ASSERT_EQ(mid.size(), 50u);
    EXPECT_EQ(mid[1], chain[29]);
    EXPECT_EQ(mid[2], chain[31]);
}

// The walk starts at c, but a is nearest to the target and sets the shift: x 1000 - 400.5 - 1 =
// 598.5, y 0.5 - 1 = -0.5. Every cell moves by that same amount, which keeps the shape.
TEST_F(OrganismTest, MoveLandsTheNearestCellOneTwipShort) {
    const int a = AddRobot(w, 400.5f, 999.5f);
    const int b = AddRobot(w, 200, 900);
    const int c = AddRobot(w, 100, 700);
    Bond(a, b);
    Bond(b, c);
    w.R(a).vel = VecMake(3, 4);
    MoveOrganism(w, c, 1000, 1000);
    EXPECT_FLOAT_EQ(w.R(a).pos.x, 999);
    EXPECT_FLOAT_EQ(w.R(a).pos.y, 999);
    EXPECT_FLOAT_EQ(w.R(b).pos.x, 798.5f);
    EXPECT_FLOAT_EQ(w.R(b).pos.y, 899.5f);
    EXPECT_FLOAT_EQ(w.R(c).pos.x, 698.5f);
    EXPECT_FLOAT_EQ(w.R(c).pos.y, 699.5f);
    EXPECT_FLOAT_EQ(w.R(a).vel.x, 3);
    EXPECT_EQ(w.R(a).ties[1].other, b);
}

// The twip is held back on the side the cell comes from, so b, arriving from the right, stops at
// 1001 rather than 999.
TEST_F(OrganismTest, MoveWithEqualDistancesTakesTheLaterCell) {
    const int a = AddRobot(w, 900, 1000);
    const int b = AddRobot(w, 1100, 1000);
    Bond(a, b);
    MoveOrganism(w, a, 1000, 1000);
    // b is as near as a and comes later: dx = -100 + 1.
    EXPECT_FLOAT_EQ(w.R(b).pos.x, 1001);
    EXPECT_FLOAT_EQ(w.R(a).pos.x, 801);
}

TEST_F(OrganismTest, KillRemovesEveryCellWithoutABurst) {
    const int a = AddRobot(w, 1000, 1000, 60, 1000, 1000, "a.txt");
    const int b = AddRobot(w, 1200, 1000, 60, 1000, 1000, "b.txt");
    const int c = AddRobot(w, 1400, 1000);
    const int loose = AddRobot(w, 3000, 1000);
    Bond(a, b);
    Bond(b, c);
    w.nopoff = 0;
    KillOrganism(w, b);
    EXPECT_EQ(w.R(a).inuse, 0);
    EXPECT_EQ(w.R(b).inuse, 0);
    EXPECT_EQ(w.R(c).inuse, 0);
    EXPECT_EQ(w.R(loose).inuse, -1);
    EXPECT_EQ(w.nopoff, 0);
}

TEST_F(OrganismTest, HighlightMarksEveryCell) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    const int loose = AddRobot(w, 3000, 1000);
    Bond(a, b);
    // The call names no robot; the organism is the one FocusRobot belongs to.
    w.FocusRobot = static_cast<int16_t>(b);
    HighlightOrganism(w, -1);
    EXPECT_EQ(w.R(a).highlight, -1);
    EXPECT_EQ(w.R(b).highlight, -1);
    EXPECT_EQ(w.R(loose).highlight, 0);
}

} // namespace
} // namespace ostrel

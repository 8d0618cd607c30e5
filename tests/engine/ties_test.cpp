/*
 * Checks how ties are made, paid for, removed, looked up and hardened by running the engine calls
 * on small worlds and reading back slots, energy and memory cells. A tie is stored twice, once in
 * a slot of each partner, and each copy records the other robot and the slot used there. Slots
 * count from 1 and are packed without gaps; an `other` of 0 marks an empty one. Robots are placed
 * before random draws are scripted or counted, so that placement cannot disturb the numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

class TiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
        // An attempt costs 10 × 2 = 20 divided by one more than the ties held afterwards. A
        // refused first tie costs 20 / 1, leaving 980 of 1000; a successful one costs 20 / 2,
        // leaving 990.
        w.A().Costs[CostMultiplier] = 2;
        w.A().Costs[CostTie] = 10;
    }
    World w;
};

struct MakeCase {
    const char* name;
    float dist;
    int length;
    float slime;
    float draw; // uniform draw behind RandomInRange(2, 92)
    bool made;
    // An attempt wears off up to 20 slime, whether or not a tie results.
    float slimeAfter;
    float nrgAfter;
};

// The limit is 1.5 × 360 = 540 and the distance is rounded first: 540.4 becomes 540 and passes,
// 540.6 becomes 541 and fails. Slime refuses when the draw is below it: a uniform 0.5 gives 91 ×
// 0.5 + 2 = 47.5, cut to 47, which is below 50; 0.6 gives 56 and gets through.
TEST_F(TiesTest, MakeTieRangeSlimeAndCost) {
    const MakeCase cases[] = {
        {"in range", 500, 360, 0, 0.5f, true, 0, 990},
        {"at 1.5 times the length after rounding", 540.4f, 360, 0, 0.5f, true, 0, 990},
        {"just beyond 1.5 times", 540.6f, 360, 0, 0.5f, false, 0, 980},
        {"slime 50 refuses a draw of 47", 500, 360, 50, 0.5f, false, 30, 980},
        {"slime 50 lets a draw of 56 through", 500, 360, 50, 0.6f, true, 30, 990},
        {"slime wears to 0, not below", 500, 360, 10, 0.0f, false, 0, 980},
        {"slime 2 never refuses", 500, 360, 2, 0.0f, true, 0, 990},
        {"slime 93 always refuses", 500, 360, 93, 0.999f, false, 73, 980},
        {"too far still wears slime", 900, 360, 50, 0.0f, false, 30, 980},
    };
    // Slime, energy and slots all change in an attempt, so each case gets its own world instead of
    // the fixture's.
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        v.A().Costs[CostMultiplier] = 2;
        v.A().Costs[CostTie] = 10;
        const int a = AddRobot(v, 1000, 1000);
        const int b = AddRobot(v, 1000 + c.dist, 1000);
        v.R(b).slime = c.slime;
        v.rng.Script({c.draw});
        // One draw is expected in every case, even when the partner is out of range, so the random
        // sequence does not depend on distance.
        const uint64_t before = v.rng.Draws();
        EXPECT_EQ(MakeTie(v, a, b, c.length, -20, 7), c.made);
        EXPECT_EQ(v.rng.Draws(), before + 1);
        EXPECT_FLOAT_EQ(v.R(b).slime, c.slimeAfter);
        EXPECT_FLOAT_EQ(v.R(a).nrg, c.nrgAfter);
        EXPECT_EQ(v.R(a).ties[1].other, c.made ? b : 0);
        EXPECT_FLOAT_EQ(v.R(a).numties, c.made ? 1 : 0);
    }
}

TEST_F(TiesTest, MakeTieCreationValuesOnBothSides) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1400.5f, 1000);
    const int c = AddRobot(w, 1000, 1300);
    const int d = AddRobot(w, 1000, 700);
    // Two earlier ties fill slots 1 and 2 of b. The tie under test then lands in slot 1 of a but
    // slot 3 of b, which shows that the two sides number their slots independently.
    ASSERT_TRUE(MakeTie(w, c, b, 1000, 100, 0));
    ASSERT_TRUE(MakeTie(w, d, b, 1000, 100, 0));
    w.R(a).ties[1].tieAngle = 0.5f; // a value left in an empty slot stays
    ASSERT_TRUE(MakeTie(w, a, b, 300, -20, 7));

    const Tie& ta = w.R(a).ties[1];
    EXPECT_EQ(ta.other, b);
    EXPECT_EQ(ta.otherSlot, 3);
    EXPECT_FLOAT_EQ(ta.restLength, 400); // 400.5 rounds to even
    EXPECT_EQ(ta.lifeCount, -20);
    EXPECT_EQ(ta.num, 7);
    // 0 marks the creating side; the receiving copy below holds -1.
    EXPECT_EQ(ta.receiver, 0);
    EXPECT_FLOAT_EQ(ta.stiffness, 0.01f);
    EXPECT_FLOAT_EQ(ta.damping, 0.02f);
    EXPECT_EQ(ta.kind, 0);
    EXPECT_FLOAT_EQ(ta.tieAngle, 0.5f);
    EXPECT_EQ(w.R(a).mem[kNumTies], 1);
    EXPECT_EQ(w.R(a).mem[kTiePres], 7);

    const Tie& tb = w.R(b).ties[3];
    EXPECT_EQ(tb.other, a);
    EXPECT_EQ(tb.otherSlot, 1);
    // The number 7 passed by the caller goes to the creator's copy only. The receiver's copy gets
    // 3, the same as its slot here, and its .tiepres cell shows that number too.
    EXPECT_EQ(tb.num, 3);
    EXPECT_EQ(tb.receiver, -1);
    EXPECT_EQ(tb.lifeCount, -20);
    EXPECT_FLOAT_EQ(w.R(b).numties, 3);
    EXPECT_EQ(w.R(b).mem[kNumTies], 3);
    EXPECT_EQ(w.R(b).mem[kTiePres], 3);
    // The creating side reads the new partner at once.
    EXPECT_EQ(w.R(a).mem[kTrefBody], 1000);
}

TEST_F(TiesTest, MakeTieDrawsOnlyForACreatorInUse) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    int gone = AddRobot(w, 1100, 1000);
    RemoveRobot(w, gone);
    w.R(b).inuse = 0;
    uint64_t before = w.rng.Draws();
    // A creator not in use is turned away before the draw and the charge, so neither the random
    // sequence nor the energy moves.
    EXPECT_FALSE(MakeTie(w, b, a, 360, -20, 1));
    EXPECT_EQ(w.rng.Draws(), before);
    EXPECT_FLOAT_EQ(w.R(b).nrg, 1000);
    // A free partner slot: the draw and the cost stay, no tie.
    before = w.rng.Draws();
    EXPECT_FALSE(MakeTie(w, a, gone, 360, -20, 1));
    EXPECT_EQ(w.rng.Draws(), before + 1);
    EXPECT_FLOAT_EQ(w.R(a).nrg, 980);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    // A robot cannot be tied to itself; slot 1 must still be empty afterwards.
    EXPECT_FALSE(MakeTie(w, a, a, 360, -20, 1));
    EXPECT_EQ(w.R(a).ties[1].other, 0);
}

// Nine ties are the most a robot can hold. The tenth attempt is still charged, at 20 / (9 + 1) =
// 2.
TEST_F(TiesTest, NineTiesLeaveNoRoomButCostATenth) {
    const int a = AddRobot(w, 5000, 5000);
    for (int k = 0; k < 9; ++k)
        ASSERT_TRUE(MakeTie(w, a, AddRobot(w, 5000 + 100 * k, 5200), 1000, 0, k + 1));
    EXPECT_FLOAT_EQ(w.R(a).numties, 9);
    const float nrg = w.R(a).nrg;
    const int extra = AddRobot(w, 5000, 4800);
    EXPECT_FALSE(MakeTie(w, a, extra, 1000, 0, 10));
    EXPECT_FLOAT_EQ(w.R(a).nrg, nrg - 2);
    // Nor can a full robot receive one.
    EXPECT_FALSE(MakeTie(w, extra, a, 1000, 0, 1));
    EXPECT_EQ(w.R(extra).ties[1].other, 0);
    // The refused creator holds no tie itself, so it pays the full 20 even though the lack of room
    // is on the other side.
    EXPECT_FLOAT_EQ(w.R(extra).nrg, 1000 - 20);
}

TEST_F(TiesTest, RemakingATieRemovesTheOldOneFirst) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    const int c = AddRobot(w, 1000, 1200);
    const int d = AddRobot(w, 800, 1000);
    ASSERT_TRUE(MakeTie(w, a, c, 400, 0, 1));
    ASSERT_TRUE(MakeTie(w, a, b, 400, 0, 2));
    ASSERT_TRUE(MakeTie(w, a, d, 400, 0, 3));
    // The second tie to b frees slot 2, d moves down from 3 to 2, and the new tie takes slot 3
    // with number 9. Without the removal, b would occupy two slots of a.
    ASSERT_TRUE(MakeTie(w, a, b, 400, -20, 9));
    EXPECT_EQ(w.R(a).ties[1].other, c);
    EXPECT_EQ(w.R(a).ties[2].other, d);
    EXPECT_EQ(w.R(a).ties[3].other, b);
    EXPECT_EQ(w.R(a).ties[3].num, 9);
    EXPECT_EQ(w.R(a).ties[4].other, 0);
    // The old entry is removed on the partner's side as well, so b still counts a single tie.
    EXPECT_FLOAT_EQ(w.R(b).numties, 1);
}

TEST_F(TiesTest, DeleteTiePacksTheSlotsAndLeavesPartnersStale) {
    const int a = AddRobot(w, 5000, 5000);
    // Index 0 is unused, so that p[k] is the robot first tied in slot k, under number 10 + k.
    int p[5];
    for (int k = 1; k <= 4; ++k) {
        p[k] = AddRobot(w, 5000 + 150 * k, 5000);
        ASSERT_TRUE(MakeTie(w, a, p[k], 1000, 0, 10 + k));
    }
    // Freeing slot 2 moves p[3] to slot 2 and p[4] to slot 3.
    EXPECT_TRUE(DeleteTie(w, a, p[2]));
    EXPECT_FLOAT_EQ(w.R(a).numties, 3);
    EXPECT_EQ(w.R(a).mem[kNumTies], 3);
    EXPECT_EQ(w.R(a).ties[1].other, p[1]);
    EXPECT_EQ(w.R(a).ties[2].other, p[3]);
    EXPECT_EQ(w.R(a).ties[3].other, p[4]);
    EXPECT_EQ(w.R(a).ties[4].other, 0);
    EXPECT_EQ(w.R(a).ties[10].other, 0);
    // The partners still record the old slots 3 and 4 after the packing. Code that follows a tie
    // must therefore not rely on `otherSlot` to find the matching entry.
    EXPECT_EQ(w.R(p[3]).ties[1].otherSlot, 3);
    EXPECT_EQ(w.R(p[4]).ties[1].otherSlot, 4);
    EXPECT_FLOAT_EQ(w.R(p[2]).numties, 0);
    EXPECT_EQ(w.R(p[2]).ties[1].other, 0);
    // The most recent tie, number 14, is still there, so .tiepres keeps its value.
    EXPECT_EQ(w.R(a).mem[kTiePres], 14);
    // Removing the most recent tie hands .tiepres to the tie before it.
    EXPECT_TRUE(DeleteTie(w, a, p[4]));
    EXPECT_EQ(w.R(a).mem[kTiePres], 13);
    EXPECT_EQ(w.R(p[4]).mem[kTiePres], 0);
    // Two robots not tied to each other: nothing changes.
    EXPECT_FALSE(DeleteTie(w, p[1], p[3]));
    EXPECT_FLOAT_EQ(w.R(p[1]).numties, 1);
}

TEST_F(TiesTest, RemoveAllTiesAndDeadEntries) {
    const int a = AddRobot(w, 5000, 5000);
    const int b = AddRobot(w, 5200, 5000);
    const int c = AddRobot(w, 5000, 5200);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 1));
    ASSERT_TRUE(MakeTie(w, c, a, 1000, 0, 2));
    // Here a created one tie and received the other; both go, together with the partners' entries.
    RemoveAllTies(w, a);
    EXPECT_FLOAT_EQ(w.R(a).numties, 0);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    EXPECT_EQ(w.R(b).ties[1].other, 0);
    EXPECT_EQ(w.R(c).ties[1].other, 0);

    // An entry whose robot is no longer in use is dropped, not followed.
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 1));
    ASSERT_TRUE(MakeTie(w, a, c, 1000, 0, 2));
    // Clearing `inuse` directly leaves the entry in a standing, which is the state that the
    // liveness test and the cleanup have to recognise.
    w.R(b).inuse = 0;
    EXPECT_FALSE(TieIsLive(w, a, 1));
    DropDeadTies(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, c);
    EXPECT_FLOAT_EQ(w.R(a).numties, 1);

    // A slot taken over by another robot holds no entry for us: dropped too.
    w.R(c).ties[1] = Tie{};
    w.R(c).numties = 0;
    RemoveAllTies(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    EXPECT_FLOAT_EQ(w.R(a).numties, 0);
}

TEST_F(TiesTest, FindTieToSkipsCountingDownTies) {
    const int a = AddRobot(w, 5000, 5000);
    const int b = AddRobot(w, 5200, 5000);
    const int c = AddRobot(w, 5000, 5200);
    const int d = AddRobot(w, 4800, 5000);
    const int e = AddRobot(w, 5000, 4800);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 100, 0));
    ASSERT_TRUE(MakeTie(w, a, c, 1000, -5, 1));
    ASSERT_TRUE(MakeTie(w, a, d, 1000, 0, 2));
    // The result is a slot number, with 0 for no match. The tie to b has a life count of 100 and
    // is passed over, while counts of -5 and 0 are found.
    EXPECT_EQ(FindTieTo(w, a, b), 0);
    EXPECT_EQ(FindTieTo(w, a, c), 2);
    EXPECT_EQ(FindTieTo(w, a, d), 3);
    EXPECT_EQ(FindTieTo(w, a, e), 0);
    EXPECT_EQ(FindTieTo(w, d, a), 1);
}

TEST_F(TiesTest, HardenTieSetsBondValues) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1300.25f, 1400);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, -20, 4));
    // Each call hardens one side only, so both ends need their own call.
    HardenTie(w, a, 1);
    HardenTie(w, b, 1);
    for (int n : {a, b}) {
        const Tie& t = w.R(n).ties[1];
        EXPECT_EQ(t.kind, 3);
        EXPECT_FLOAT_EQ(t.stiffness, 0.05f);
        EXPECT_FLOAT_EQ(t.damping, 0.1f);
        // Hardening stores the exact distance, about 500.15, whereas creation stores a rounded
        // one.
        EXPECT_FLOAT_EQ(t.restLength, std::sqrt(300.25f * 300.25f + 400.0f * 400.0f));
        EXPECT_EQ(w.R(n).multi, -1);
        EXPECT_EQ(w.R(n).mem[kMulti], 1);
    }
    // Only the creating side gets a fixed angle.
    EXPECT_EQ(w.R(a).ties[1].angleFixed, -1);
    EXPECT_EQ(w.R(b).ties[1].angleFixed, 0);
}

TEST_F(TiesTest, HardenTieMeasuresTheAngleOnTheCreatingSide) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1000, 700); // straight above on the screen
    w.R(a).aim = 0.5f;
    ASSERT_TRUE(MakeTie(w, a, b, 1000, -20, 4));
    HardenTie(w, a, 1);
    // Screen y grows downwards, so a partner 300 units up lies at a bearing of π / 2. The stored
    // angle is relative to the robot's aim: 1.5708 - 0.5 = 1.0708.
    EXPECT_NEAR(w.R(a).ties[1].tieAngle, 1.5707964f - 0.5f, 1e-6);
}

} // namespace
} // namespace ostrel

/*
 * Checks the per-cycle upkeep of a robot: running costs, slime decay, paralysis and poison,
 * ageing, the sudden energy drop rule, and death. Each test sets the fields it needs on one robot,
 * calls a single step and compares the fields with the memory cells that mirror them. Death takes
 * two stages: the test for it either turns the robot into a corpse or queues it, and a later call
 * empties the queue. Flags use -1 for true.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cycle_fixtures.h"
#include "engine/robot_pass.h"
#include "engine/upkeep.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

constexpr int kRobAge = 9, kTimer = 12, kEye1 = 501, kEye9 = 509, kSlime = 821;
constexpr int kParalyzed = 837, kPoisoned = 838;

struct UpkeepTest : ::testing::Test {
    World w;
    int n = 0;
    void SetUp() override {
        test::UseDefaults(w);
        n = test::MakeRobot(w, 5000, 5000, 1000, 0);
        // A multiplier of 1 lets the expected costs be read straight from the cost table; tests
        // that check the multiplier set their own.
        w.A().Costs[CostMultiplier] = 1;
    }
    Robot& r() { return w.R(n); }
};

// Age is charged only once it is past the start age, by one of three rules. With 10 cycles past
// the start, cost 1 and increase 0.5, the logarithmic rule takes ln 10, the linear one 1 + 10 ×
// 0.5 = 6, and the flat one 1.
TEST_F(UpkeepTest, AgeCostRules) {
    struct Case {
        float logFlag, linearFlag;
        int age;
        double cost;
    } cases[] = {
        {1, 0, 100, 0},              // not past the start
        {1, 0, 101, 0},              // ln 1
        {1, 0, 110, std::log(10.0)}, // ln 10
        {1, 1, 110, std::log(10.0)}, // the logarithmic rule wins
        {0, 1, 110, 1 + 10 * 0.5},   // linear
        {0, 0, 110, 1},              // flat
        {2, 0, 110, 1},              // a flag counts only when exactly 1
        {0, 0, 0, 0},                // never at age 0
    };
    for (const auto& c : cases) {
        auto& costs = w.A().Costs;
        costs[CostAgeStart] = 100;
        costs[CostAge] = 1;
        costs[CostAgeIncrease] = 0.5f;
        costs[CostAgeLogFlag] = c.logFlag;
        costs[CostAgeLinearFlag] = c.linearFlag;
        // Energy is put back for each case because the charge is taken from the same robot.
        r().nrg = 1000;
        r().age = c.age;
        PayUpkeep(w, n);
        EXPECT_NEAR(r().nrg, 1000 - c.cost, 1e-4) << c.logFlag << " " << c.linearFlag << " " << c.age;
    }
    // With the start at 0, age 1 is already past it. The flat cost is scaled by the multiplier:
    // 0.5 × 3 = 1.5, so 100 becomes 98.5.
    w.A().Costs[CostAgeStart] = 0;
    w.A().Costs[CostAgeLogFlag] = 0;
    w.A().Costs[CostAge] = 0.5f;
    w.A().Costs[CostMultiplier] = 3;
    r().nrg = 100;
    r().age = 1;
    PayUpkeep(w, n);
    EXPECT_FLOAT_EQ(r().nrg, 98.5f);
}

TEST_F(UpkeepTest, BodyAndDnaUpkeep) {
    w.A().Costs[CostBodyUpkeep] = 0.001f;
    w.A().Costs[CostDnaUpkeep] = 0.1f;
    w.A().Costs[CostMultiplier] = 2;
    r().body = 500;
    r().dnalen = 1; // an empty DNA pays nothing for it
    PayUpkeep(w, n);
    // Body costs 500 × 0.001 × 2 = 1.
    EXPECT_NEAR(r().nrg, 1000 - 1.0, 1e-4);
    r().dnalen = 11;
    r().nrg = 1000;
    PayUpkeep(w, n);
    // DNA is charged for its length less one: (11 - 1) × 0.1 × 2 = 2, on top of the 1 for body.
    EXPECT_NEAR(r().nrg, 1000 - 1.0 - 2.0, 1e-4);
}

TEST_F(UpkeepTest, SlimeDecays) {
    r().slime = 100;
    PayUpkeep(w, n);
    // Slime keeps 98 percent per call, and a remainder below a half is cleared to 0 so that it
    // does not linger as a tiny fraction.
    EXPECT_FLOAT_EQ(r().slime, 98);
    EXPECT_EQ(r().mem[kSlime], 98);
    r().slime = 0.5f; // 0.49 is below a half
    PayUpkeep(w, n);
    EXPECT_FLOAT_EQ(r().slime, 0);
    EXPECT_EQ(r().mem[kSlime], 0);
}

TEST_F(UpkeepTest, ParalysisForcesItsCellUntilItEnds) {
    r().paralyzed = -1;
    // The cell is forced first and the count lowered afterwards, so a count of 1.5 still acts once
    // before it drops to 0.5 and ends.
    r().paralyzeCount = 1.5f;
    r().venomLoc = 7;
    r().venomVal = 42;
    ApplyToxins(w, n);
    EXPECT_EQ(r().mem[7], 42);
    EXPECT_FALSE(r().paralyzed); // 0.5 is below 1
    EXPECT_EQ(r().venomLoc, 0);
    EXPECT_EQ(r().venomVal, 0);
    EXPECT_EQ(r().mem[kParalyzed], 0);
    // After the end the location and value are cleared, so a new value in the cell must survive
    // the next call.
    r().mem[7] = 3;
    ApplyToxins(w, n);
    EXPECT_EQ(r().mem[7], 3);
}

TEST_F(UpkeepTest, PoisonClearsItsCell) {
    r().poisoned = -1;
    r().poisonCount = 3;
    r().poisonLoc = 5;
    r().mem[5] = 99;
    ApplyToxins(w, n);
    EXPECT_EQ(r().mem[5], 0);
    EXPECT_EQ(r().mem[kPoisoned], 2);
    // The count goes 3, 2, 1, 0. At 1 the poison still holds; the third call brings it below 1 and
    // ends it.
    ApplyToxins(w, n);
    ApplyToxins(w, n);
    EXPECT_FALSE(r().poisoned);
    EXPECT_EQ(r().poisonLoc, 0);
    EXPECT_FLOAT_EQ(r().poisonCount, 0);
    EXPECT_EQ(r().mem[kPoisoned], 0);
}

// Valid target cells run from 1 to 1000. Cell 0 holds a marker of 17 to show that an invalid
// location is not redirected there, while the countdown goes on from 5 to 4 regardless.
TEST_F(UpkeepTest, ToxinCellsOutsideMemoryAreNotWritten) {
    for (int16_t loc : {int16_t(-3), int16_t(0), int16_t(1001), int16_t(30000)}) {
        r().paralyzed = -1;
        r().paralyzeCount = 5;
        r().venomLoc = loc;
        r().venomVal = 9;
        r().poisoned = -1;
        r().poisonCount = 5;
        r().poisonLoc = loc;
        r().mem[0] = 17;
        ApplyToxins(w, n);
        EXPECT_EQ(r().mem[0], 17);
        EXPECT_EQ(r().mem[kParalyzed], 4);
    }
}

TEST_F(UpkeepTest, Ageing) {
    r().age = 31999;
    r().mem[kTimer] = 31999;
    AgeRobot(w, n);
    EXPECT_EQ(r().mem[kRobAge], 32000);
    EXPECT_EQ(r().mem[kTimer], 32000);
    // The two cells treat the limit differently: the age cell stays at 32000 while the real age
    // goes on to 32001, and the timer wraps round to -32000.
    AgeRobot(w, n);
    EXPECT_EQ(r().age, 32001);
    EXPECT_EQ(r().mem[kRobAge], 32000);
    EXPECT_EQ(r().mem[kTimer], -32000);
}

// The rule needs energy above 3000 and below half of the last cycle's, in a robot that is not a
// vegetable. A tenth then becomes body: 4000 / 10 = 400, so 1000 grows to 1400 and energy falls to
// 0.
TEST_F(UpkeepTest, EnergyDropRule) {
    struct Case {
        float lastNrg, nrg;
        bool veg;
        float body, nrgAfter;
    } cases[] = {
        {10000, 4000, false, 1400, 0},    // lost more than half: the rest becomes body
        {10000, 6000, false, 1000, 6000}, // lost less than half
        {10000, 2000, false, 1000, 2000}, // not above 3000
        {10000, 4000, true, 1000, 4000},  // vegetables are spared
    };
    for (const auto& c : cases) {
        r().lastNrg = c.lastNrg;
        r().nrg = c.nrg;
        r().veg = c.veg ? -1 : 0;
        r().body = 1000;
        EnergyDropRule(w, n);
        EXPECT_FLOAT_EQ(r().body, c.body);
        EXPECT_FLOAT_EQ(r().nrg, c.nrgAfter);
    }
    r().veg = 0;
    // 8000 is below half of 32000 and would add 800, giving 32700, so body is capped at 32000. The
    // radius must be recomputed from the capped body.
    r().lastNrg = 32000;
    r().nrg = 8000;
    r().body = 31900;
    EnergyDropRule(w, n);
    EXPECT_FLOAT_EQ(r().body, 32000);
    EXPECT_FLOAT_EQ(r().radius, RadiusFromBody(w, 32000));
}

TEST_F(UpkeepTest, CorpseModeMakesACorpse) {
    w.A().CorpseMode = -1;
    w.A().BuoyancyOn = -1;
    r().body = 1000;
    r().nrg = 0.4f;
    r().age = 0; // a newborn survives this cycle
    DeathTest(w, n);
    EXPECT_FALSE(r().corpse);

    // The same low energy is fatal from age 1 on. The fields set next are ones that becoming a
    // corpse must reset or leave alone.
    r().age = 1;
    r().veg = -1;
    r().fixed = -1;
    r().disableReproduction = 0;
    r().commandCounts[3] = 5;
    for (int c = kEye1; c <= kEye9; ++c)
        r().mem[c] = 7;
    r().mem[kEye9 + 1] = 7;
    DeathTest(w, n);
    EXPECT_TRUE(r().corpse);
    EXPECT_EQ(r().speciesName, "Corpse");
    EXPECT_EQ(r().color, 0xFFFFFF);
    EXPECT_FALSE(r().veg);
    EXPECT_FALSE(r().fixed);
    EXPECT_FLOAT_EQ(r().nrg, 0);
    EXPECT_EQ(r().commandCounts[3], 0);
    EXPECT_TRUE(r().disableDNA && r().disableMovementSysvars && r().disableVision && r().virusImmune);
    // Reproduction is the switch that corpse making leaves as it was.
    EXPECT_FALSE(r().disableReproduction);
    for (int c = kEye1; c <= kEye9; ++c)
        EXPECT_EQ(r().mem[c], 0);
    // The cell just after the nine eye cells checks that the clearing stops in time.
    EXPECT_EQ(r().mem[kEye9 + 1], 7);
    EXPECT_FLOAT_EQ(r().buoyancy, -1.5f);
    EXPECT_EQ(w.DeathQueueNext, 1); // a corpse stays in the field
}

TEST_F(UpkeepTest, WithoutCorpseModeTheDeadAreQueuedAndRemovedAtTheEnd) {
    r().body = 0.49f;
    r().nrg = 100;
    DeathTest(w, n);
    EXPECT_TRUE(r().dead);
    // The queue starts at 1 and `DeathQueueNext` is the next free place, so 2 means one entry.
    ASSERT_EQ(w.DeathQueueNext, 2);
    EXPECT_EQ(w.DeathQueue[1].slot, n);
    // The entry pairs the slot with the unique id, since a slot number alone does not identify a
    // robot once slots are reused.
    EXPECT_EQ(w.DeathQueue[1].id, r().uniqueId);
    EXPECT_TRUE(w.InUse(n));
    ProcessBirthsAndDeaths(w);
    EXPECT_FALSE(w.InUse(n));
}

TEST_F(UpkeepTest, ADeadRobotIsQueuedInCorpseModeToo) {
    w.A().CorpseMode = -1;
    // Body and energy are ample, so only the dead flag can put this robot in the queue.
    r().body = 500;
    r().dead = -1; // a fatal shot earlier in the cycle
    DeathTest(w, n);
    EXPECT_EQ(w.DeathQueueNext, 2);
}

} // namespace
} // namespace ostrel

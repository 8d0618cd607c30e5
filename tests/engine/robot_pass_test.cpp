/*
 * Drives RobotsCycle through small worlds to pin down its counting, the order of its passes, its
 * limits, the birth and death queues, and contest rounds. The trace host records step names,
 * counts yields and can run a callback during a yield, so tests can look at the world or change it
 * in the middle of a cycle. Some helpers, such as BirthPercentage and ApplyStaticFriction, are
 * also called directly where a full cycle would hide their result.
 */
#include <gtest/gtest.h>

#include <climits>

#include "cycle_fixtures.h"
#include "engine/requests.h"
#include "engine/robot_pass.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

constexpr int kRepro = 300, kMRepro = 301;

// The world holds only a pointer to the host, so both live in the fixture. Tests that build their
// own World run without this trace.
struct RobotPassTest : ::testing::Test {
    World w;
    test::TraceHost host;
    void SetUp() override {
        test::UseDefaults(w);
        w.host = &host;
    }
};

// The old counts move to the Last fields before counting starts again. Queue counters of 1 mean
// empty, as entries begin at index 1.
TEST_F(RobotPassTest, EmptyTableCountsNothingAndAsksForARestart) {
    w.TotalPop = 7;
    w.RobsPop = 5;
    w.VegsPop = 2;
    w.AutoRestart = -1;
    RobotsCycle(w);
    EXPECT_EQ(w.TotalPopLast, 7);
    EXPECT_EQ(w.RobsPopLast, 5);
    EXPECT_EQ(w.VegsPopLast, 2);
    EXPECT_EQ(w.TotalPop, 0);
    EXPECT_EQ(w.RobsPop, 0);
    EXPECT_EQ(w.VegsPop, 0);
    EXPECT_EQ(w.ReproQueueNext, 1);
    EXPECT_EQ(w.DeathQueueNext, 1);
    EXPECT_TRUE(w.RestartPending);
    EXPECT_EQ(w.RestartCount, 1);
}

TEST_F(RobotPassTest, RestartRule) {
    struct Case {
        bool veg, autoRestart, league, restart;
    } cases[] = {
        {true, true, false, true},   // vegetables alone do not hold a simulation
        {false, true, false, false}, // a robot lives
        {true, false, false, false},
        {true, true, true, false}, // no automatic restart in a league
    };
    for (const auto& c : cases) {
        World v;
        test::UseDefaults(v);
        int n = test::MakeRobot(v, 1000, 1000);
        v.R(n).veg = c.veg ? -1 : 0;
        v.AutoRestart = c.autoRestart ? -1 : 0;
        v.LeagueMode = c.league ? -1 : 0;
        RobotsCycle(v);
        EXPECT_EQ(v.RestartPending != 0, c.restart);
        EXPECT_EQ(v.VegsPop, c.veg ? 1 : 0);
        EXPECT_EQ(v.RobsPop, c.veg ? 0 : 1);
        EXPECT_EQ(v.TotalPop, 1);
    }
}

TEST_F(RobotPassTest, PassesRunInOrderAndYieldAfterBAndC) {
    RobotsCycle(w);
    // Steps() leaves out the yields, while the raw list below keeps them. The first pins the order
    // of the work, the second where control goes back to the host.
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"contest", "pass-a", "pass-b", "pass-c", "pass-d",
                                                      "births-deaths", "empty-species", "restart"}));
    EXPECT_EQ(host.steps, (std::vector<std::string>{"contest", "pass-a", "pass-b", "yield", "pass-c", "yield",
                                                    "pass-d", "births-deaths", "empty-species", "restart"}));
    // The host keeps adding to one list across cycles, so it must be emptied before the second
    // run.
    host.steps.clear();
    w.A().Density = 0.5;
    RobotsCycle(w);
    EXPECT_EQ(host.Steps()[2], "added-mass");
}

TEST_F(RobotPassTest, YieldsAtEveryTwoHundredFiftiethSlot) {
    // 520 robots pass slot 500 but not 750: two yields in each of three passes, plus the two
    // between passes, make 8.
    for (int i = 0; i < 520; ++i)
        test::MakeRobot(w, 100 + i * 20, 1000);
    RobotsCycle(w);
    // Slots 250 and 500 in passes B, C and D, and once after B and after C.
    EXPECT_EQ(host.yields, 8);
    EXPECT_EQ(w.TotalPop, 520);
}

TEST_F(RobotPassTest, RemovalDuringAYieldCannotSendAPassPastTheTable) {
    // 520 robots and one at slot 760: removing it shrinks the table below the bound that
    // the passes read at their start.
    for (int i = 0; i < 520; ++i)
        test::MakeRobot(w, 100 + i * 20, 1000);
    // The table must reach past slot 760 before that slot is written by hand, and HighestRobot
    // must be raised to match.
    while (w.RobotTableTop() < 800)
        w.RobotTable.resize(w.RobotTable.size() + 100);
    w.RobotTable[760] = Robot{};
    w.R(760).inuse = -1;
    w.R(760).uniqueId = 99999;
    w.HighestRobot = 760;
    bool removed = false;
    host.onYield = [&] {
        // The callback runs at every yield, so the flag limits the removal to the first one, in
        // pass B.
        if (removed) return;
        removed = true;
        RemoveRobot(w, 760);
    };
    RobotsCycle(w);
    EXPECT_TRUE(removed);
    EXPECT_EQ(w.HighestRobot, 520);
    // Slots 551 to 760 no longer exist here, so a pass still using its old bound would read past
    // the end.
    EXPECT_EQ(w.RobotTableTop(), 550);
    EXPECT_EQ(w.TotalPop, 520);
}

TEST_F(RobotPassTest, ExistingSpeciesIsCountedEvenWithAFullTable) {
    SimSettings& s = w.A();
    s.SpeciesCount = 76;
    // Fills one entry more than SpeciesCount, so entry 76 has a matching name but lies outside the
    // valid range 0 to 75.
    for (int k = 0; k <= 76; ++k) {
        s.Specie[k].Name = "S" + std::to_string(k);
        // Native species survive the removal of empty ones at the end of the cycle, so the indexes
        // checked below stay put.
        s.Specie[k].Native = -1;
    }
    int a = test::MakeRobot(w, 1000, 1000);
    w.R(a).speciesName = "S10";
    int b = test::MakeRobot(w, 3000, 1000);
    w.R(b).speciesName = "S76"; // entry SpeciesCount: counts as not found
    RobotsCycle(w);
    EXPECT_EQ(s.Specie[10].Population, 1);
    EXPECT_EQ(s.Specie[76].Population, 0);
    EXPECT_EQ(s.SpeciesCount, 76);
}

TEST_F(RobotPassTest, SpeciesPopulationIsHeldTo32000) {
    SimSettings& s = w.A();
    s.SpeciesCount = 1;
    s.Specie[0].Name = "Test";
    s.Specie[0].Native = -1;
    int n = test::MakeRobot(w, 1000, 1000);
    s.Specie[0].Population = 32000;
    CountRobot(w, n);
    EXPECT_EQ(s.Specie[0].Population, 32000);
}

TEST_F(RobotPassTest, UsedUpCorpseIsRemovedInPassBBeforeTheBirths) {
    int n = test::MakeRobot(w, 1000, 1000);
    w.R(n).corpse = -1;
    w.R(n).body = 0;
    // Starts as true so that the test fails if no yield ever runs the callback. With one robot,
    // the first yield is the one after pass B.
    bool seenInPassB = true;
    host.onYield = [&] {
        if (host.yields == 1) seenInPassB = w.InUse(n);
    };
    RobotsCycle(w);
    EXPECT_FALSE(seenInPassB);
    EXPECT_FALSE(w.InUse(n));
    // The corpse was counted before it was removed, in the total but not among the robots.
    EXPECT_EQ(w.TotalPop, 1);
    EXPECT_EQ(w.RobsPop, 0);
}

// A is empty but native and stays; B is empty and not native and goes. C then moves down one
// entry, and its fields must all move with it.
TEST_F(RobotPassTest, RemoveEmptySpeciesKeepsNativesAndPopulated) {
    SimSettings& s = w.A();
    s.SpeciesCount = 3;
    s.Specie[0].Name = "A";
    s.Specie[0].Native = -1;
    s.Specie[1].Name = "B";
    s.Specie[2].Name = "C";
    s.Specie[2].Population = 5;
    s.Specie[2].Quantity = 7;
    s.Specie[2].Color = 0x123456;
    RemoveEmptySpecies(w);
    ASSERT_EQ(s.SpeciesCount, 2);
    EXPECT_EQ(s.Specie[0].Name, "A");
    EXPECT_EQ(s.Specie[1].Name, "C");
    EXPECT_EQ(s.Specie[1].Population, 5);
    EXPECT_EQ(s.Specie[1].Quantity, 7);
    EXPECT_EQ(s.Specie[1].Color, 0x123456);
    EXPECT_FALSE(s.Specie[1].Native);
}

// With one positive cell the answer is fixed and no number is drawn, so the random sequence that
// later code sees does not shift.
TEST_F(RobotPassTest, BirthPercentageDrawOnlyWhenBothArePositive) {
    struct Case {
        int16_t repro, mrepro;
        std::vector<float> script;
        float percent;
        uint64_t draws;
    } cases[] = {
        {30, 20, {0.7f}, 30, 1}, {30, 20, {0.3f}, 20, 1}, {30, 20, {0.5f}, 20, 1}, // .repro only above a half
        {30, 0, {}, 30, 0},      {0, 20, {}, 20, 0},
    };
    int n = test::MakeRobot(w, 1000, 1000);
    for (const auto& c : cases) {
        w.R(n).mem[kRepro] = c.repro;
        w.R(n).mem[kMRepro] = c.mrepro;
        for (float u : c.script)
            w.rng.Script({u});
        const uint64_t before = w.rng.Draws();
        EXPECT_FLOAT_EQ(BirthPercentage(w, n), c.percent);
        EXPECT_EQ(w.rng.Draws() - before, c.draws);
    }
}

// Queue entries carry the robot's id as well as its slot, so entries left by the old robot do not
// touch the new one. The unchanged draw count shows that the birth was not even tried.
TEST_F(RobotPassTest, QueuesSkipARobotThatWasReplaced) {
    int n = test::MakeRobot(w, 1000, 1000);
    w.R(n).mem[kRepro] = 10;
    w.R(n).mem[kMRepro] = 10;
    QueueBirth(w, n, w.R(n).uniqueId);
    QueueDeath(w, n);
    RemoveRobot(w, n);
    int m = test::MakeRobot(w, 2000, 1000); // takes the same slot with a new id
    ASSERT_EQ(m, n);
    const uint64_t before = w.rng.Draws();
    ProcessBirthsAndDeaths(w);
    EXPECT_TRUE(w.InUse(m));
    EXPECT_EQ(w.rng.Draws(), before);
}

TEST_F(RobotPassTest, QueuesGrowAsNeeded) {
    for (int i = 0; i < 300; ++i) {
        int n = test::MakeRobot(w, 100 + i * 20, 1000);
        QueueDeath(w, n);
        // The negative slot asks for a sexual birth. Each robot is in both queues, and none may be
        // left in use afterwards.
        QueueBirth(w, -n, w.R(n).uniqueId);
    }
    EXPECT_EQ(w.DeathQueueNext, 301);
    EXPECT_EQ(w.ReproQueueNext, 301);
    ProcessBirthsAndDeaths(w);
    EXPECT_EQ(test::CountInUse(w), 0);
}

TEST_F(RobotPassTest, StaticFrictionHoldsAWeakPush) {
    int n = test::MakeRobot(w, 1000, 1000);
    struct Case {
        float threshold, push, after;
    } cases[] = {{5, 3, 0}, {5, 5, 0}, {5, 6, 6}, {0, 0.1f, 0.1f}};
    // A push equal to the threshold is still held. A stronger one passes whole, so 6 against 5
    // stays 6 and is not cut to 1.
    for (const auto& c : cases) {
        w.R(n).staticFriction = c.threshold;
        w.R(n).impulse = VecMake(c.push, 0);
        ApplyStaticFriction(w, n);
        EXPECT_FLOAT_EQ(w.R(n).impulse.x, c.after);
    }
}

// Each store is held to the range 0 to 32000, from both sides.
TEST_F(RobotPassTest, PassCHoldsTheStores) {
    int n = test::MakeRobot(w, 1000, 1000);
    w.R(n).nrg = 40000;
    w.R(n).poison = -5;
    w.R(n).venom = 50000;
    w.R(n).waste = -1;
    RobotsCycle(w);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 32000);
    EXPECT_FLOAT_EQ(w.R(n).poison, 0);
    EXPECT_FLOAT_EQ(w.R(n).venom, 32000);
    EXPECT_FLOAT_EQ(w.R(n).waste, 0);
}

TEST_F(RobotPassTest, EnergyRingAddsEveryRobotAndIsHeldTo32Bits) {
    // A robot adds its energy plus ten times its body: 100 + 10 x 10 = 200 and 0.25 + 10 x 0.125 =
    // 1.5.
    int a = test::MakeRobot(w, 1000, 1000, 100, 10);
    test::MakeRobot(w, 3000, 1000, 0.25f, 0.125f);
    w.EnergyRingSlot = 3;
    w.EnergyRing[3] = 0;
    RobotsCycle(w);
    EXPECT_EQ(w.EnergyRing[3], 202); // 200 + 1.5 rounded half to even
    w.R(a).nrg = 30000;
    // Only 100 is left below the limit, so adding over 30000 must stop at INT32_MAX rather than
    // wrap to a negative number.
    w.EnergyRing[3] = INT32_MAX - 100;
    RobotsCycle(w);
    EXPECT_EQ(w.EnergyRing[3], INT32_MAX);
}

TEST_F(RobotPassTest, ContestRoundIsEvaluatedAtTheInterval) {
    w.ContestMode = -1;
    w.RoundInterval = 3;
    w.ContestRound = 1;
    w.ContestRounds = 2;
    // Two cycles stay below the interval of 3, so nothing has been evaluated and the shown rounds
    // keep their initial -1.
    for (int k = 0; k < 2; ++k)
        RobotsCycle(w);
    EXPECT_FLOAT_EQ(w.RoundCycles, 2);
    EXPECT_EQ(w.ContestShown.rounds, -1);
    RobotsCycle(w);
    EXPECT_FLOAT_EQ(w.RoundCycles, 0); // evaluated: the count starts again
    EXPECT_EQ(w.ContestShown.rounds, 2);
    // One cycle before the interval again, but now past the last round: the count goes on to 3
    // without a reset, and the shown result stays.
    w.RoundCycles = 2;
    w.ContestRound = 3; // past the last round
    RobotsCycle(w);
    EXPECT_FLOAT_EQ(w.RoundCycles, 3);
    EXPECT_EQ(w.ContestShown.rounds, 2);
}

} // namespace
} // namespace ostrel

#include <gtest/gtest.h>

#include <cmath>

#include "cycle_fixtures.h"
#include "engine/cycle.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

struct CycleTest : ::testing::Test {
    World w;
    test::TraceHost host;
    void SetUp() override {
        test::UseDefaults(w);
        w.host = &host;
    }
    float& Mult() { return w.A().Costs[CostMultiplier]; }
    // One cycle seen with the given population of the previous pass.
    void CycleWith(int16_t pop) {
        w.RobsPop = pop;
        w.RobsPopLast = pop;
        SimulationCycle(w);
    }
};

TEST_F(CycleTest, EmptyWorldCycle) {
    w.A().TotalCycles = 99;
    w.EnergyRingSlot = 99;
    w.EnergyRing[99] = 1234;
    w.EnergyRing[0] = 555;
    w.AutoRestart = -1;
    w.MutCyc = 4;
    int n = test::MakeRobot(w, 1000, 1000, 100, 10);
    w.R(n).veg = -1; // vegetables alone still ask for a restart
    SimulationCycle(w);
    EXPECT_EQ(w.A().TotalCycles, 100);
    EXPECT_EQ(w.MutCyc, 5);
    EXPECT_EQ(w.TotalEnergy, 1234);
    EXPECT_EQ(w.EnergyRingSlot, 0);
    EXPECT_EQ(w.EnergyRing[0], 200); // zeroed, then filled by the robot pass
    EXPECT_EQ(w.VegsPop, 1);
    EXPECT_EQ(w.RobsPop, 0);
    EXPECT_TRUE(w.RestartPending);
    EXPECT_FALSE(w.CycleRunning);
}

TEST_F(CycleTest, StepsInOrder) {
    w.A().TotalCycles = 99;
    w.ObstacleCount = 1;
    w.TeleporterCount = 1;
    w.VegsPop = 3; // the previous pass's vegetables, below the threshold
    w.A().RepopThreshold = 10;
    w.A().AutoSpeciation = -1;
    SimulationCycle(w);
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"dna", "details-early", "shots", "robots", "contest",
                                                      "pass-a", "pass-b", "pass-c", "pass-d", "births-deaths",
                                                      "empty-species", "restart", "shapes", "teleporters",
                                                      "repopulate", "feed-vegs", "speciation"}));
}

TEST_F(CycleTest, OptionalStepsAreLeftOut) {
    w.A().TotalCycles = 100; // speciation only at multiples of 100
    w.A().AutoSpeciation = -1;
    w.VegsPop = -1; // the load's mark: no repopulation
    w.A().RepopThreshold = 10;
    SimulationCycle(w);
    EXPECT_EQ(host.Steps(), (std::vector<std::string>{"dna", "details-early", "shots", "robots", "contest",
                                                      "pass-a", "pass-b", "pass-c", "pass-d", "births-deaths",
                                                      "empty-species", "restart", "feed-vegs"}));
}

TEST_F(CycleTest, PopHistoryMovesEveryTenCycles) {
    w.A().TotalCycles = 8;
    CycleWith(11); // cycle 9: no move
    EXPECT_EQ(w.PopHistory[1], 0);
    CycleWith(22); // cycle 10
    EXPECT_EQ(w.PopHistory[1], 22);
    for (int k = 0; k < 10; ++k)
        CycleWith(33);
    EXPECT_EQ(w.PopHistory[1], 33);
    EXPECT_EQ(w.PopHistory[2], 22);
    w.A().Costs[CostIncludeVegsFlag] = 1;
    w.A().TotalCycles = 29;
    w.VegsPopLast = 5;
    CycleWith(33);
    EXPECT_EQ(w.PopHistory[1], 38);
}

struct DynamicCase {
    int16_t pop, history;
    int16_t settle;
    double change;
    int16_t settleAfter;
};

TEST_F(CycleTest, DynamicCosts) {
    const DynamicCase cases[] = {
        {1200, 1000, 10, 1e-5, 10}, // grown past the band: raise by the excess
        {1050, 1000, 10, 0, 10},    // inside the band
        {800, 900, 10, -1e-5, 10},  // shrunk below the band: lower
        {1200, 1300, 10, 0, 10},    // above the band but falling: wait
        {1200, 1200, 1, 1e-5, 10},  // stable outside the band: settle runs out, then move
        {1200, 1200, 5, 0, 4},      // stable, still settling
    };
    for (const auto& c : cases) {
        World v;
        test::UseDefaults(v);
        auto& costs = v.A().Costs;
        costs[CostDynamicFlag] = 1;
        costs[CostTargetPop] = 1000;
        costs[CostUpperRange] = 10;
        costs[CostLowerRange] = 10;
        costs[CostSensitivity] = 1;
        costs[CostMultiplier] = 1;
        v.A().TotalCycles = 1;
        v.PopHistory[10] = c.history;
        v.CostSettle = c.settle;
        v.RobsPop = c.pop;
        v.RobsPopLast = c.pop;
        SimulationCycle(v);
        EXPECT_NEAR(costs[CostMultiplier], 1 + c.change, 1e-7) << c.pop << " " << c.history;
        EXPECT_EQ(v.CostSettle, c.settleAfter) << c.pop << " " << c.history;
    }
}

TEST_F(CycleTest, DynamicCostsSettleThenMoveEveryCycle) {
    auto& costs = w.A().Costs;
    costs[CostDynamicFlag] = 1;
    costs[CostTargetPop] = 1000;
    costs[CostUpperRange] = 10;
    costs[CostLowerRange] = 10;
    costs[CostSensitivity] = 1;
    Mult() = 1;
    w.A().TotalCycles = 1;
    for (int k = 1; k <= 10; ++k)
        w.PopHistory[k] = 700;
    w.CostSettle = 10;
    std::vector<int> moves;
    for (int k = 1; k <= 22; ++k) {
        const float before = Mult();
        CycleWith(700);
        if (Mult() != before) moves.push_back(k);
    }
    // Ten equal cycles count the settle down to 0 and the multiplier moves; each move sets
    // the countdown back to 10, so the next move comes ten cycles later.
    EXPECT_EQ(moves, (std::vector<int>{10, 20}));
    EXPECT_NEAR(Mult(), 1 - 2 * 200 * 1e-7, 1e-7);
}

TEST_F(CycleTest, NegativeMultiplierOnlyWhenAllowed) {
    auto& costs = w.A().Costs;
    costs[CostDynamicFlag] = 1;
    costs[CostTargetPop] = 1000;
    costs[CostSensitivity] = 1000;
    Mult() = 0.01f;
    w.A().TotalCycles = 1;
    w.PopHistory[10] = 500;
    CycleWith(10);
    EXPECT_FLOAT_EQ(Mult(), 0);
    costs[CostAllowNegativeFlag] = 1;
    Mult() = 0.01f;
    w.PopHistory[10] = 500;
    CycleWith(10);
    EXPECT_LT(Mult(), 0);
}

TEST_F(CycleTest, ParkingAtLowPopulation) {
    auto& costs = w.A().Costs;
    costs[CostZeroBelowPop] = 50;
    costs[CostReinstatePop] = 60;
    Mult() = 1;
    CycleWith(40);
    EXPECT_FLOAT_EQ(Mult(), 0);
    EXPECT_FLOAT_EQ(w.A().SavedCostMultiplier, 1);
    EXPECT_TRUE(w.CostsParked);
    CycleWith(55);
    EXPECT_FLOAT_EQ(Mult(), 0);
    CycleWith(61);
    EXPECT_FLOAT_EQ(Mult(), 1);
    EXPECT_FALSE(w.CostsParked);
    // Above the reinstating population without a parked multiplier: nothing changes.
    w.A().SavedCostMultiplier = 7;
    CycleWith(80);
    EXPECT_FLOAT_EQ(Mult(), 1);
}

TEST_F(CycleTest, FirstCycleAfterALoadLeavesTheCostsAlone) {
    auto& costs = w.A().Costs;
    costs[CostZeroBelowPop] = 50;
    costs[CostDynamicFlag] = 1;
    costs[CostTargetPop] = 1000;
    costs[CostSensitivity] = 1000;
    Mult() = 1;
    w.RobsPopLast = -1;
    w.RobsPop = 1000; // startloaded's marks
    SimulationCycle(w);
    EXPECT_FLOAT_EQ(Mult(), 1);
    EXPECT_FALSE(w.CostsParked);
}

TEST_F(CycleTest, ACycleAskedForDuringAYieldWaitsForTheCycleToEnd) {
    test::MakeRobot(w, 1000, 1000);
    bool asked = false;
    host.onYield = [&] {
        if (asked) return;
        asked = true;
        SimulationCycle(w);
    };
    SimulationCycle(w);
    EXPECT_EQ(w.A().TotalCycles, 2);
    const auto steps = host.Steps();
    // The second cycle's first step comes after the first cycle's last.
    const auto feed = std::find(steps.begin(), steps.end(), "feed-vegs");
    const auto dna = std::find(feed, steps.end(), "dna");
    EXPECT_NE(dna, steps.end());
    EXPECT_EQ(std::count(steps.begin(), feed, std::string("dna")), 1);
}

TEST_F(CycleTest, AStartAskedForDuringACycleWaitsForItToEnd) {
    int n = test::MakeRobot(w, 1000, 1000, 100, 10);
    w.A().TotalCycles = 5;
    bool asked = false;
    host.onYield = [&] {
        if (asked) return;
        asked = true;
        StartSimul(w, RunOrigin::StartNew);
        EXPECT_TRUE(w.InUse(n)); // the table is still the cycle's
    };
    SimulationCycle(w);
    EXPECT_TRUE(asked);
    // Pass D still saw the robot, and the start ran after the cycle.
    EXPECT_EQ(w.EnergyRing[6], 200);
    EXPECT_FALSE(w.InUse(n)); // the new simulation emptied the table
    EXPECT_EQ(w.RunStack.size(), 1u);
}

} // namespace
} // namespace ostrel

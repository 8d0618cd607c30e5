/*
 * Checks how a robot turns energy into shell, slime, venom, poison and body, and how waste builds
 * up and scrambles its memory. Each test puts a request into a memory cell or sets a store, runs
 * one step function and reads back the stores, the energy and the cells. A request cell is emptied
 * once it is served, and a neighbouring cell shows the resulting store. The cost settings in the
 * fixture are the factors behind the expected numbers.
 */
#include <gtest/gtest.h>

#include "engine/stores.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

int MakeRobot(World& w, float nrg) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    w.R(n).nrg = nrg;
    w.R(n).body = 1000;
    return n;
}

class Stores : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseDefaults(w);
        // With a multiplier of 1, the costs below apply as written.
        w.A().Costs[CostMultiplier] = 1;
        w.A().Costs[CostShell] = 0.2f;
        w.A().Costs[CostSlime] = 0.1f;
        w.A().Costs[CostVenom] = 0.5f;
        w.A().Costs[CostPoison] = 0.25f;
    }
    World w;
};

TEST_F(Stores, MakingTable) {
    // Shell and slime take 0.1 energy a unit, venom and poison 1. On top comes the cost per unit,
    // which is also added to waste and can push energy below zero: 30 venom from 30 energy costs
    // 15 more and leaves -15.
    struct Case {
        const char* what;
        int cell;
        int16_t request;
        float nrg;
        float store;
        float expectStore;
        float expectNrg;
        float expectWaste;
        int mirrorCell;
        int16_t mirror;
    } cases[] = {
        // 500 with plenty of energy: 100 made, 10 energy + 100 x 0.2 paid, the cost goes to waste.
        {"shell", 822, 500, 1000, 0, 100, 1000 - 10 - 20, 20, 823, 100},
        // 500 with 5 energy: limited to 50 units.
        {"shell low", 822, 500, 5, 0, 50, 5 - 5 - 10, 10, 823, 50},
        // Shedding is paid for like making.
        {"shell shed", 822, -50, 1000, 20, 0, 1000 - 2 - 4, 4, 823, 0},
        {"venom", 824, 40, 30, 0, 30, 30 - 30 - 15, 15, 825, 30},
        {"poison", 826, 80, 1000, 31990, 32000, 1000 - 10 - 2.5f, 2.5f, 827, 32000},
        {"slime", 820, 100, 1000, 0, 100, 1000 - 10 - 10, 10, 821, 100},
    };
    for (const auto& c : cases) {
        World& ww = w;
        int n = MakeRobot(ww, c.nrg);
        Robot& r = ww.R(n);
        // RobotDefences serves all four stores, so the case's cell decides which one is set and
        // checked.
        float* store = c.cell == 822 ? &r.shell : c.cell == 820 ? &r.slime : c.cell == 824 ? &r.venom : &r.poison;
        *store = c.store;
        r.mem[c.cell] = c.request;
        RobotDefences(ww, n);
        EXPECT_FLOAT_EQ(*store, c.expectStore) << c.what;
        EXPECT_FLOAT_EQ(r.nrg, c.expectNrg) << c.what;
        EXPECT_FLOAT_EQ(r.waste, c.expectWaste) << c.what;
        EXPECT_EQ(r.mem[c.cell], 0) << c.what;
        EXPECT_EQ(r.mem[c.mirrorCell], c.mirror) << c.what;
        // Frees the slot, so that robots of earlier cases do not stay in use.
        r.inuse = 0;
    }
}

TEST_F(Stores, MultiCellPaysAShareOfArmourButWastesAll) {
    int n = MakeRobot(w, 1000);
    w.R(n).multi = -1;
    w.R(n).numties = 3;
    w.R(n).mem[822] = 100;
    MakeShell(w, n);
    // The cost of 20 is split over the robot and its three ties, 20 / 4 = 5, but the 10 energy for
    // making is paid in full.
    EXPECT_FLOAT_EQ(w.R(n).nrg, 1000 - 10 - 20.0f / 4);
    EXPECT_FLOAT_EQ(w.R(n).waste, 20);
}

TEST_F(Stores, RequestWaitsWhileThereIsNoEnergy) {
    int n = MakeRobot(w, 0);
    w.R(n).mem[820] = 70;
    RobotDefences(w, n);
    EXPECT_EQ(w.R(n).mem[820], 70);
    EXPECT_EQ(w.R(n).slime, 0);
}

TEST_F(Stores, VenomMirrorIsRoundedDown) {
    // 2.5 energy allows 2.5 venom. The store keeps the fraction, while the integer cell shows 2.
    int n = MakeRobot(w, 2.5f);
    w.R(n).mem[824] = 10;
    MakeVenom(w, n);
    EXPECT_FLOAT_EQ(w.R(n).venom, 2.5f);
    EXPECT_EQ(w.R(n).mem[825], 2);
}

TEST_F(Stores, WasteThresholdZeroBecomes400AndScrambles) {
    w.A().WasteThreshold = 0;
    int n = MakeRobot(w, 100);
    w.R(n).pwaste = 300;
    w.R(n).waste = 200;
    // (300 + 200 - 400) / 4 = 25 cells overwritten, each a cell and a value draw.
    uint64_t before = w.rng.Draws();
    WasteStep(w, n);
    EXPECT_EQ(w.A().WasteThreshold, 400);
    EXPECT_EQ(w.rng.Draws() - before, 50u);
    EXPECT_EQ(w.R(n).mem[828], 200);
    EXPECT_EQ(w.R(n).mem[829], 300);
}

TEST_F(Stores, ScrambleWritesDrawnCells) {
    w.A().WasteThreshold = 400;
    int n = MakeRobot(w, 100);
    // 4 above the threshold gives exactly one cell, since one is overwritten per 4 units.
    w.R(n).pwaste = 404;
    w.R(n).waste = 0;
    // One cell: 0.5 picks cell 501, 0.75 gives 16000.
    w.rng.Script({0.5f, 0.75f});
    WasteStep(w, n);
    EXPECT_EQ(w.R(n).mem[501], 16000);
}

TEST_F(Stores, NegativeThresholdNeverScrambles) {
    w.A().WasteThreshold = -1;
    int n = MakeRobot(w, 100);
    // Far above any limit, yet no number is drawn. The two stores are still brought into range,
    // pwaste down to 32000 and waste up to 0.
    w.R(n).pwaste = 40000;
    w.R(n).waste = -5;
    uint64_t before = w.rng.Draws();
    WasteStep(w, n);
    EXPECT_EQ(w.rng.Draws(), before);
    EXPECT_EQ(w.R(n).pwaste, 32000);
    EXPECT_EQ(w.R(n).waste, 0);
}

TEST_F(Stores, BodyStoredAndFed) {
    int n = MakeRobot(w, 1000);
    // A request of 150 is cut to 100 energy, which becomes 10 body.
    w.R(n).mem[313] = 150;
    BodyStep(w, n);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 900);
    EXPECT_FLOAT_EQ(w.R(n).body, 1010);
    EXPECT_EQ(w.R(n).mem[313], 0);
    EXPECT_EQ(w.R(n).mem[311], 1010);
    // lastBody holds the body from before the step, not the new 1010.
    EXPECT_FLOAT_EQ(w.R(n).lastBody, 1000);
    // Feeding uses the same rate backwards: 50 energy costs 5 body.
    w.R(n).mem[312] = 50;
    BodyStep(w, n);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 950);
    EXPECT_FLOAT_EQ(w.R(n).body, 1005);
    EXPECT_EQ(w.R(n).mem[312], 0);
}

} // namespace
} // namespace ostrel

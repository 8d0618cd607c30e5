/*
 * Checks how requests written into a robot's memory cells become shots, viruses, queued births and
 * ties. Each test sets cells and robot fields by hand, runs one engine function, then reads back
 * the robot's energy, stores and cells. ChargeShot is tested apart from ShootStep: the first
 * prices a shot and returns the order, the second is held to clearing the request. Where a refusal
 * leaves little trace, the count of random draws shows whether an attempt was made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/requests.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "engine/virus.h"
#include "genome/genes.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

// Fields up to numties are input, the rest expected results. The kind, value and strength are
// compared only when fire is true, so in rows that fire nothing they are fillers; nrgAfter is
// checked in every row.
struct ShotCase {
    const char* name;
    int16_t shoot, shootval;
    float nrg;
    bool multi;
    float numties;
    bool fire;
    int kind;
    float value, strength, nrgAfter;
};

// With a shot cost of 2, a negative value on an energy shot scales the strength and a positive one
// scales the value. An energy-giving shot loses both the gift and the cost: 500 - 40 - 2 = 458.
// Asking for 900 gives the 500 there is and leaves 0.
TEST(ShootRequestTest, CostsAndMultipliers) {
    // Both capped rows have 10 energy at a cost of 2, so the multiplier is log2(10 / 2) instead of
    // the 3 that a value of 16 would earn.
    const float log2of5 = float(std::log2(5.0));
    // Uncapped multipliers follow log2(|value| / 2): 8 gives 2, 16 gives 3 and 32 gives 4. The
    // charge is 2 x |value|, hence 1000 - 32 = 968 and 1000 - 64 = 936.
    const ShotCase cases[] = {
        {"energy shot at value 0", -1, 0, 1000, false, 0, true, -1, 220, 1, 998},
        {"value -16 lengthens the reach", -1, -16, 1000, false, 0, true, -1, 220, 3, 968},
        {"value 8 doubles the take", -1, 8, 1000, false, 0, true, -1, 440, 1, 984},
        {"energy cap on the reach", -1, -16, 10, false, 0, true, -1, 220, log2of5, 0},
        {"energy cap on the value", -1, 16, 10, false, 0, true, -1, 220 * log2of5, 1, 0},
        {"no cap at 2 energy", -1, -16, 2, false, 0, true, -1, 220, 3, 0},
        {"multi-cell energy shot", -1, 0, 1000, true, 2, true, -1, 620, 1, 999},
        {"body shot at value 32", -6, 32, 1000, false, 0, true, -6, 2040, 1, 936},
        {"multi-cell body shot", -6, 0, 1000, true, 1, true, -6, 1010, 1, 999},
        {"memory shot wraps the cell", 1500, 7, 1000, false, 0, true, 500, 7, 1, 998},
        {"memory shot cost cut to energy", 12, -3, 1.4f, false, 0, true, 12, -3, 1, 0.4f},
        {"energy-giving shot of 1 percent", -2, 0, 500, false, 0, true, -2, 5, 1, 493},
        {"energy-giving shot of 40", -2, -40, 500, false, 0, true, -2, 40, 1, 458},
        {"energy-giving shot beyond the energy", -2, 900, 500, false, 0, true, -2, 500, 1, 0},
        {"sperm shot", -8, 3, 1000, false, 0, true, -8, 3, 1, 998},
        {"poison kind fires nothing", -5, 3, 1000, false, 0, false, 0, 0, 1, 1000},
        {"virus kind fires nothing", -7, 3, 1000, false, 0, false, 0, 0, 1, 1000},
        {"below -8 fires nothing", -9, 3, 1000, false, 0, false, 0, 0, 1, 1000},
        {"no energy, no shot", -1, 0, 0, false, 0, false, 0, 0, 1, 0},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps energy and cells from carrying over.
        World w;
        MakeWorld(w);
        w.A().Costs[CostShot] = 2;
        const int n = AddRobot(w, 1000, 1000, 60, 1000, c.nrg);
        Robot& r = w.R(n);
        r.multi = c.multi ? -1 : 0;
        r.numties = c.numties;
        r.mem[kShoot] = c.shoot;
        r.mem[kShootVal] = c.shootval;
        const ShotOrder o = ChargeShot(w, n);
        EXPECT_EQ(o.fire, c.fire);
        if (c.fire) {
            EXPECT_EQ(o.kind, c.kind);
            EXPECT_NEAR(o.value, c.value, 1e-3);
            EXPECT_NEAR(o.strength, c.strength, 1e-5);
        }
        EXPECT_NEAR(w.R(n).nrg, c.nrgAfter, 1e-4);
    }
}

// The steps share one robot, so each builds on the energy and stores the last one left.
TEST(ShootRequestTest, VenomAndWasteShotsSpendTheirStores) {
    World w;
    MakeWorld(w);
    w.A().Costs[CostShot] = 2;
    const int n = AddRobot(w, 1000, 1000);
    Robot& r = w.R(n);
    r.mem[kShoot] = -3;
    r.mem[kShootVal] = 0; // no venom: a shot of 0
    ShotOrder o = ChargeShot(w, n);
    EXPECT_TRUE(o.fire);
    EXPECT_FLOAT_EQ(o.value, 0);
    EXPECT_FLOAT_EQ(r.nrg, 998);
    r.venom = 20;
    // Asking for 30 with 20 in store shoots the 20 and empties the store; the memory cell follows.
    r.mem[kShootVal] = 30;
    o = ChargeShot(w, n);
    EXPECT_FLOAT_EQ(o.value, 20);
    EXPECT_FLOAT_EQ(r.venom, 0);
    EXPECT_EQ(r.mem[kVenom], 0);
    r.venom = 100;
    // A value of 0 takes a twentieth of the store: 5 of 100, leaving 95.
    r.mem[kShootVal] = 0;
    o = ChargeShot(w, n);
    EXPECT_FLOAT_EQ(o.value, 5);
    EXPECT_EQ(r.mem[kVenom], 95);
    r.waste = 30;
    r.mem[kShoot] = -4;
    // The sign is dropped and the amount is held to the 30 in store. One hundredth of what is
    // shot, 0.3, stays behind as pwaste.
    r.mem[kShootVal] = -50;
    o = ChargeShot(w, n);
    EXPECT_EQ(o.kind, -4);
    EXPECT_FLOAT_EQ(o.value, 30);
    EXPECT_FLOAT_EQ(r.waste, 0);
    EXPECT_FLOAT_EQ(r.pwaste, 0.3f);
    // Four shots at 2 each, the empty first one included: 1000 - 8.
    EXPECT_FLOAT_EQ(r.nrg, 992);
}

TEST(ShootRequestTest, RequestCellsAreAlwaysCleared) {
    for (int16_t kind : {int16_t(-1), int16_t(-5), int16_t(7)}) {
        World w;
        MakeWorld(w);
        // The three kinds cover a shot that fires, a kind that never does, and a memory shot
        // refused for lack of energy. The cells must be cleared in each case.
        const int n = AddRobot(w, 1000, 1000, 60, 1000, kind == 7 ? 0 : 1000);
        w.R(n).mem[kShoot] = kind;
        w.R(n).mem[kShootVal] = 9;
        ShootStep(w, n);
        EXPECT_EQ(w.R(n).mem[kShoot], 0);
        EXPECT_EQ(w.R(n).mem[kShootVal], 0);
    }
    World w;
    MakeWorld(w);
    const int n = AddRobot(w, 1000, 1000);
    w.R(n).mem[kShootVal] = 9;
    ShootStep(w, n); // no request: .shootval stays
    EXPECT_EQ(w.R(n).mem[kShootVal], 9);
}

class VirusStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
        n = AddRobot(w, 1000, 1000);
    }
    World w;
    int n = 0;
};

// The timer stops at 1, which means ready and waiting for the launch request; 0 means that no
// virus is prepared.
TEST_F(VirusStepTest, TimerCountsDownToOne) {
    w.R(n).vtimer = 80;
    VirusStep(w, n);
    EXPECT_EQ(w.R(n).vtimer, 79);
    EXPECT_EQ(w.R(n).mem[kVTimer], 79);
    w.R(n).vtimer = 1;
    VirusStep(w, n);
    EXPECT_EQ(w.R(n).vtimer, 1);
    EXPECT_EQ(w.R(n).mem[kVTimer], 1);
}

TEST_F(VirusStepTest, AMissingGenePreparesNothing) {
    Robot& r = w.R(n);
    // Entry 0 is a blank, so tokens count from 1 and dnalen is the index of the end token. There
    // are two genes here, and the request asks for a third.
    r.dna = {DnaToken{},    {kTokFlow, 1}, {kTokFlow, 2}, {kTokFlow, 4},
             {kTokFlow, 1}, {kTokFlow, 2}, {kTokFlow, 4}, kEndToken};
    r.dnalen = 7;
    r.genes = 2;
    r.mem[kMkVirus] = 3;
    VirusStep(w, n);
    EXPECT_EQ(w.R(n).vtimer, 0);
    EXPECT_EQ(w.R(n).virusShot, 0);
    // The request cell is left as it was when nothing could be prepared.
    EXPECT_EQ(w.R(n).mem[kMkVirus], 3);
}

TEST_F(VirusStepTest, PreparedVirusArmsTheTimer) {
    Robot& r = w.R(n);
    r.dna = {DnaToken{}};
    for (int g = 1; g <= 3; ++g) {
        r.dna.push_back({kTokFlow, 2}); // start
        // Genes 1 and 2 have 5 tokens, while gene 3 has 38 numbers plus start and stop, 40 in all.
        // The differing lengths show that the requested gene is the one measured.
        for (int k = 0; k < (g == 3 ? 38 : 3); ++k)
            r.dna.push_back({kTokNumber, 1});
        r.dna.push_back({kTokFlow, 4}); // stop
    }
    r.dna.push_back(kEndToken);
    r.dnalen = int16_t(r.dna.size() - 1);
    r.genes = 3;
    EXPECT_EQ(GeneLength(w, n, 3), 40);
    r.mem[kMkVirus] = 3;
    VirusStep(w, n);
    // The timer is twice the gene length, 2 x 40, and the arming step does not count down yet.
    // That is why 79 more steps bring it to 1.
    EXPECT_EQ(w.R(n).vtimer, 80);
    for (int c = 0; c < 79; ++c)
        VirusStep(w, n);
    EXPECT_EQ(w.R(n).vtimer, 1);
    w.R(n).mem[kVShoot] = 5;
    VirusStep(w, n);
    EXPECT_EQ(w.R(n).vtimer, 0);
    EXPECT_EQ(w.R(n).virusShot, 0);
}

TEST_F(VirusStepTest, LaunchClearsTheVirusCells) {
    Robot& r = w.R(n);
    r.vtimer = 3;
    // This is an index into the shot table; it must survive the first step and be reset by the
    // launch.
    r.virusShot = 3;
    r.mem[kVShoot] = 5;
    r.mem[kMkVirus] = 2;
    VirusStep(w, n); // 3 -> 2: not yet
    EXPECT_EQ(w.R(n).mem[kVShoot], 5);
    EXPECT_EQ(w.R(n).virusShot, 3);
    VirusStep(w, n); // 2 -> 1: fired in the same step
    EXPECT_EQ(w.R(n).mem[kVShoot], 0);
    EXPECT_EQ(w.R(n).mem[kVTimer], 0);
    EXPECT_EQ(w.R(n).mem[kMkVirus], 0);
    EXPECT_EQ(w.R(n).vtimer, 0);
    EXPECT_EQ(w.R(n).virusShot, 0);
}

TEST_F(VirusStepTest, GeneDeletionAndTheLengthCells) {
    Robot& r = w.R(n);
    r.dnalen = 12;
    r.genes = 4;
    // The robot has 4 genes, so 9 names none; the request is still cleared and the length cells
    // are still written.
    r.mem[kDelGene] = 9;
    VirusStep(w, n);
    EXPECT_EQ(w.R(n).mem[kDelGene], 0);
    EXPECT_EQ(w.R(n).mem[kDnaLen], w.R(n).dnalen);
    EXPECT_EQ(w.R(n).mem[kGenes], w.R(n).genes);
}

TEST(ReproductionRequestTest, FertilisationCountdown) {
    struct Case {
        int16_t in, out, cell;
        bool spermKept;
    };
    // The columns are the countdown before, the countdown after, the memory cell, and whether the
    // sperm stays. The cell never shows a negative count: 0 goes to -1 but writes 0. Going from -1
    // to -2 drops the sperm, and -2 is the resting state, where the marker value 77 is left alone.
    const Case cases[] = {
        {10, 9, 9, true}, {1, 0, 0, true}, {0, -1, 0, true}, {-1, -2, 77, false}, {-2, -2, 77, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        World w;
        MakeWorld(w);
        const int n = AddRobot(w, 1000, 1000);
        Robot& r = w.R(n);
        r.fertilized = c.in;
        r.mem[kFertilized] = 77;
        r.spermDna = {DnaToken{}, kEndToken};
        r.spermLen = 1;
        ReproductionRequest(w, n);
        EXPECT_EQ(r.fertilized, c.out);
        EXPECT_EQ(r.mem[kFertilized], c.cell);
        EXPECT_EQ(r.spermDna.empty(), !c.spermKept);
        EXPECT_EQ(r.spermLen, c.spermKept ? 1 : 0);
    }
}

TEST(ReproductionRequestTest, QueuesBirthsWithSlotAndId) {
    struct Case {
        const char* name;
        int16_t repro, mrepro, sexrepro, fertilized;
        int16_t disable;
        std::vector<int> entries; // +1 asexual, -1 sexual
    };
    // A sexual birth needs a countdown of at least 1 on entry, so 1 still queues and 0 does not.
    // When both kinds are asked for, the asexual entry comes first.
    const Case cases[] = {
        {"repro", 30, 0, 0, -2, 0, {1}},
        {"mrepro", 0, 20, 0, -2, 0, {1}},
        {"both asexual cells: one entry", 30, 20, 0, -2, 0, {1}},
        {"fertilised and asking for both", 30, 0, 50, 5, 0, {1, -1}},
        {"sexual in the last fertile cycle", 0, 0, 50, 1, 0, {-1}},
        {"sexual after the countdown", 0, 0, 50, 0, 0, {}},
        {"sexual without fertilisation", 0, 0, 50, -2, 0, {}},
        {"reproduction disabled", 30, 0, 50, 5, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        MakeWorld(w);
        // Takes an earlier slot, so that n is not 1 and storing only the sign in the queue would
        // fail the test.
        AddRobot(w, 500, 500);
        const int n = AddRobot(w, 1000, 1000);
        Robot& r = w.R(n);
        r.mem[kRepro] = c.repro;
        r.mem[kMRepro] = c.mrepro;
        r.mem[kSexRepro] = c.sexrepro;
        r.fertilized = c.fertilized;
        r.disableReproduction = c.disable;
        // Entries start at index 1, and ReproQueueNext is the next free index, so 1 means an empty
        // queue.
        w.ReproQueueNext = 1;
        ReproductionRequest(w, n);
        ASSERT_EQ(w.ReproQueueNext, 1 + int(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(w.ReproQueue[i + 1].slot, c.entries[i] * n);
            EXPECT_EQ(w.ReproQueue[i + 1].id, r.uniqueId);
        }
    }
}

TEST(ReproductionRequestTest, QueueHoldsAtMost32000Entries) {
    World w;
    MakeWorld(w);
    const int n = AddRobot(w, 1000, 1000);
    // Index 32000 is the last usable one: the first call fills it, and the second is dropped
    // without moving the counter.
    w.ReproQueueNext = 32000;
    QueueBirth(w, n, 5);
    EXPECT_EQ(w.ReproQueueNext, 32001);
    EXPECT_EQ(w.ReproQueue[32000].slot, n);
    QueueBirth(w, n, 5);
    EXPECT_EQ(w.ReproQueueNext, 32001);
}

class TieRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
        w.A().Costs[CostTie] = 4;
        n = AddRobot(w, 1000, 1000);
    }
    // Puts a robot dist twips to the right and sets what sight would have recorded, with kind 0
    // for a robot, then asks for a tie numbered 7.
    int Seen(float dist) {
        const int o = AddRobot(w, 1000 + dist, 1000);
        w.R(n).lastSeen = o;
        w.R(n).lastSeenKind = 0;
        w.R(n).mem[kTie] = 7;
        return o;
    }
    World w;
    int n = 0;
};

TEST_F(TieRequestTest, TiesToTheRobotSeenWithinReach) {
    // 540 is exactly 1.5 x 360, the longest distance at which the tie is still made; the rest
    // length is taken from centre to centre.
    const int o = Seen(540);
    TieRequest(w, n);
    const Tie& t = w.R(n).ties[1];
    EXPECT_EQ(t.other, o);
    EXPECT_EQ(t.num, 7);
    EXPECT_EQ(t.lifeCount, -20);
    EXPECT_FLOAT_EQ(t.restLength, 540);
    EXPECT_EQ(w.R(n).mem[kTie], 0);
    // A tie that is made takes 2 of the cost of 4 here, while the refused one in the next test
    // takes all 4.
    EXPECT_FLOAT_EQ(w.R(n).nrg, 998);
}

TEST_F(TieRequestTest, SixHundredTwipsAskButAreRefused) {
    // Within the request's reach (480 beyond the rims) but beyond 1.5 x the 360 asked for.
    Seen(600);
    const uint64_t before = w.rng.Draws();
    TieRequest(w, n);
    // One draw shows that the attempt was made and failed later, unlike the cases below, which
    // stop before drawing.
    EXPECT_EQ(w.rng.Draws(), before + 1);
    EXPECT_EQ(w.R(n).ties[1].other, 0);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 996);
    EXPECT_EQ(w.R(n).mem[kTie], 0);
}

TEST_F(TieRequestTest, NoAttemptWhenTheRequestCannotApply) {
    struct Case {
        const char* name;
        float dist;
        int16_t kind;
        int16_t disable;
        bool seenInUse;
        int16_t tie;
    };
    // Each row breaks one condition. 601 is one twip past the reach of 600, so it stops earlier
    // than the refusal above.
    const Case cases[] = {
        {"601 twips", 601, 0, 0, true, 7},      {"a shape was seen", 300, 1, 0, true, 7},
        {"ties disabled", 300, 0, -1, true, 7}, {"the seen robot is gone", 300, 0, 0, false, 7},
        {"no request", 300, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        v.A().DisableTies = c.disable;
        const int a = AddRobot(v, 1000, 1000);
        const int o = AddRobot(v, 1000 + c.dist, 1000);
        v.R(o).inuse = c.seenInUse ? -1 : 0;
        v.R(a).lastSeen = o;
        v.R(a).lastSeenKind = c.kind;
        v.R(a).mem[kTie] = c.tie;
        const uint64_t before = v.rng.Draws();
        TieRequest(v, a);
        EXPECT_EQ(v.rng.Draws(), before);
        EXPECT_EQ(v.R(a).ties[1].other, 0);
        // The request is used up even when no attempt follows, so it cannot take effect in a later
        // cycle.
        EXPECT_EQ(v.R(a).mem[kTie], 0);
    }
}

} // namespace
} // namespace ostrel

/*
 * Checks the life of a virus: a gene is copied into a held shot, the maker launches it, and a hit
 * inserts the gene into the target's DNA. The maker and the shot are linked both ways, by
 * `virusShot` on the robot and by shooter and shooter id on the shot. As shot slots are reused,
 * launching and removal must confirm that link before they touch a shot. The first tests cover
 * each stage alone; the last runs the stages in sequence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/shot_effects.h"
#include "engine/shots.h"
#include "engine/virus.h"
#include "genome/cells.h"
#include "shot_fixtures.h"

namespace ostrel {
namespace {

using test::AddBot;
using test::Cond;
using test::MakeDna;
using test::Num;
using test::PutShot;
using test::Start;
using test::Stop;

// Two genes: positions 1..5 and 6..11; the end token at 12.
Dna TwoGenes() {
    // Position 0 is taken by a leading token that is not part of a gene, which is why the genes
    // start at 1 and `dnalen` is set to 12, the position of the end token.
    return MakeDna(
        {Cond(), Num(1), Start(), Num(2), Stop(), Cond(), Num(3), Start(), Num(4), Num(5), Stop()});
}

TEST(MakeVirus, GeneOutsideTheGenomePreparesNothing) {
    // One gene number is past the last gene and two are below the first. Refusal must leave no
    // shot behind, cost nothing, and set `virusShot` to -1.
    for (int gene : {3, 0, -1}) {
        World w;
        test::ShotWorld(w);
        const int n = AddBot(w, 1000, 1000);
        w.R(n).dna = TwoGenes();
        w.R(n).dnalen = 12;
        w.R(n).genes = 2;
        EXPECT_FALSE(MakeVirus(w, n, gene)) << gene;
        EXPECT_EQ(w.R(n).virusShot, -1);
        EXPECT_EQ(test::LiveShots(w), 0);
        EXPECT_EQ(w.R(n).nrg, 1000);
    }
}

TEST(MakeVirus, CopiesTheGeneIntoAHeldShot) {

    World w;
    test::ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.R(n).dna = TwoGenes();
    w.R(n).dnalen = 12;
    w.R(n).genes = 2;
    ASSERT_TRUE(MakeVirus(w, n, 2));
    const int32_t s = w.R(n).virusShot;
    ASSERT_GE(s, 1);
    const Shot& sh = w.ShotTable[s];
    // The shot takes up a slot at once but stays held, waiting for a launch.
    EXPECT_TRUE(sh.inuse && sh.held);
    EXPECT_EQ(sh.kind, kShotVirus);
    EXPECT_EQ(sh.color, 0xFFFF00);
    EXPECT_EQ(sh.cargoGene, 2);
    EXPECT_EQ(sh.cargoLen, 6);
    const Dna& dna = w.R(n).dna;
    // The cargo is positions 6 to 11, the whole second gene from its condition to its stop,
    // without the end token; that makes the length of 6.
    EXPECT_EQ(sh.dnaCargo, Dna(dna.begin() + 6, dna.begin() + 12));
}

class Launch : public testing::Test {
  protected:
    void SetUp() override {
        test::ShotWorld(w); // shot cost 2 × multiplier 1
        maker = AddBot(w, 1000, 2000, 50);
        w.R(maker).vel = VecMake(3, 0);
        // The position, velocity and values given here are placeholders that differ from what a
        // launch sets, so a launch that leaves them alone shows up.
        s = PutShot(w, 4, VecMake(0, 0), VecMake(7, 7), kShotVirus, maker, 40, 1, 2);
        w.ShotTable[s].held = kTrue;
        w.R(maker).virusShot = s;
    }
    World w;
    int maker = 0;
    int32_t s = 0;
};

// Strength is 20 × .vshoot, capped at 32000, and reach is 11 + .vshoot / 2: 100 gives 2000 and 61.
// A launch is charged for strength / 20 and for .vshoot, with the shot cost of 2 added to each. At
// 2000 the cap makes the first part 32000 / 20 = 1600. The negative value counts as 0, giving
// reach 11 and a single charge of 2.
TEST_F(Launch, StrengthReachAndCost) {
    struct Case {
        int16_t vshoot;
        float nrg, reach, cost;
    } cases[] = {
        {100, 2000, 61, 2 * (100 + 2)},
        {-5, 0, 11, 2},
        {2000, 32000, 1011, 1600 + 2 + 2000 + 2},
    };
    for (const auto& c : cases) {
        // Calling SetUp again gives each case a maker with full energy and a shot that is held
        // once more.
        SetUp();
        w.R(maker).mem[cell::kVShoot] = c.vshoot;
        w.rng.Script({0.25f}); // 315 / 200 radians
        LaunchVirus(w, maker, s);
        SCOPED_TRACE(c.vshoot);
        const Shot& sh = w.ShotTable[s];
        EXPECT_FALSE(sh.held);
        EXPECT_TRUE(sh.inuse);
        EXPECT_EQ(sh.nrg, c.nrg);
        EXPECT_EQ(sh.reach, c.reach);
        EXPECT_FLOAT_EQ(w.R(maker).nrg, 1000 - c.cost);
        const double a = 315.0 / 200;
        // The shot leaves from the maker's edge, 50 units from its centre. The sine is subtracted
        // because y grows downwards on the screen.
        EXPECT_NEAR(sh.pos.x, 1000 + 50 * std::cos(a), 1e-3);
        EXPECT_NEAR(sh.pos.y, 2000 - 50 * std::sin(a), 1e-3);
        // The shot's own speed of 40 is added to the maker's velocity of 3 along x.
        EXPECT_NEAR(sh.vel.x, 3 + 40 * std::cos(a), 1e-4);
        EXPECT_NEAR(sh.vel.y, -40 * std::sin(a), 1e-4);
        // The last position is set one step back, so that movement between the two points is
        // consistent from the first cycle.
        EXPECT_FLOAT_EQ(sh.lastPos.x, sh.pos.x - sh.vel.x);
    }
}

TEST_F(Launch, OnlyALiveHeldShotOfItsOwn) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own change.
        void (*spoil)(World&, int maker, int32_t s);
    } cases[] = {
        {"absorbed", [](World& w, int, int32_t s) { w.ShotTable[s].inuse = 0; }},
        {"already flying", [](World& w, int, int32_t s) { w.ShotTable[s].held = 0; }},
        {"another robot's virus", [](World& w, int, int32_t s) { w.ShotTable[s].shooter = 9; }},
        {"held for a robot now gone", [](World& w, int, int32_t s) { w.ShotTable[s].shooterId += 1; }},
    };
    for (const auto& c : cases) {
        SetUp();
        w.R(maker).mem[cell::kVShoot] = 100;
        c.spoil(w, maker, s);
        // Copied after the change, so the comparison sees only what the launch itself does.
        const Shot before = w.ShotTable[s];
        LaunchVirus(w, maker, s);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.R(maker).nrg, 1000);
        EXPECT_EQ(w.ShotTable[s].nrg, before.nrg);
        EXPECT_FLOAT_EQ(w.ShotTable[s].pos.x, before.pos.x);
    }
}

TEST_F(Launch, VirusAbsorbedByAShapeIsGoneAndItsLaunchDoesNothing) {
    // The square runs from -100 to 100 on both axes and covers the held shot, which was put at the
    // origin.
    w.ObstacleTable[1].inuse = kTrue;
    w.ObstacleTable[1].pos = VecMake(-100, -100);
    w.ObstacleTable[1].width = 200;
    w.ObstacleTable[1].height = 200;
    w.ObstacleCount = 1;
    w.A().ShapesAbsorbShots = kTrue;
    ShotsCycle(w);
    // Absorption must clear `held` as well as `inuse`. The maker still has the slot number, and
    // the launch below relies on these flags to do nothing.
    EXPECT_FALSE(w.ShotTable[s].inuse || w.ShotTable[s].held);
    w.R(maker).mem[cell::kVShoot] = 100;
    LaunchVirus(w, maker, s);
    EXPECT_EQ(w.R(maker).nrg, 1000);
}

TEST_F(Launch, RemovingTheMakerFreesOnlyItsOwnHeldVirus) {
    // The maker's virus was absorbed and its slot taken by another shot before the maker dies.
    struct Case {
        const char* name;
        bool held;
    } cases[] = {{"another robot's held virus", true}, {"another robot's flying shot", false}};
    for (const auto& c : cases) {
        SetUp();
        const int other = AddBot(w, 5000, 5000);
        w.ShotTable[s].inuse = 0; // absorbed
        w.ShotTable[s].held = 0;
        // The same slot now belongs to `other`, while the maker's `virusShot` still points at it.
        // Freeing by slot number alone would destroy this shot.
        PutShot(w, s, VecMake(5000, 5000), VecMake(0, 0), c.held ? kShotVirus : 1, other);
        w.ShotTable[s].held = c.held ? kTrue : 0;
        // The removal gets a copy, so `maker` still indexes the old slot in the checks that
        // follow.
        int n = maker;
        RemoveRobot(w, n);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(w.ShotTable[s].inuse);
        EXPECT_EQ(w.ShotTable[s].held != 0, c.held);
        EXPECT_EQ(w.ShotTable[s].shooter, other);
        EXPECT_EQ(w.R(maker).virusShot, 0);
    }
    // Its own held virus goes with it.
    SetUp();
    int n = maker;
    RemoveRobot(w, n);
    EXPECT_FALSE(w.ShotTable[s].inuse || w.ShotTable[s].held);
    EXPECT_EQ(w.R(maker).virusShot, 0);
}

// A target hit by a virus of dose nrg / (reach × 40) × payload = 200 / 400 × 100 = 50.
class Infection : public testing::Test {
  protected:
    void SetUp() override {
        test::ShotWorld(w);
        maker = AddBot(w, 5000, 1000);
        target = AddBot(w, 1000, 1000);
        Robot& t = w.R(target);
        t.dna = MakeDna({Cond(), Num(7), Stop()});
        t.dnalen = 4;
        t.genes = 1;
        t.subSpecies = 7;
        t.mutationLog = "older line\r\n";
        w.A().TotalCycles = 42;
        s = PutShot(w, 1, VecMake(900, 1000), VecMake(40, 0), kShotVirus, maker, 200, 10, 100);
        Shot& sh = w.ShotTable[s];
        // The cargo is a bare gene of three tokens; an end token inside it would cut the target's
        // genome short after insertion.
        sh.dnaCargo = {Start(), Num(9), Stop()};
        sh.cargoLen = 3;
    }
    Robot& T() { return w.R(target); }
    World w;
    int maker = 0, target = 0;
    int32_t s = 0;
};

TEST_F(Infection, SlimeStopsAWeakVirus) {
    T().slime = 3; // 20 × 3 = 60 > 50
    const Dna before = T().dna;
    VirusHit(w, target, s);
    // The dose of 50 wears off 50 / 20 = 2.5 slime, leaving 3 - 2.5 = 0.5. Since slime remained,
    // the genome, the count and the log stay untouched.
    EXPECT_FLOAT_EQ(T().slime, 0.5f);
    EXPECT_EQ(T().dna, before);
    EXPECT_EQ(T().mutations, 0);
    EXPECT_EQ(T().mutationLog, "older line\r\n");
}

TEST_F(Infection, ImmuneSpeciesAndCorpsesAreSpared) {
    struct Case {
        bool immune, corpse, netMode, reached;
    } cases[] = {
        {true, false, false, false},
        {true, false, true, true}, // internet mode: immunity does not protect
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        // Slime serves as the probe: 100 - 2.5 = 97.5 shows that the virus reached the robot, and
        // a full 100 that it was turned away beforehand.
        T().slime = 100;
        T().virusImmune = c.immune ? kTrue : 0;
        T().corpse = c.corpse ? kTrue : 0;
        w.NetModeOn = c.netMode ? kTrue : 0;
        VirusHit(w, target, s);
        EXPECT_FLOAT_EQ(T().slime, c.reached ? 97.5f : 100) << c.immune << c.corpse << c.netMode;
    }
}

TEST_F(Infection, RefusedInsertionIsNoInfection) {
    // A genome at the length limit cannot take the gene.
    Robot& t = T();
    // Position 0 and 32000 numbers, followed by the end token at 32001, form a genome that is
    // consistent with its length field.
    t.dna.assign(32001, Num(1));
    t.dna[0] = DnaToken{};
    t.dna.push_back(kEndToken);
    t.dnalen = 32001;
    t.genes = 0;
    const Dna before = t.dna;
    t.slime = 2;
    VirusHit(w, target, s);
    EXPECT_FLOAT_EQ(T().slime, 0); // the slime was spent all the same
    EXPECT_EQ(T().dna, before);
    EXPECT_EQ(T().mutationLog, "older line\r\n");
    EXPECT_EQ(T().mutations, 0);
    EXPECT_EQ(T().newMutations, 0);
    EXPECT_EQ(T().subSpecies, 7);
}

// With one gene there are two places, before it or after it. A draw of 0.1 picks position 0 and
// 0.9 picks position 3, the end of the only gene.
TEST_F(Infection, GeneGoesAfterADrawnGene) {

    struct Case {
        float draw;
        int pos;
        Dna expect;
    } cases[] = {
        {0.1f, 0, MakeDna({Start(), Num(9), Stop(), Cond(), Num(7), Stop()})},
        {0.9f, 3, MakeDna({Cond(), Num(7), Stop(), Start(), Num(9), Stop()})},
    };
    for (const auto& c : cases) {
        SetUp();
        T().slime = 2; // 20 × 2 = 40 ≤ 50: spent, and the rest below 0.5 is cleared
        w.rng.Script({c.draw});
        VirusHit(w, target, s);
        SCOPED_TRACE(c.pos);
        EXPECT_FLOAT_EQ(T().slime, 0);
        EXPECT_EQ(T().dna, c.expect);
        // The length grows by the three cargo tokens, 4 + 3 = 7, and the memory cells for length
        // and genes must follow in the same call.
        EXPECT_EQ(T().dnalen, 7);
        EXPECT_EQ(T().genes, 2);
        EXPECT_EQ(T().mem[cell::kDnaLen], 7);
        EXPECT_EQ(T().mem[cell::kGenes], 2);
        EXPECT_EQ(T().mutations, 1);
        EXPECT_EQ(T().newMutations, 1);
        // The newest entry goes in front of the older log text.
        EXPECT_EQ(T().mutationLog, "Infected with virus of length  3 during cycle  42 at pos  " +
                                       std::to_string(c.pos) + "\r\nolder line\r\n");
    }
}

TEST_F(Infection, MutationCountsStopAtTheTopOfTheirRange) {
    T().slime = 0;
    // 32767 is the top of a signed 16-bit range. One count starts there and the other just below,
    // so the first hit tests both stopping and reaching the top, and the second tests that they
    // stay.
    T().mutations = 32767;
    T().newMutations = 32766;
    VirusHit(w, target, s);
    EXPECT_EQ(T().dnalen, 7); // infected all the same
    EXPECT_EQ(T().mutations, 32767);
    EXPECT_EQ(T().newMutations, 32767);
    VirusHit(w, target, s);
    EXPECT_EQ(T().mutations, 32767);
    EXPECT_EQ(T().newMutations, 32767);
}

TEST(Virus, CarriedFromMakerToTarget) {

    World w;
    test::ShotWorld(w);
    const int maker = AddBot(w, 4000, 4000);
    w.R(maker).dna = TwoGenes();
    w.R(maker).dnalen = 12;
    w.R(maker).genes = 2;
    ASSERT_TRUE(MakeVirus(w, maker, 2));
    const int32_t s = w.R(maker).virusShot;
    ShotsCycle(w); // held: carried along, not aged
    w.R(maker).mem[cell::kVShoot] = 100;
    LaunchVirus(w, maker, s);
    // A target straight ahead of the released virus.
    const Shot& sh = w.ShotTable[s];
    // The target sits three steps of travel ahead, with a radius of 60, so the shot should reach
    // it within the three cycles allowed below.
    const Vector at = VecAdd(sh.pos, VecScale(sh.vel, 3));
    const int target = AddBot(w, at.x, at.y, 60);
    w.R(target).dna = MakeDna({Cond(), Num(7), Stop()});
    w.R(target).dnalen = 4;
    w.R(target).genes = 1;
    // Stopping at the impact leaves the shot's slot as it was at the hit, so the flag can still be
    // read.
    for (int pass = 0; pass < 3 && !w.ShotTable[s].impact; ++pass)
        ShotsCycle(w);
    EXPECT_TRUE(w.ShotTable[s].impact);
    // The second gene of TwoGenes adds six tokens: 4 + 6 = 10. The draw is not scripted here, so
    // only length and counts are checked, not where the gene went.
    EXPECT_EQ(w.R(target).dnalen, 10);
    EXPECT_EQ(w.R(target).genes, 2);
    EXPECT_EQ(w.R(target).mutations, 1);
}

} // namespace
} // namespace ostrel

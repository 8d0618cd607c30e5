/*
 * Checks what a shot does to the robot it hits, with a handler for each kind of shot, and the
 * reply that some hits send back. The fixture builds a shooter and a target, and Shoot puts the
 * incoming shot in slot 1. A handler such as TakeEnergyHit then changes the target's fields along
 * with the memory cells that mirror some of them, and ExpectReply looks for the answering shot in
 * the later slots. ApplyShotEffect, tested last, picks the handler by the shot's kind.
 */
#include <gtest/gtest.h>

#include "engine/motion.h"
#include "engine/shot_effects.h"
#include "engine/shots.h"
#include "genome/cells.h"
#include "shot_fixtures.h"

namespace ostrel {
namespace {

using test::AddBot;
using test::PutShot;

// A shooter of species "alpha" and a target of species "beta" moving at (2, 0); the shot hits
// the target at (900, 1000) flying at (40, 0).
class ShotEffect : public testing::Test {
  protected:
    // Tests with several cases call this again to start the next one from the same state, so
    // whatever a case changes has to be rebuilt here.
    void SetUp() override {
        test::ShotWorld(w);
        ResetRobotTable(w, 500);
        shooter = AddBot(w, 5000, 1000, 100, "alpha");
        target = AddBot(w, 1000, 1000, 100, "beta");
        w.R(target).vel = VecMake(2, 0);
    }
    // The slot is fixed, so a second call overwrites the first shot. With the default nrg and
    // reach a dose equals the payload, before any shell takes its part.
    int32_t Shoot(int kind, float nrg = 400, float reach = 10, int16_t payload = 100) {
        return PutShot(w, 1, VecMake(900, 1000), VecMake(40, 0), kind, shooter, nrg, reach, payload);
    }
    Robot& T() { return w.R(target); }
    // The one reply of the hit, or -1.
    int32_t Reply() {
        // The search starts at 2 because slot 1 holds the incoming shot. A second live shot is
        // reported as a failure, but the search goes on and returns the last one found.
        int32_t found = -1;
        for (int32_t s = 2; s <= w.ShotTableTop; ++s) {
            if (!w.ShotTable[s].inuse) continue;
            EXPECT_EQ(found, -1) << "more than one reply";
            found = s;
        }
        return found;
    }
    void ExpectReply(int kind, float value, int32_t colour) {
        const int32_t r = Reply();
        // A failed ASSERT leaves only this helper, before -1 can be used as an index; the calling
        // test runs on.
        ASSERT_GE(r, 1);
        const Shot& sh = w.ShotTable[r];
        EXPECT_EQ(sh.kind, kind);
        EXPECT_EQ(sh.payload, RoundToInt16(value));
        if (kind == kShotEnergy) {
            EXPECT_FLOAT_EQ(sh.nrg, value);
        }
        EXPECT_EQ(sh.color, colour);
        EXPECT_EQ(sh.shooter, target);
        EXPECT_EQ(sh.shooterId, T().uniqueId);
        EXPECT_EQ(sh.shooterSpecies, "beta");
        EXPECT_FLOAT_EQ(sh.pos.x, 900);
        // The shot's 40 is turned round and 1.5 times the target's own speed of 2 is added: 3 - 40
        // = -37. The reach is 841 / 40 = 21.025, cut to 21.
        EXPECT_FLOAT_EQ(sh.vel.x, 1.5f * 2 - 40); // rounded: -37
        EXPECT_EQ(sh.reach, 21);                  // range 10 × 80, plus 41, \ 40
    }

    World w;
    int shooter = 0, target = 0;
};

TEST_F(ShotEffect, TakeEnergyFixedAmountDrainsAndKills) {
    T().nrg = 5;
    w.R(shooter).kills = 3;
    // The take is limited to the 5 the target has. Energy pays nine tenths of it, 4.5, and body
    // loses a hundredth, 0.05. The 0.5 left over counts as nothing: nrg reads 0, the target is
    // dead and the shooter is credited with the kill.
    TakeEnergyHit(w, target, Shoot(kShotTakeEnergy));
    EXPECT_EQ(T().nrg, 0);
    EXPECT_FLOAT_EQ(T().body, 1000 - 0.05f);
    EXPECT_TRUE(T().dead);
    EXPECT_EQ(w.R(shooter).kills, 4);
    EXPECT_EQ(w.R(shooter).mem[cell::kKills], 4);
    EXPECT_EQ(T().radius, RadiusFromBody(w, T().body));
    ExpectReply(kShotEnergy, 5, 0xFFFFFF);
}

TEST_F(ShotEffect, KillCountCellIsHeldTo32000) {
    T().nrg = 5;
    w.R(shooter).kills = 40000;
    TakeEnergyHit(w, target, Shoot(kShotTakeEnergy));
    // The counter runs on past 32000; only the memory cell that shows it is held there.
    EXPECT_EQ(w.R(shooter).kills, 40001);
    EXPECT_EQ(w.R(shooter).mem[cell::kKills], 32000);
}

TEST_F(ShotEffect, TakeEnergyAgainstPoisonIsAnsweredWithPoison) {
    w.A().ShotExchangeFixed = 40;
    T().poison = 50;
    TakeEnergyHit(w, target, Shoot(kShotTakeEnergy));
    // Poison pays nine tenths of the 40 sent back, so 50 - 36 = 14. Energy stays whole because the
    // poison answers in its place.
    EXPECT_FLOAT_EQ(T().poison, 14);
    EXPECT_EQ(T().mem[cell::kPoison], 14);
    EXPECT_EQ(T().nrg, 1000);
    EXPECT_FALSE(T().dead);
    ExpectReply(kShotPoison, 40, 0xFFFF);
}

TEST_F(ShotEffect, TakeEnergyProportional) {
    struct Case {
        float shotNrg;
        bool corpse;
        float expectNrg;
        float expectReply; // -1: no reply
    } cases[] = {
        {400, false, 1000 - 45, 50}, // 100 × 400 / 400 × 0.5
        {400, true, 1000 - 22.5f, 25},
        {-400, false, 1000, -1},
    };
    for (const auto& c : cases) {
        SetUp();
        w.A().ShotExchangeProportional = kTrue;
        w.A().ShotExchangeProportion = 0.5f;
        T().corpse = c.corpse ? kTrue : 0;
        TakeEnergyHit(w, target, Shoot(kShotTakeEnergy, c.shotNrg));
        // Energy pays nine tenths of the reply, 45 for 50. A corpse yields half as much, 22.5 for
        // 25, and a shot with negative nrg takes nothing.
        EXPECT_FLOAT_EQ(T().nrg, c.expectNrg) << c.shotNrg << c.corpse;
        if (c.expectReply < 0) {
            EXPECT_EQ(Reply(), -1);
        } else {
            ExpectReply(kShotEnergy, c.expectReply, 0xFFFFFF);
        }
    }
}

TEST_F(ShotEffect, TakeEnergyFromTheExhaustedDoesNothing) {
    // Half a unit of energy already counts as exhausted, so there is no reply, and no death or
    // kill is booked.
    T().nrg = 0.5f;
    TakeEnergyHit(w, target, Shoot(kShotTakeEnergy));
    EXPECT_EQ(Reply(), -1);
    EXPECT_FALSE(T().dead);
    EXPECT_EQ(w.R(shooter).kills, 0);
}

// One point of shell stops 20, so stopping 300 uses 15 of 20 points. A living target pays for what
// gets through with a fifth in energy and the rest in body, where one point is worth ten: 200 = 40
// + 16 x 10. The reply carries only what got through.
TEST_F(ShotEffect, TakeBodyAgainstShell) {
    struct Case {
        float shell, nrg, body;
        int corpse;
        float expectShell, expectNrg, expectBody;
        float reply; // -1: none
        bool dead;
    } cases[] = {
        // S = 400 stops all of 300.
        {20, 1000, 1000, 0, 5, 1000, 1000, -1, false},
        // S = 100: the shell is used up; 200 take 40 energy and 16 body.
        {5, 1000, 1000, 0, 0, 960, 984, 200, false},
        // A corpse loses min(4 × 100, 10 × 30) / 10 of body.
        {0, 1000, 30, kTrue, 0, 1000, 0, 300, true},
    };
    for (const auto& c : cases) {
        SetUp();
        w.A().ShotExchangeFixed = c.corpse ? 100 : 300;
        T().shell = c.shell;
        T().nrg = c.nrg;
        T().body = c.body;
        T().corpse = static_cast<int16_t>(c.corpse);
        TakeBodyHit(w, target, Shoot(kShotTakeBody));
        SCOPED_TRACE(testing::Message() << "shell " << c.shell << " corpse " << c.corpse);
        EXPECT_FLOAT_EQ(T().shell, c.expectShell);
        EXPECT_EQ(T().mem[cell::kShell], RoundToInt16(c.expectShell));
        EXPECT_FLOAT_EQ(T().nrg, c.expectNrg);
        EXPECT_FLOAT_EQ(T().body, c.expectBody);
        EXPECT_EQ(bool(T().dead), c.dead);
        if (c.reply < 0) {
            EXPECT_EQ(Reply(), -1);
        } else {
            ExpectReply(kShotEnergy, c.reply, 0xFFFFFF);
        }
    }
}

TEST_F(ShotEffect, TakeBodySpillsWhatEnergyCannotPay) {
    w.A().ShotExchangeFixed = 1000;
    T().nrg = 10;
    T().body = 100;
    TakeBodyHit(w, target, Shoot(kShotTakeBody));
    // 200 asked of 10 energy spills 190; the body pays 80, then a tenth of the spill.
    EXPECT_EQ(T().nrg, 0);
    // 100 - 80 - 19 = 1. The target is dead with its energy gone although some body is left, and
    // the reply still carries the full 1000.
    EXPECT_NEAR(T().body, 1, 1e-4);
    EXPECT_TRUE(T().dead);
    ExpectReply(kShotEnergy, 1000, 0xFFFFFF);
}

TEST_F(ShotEffect, EnergyShotFeedsAndOverflowsIntoBody) {
    T().nrg = 31500;
    // Of the 1000, 950 goes to energy, 40 to body as 4 points and 10 to waste. 31500 + 950 = 32450
    // is held to 32000, and the 450 over becomes 45 more body: 1000 + 4 + 45 = 1049.
    EnergyHit(w, target, Shoot(kShotEnergy, 1000));
    EXPECT_EQ(T().nrg, 32000);
    EXPECT_NEAR(T().body, 1049, 1e-3); // 4 + a tenth of the 450 over
    EXPECT_NEAR(T().waste, 10, 1e-4);
    EXPECT_EQ(T().radius, RadiusFromBody(w, T().body));

    SetUp();
    // A corpse takes up no energy, nor does a living target from a shot whose reach is 0.
    T().corpse = kTrue;
    EnergyHit(w, target, Shoot(kShotEnergy, 1000));
    EXPECT_EQ(T().nrg, 1000);

    SetUp();
    EnergyHit(w, target, Shoot(kShotEnergy, 1000, 0));
    EXPECT_EQ(T().nrg, 1000);
}

// Shell stops 20 of the dose a point: 100 uses up 5 of 10 points, while 2 points stop 40 and let
// 60 through. A target of the shooter's species skips the shell and adds the dose to its own
// venom.
TEST_F(ShotEffect, Venom) {
    struct Case {
        const char* name;
        float shell;
        const char* species;
        int16_t targetCell, payload;
        bool paralyzed;
        float expectShell, expectCount, expectVenom;
        int16_t expectLoc;
    } cases[] = {
        {"stopped by the shell", 10, "beta", 5, 100, false, 5, 0, 0, 0},
        {"through a thin shell", 2, "beta", 5, 100, true, 0, 60, 0, 5},
        {"cell above 1000", 0, "beta", 1005, 100, true, 0, 100, 0, 5},
        {"no cell: drawn", 0, "beta", 0, 100, true, 0, 100, 0, 501},
        {"own species stores it", 10, "alpha", 5, 100, false, 10, 0, 100, 0},
        {"never .delgene", 0, "beta", cell::kDelGene, 100, false, 0, 0, 0, 0},
        {"dose below 1", 0, "beta", 5, 0, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        T().shell = c.shell;
        T().speciesName = c.species;
        const int32_t s = Shoot(kShotVenom);
        w.ShotTable[s].targetCell = c.targetCell;
        w.ShotTable[s].payload = c.payload;
        w.ShotTable[s].targetValue = -9;
        // For a shot that names no cell, the draw gives 0.5 x 1000 + 1 = 501.
        w.rng.Script({0.5f});
        VenomHit(w, target, s);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(T().paralyzed), c.paralyzed);
        EXPECT_FLOAT_EQ(T().shell, c.expectShell);
        EXPECT_FLOAT_EQ(T().paralyzeCount, c.expectCount);
        EXPECT_FLOAT_EQ(T().venom, c.expectVenom);
        EXPECT_EQ(T().mem[cell::kVenom], RoundToInt16(c.expectVenom));
        EXPECT_EQ(T().venomLoc, c.expectLoc);
        if (c.paralyzed) {
            EXPECT_EQ(T().venomVal, -9);
        }
        if (c.targetCell == 1005) {
            EXPECT_EQ(w.ShotTable[s].targetCell, 5); // the shot keeps it
        }
        // A case that needs no draw leaves the 0.5 in the script, where it must not wait for the
        // next case.
        w.rng.ClearScript();
    }
}

TEST_F(ShotEffect, WasteFoulsCorpsesToo) {
    T().corpse = kTrue;
    WasteHit(w, target, Shoot(kShotWaste, 400, 10, 30));
    EXPECT_FLOAT_EQ(T().waste, 30);
    // A negative dose is ignored; added as it stands, it would take the waste back to 0.
    WasteHit(w, target, Shoot(kShotWaste, 400, 10, -30));
    EXPECT_FLOAT_EQ(T().waste, 30);
}

TEST_F(ShotEffect, PoisonPoisonsStrangersAndFeedsKin) {
    const int32_t s = Shoot(kShotPoison, 400, 10, 100);
    w.ShotTable[s].targetCell = 7;
    PoisonHit(w, target, s);
    EXPECT_TRUE(T().poisoned);
    EXPECT_FLOAT_EQ(T().poisonCount, 100);
    EXPECT_EQ(T().poisonLoc, 7);
    EXPECT_EQ(T().poison, 0);

    // Kin, told by the species name, store the dose instead: 31950 + 100 is held to 32000, in the
    // field and in its cell.
    SetUp();
    T().speciesName = "alpha";
    T().poison = 31950;
    PoisonHit(w, target, Shoot(kShotPoison, 400, 10, 100));
    EXPECT_FALSE(T().poisoned);
    EXPECT_EQ(T().poison, 32000);
    EXPECT_EQ(T().mem[cell::kPoison], 32000);

    SetUp();
    // The lowest possible draw gives cell 1, so a drawn cell is never 0.
    w.rng.Script({0.0f});
    PoisonHit(w, target, Shoot(kShotPoison, 400, 10, 100));
    EXPECT_EQ(T().poisonLoc, 1);
}

TEST_F(ShotEffect, DoseOfAShotWithoutReachIsNothing) {
    // With no nrg and no reach the dose must come out as exactly 0, and both handlers then leave
    // the target as it was.
    const int32_t s = Shoot(kShotVenom, 0, 0, 100);
    EXPECT_EQ(ShotDose(w.ShotTable[s]), 0);
    VenomHit(w, target, s);
    PoisonHit(w, target, s);
    EXPECT_FALSE(T().paralyzed);
    EXPECT_EQ(T().poisonCount, 0);
}

TEST_F(ShotEffect, SpermFertilisesAnyone) {
    const int32_t s = Shoot(kShotSperm);
    // The cargo is what fertilises: with it even a corpse gets its 10, while the shot without
    // cargo in the second part does nothing to a living target.
    w.ShotTable[s].dnaCargo = test::MakeDna({test::Num(9)});
    w.ShotTable[s].cargoLen = 2;
    T().corpse = kTrue;
    SpermHit(w, target, s);
    EXPECT_EQ(T().fertilized, 10);
    EXPECT_EQ(T().mem[cell::kFertilized], 10);
    EXPECT_EQ(T().spermDna, w.ShotTable[s].dnaCargo);
    EXPECT_EQ(T().spermLen, 2);

    SetUp();
    SpermHit(w, target, Shoot(kShotSperm));
    EXPECT_EQ(T().fertilized, 0);
}

// The kind of a memory shot is the number of the cell to write. In these cases some cells receive
// 100 whatever the payload, kStrPoison takes the payload up to 100, 1507 wraps round to 507, and
// kDelGene stays unwritten.
TEST_F(ShotEffect, MemoryShotWritesTheCell) {
    struct Case {
        int kind;
        int16_t payload;
        int cell;
        int16_t expect;
    } cases[] = {
        {cell::kFdBody, 5, cell::kFdBody, 100},         {cell::kStrBody, -7, cell::kStrBody, 100},
        {cell::kStrVenom, 0, cell::kStrVenom, 100},     {cell::kStrPoison, 5, cell::kStrPoison, 5},
        {cell::kStrPoison, 500, cell::kStrPoison, 100}, {1507, -12, 507, -12},
        {cell::kDelGene, 5, cell::kDelGene, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        const int32_t s = Shoot(c.kind, 40, 10, c.payload);
        MemoryShotHit(w, target, s);
        EXPECT_EQ(T().mem[c.cell], c.expect) << c.kind;
        // The handler puts the wrapped cell number back into the shot, so 1507 now reads 507.
        EXPECT_EQ(w.ShotTable[s].kind, c.cell);
        EXPECT_EQ(Reply(), -1);
    }
}

TEST_F(ShotEffect, PoisonGuardsTheMemory) {
    T().poison = 30;
    // The answer is half the shot's nrg, 0.5 x 40 = 20. Poison pays nine tenths of it, 30 - 18 =
    // 12, the other 2 turn into waste, and cell 50 is left alone.
    const int32_t s = Shoot(50, 40, 10, 5);
    MemoryShotHit(w, target, s);
    EXPECT_EQ(T().mem[50], 0);
    EXPECT_FLOAT_EQ(T().poison, 12);
    EXPECT_EQ(T().mem[cell::kPoison], 12);
    EXPECT_FLOAT_EQ(T().waste, 2);
    // ExpectReply does not fit here: this reply gets nothing of the target's own motion, so it
    // flies at a plain -40, and its reach is (400 + 41) / 40, cut to 11.
    const int32_t r = Reply();
    ASSERT_GE(r, 1);
    EXPECT_EQ(w.ShotTable[r].kind, kShotPoison);
    EXPECT_EQ(w.ShotTable[r].payload, 20);
    EXPECT_FLOAT_EQ(w.ShotTable[r].vel.x, -40);
    EXPECT_EQ(w.ShotTable[r].reach, 11); // range 10 × 40
    EXPECT_EQ(w.ShotTable[r].color, 0xFFFF);

    // Too little poison to answer 0.5 × 100: the cell is written.
    SetUp();
    T().poison = 30;
    MemoryShotHit(w, target, Shoot(50, 100, 10, 5));
    EXPECT_EQ(T().mem[50], 5);
    EXPECT_EQ(T().poison, 30);
}

TEST_F(ShotEffect, DispatchByKind) {
    T().nrg = 1000;
    ApplyShotEffect(w, target, Shoot(kShotEnergy, 100));
    // 95 of the 100 becomes energy and 1 becomes waste, which with the 30 of the next shot makes
    // 31.
    EXPECT_FLOAT_EQ(T().nrg, 1095);
    ApplyShotEffect(w, target, Shoot(kShotWaste, 400, 10, 30));
    EXPECT_FLOAT_EQ(T().waste, 31);
    ApplyShotEffect(w, target, Shoot(-42)); // no such kind: nothing
    EXPECT_FLOAT_EQ(T().nrg, 1095);
}

} // namespace
} // namespace ostrel

/*
 * Runs BirthAsexual, and then InheritBirthMemory, on small worlds and checks what parent and child
 * are left with. A birth is recognised by HighestRobot rising, so the tests note its value after
 * any other robots have been added and just before the call. The table-driven tests build a new
 * World for every case, which keeps birth totals and random draws apart; the others share the
 * fixture's world and parent. Where a refusal matters, the number of random draws it used is
 * compared too, because a changed draw count would shift later random results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/births.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

// Holds a world with one parent at (5000, 5000), radius 60, with 1000 body and 1000 energy, so a
// 50 percent birth splits round numbers.
class BirthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
        p = AddRobot(w, 5000, 5000, 60, 1000, 1000, "parent.txt");
        Robot& r = w.R(p);
        // Entry 0 is a blank token and dnalen leaves it out: four tokens are stored, but the
        // length is 3, with the end token counted.
        r.dna = {DnaToken{}, {kTokNumber, 5}, {kTokStore, 1}, kEndToken};
        r.dnalen = 3;
        r.genes = 0;
    }
    // The newest slot after a birth, or 0 when none was made.
    int Child(int before) { return w.HighestRobot > before ? w.HighestRobot : 0; }
    World w;
    int p = 0;
};

// The percentage is reduced with a remainder before use: 150 becomes 50 and gives the child 500 of
// 1000 body, and 199 becomes 99 and gives 990. 100 becomes 0 and makes no child. The sign survives
// the remainder, so -150 becomes -50 and is refused like -20.
TEST_F(BirthTest, ShareIsThePercentageModulo100) {
    struct Case {
        int percent;
        float childBody; // 0: no birth
    };
    const Case cases[] = {{50, 500}, {150, 500}, {199, 990}, {1, 10}, {100, 0}, {0, 0}, {-20, 0}, {-150, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        World v;
        MakeWorld(v);
        const int parent = AddRobot(v, 5000, 5000);
        BirthAsexual(v, parent, c.percent);
        const int child = v.HighestRobot > parent ? v.HighestRobot : 0;
        if (c.childBody == 0) {
            EXPECT_EQ(child, 0);
            // A refused birth must leave the parent's body whole, so the split may not happen
            // before the checks have passed.
            EXPECT_FLOAT_EQ(v.R(parent).body, 1000);
        } else {
            ASSERT_NE(child, 0);
            EXPECT_FLOAT_EQ(v.R(child).body, c.childBody);
            EXPECT_FLOAT_EQ(v.R(parent).body, 1000 - c.childBody);
            EXPECT_EQ(v.A().TotalBorn, 1);
        }
    }
}

// Pins both the refusals and their order relative to the random draws. The parent without energy
// is turned away after one draw, the other three before any. The body limit is exclusive: exactly
// 2 is still too small.
TEST_F(BirthTest, RefusedParents) {
    struct Case {
        const char* name;
        float body, nrg;
        int16_t disable;
        bool inUse;
        uint64_t draws;
    };
    const Case cases[] = {
        {"body exactly 2", 2, 1000, 0, true, 0},
        {"no energy", 1000, 0, 0, true, 1},
        {"reproduction disabled", 1000, 1000, -1, true, 0},
        {"not in use", 1000, 1000, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int parent = AddRobot(v, 5000, 5000, 60, c.body, c.nrg);
        v.R(parent).disableReproduction = c.disable;
        v.R(parent).inuse = c.inUse ? -1 : 0;
        // Read after the setup, so the difference covers BirthAsexual alone.
        const uint64_t before = v.rng.Draws();
        BirthAsexual(v, parent, 50);
        EXPECT_EQ(v.HighestRobot, parent);
        EXPECT_EQ(v.rng.Draws(), before + c.draws);
        EXPECT_FLOAT_EQ(v.R(parent).body, c.body);
        EXPECT_FLOAT_EQ(v.R(parent).nrg, c.nrg);
    }
}

// With a cap of 100, a vegetable parent is tested against VegsPopLast. Above 90 a random number
// decides: the scripted 0.5 becomes 5 and lets the birth through, 0.0 becomes 0 and stops it. At
// exactly 90 the same 0.0 does no harm, so crowding starts above 90. Over 100, or at -1, a
// vegetable is refused without a draw. Other robots ignore the cap, but -1 stops them as well, one
// draw later.
TEST_F(BirthTest, VegetableCap) {
    struct Case {
        const char* name;
        bool veg;
        int16_t last;
        float draw; // behind RandomInRange(0, 10)
        bool born;
        // Compared only in rows that end without a birth; the 0 in the other rows is not checked.
        uint64_t drawsIfRefused;
    };
    const Case cases[] = {
        {"crowded vegetable, draw 5", true, 95, 0.5f, true, 0},
        {"crowded vegetable, draw 0", true, 95, 0.0f, false, 1},
        {"vegetable at 90 of 100", true, 90, 0.0f, true, 0},
        {"vegetable above the cap", true, 101, 0.5f, false, 0},
        {"vegetable after a load", true, -1, 0.5f, false, 0},
        {"robot above the vegetable cap", false, 101, 0.0f, true, 0},
        {"robot after a load", false, -1, 0.5f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        v.A().MaxVegPopulation = 100;
        v.VegsPopLast = c.last;
        // Differs from VegsPopLast on purpose: 7 is far below the cap, yet the row with 101 is
        // refused, so the decision does not rest on VegsPop. A vegetable birth raises this running
        // count to 8, and another robot's birth leaves it at 7.
        v.VegsPop = 7;
        const int parent = AddRobot(v, 5000, 5000);
        v.R(parent).veg = c.veg ? -1 : 0;
        v.rng.Script({c.draw});
        const uint64_t before = v.rng.Draws();
        BirthAsexual(v, parent, 50);
        const bool born = v.HighestRobot > parent;
        EXPECT_EQ(born, c.born);
        if (!born) {
            EXPECT_EQ(v.rng.Draws(), before + c.drawsIfRefused);
        }
        EXPECT_EQ(v.VegsPop, born && c.veg ? 8 : 7);
        if (born) {
            EXPECT_EQ(v.R(v.HighestRobot).veg, c.veg ? -1 : 0);
        }
    }
}

// Energy is the one share that shrinks in the split. The parent gives up 500 * 1.001 = 500.5 and
// keeps 499.5, while the child receives 500 * 0.999 = 499.5, so one unit is lost. Body and both
// wastes are halved exactly.
TEST_F(BirthTest, SharesAndLosses) {
    Robot& r = w.R(p);
    r.waste = 50;
    r.pwaste = 10;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    const Robot& pr = w.R(p);
    const Robot& ch = w.R(c);
    EXPECT_FLOAT_EQ(pr.nrg, 499.5f);
    EXPECT_FLOAT_EQ(pr.waste, 25);
    EXPECT_FLOAT_EQ(pr.pwaste, 5);
    EXPECT_FLOAT_EQ(pr.body, 500);
    // 1.001 and 0.999 in single precision leave the two energies just either side of 499.5.
    EXPECT_EQ(pr.mem[kNrg], 499);
    EXPECT_EQ(pr.mem[kBody], 500);
    EXPECT_FLOAT_EQ(pr.lastNrg, 499.5f);
    EXPECT_EQ(pr.offspring, 1);
    EXPECT_FLOAT_EQ(ch.nrg, 499.5f);
    EXPECT_FLOAT_EQ(ch.lastNrg, 499.5f);
    EXPECT_EQ(ch.mem[kNrg], 500);
    EXPECT_FLOAT_EQ(ch.waste, 25);
    EXPECT_FLOAT_EQ(ch.pwaste, 5);
    EXPECT_FLOAT_EQ(ch.body, 500);
    EXPECT_FLOAT_EQ(ch.mass, 0.5f);
}

TEST_F(BirthTest, ChildIsPlacedAheadFacingBack) {
    w.R(p).aim = 4.0f;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    // After a 50 percent split both bodies are 500, so the radius is taken from 500 twice, not
    // from the parent's earlier 1000. The sum is rounded to a whole distance.
    const float d = float(std::nearbyint(RadiusFromBody(w, 500) + RadiusFromBody(w, 500)));
    EXPECT_FLOAT_EQ(w.R(c).pos.x, 5000 + std::cos(4.0f) * d);
    // The sine is subtracted because y grows downwards on the field.
    EXPECT_FLOAT_EQ(w.R(c).pos.y, 5000 - std::sin(4.0f) * d);
    // The child faces the parent: 4.0 plus pi is 7.1416, which is past a full turn, so 2 pi is
    // taken off and 0.8584 remains.
    EXPECT_FLOAT_EQ(w.R(c).aim, 0.8584075f);
    EXPECT_FLOAT_EQ(w.R(c).aimVector.x, std::cos(0.8584075f));
    EXPECT_FLOAT_EQ(w.R(c).aimVector.y, std::sin(0.8584075f));
    EXPECT_EQ(w.R(c).mem[kSetAim], 172);
}

// With FixBotRadius set, the radii do not follow the bodies: a 30 percent share leaves 700 and
// 300, yet the distance is still 120, twice the radius of 60. The birth tie takes that same
// distance as its rest length.
TEST_F(BirthTest, ChildPlacedTheSumOfTheRadiiAhead) {
    w.A().FixBotRadius = -1;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 30);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    EXPECT_FLOAT_EQ(w.R(c).pos.x, 5120);
    EXPECT_FLOAT_EQ(w.R(c).pos.y, 5000);
    EXPECT_FLOAT_EQ(w.R(p).ties[1].restLength, 120);
}

TEST_F(BirthTest, BlockedSpawnPointMakesNoChild) {
    const float d = float(std::nearbyint(RadiusFromBody(w, 500) + RadiusFromBody(w, 500)));
    AddRobot(w, 5000 + d, 5000, 60);
    // Taken after the blocking robot is added, or that robot would be mistaken for a child.
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    EXPECT_EQ(Child(before), 0);
    EXPECT_EQ(w.A().TotalBorn, 0);
    EXPECT_FLOAT_EQ(w.R(p).nrg, 1000);
}

// Gives the parent distinctive values first, so that a field copied to the child can be told from
// one that is reset or newly set.
TEST_F(BirthTest, InheritedIdentityAndCells) {
    Robot& r = w.R(p);
    r.generation = 4;
    r.mutations = 9;
    r.newMutations = 3;
    r.mutationLog = "log";
    r.fixed = -1;
    r.veg = 0;
    r.shape = 4;
    r.subSpecies = 12;
    r.color = 0x123456;
    r.vel = VecMake(1, 2);
    r.virusImmune = -1;
    r.lastOwner = "far";
    r.Mutables.Enabled = -1;
    r.Mutables.Rate[0] = 50;
    r.readCellCount = 2;
    r.readCells[1] = 7;
    r.readCells[2] = 310;
    r.skin[0] = 11;
    r.skin[12] = 12;
    r.skin[13] = 13;
    for (int i = 971; i <= 975; ++i)
        r.mem[i] = int16_t(i);
    // Cells 970 and 976 sit just outside the block 971 to 975 that is copied at birth; setting
    // them to 1 shows that the copy stops at both ends.
    r.mem[970] = 1;
    r.mem[976] = 1;
    r.mem[kTimer] = 33;
    r.mem[kRepro] = 50;
    r.mem[kMRepro] = 20;
    r.ancestorHead = 500;
    r.ancestors[500].id = 77;
    w.A().SimRunId = 5;
    w.A().TotalCycles = 1234;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    const Robot& pr = w.R(p);
    const Robot& ch = w.R(c);
    EXPECT_EQ(ch.dna, pr.dna);
    EXPECT_EQ(ch.generation, 5);
    EXPECT_EQ(ch.mutations, 9);
    // The new mutation count restarts at 0 for the child; the parent's 3 is kept in the child's
    // newest ancestor entry.
    EXPECT_EQ(ch.newMutations, 0);
    EXPECT_EQ(ch.mutationLog, "log");
    EXPECT_EQ(ch.parentId, pr.uniqueId);
    EXPECT_EQ(ch.speciesName, "parent.txt");
    EXPECT_EQ(ch.lastOwner, "far");
    EXPECT_EQ(ch.fixed, -1);
    EXPECT_EQ(ch.mem[kFixPos], 1);
    EXPECT_EQ(ch.virusImmune, -1);
    EXPECT_EQ(ch.shape, 4);
    EXPECT_EQ(ch.subSpecies, 12);
    EXPECT_EQ(ch.color, 0x123456);
    EXPECT_FLOAT_EQ(ch.vel.y, 2);
    EXPECT_EQ(ch.Mutables, pr.Mutables); // the .mrepro rates were only borrowed
    EXPECT_EQ(ch.readCellCount, 2);
    EXPECT_EQ(ch.readCells[2], 310);
    EXPECT_EQ(ch.skin[12], 12);
    // The skin copy ends at index 12, so the parent's 13 at index 13 does not arrive.
    EXPECT_EQ(ch.skin[13], 0);
    for (int i = 971; i <= 975; ++i)
        EXPECT_EQ(ch.mem[i], i);
    EXPECT_EQ(ch.mem[970], 0);
    EXPECT_EQ(ch.mem[976], 0);
    EXPECT_EQ(ch.mem[kTimer], 33);
    EXPECT_EQ(ch.mem[kFixAng], kUnset);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ch.mem[kTieAng1 + k], kUnset);
    EXPECT_EQ(ch.birthCycle, 1234);
    EXPECT_EQ(ch.nextDef, 1);
    EXPECT_EQ(ch.age, 0);
    // -2 means the child has not been filed in a bucket yet.
    EXPECT_FLOAT_EQ(ch.bucketPos.x, -2);
    // Ancestor ring: the head wraps from 500 to 0 and names the parent.
    EXPECT_EQ(ch.ancestorHead, 0);
    EXPECT_EQ(ch.ancestors[0].id, pr.uniqueId);
    EXPECT_EQ(ch.ancestors[0].newMutations, 3);
    EXPECT_EQ(ch.ancestors[0].simId, 5);
    EXPECT_EQ(ch.ancestors[500].id, 77);
    EXPECT_EQ(pr.mem[kRepro], 0);
    EXPECT_EQ(pr.mem[kMRepro], 0);
}

// The tie is entered on both robots in place 1, and the receiver mark of -1 is on the child's
// side. The parent pays 5 of the cost of 10, and lastNrg drops with nrg.
TEST_F(BirthTest, BirthTieAndItsCost) {
    w.A().Costs[CostTie] = 10;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    const Tie& t = w.R(p).ties[1];
    EXPECT_EQ(t.other, c);
    EXPECT_EQ(t.num, 0);
    EXPECT_EQ(t.lifeCount, 100);
    EXPECT_EQ(t.receiver, 0);
    EXPECT_EQ(w.R(c).ties[1].other, p);
    EXPECT_EQ(w.R(c).ties[1].receiver, -1);
    EXPECT_FLOAT_EQ(w.R(p).nrg, 499.5f - 5);
    EXPECT_FLOAT_EQ(w.R(p).lastNrg, 499.5f - 5);
}

TEST_F(BirthTest, AParentWithNineTiesIsBornFreeButPays) {
    w.A().Costs[CostTie] = 10;
    for (int k = 0; k < 9; ++k)
        ASSERT_TRUE(MakeTie(w, p, AddRobot(w, 4000 + 100 * k, 5800), 100000, 0, k + 1));
    // Read once the nine ties exist, so whatever making them did to the energy stays out of the
    // sum below.
    const float nrg = w.R(p).nrg;
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    EXPECT_EQ(w.R(c).ties[1].other, 0);
    // The parent first loses half its energy times 1.001, then 1 for the tie that could not be
    // made. That 1 of 10 with nine ties, and the 5 of 10 with one, both fit the cost divided by
    // the ties held plus one.
    EXPECT_FLOAT_EQ(w.R(p).nrg, nrg - nrg / 2 * 1.001f - 1);
}

// The count saturates: a birth takes 0 to 1, but leaves 32000 where it is.
TEST_F(BirthTest, OffspringCountStopsAt32000) {
    w.R(p).offspring = 32000;
    BirthAsexual(w, p, 50);
    EXPECT_EQ(w.R(p).offspring, 32000);
}

// A robot number of -1 stands for the one in FocusRobot.
TEST_F(BirthTest, SelectedRobotByMinusOne) {
    w.FocusRobot = static_cast<int16_t>(p);
    const int before = w.HighestRobot;
    BirthAsexual(w, -1, 50);
    EXPECT_NE(Child(before), 0);
}

// The cell copied follows the child's age: 976 at age 0 and 979 at age 3. At age 4 the copying has
// ended, so cell 980 keeps the child's own 1 and not the parent's 44.
TEST_F(BirthTest, InheritBirthMemoryThroughTheBirthTie) {
    const int before = w.HighestRobot;
    BirthAsexual(w, p, 50);
    const int c = Child(before);
    ASSERT_NE(c, 0);
    w.R(p).mem[976] = 42;
    w.R(p).mem[979] = 43;
    w.R(p).mem[980] = 44;
    InheritBirthMemory(w, c);
    EXPECT_EQ(w.R(c).mem[976], 42);
    w.R(c).age = 3;
    InheritBirthMemory(w, c);
    EXPECT_EQ(w.R(c).mem[979], 43);
    w.R(c).age = 4;
    w.R(c).mem[980] = 1; // its own value stays
    InheritBirthMemory(w, c);
    EXPECT_EQ(w.R(c).mem[980], 1);
    // The parent side copies nothing, and a tie other than the birth tie carries nothing.
    InheritBirthMemory(w, p);
    EXPECT_EQ(w.R(p).mem[976], 42);
    const int q = AddRobot(w, 8000, 8000);
    const int r = AddRobot(w, 8200, 8000);
    ASSERT_TRUE(MakeTie(w, q, r, 1000, -20, 3));
    // At age 0 with a nonzero cell 976 across the tie, a birth tie would copy the 9, so only the
    // kind of tie can explain the 0 expected below.
    w.R(r).age = 0;
    w.R(q).mem[976] = 9;
    InheritBirthMemory(w, r);
    EXPECT_EQ(w.R(r).mem[976], 0);
}

} // namespace
} // namespace ostrel

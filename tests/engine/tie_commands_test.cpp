/*
 * Drives UpdateTies, and ShareEnergy directly, through a robot's own memory cells: a test ties
 * robots together, writes request cells, runs a call and checks the robots at both ends. .tienum
 * picks the tie, with .tiepres as the fallback when it is 0; .tieloc picks the kind of transfer,
 * and .tieval gives its size and direction, negative to take and positive to give. A served
 * request is cleared, so a second one has to be written afresh. Tests with a table of cases build
 * a new World per row, so stocks and flags from one row can't leak into the next.
 */
#include <gtest/gtest.h>

#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

class TieCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeWorld(w); }
    // a made a tie numbered `num` to a new robot; both cells of a multi-cell organism when
    // `hard` is set.
    int TieTo(int a, int num, bool hard = true, const std::string& species = "a.txt") {
        // The y offset grows with the number of ties a already has, so partners don't land on the
        // same spot: the first is level with a, the second 50 lower.
        const int o = AddRobot(w, w.R(a).pos.x + 200, w.R(a).pos.y + 50 * float(w.R(a).numties), 60, 1000,
                               1000, species);
        EXPECT_TRUE(MakeTie(w, a, o, 100000, 0, num));
        if (hard) {
            // A new tie goes in the last used slot and slots count from 1, so numties is its
            // index. Each robot holds its own entry for the tie, so both ends are hardened.
            HardenTie(w, a, int(w.R(a).numties));
            HardenTie(w, o, int(w.R(o).numties));
        }
        return o;
    }
    World w;
};

// With no tie to act on, the .tieloc, .tieval and .tienum requests stay in place for a later
// cycle. The share cells are zeroed at once, and a stale multi flag is dropped together with its
// memory cell.
TEST_F(TieCommandsTest, WithoutTiesRequestsWaitButSharingIsCleared) {
    const int a = AddRobot(w, 1000, 1000);
    Robot& r = w.R(a);
    r.multi = -1;
    r.mem[kTieLoc] = -1;
    r.mem[kTieVal] = 50;
    r.mem[kTieNum] = 3;
    r.mem[kShareNrg] = 40;
    r.mem[kShareSlime] = 10;
    UpdateTies(w, a);
    EXPECT_EQ(r.mem[kTieLoc], -1);
    EXPECT_EQ(r.mem[kTieVal], 50);
    EXPECT_EQ(r.mem[kTieNum], 3);
    EXPECT_EQ(r.mem[kShareNrg], 0);
    EXPECT_EQ(r.mem[kShareSlime], 0);
    EXPECT_EQ(r.multi, 0);
    EXPECT_EQ(r.mem[kMulti], 0);
    EXPECT_FLOAT_EQ(r.organismBody, 1000);
}

// organismBody adds the partners' bodies only for a multi robot: 1000 + 300 + 200 = 1500 for a.
// The soft tie to c counts in this sum too, because a is already multi through its hard tie to b.
TEST_F(TieCommandsTest, CountsTiesAndSumsTheOrganismBody) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 1);
    const int c = TieTo(a, 2, false);
    w.R(b).body = 300;
    w.R(c).body = 200;
    w.R(a).numties = 7; // recounted
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(a).numties, 2);
    EXPECT_EQ(w.R(a).mem[kNumTies], 2);
    EXPECT_FLOAT_EQ(w.R(a).organismBody, 1500);
    // A robot that is not multi counts only itself.
    UpdateTies(w, c);
    EXPECT_FLOAT_EQ(w.R(c).organismBody, 200);
}

// Deleting slot 1 moves the later entries down, so the second tie numbered 5 arrives in a slot
// that has already been tested and survives this call. A second request is needed to remove it.
// The partner's entry goes in the same call.
TEST_F(TieCommandsTest, DelTieTestsEachSlotOnce) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 5, false);
    const int c = TieTo(a, 5, false);
    const int d = TieTo(a, 6, false);
    w.R(a).mem[kDelTie] = 5;
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, c);
    EXPECT_EQ(w.R(a).ties[2].other, d);
    EXPECT_EQ(w.R(b).ties[1].other, 0);
    EXPECT_EQ(w.R(a).mem[kDelTie], 0);
    w.R(a).mem[kDelTie] = 5;
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, d);
}

// Angle cells are in units of 1/200 radian, so 100 becomes 0.5 and -200 becomes -1. kUnset means
// no angle request, since 0 is itself an angle. A length request is stored on both ends of the
// tie, which is why c's entry is checked as well.
TEST_F(TieCommandsTest, AngleAndLengthRequests) {
    const int a = AddRobot(w, 1000, 1000);
    TieTo(a, 1);
    TieTo(a, 2);
    const int c = TieTo(a, 3);
    w.R(a).mem[kTieAng1] = 100;
    w.R(a).mem[kTieAng1 + 1] = kUnset;
    w.R(a).mem[kTieAng1 + 3] = -200; // slot 4 holds no tie, and still takes it
    w.R(a).mem[kTieLen1 + 1] = 120;  // not above 120: no request
    w.R(a).mem[kTieLen1 + 2] = 500;
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(a).ties[1].tieAngle, 0.5f);
    EXPECT_FLOAT_EQ(w.R(a).ties[4].tieAngle, -1.0f);
    EXPECT_EQ(w.R(a).ties[2].lengthSet, 0);
    EXPECT_EQ(w.R(a).ties[3].lengthSet, 500);
    EXPECT_EQ(w.R(c).ties[1].lengthSet, 500);
    EXPECT_EQ(w.R(a).mem[kTieLen1 + 2], 500); // never cleared here
    EXPECT_EQ(w.R(a).mem[kTieAng1], 100);
}

// Two addressed ties with different numbers show that a command reaches only the one named. Length
// and stiffness are written to both ends, and each request cell returns to its idle value: kUnset
// for the angle, 0 for the others.
TEST_F(TieCommandsTest, HardenedTieCommands) {
    const int a = AddRobot(w, 1000, 1000, 60);
    const int b = TieTo(a, 4);
    const int c = TieTo(a, 9);
    // The radii differ so that the rest length shows both were used: the sign of -150 is dropped
    // and the rims are added, 150 + 60 + 40 = 250 between centres.
    w.R(b).radius = 40;
    Robot& r = w.R(a);
    r.mem[kTieNum] = 4;
    // A full turn is 1256 units, so 1300 wraps to 44, and 44 / 200 = 0.22 radian.
    r.mem[kFixAng] = 1300;
    r.mem[kFixLen] = -150;
    r.mem[kStiffTie] = 250;
    UpdateTies(w, a);
    const Tie& t = w.R(a).ties[1];
    EXPECT_FLOAT_EQ(t.tieAngle, 0.22f);
    EXPECT_EQ(t.angleFixed, -1);
    EXPECT_FLOAT_EQ(t.restLength, 250);
    EXPECT_FLOAT_EQ(w.R(b).ties[1].restLength, 250);
    EXPECT_FLOAT_EQ(t.stiffness, 0.125f);
    EXPECT_FLOAT_EQ(t.damping, 0.25f);
    EXPECT_FLOAT_EQ(w.R(b).ties[1].stiffness, 0.125f);
    EXPECT_FLOAT_EQ(w.R(b).ties[1].damping, 0.25f);
    EXPECT_FLOAT_EQ(w.R(a).ties[2].stiffness, 0.05f); // tie 9 untouched
    EXPECT_EQ(w.R(a).mem[kFixAng], kUnset);
    EXPECT_EQ(w.R(a).mem[kFixLen], 0);
    EXPECT_EQ(w.R(a).mem[kStiffTie], 0);
    EXPECT_EQ(w.R(a).mem[kTieNum], 0);

    // .tiepres addresses when .tienum is 0; a negative angle frees the tie.
    w.R(a).mem[kTiePres] = 9;
    w.R(a).mem[kFixAng] = -1;
    // A negative stiffness is not ignored: it ends as a small positive value, again with damping
    // at twice the stiffness.
    w.R(a).mem[kStiffTie] = -7;
    w.R(a).ties[2].angleFixed = -1;
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).ties[2].angleFixed, 0);
    EXPECT_FLOAT_EQ(w.R(a).ties[2].stiffness, 0.0025f);
    EXPECT_FLOAT_EQ(w.R(c).ties[1].damping, 0.005f);
}

TEST_F(TieCommandsTest, NothingAddressedKeepsTheRequests) {
    const int a = AddRobot(w, 1000, 1000);
    TieTo(a, 4);
    // Making the tie left its number in .tiepres. Unless that is zeroed, tie 4 would still be
    // addressed and both requests would be served.
    w.R(a).mem[kTiePres] = 0;
    w.R(a).mem[kStiffTie] = 30;
    w.R(a).mem[kTieLoc] = -1;
    w.R(a).mem[kTieVal] = 10;
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).mem[kStiffTie], 30);
    EXPECT_EQ(w.R(a).mem[kTieLoc], -1);
    EXPECT_EQ(w.R(a).mem[kTieVal], 10);
}

// One row of the energy table: the starting stocks of the robot that gives the command and of its
// partner, then what both should hold after one UpdateTies. The partner's body always starts at
// 1000.
struct EnergyCase {
    const char* name;
    int16_t tieval;
    float ownNrg, ownBody, otherNrg;
    float ownNrgAfter, ownBodyAfter, ownWasteAfter, otherNrgAfter, otherBodyAfter;
};

// The receiver of moved energy gains 70% as energy and 2.9% as body. A taker also gains 1% as
// waste, so taking 50 adds 35 energy, 1.45 body and 0.5 waste. In the first row 3000 is cut to 100
// and then to the partner's 40, which gives 28, 1.16 and 0.4. A giver pays the full amount: 100
// leaves it, and 70 energy and 2.9 body arrive.
TEST_F(TieCommandsTest, EnergyCommand) {
    const EnergyCase cases[] = {
        {"take is cut to a tenth of the body, then to what the partner has", -3000, 1000, 1000, 40, 1028,
         1001.16f, 0.4f, 0, 1000},
        {"take of 50", -50, 1000, 1000, 1000, 1035, 1001.45f, 0.5f, 950, 1000},
        {"give of 100", 100, 1000, 1000, 1000, 900, 1000, 0, 1070, 1002.9f},
        {"give is cut to own energy", 1000, 300, 1000, 1000, 0, 1000, 0, 1210, 1008.7f},
    };
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int a = AddRobot(v, 1000, 1000, 60, c.ownBody, c.ownNrg);
        const int b = AddRobot(v, 1200, 1000, 60, 1000, c.otherNrg);
        ASSERT_TRUE(MakeTie(v, a, b, 10000, 0, 2));
        v.R(a).mem[kTieNum] = 2;
        v.R(a).mem[kTieLoc] = -1;
        v.R(a).mem[kTieVal] = c.tieval;
        UpdateTies(v, a);
        EXPECT_NEAR(v.R(a).nrg, c.ownNrgAfter, 1e-3);
        EXPECT_NEAR(v.R(a).body, c.ownBodyAfter, 1e-3);
        EXPECT_NEAR(v.R(a).waste, c.ownWasteAfter, 1e-4);
        EXPECT_NEAR(v.R(b).nrg, c.otherNrgAfter, 1e-3);
        EXPECT_NEAR(v.R(b).body, c.otherBodyAfter, 1e-3);
        // The first row drains the partner to exactly 0, which must not mark it dead.
        EXPECT_EQ(v.R(b).dead, 0);
        EXPECT_EQ(v.R(a).ties[1].flashTransfer, -1);
        EXPECT_EQ(v.R(a).mem[kTieLoc], 0);
        EXPECT_EQ(v.R(a).mem[kTieVal], 0);
    }
}

TEST_F(TieCommandsTest, EnergyCommandNeedsAgeAndAValue) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 2, false);
    // AddRobot sets the age to 10, so this test has to put it back to 0 to block the transfer. The
    // command still counts as served: its cell is cleared.
    w.R(a).age = 0;
    w.R(a).mem[kTieNum] = 2;
    w.R(a).mem[kTieLoc] = -1;
    w.R(a).mem[kTieVal] = -50;
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(b).nrg, 1000);
    EXPECT_EQ(w.R(a).ties[1].flashTransfer, -1); // the flash comes even with nothing moved
    EXPECT_EQ(w.R(a).mem[kTieLoc], 0);
}

// The flash belongs to the entry of the robot that made the tie, even when the other end gives the
// command. Here b and c made the ties, so a's own entry stays dark. The partner has only 5 of the
// 100 asked for, and 70% of 5 gives a its 3.5.
TEST_F(TieCommandsTest, TransferThroughAReceivedTieFlashesTheCreatorsEntry) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000, 60, 1000, 5);
    const int c = AddRobot(w, 1000, 1200, 60, 1000, 10);
    ASSERT_TRUE(MakeTie(w, b, a, 10000, 0, 8)); // a numbers it by its own slot, 1
    ASSERT_TRUE(MakeTie(w, c, a, 10000, 0, 8)); // and this one 2
    w.R(a).mem[kTieNum] = 1;
    w.R(a).mem[kTieLoc] = -1;
    w.R(a).mem[kTieVal] = -100;
    UpdateTies(w, a);
    // Drained to exactly 0: not dead.
    EXPECT_FLOAT_EQ(w.R(b).nrg, 0);
    EXPECT_EQ(w.R(b).dead, 0);
    EXPECT_EQ(w.R(a).kills, 0);
    EXPECT_FLOAT_EQ(w.R(a).nrg, 1003.5f);
    EXPECT_FLOAT_EQ(w.R(c).nrg, 10);
    EXPECT_EQ(w.R(b).ties[1].flashTransfer, -1);
    EXPECT_EQ(w.R(a).ties[1].flashTransfer, 0);
    EXPECT_EQ(w.R(c).ties[1].flashTransfer, 0);
}

// A partner of another species stops a take when its poison is above a quarter of the amount. For
// a take of 100 the threshold is 25: poison 50 defends, spends 25 and puts 25 on the taker, while
// poison of exactly 25 does not. A defended take moves nothing.
TEST_F(TieCommandsTest, PoisonDefence) {
    struct Case {
        const char* name;
        int16_t loc;
        float poison;
        const char* species;
        int16_t tieval;
        int16_t ploc;
        bool defended;
        float poisonCount, poisonLeft;
        int16_t poisonLoc;
    };
    const Case cases[] = {
        {"energy take of 100, poison 50", -1, 50, "b.txt", -100, 1234, true, 25, 25, 234},
        {"energy take of 100, ploc 1000", -1, 50, "b.txt", -100, 1000, true, 25, 25, 1000},
        {"same species is not defended", -1, 50, "a.txt", -100, 5, false, 0, 50, 0},
        {"poison not above a quarter", -1, 25, "b.txt", -100, 5, false, 0, 25, 0},
        {"body take of a tenth, poison 50", -6, 50, "b.txt", -300, 7, true, 25, 25, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int a = AddRobot(v, 1000, 1000);
        const int b = AddRobot(v, 1200, 1000, 60, 1000, 1000, c.species);
        ASSERT_TRUE(MakeTie(v, a, b, 10000, 0, 1));
        v.R(b).poison = c.poison;
        v.R(b).mem[kPLoc] = c.ploc;
        v.R(a).mem[kTieNum] = 1;
        v.R(a).mem[kTieLoc] = c.loc;
        v.R(a).mem[kTieVal] = c.tieval;
        UpdateTies(v, a);
        EXPECT_FLOAT_EQ(v.R(a).poisonCount, c.poisonCount);
        EXPECT_EQ(v.R(a).poisoned, c.defended ? -1 : 0);
        EXPECT_FLOAT_EQ(v.R(b).poison, c.poisonLeft);
        EXPECT_EQ(v.R(a).poisonLoc, c.poisonLoc);
        if (c.defended) {
            EXPECT_EQ(v.R(b).mem[kPoison], 25);
            EXPECT_FLOAT_EQ(v.R(a).nrg, 1000);
            EXPECT_FLOAT_EQ(v.R(b).nrg, 1000);
            EXPECT_FLOAT_EQ(v.R(b).body, 1000);
        } else {
            // This holds because the undefended rows are all energy takes of 100. An undefended
            // body row would need its own check.
            EXPECT_FLOAT_EQ(v.R(b).nrg, 900);
        }
    }
}

TEST_F(TieCommandsTest, PoisonWithoutPlocPicksARandomCell) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 1, false, "b.txt");
    w.R(b).poison = 100;
    w.R(a).mem[kTieNum] = 1;
    w.R(a).mem[kTieLoc] = -1;
    w.R(a).mem[kTieVal] = -40;
    // .ploc is left at 0, so the cell is drawn at random. The scripted 0.5 fixes the draw: 0.5 x
    // 1000 + 1 = 501.
    w.rng.Script({0.5f});
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).poisonLoc, 501);
}

// The receiver gains 89% of the moved body as body and the whole amount again as energy, so 100
// moved gives 89 and 100. The other side loses only body.
TEST_F(TieCommandsTest, BodyCommand) {
    struct Case {
        int16_t tieval;
        float ownBody, otherBody;
        float ownBodyAfter, ownNrgAfter, otherBodyAfter, otherNrgAfter;
    };
    const Case cases[] = {
        {-50, 1000, 1000, 1000, 1000, 1000, 1000}, // a tenth or less takes nothing
        {-300, 1000, 1000, 1089, 1100, 900, 1000}, // more than a tenth takes exactly a tenth
        {-300, 1000, 60, 1053.4f, 1060, 0, 1000},  // no more than the partner has
        {100, 1000, 1000, 900, 1000, 1089, 1100},  // giving
        {500, 50, 1000, 0, 1000, 1044.5f, 1050},   // giving is cut to own body
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tieval);
        World v;
        MakeWorld(v);
        const int a = AddRobot(v, 1000, 1000, 60, c.ownBody, 1000);
        const int b = AddRobot(v, 1200, 1000, 60, c.otherBody, 1000);
        ASSERT_TRUE(MakeTie(v, a, b, 10000, 0, 1));
        v.R(a).mem[kTieNum] = 1;
        v.R(a).mem[kTieLoc] = -6;
        v.R(a).mem[kTieVal] = c.tieval;
        UpdateTies(v, a);
        EXPECT_NEAR(v.R(a).body, c.ownBodyAfter, 1e-3);
        EXPECT_NEAR(v.R(a).nrg, c.ownNrgAfter, 1e-3);
        EXPECT_NEAR(v.R(b).body, c.otherBodyAfter, 1e-3);
        EXPECT_NEAR(v.R(b).nrg, c.otherNrgAfter, 1e-3);
    }
}

// Given venom paralyses the partner and does not join its stock, while drawn venom does join the
// taker's. Both robots are of one species, which gives no protection here.
TEST_F(TieCommandsTest, VenomCommand) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 1, false);
    w.R(a).venom = 20;
    // Unlike .ploc, this does not wrap to 500: it becomes 999, both in the partner's target and in
    // the giver's own cell.
    w.R(a).mem[kVLoc] = 1500;
    w.R(a).mem[kVenVal] = -9;
    w.R(a).mem[kTieNum] = 1;
    w.R(a).mem[kTieLoc] = -3;
    // More than the 20 in stock, so the giver's whole stock goes and the paralysis count is 20.
    w.R(a).mem[kTieVal] = 30;
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(b).paralyzeCount, 20);
    EXPECT_EQ(w.R(b).paralyzed, -1);
    EXPECT_EQ(w.R(b).venomLoc, 999);
    EXPECT_EQ(w.R(a).mem[kVLoc], 999);
    EXPECT_EQ(w.R(b).venomVal, -9);
    EXPECT_FLOAT_EQ(w.R(a).venom, 0);
    EXPECT_EQ(w.R(a).mem[kVenom], 0);
    EXPECT_FLOAT_EQ(w.R(b).venom, 0);

    // Drawing venom: 40 asked of a partner holding 25 takes all of it.
    w.R(b).venom = 25;
    // The first command cleared .tienum and .tieloc, so the tie has to be addressed again.
    w.R(a).mem[kTieNum] = 1;
    w.R(a).mem[kTieLoc] = -3;
    w.R(a).mem[kTieVal] = -40;
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(a).venom, 25);
    EXPECT_FLOAT_EQ(w.R(b).venom, 0);
    EXPECT_EQ(w.R(a).mem[kVenom], 25);
}

// A giver keeps a thousandth of what it sends as pwaste: 300 sent leaves 0.3, and 600 is cut to
// the 500 held and leaves 0.5. On a draw the partner's pwaste is written as a sum: a tenth of the
// amount moved plus the amount asked for.
TEST_F(TieCommandsTest, WasteCommand) {
    struct Case {
        int16_t tieval;
        float ownWaste, otherWaste;
        float ownAfter, ownPwaste, otherAfter, otherPwaste;
    };
    const Case cases[] = {
        {300, 500, 0, 200, 0.3f, 300, 0},
        {600, 500, 0, 0, 0.5f, 500, 0},        // no more than own waste
        {-100, 0, 250, 100, 0, 150, 10 + 100}, // drawing part of the partner's
        {-400, 0, 250, 250, 0, 0, 25 + 400},   // drawing all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tieval);
        World v;
        MakeWorld(v);
        const int a = AddRobot(v, 1000, 1000);
        const int b = AddRobot(v, 1200, 1000);
        ASSERT_TRUE(MakeTie(v, a, b, 10000, 0, 1));
        v.R(a).waste = c.ownWaste;
        v.R(b).waste = c.otherWaste;
        v.R(a).mem[kTieNum] = 1;
        v.R(a).mem[kTieLoc] = -4;
        v.R(a).mem[kTieVal] = c.tieval;
        UpdateTies(v, a);
        EXPECT_FLOAT_EQ(v.R(a).waste, c.ownAfter);
        EXPECT_FLOAT_EQ(v.R(a).pwaste, c.ownPwaste);
        EXPECT_FLOAT_EQ(v.R(b).waste, c.otherAfter);
        EXPECT_FLOAT_EQ(v.R(b).pwaste, c.otherPwaste);
    }
}

// A positive .tieloc is a memory address, not a transfer, and UpdateTies passes over it. It does
// clear .tienum, and WriteMemoryThroughTies needs that cell, so a write still pending after this
// call can't go out until .tienum is set again.
TEST_F(TieCommandsTest, MemoryWritesAreLeftForTheMemoryPass) {
    const int a = AddRobot(w, 1000, 1000);
    TieTo(a, 1);
    w.R(a).mem[kTieNum] = 1;
    w.R(a).mem[kTieLoc] = 5;
    w.R(a).mem[kTieVal] = 77;
    UpdateTies(w, a);
    EXPECT_EQ(w.R(a).mem[kTieLoc], 5);
    EXPECT_EQ(w.R(a).mem[kTieVal], 77);
    EXPECT_EQ(w.R(a).mem[kTieNum], 0);
}

// The cell is the percentage of the joint energy the caller should end with, less 1% of what
// moves. For 60 the pool is 4000 and the target 2400, so 1400 moves at a cost of 14 and leaves
// 2386. Body 500 limits the move to 500, giving 1000 + 500 - 5 = 1495. Giving 2600 costs 26, so
// 400 becomes 374.
TEST_F(TieCommandsTest, EnergyShare) {
    struct Case {
        const char* name;
        int16_t cell;
        float own, other, body;
        float ownAfter, otherAfter;
        int16_t cellAfter;
    };
    const Case cases[] = {
        {"share of 60", 60, 1000, 3000, 1500, 2386, 1600, 60},
        {"body bounds the move", 60, 1000, 3000, 500, 1495, 2500, 60},
        {"100 pulls the whole pool", 100, 1000, 3000, 5000, 3970, 0, 100},
        {"250 is 50", 250, 1000, 3000, 5000, 1990, 2000, 50},
        {"giving pays too", 10, 3000, 1000, 5000, 374, 3600, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int a = AddRobot(v, 1000, 1000, 60, c.body, c.own);
        const int b = AddRobot(v, 1200, 1000, 60, 1000, c.other);
        ASSERT_TRUE(MakeTie(v, a, b, 10000, 0, 1));
        HardenTie(v, a, 1);
        v.R(a).mem[kShareNrg] = c.cell;
        ShareEnergy(v, a, 1);
        EXPECT_NEAR(v.R(a).nrg, c.ownAfter, 1e-3);
        EXPECT_NEAR(v.R(b).nrg, c.otherAfter, 1e-3);
        // ShareEnergy does not clear its cell: it writes back the percentage it used, so 250 comes
        // back as 50.
        EXPECT_EQ(v.R(a).mem[kShareNrg], c.cellAfter);
    }
}

TEST_F(TieCommandsTest, SharingRunsFromTheCreatingSideOfMultiCells) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = TieTo(a, 1);
    w.R(a).waste = 100;
    w.R(b).waste = 300;
    w.R(a).shell = 10;
    w.R(b).shell = 30;
    w.R(a).slime = 0;
    w.R(b).slime = 50;
    // A quarter of the joint 400 is the 100 that a already holds, so a served request leaves both
    // wastes as they were.
    w.R(a).mem[kShareWaste] = 25;
    // Shell tops out at 99%, where energy can reach 100%: 0.99 x 40 = 39.6, leaving 0.4. The
    // memory cells show these rounded, as 40 and 0.
    w.R(a).mem[kShareShell] = 150;
    w.R(a).mem[kShareSlime] = 50;
    UpdateTies(w, a);
    EXPECT_FLOAT_EQ(w.R(a).waste, 100);
    EXPECT_FLOAT_EQ(w.R(b).waste, 300);
    EXPECT_FLOAT_EQ(w.R(a).shell, 39.6f);
    EXPECT_NEAR(w.R(b).shell, 0.4f, 1e-5);
    EXPECT_EQ(w.R(a).mem[kShell], 40);
    EXPECT_EQ(w.R(b).mem[kShell], 0);
    EXPECT_FLOAT_EQ(w.R(a).slime, 25);
    EXPECT_FLOAT_EQ(w.R(b).slime, 25);
    EXPECT_EQ(w.R(a).ties[1].flashShare, -1);
    EXPECT_EQ(w.R(a).mem[kShareWaste], 0);

    // The receiving side's request does nothing, and is cleared.
    w.R(b).mem[kShareSlime] = 90;
    UpdateTies(w, b);
    EXPECT_FLOAT_EQ(w.R(b).slime, 25);
    EXPECT_EQ(w.R(b).mem[kShareSlime], 0);
}

} // namespace
} // namespace ostrel

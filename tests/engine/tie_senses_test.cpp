/*
 * Checks what a robot writes into and learns from its tied partners. WriteMemoryThroughTies sends
 * a value into a partner's memory, ReadTie copies a partner's state into the reader's cells,
 * ReadSelectedTie picks the tie for such a read, and UpdateTieSenses gives length and angle. They
 * find a tie by number, but differ in which slot wins when numbers repeat and in whether .tiepres
 * can replace an empty selector. Making a tie already performs one read and sets .tiepres, so the
 * order of setup matters.
 */
#include <gtest/gtest.h>

#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

class TieSensesTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeWorld(w); }
    World w;
};

// Both ties carry number 3. Only the first one delivers the value, yet the flash is set on both,
// and the request is cleared once it has been delivered.
TEST_F(TieSensesTest, MemoryWriteGoesToTheFirstTieWithTheNumber) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    const int c = AddRobot(w, 1000, 1200);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 3));
    ASSERT_TRUE(MakeTie(w, a, c, 1000, 0, 3));
    w.R(a).mem[kTieNum] = 3;
    w.R(a).mem[kTieLoc] = 5;
    w.R(a).mem[kTieVal] = 77;
    WriteMemoryThroughTies(w, a);
    EXPECT_EQ(w.R(b).mem[5], 77);
    EXPECT_EQ(w.R(c).mem[5], 0);
    EXPECT_EQ(w.R(a).ties[1].flashMemory, -1);
    EXPECT_EQ(w.R(a).ties[2].flashMemory, -1);
    EXPECT_EQ(w.R(a).mem[kTieLoc], 0);
    EXPECT_EQ(w.R(a).mem[kTieVal], 0);
}

TEST_F(TieSensesTest, MemoryWriteNeedsTieNumAndAMatchingTie) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 3));
    w.R(a).mem[kTieLoc] = 5;
    w.R(a).mem[kTieVal] = 77;
    WriteMemoryThroughTies(w, a); // .tienum 0: .tiepres is not used here
    EXPECT_EQ(w.R(b).mem[5], 0);
    // Number 4 matches no tie, so the write is kept rather than dropped: .tieloc and .tieval still
    // hold their values afterwards.
    w.R(a).mem[kTieNum] = 4;
    WriteMemoryThroughTies(w, a);
    EXPECT_EQ(w.R(b).mem[5], 0);
    EXPECT_EQ(w.R(a).mem[kTieLoc], 5);
    EXPECT_EQ(w.R(a).mem[kTieVal], 77);
    // Written from the receiving side: the flash goes on the creator's entry.
    w.R(b).mem[kTieNum] = 1;
    w.R(b).mem[kTieLoc] = 1000;
    w.R(b).mem[kTieVal] = -3;
    WriteMemoryThroughTies(w, b);
    EXPECT_EQ(w.R(a).mem[1000], -3);
    EXPECT_EQ(w.R(a).ties[1].flashMemory, -1);
    EXPECT_EQ(w.R(b).ties[1].flashMemory, 0);
}

// All of the partner's values have to be in place before MakeTie, because that call does the first
// read. Body is capped at 32000, while an energy of 40000 is not stored at all and the old 123
// stays.
TEST_F(TieSensesTest, ReadTieFillsTheReadingCells) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000, 60, 40000, 40000);
    Robot& o = w.R(b);
    o.shell = 12.5f;
    o.age = 31999;
    o.fixed = -1;
    // With a's aim at 0, forward is +x and right is +y. Up is therefore 3 - 1 = 2 and right is 4 -
    // 2 = 2, and the down and left cells are their negatives.
    o.vel = VecMake(3, 4);
    o.mem[kXPos] = 1200;
    o.mem[kYPos] = 1000;
    o.mem[kUp] = 11;
    o.mem[kDn] = 12;
    o.mem[kSx] = 13;
    o.mem[kDx] = 14;
    o.mem[kAim] = 628;
    o.mem[kVelScalar] = 5;
    o.mem[kVelSx] = -4;
    o.mem[kVelDx] = 4;
    o.mem[kVelDn] = -3;
    o.mem[kVelUp] = 3;
    for (int i = 0; i < 10; ++i)
        o.mem[kTOut1 + i] = int16_t(100 + i);
    o.commandCounts[5] = 21;
    o.commandCounts[6] = 22;
    o.commandCounts[7] = 23;
    o.commandCounts[8] = 24;
    o.mem[505] = 66;
    w.R(a).mem[kTrefNrg] = 123;
    // .tmemloc names one free-choice cell of the partner: address 505 holds 66, which arrives in
    // .tmemval.
    w.R(a).mem[kTMemLoc] = 505;
    w.R(a).mem[kVelUp] = 1; // own aim 0: my-up is the other's vel.x less own .velup
    w.R(a).mem[kVelDx] = 2;
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 2)); // reads at once
    // A reference, so the checks after the second ReadTie see the new values.
    const auto& m = w.R(a).mem;
    EXPECT_EQ(m[kTrefBody], 32000);
    EXPECT_EQ(m[kTrefXPos], 1200);
    EXPECT_EQ(m[kTrefYPos], 1000);
    EXPECT_EQ(m[kTrefVelMyUp], 2);
    EXPECT_EQ(m[kTrefVelMyDn], -2);
    EXPECT_EQ(m[kTrefVelMyDx], 2);
    EXPECT_EQ(m[kTrefVelMySx], -2);
    EXPECT_EQ(m[kTrefVelScalar], 5);
    EXPECT_EQ(m[kTrefVelYourSx], -4);
    EXPECT_EQ(m[kTrefVelYourDx], 4);
    EXPECT_EQ(m[kTrefVelYourDn], -3);
    EXPECT_EQ(m[kTrefVelYourUp], 3);
    EXPECT_EQ(m[kTrefShell], 12);
    EXPECT_EQ(m[kTrefUp], 11);
    EXPECT_EQ(m[kTrefDn], 12);
    // The side cells arrive crossed: the partner's .dx of 14 lands here and its .sx of 13 in the
    // next one.
    EXPECT_EQ(m[kTrefSx], 14);
    EXPECT_EQ(m[kTrefDx], 13);
    EXPECT_EQ(m[kTrefAimDx], 21);
    EXPECT_EQ(m[kTrefAimSx], 22);
    EXPECT_EQ(m[kTrefShoot], 23);
    EXPECT_EQ(m[kTrefEye], 24);
    EXPECT_EQ(m[kTrefNrg], 123); // out of range: keeps its value
    EXPECT_EQ(m[kTrefAge], 32000);
    EXPECT_EQ(m[kTMemVal], 66);
    // A read also marks the partner, so it is not free of effects on the other robot.
    EXPECT_EQ(w.R(b).eyesNeeded, -1);
    EXPECT_EQ(m[kTrefFixed], 1);
    EXPECT_EQ(m[kTrefAim], 628);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m[kTIn1 + i], 100 + i);

    // A body of -40000 still reads as 32000. An energy of -31999.4 is within range and is rounded,
    // and the age is reported one higher than stored.
    w.R(b).body = -40000;
    w.R(b).nrg = -31999.4f;
    w.R(b).age = 7;
    ReadTie(w, a, 1);
    EXPECT_EQ(m[kTrefBody], 32000);
    EXPECT_EQ(m[kTrefNrg], -31999);
    EXPECT_EQ(m[kTrefAge], 8);
}

// .readtie selects the tie, and 0 falls back on .tiepres. A number that matches no tie clears the
// sampled cells but leaves the shell reading alone.
TEST_F(TieSensesTest, ReadSelectedTieAndClearing) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000, 60, 300);
    const int c = AddRobot(w, 1000, 1200, 60, 700);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 2));
    ASSERT_TRUE(MakeTie(w, a, c, 1000, 0, 4));
    w.R(b).shell = 9;
    w.R(a).mem[kReadTie] = 2;
    ReadSelectedTie(w, a);
    EXPECT_EQ(w.R(a).mem[kTrefBody], 300);
    EXPECT_EQ(w.R(a).mem[kTrefShell], 9);
    w.R(a).mem[kReadTie] = 0; // .tiepres names tie 4
    ReadSelectedTie(w, a);
    EXPECT_EQ(w.R(a).mem[kTrefBody], 700);
    // Reads tie 2 again because the read of tie 4 replaced the shell value. Without this the last
    // check would not find 9.
    w.R(a).mem[kReadTie] = 2;
    ReadSelectedTie(w, a);
    w.R(a).mem[kReadTie] = 3; // no such tie
    for (int c2 : {420, 429, 437, 448, 456, 465, 475, 478, 479})
        w.R(a).mem[c2] = 5;
    ReadSelectedTie(w, a);
    for (int c2 : {420, 429, 437, 448, 456, 465, 475, 478, 479})
        EXPECT_EQ(w.R(a).mem[c2], 0) << c2;
    EXPECT_EQ(w.R(a).mem[kTrefShell], 9);
}

TEST_F(TieSensesTest, BirthTieIsReadAsTieZero) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1200, 1000, 60, 321);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 100, 0));
    // MakeTie has already read the partner once. Zeroing the cell proves that the 321 comes from
    // ReadSelectedTie, which accepts 0 as the number of a birth tie.
    w.R(a).mem[kTrefBody] = 0;
    ReadSelectedTie(w, a);
    EXPECT_EQ(w.R(a).mem[kTrefBody], 321);
}

// Slots 1 and 4 both have number 2. The length sense takes slot 4: 700 between centres less radii
// 100 and 20 is 580. The read takes slot 1 and so reports body 500, from a different robot.
TEST_F(TieSensesTest, TieLengthComesFromTheHighestSlotWithTheNumber) {
    const int a = AddRobot(w, 1000, 1000, 100);
    const int b = AddRobot(w, 1150, 1000, 100, 500);
    const int c = AddRobot(w, 1000, 1300, 100);
    const int d = AddRobot(w, 700, 1000, 100);
    const int e = AddRobot(w, 1000, 1700, 20, 900);
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 2));
    ASSERT_TRUE(MakeTie(w, a, c, 1000, 0, 3));
    ASSERT_TRUE(MakeTie(w, a, d, 1000, 0, 3));
    ASSERT_TRUE(MakeTie(w, a, e, 1000, 0, 2));
    w.R(a).mem[kTieNum] = 2;
    UpdateTieSenses(w, a);
    EXPECT_EQ(w.R(a).mem[kTieLen], 700 - 100 - 20);
    w.R(a).mem[kReadTie] = 2;
    ReadSelectedTie(w, a);
    EXPECT_EQ(w.R(a).mem[kTrefBody], 500);
    // Overlapping robots give a negative gap.
    w.R(a).ties[4].num = 9;
    UpdateTieSenses(w, a);
    EXPECT_EQ(w.R(a).mem[kTieLen], -50);
    // Nothing addressed: both senses read 0.
    w.R(a).mem[kTieNum] = 0;
    w.R(a).mem[kTiePres] = 0;
    UpdateTieSenses(w, a);
    EXPECT_EQ(w.R(a).mem[kTieLen], 0);
    EXPECT_EQ(w.R(a).mem[kTieAng], 0);
}

TEST_F(TieSensesTest, TieAngleSense) {
    const int a = AddRobot(w, 1000, 1000);
    const int b = AddRobot(w, 1000, 700); // straight above on the screen
    // .tienum is left at 0, so the tie is found through .tiepres. The y axis points down, so a
    // partner at smaller y lies at pi/2: (1.5708 - 0.5) x 200 = 214.2, stored negated and rounded.
    w.R(a).aim = 0.5f;
    ASSERT_TRUE(MakeTie(w, a, b, 1000, 0, 2));
    UpdateTieSenses(w, a);
    EXPECT_EQ(w.R(a).mem[kTieAng], -214); // -(pi/2 - 0.5) x 200
}

} // namespace
} // namespace ostrel

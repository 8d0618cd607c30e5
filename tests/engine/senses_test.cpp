/*
 * Checks how the engine turns the world around a robot into numbers in that robot's memory cells:
 * contacts, shots, sun, position, energy changes, the view of what it sees, and counts of its own
 * DNA commands. Tests place robots in fixed slots, call one sense function or the whole
 * UpdateRobotSenses step, and read the cells back. Tests that rely on sight file the robots in the
 * bucket grid after placing them and before the step, while RobotRefSenses and ShapeRefSenses can
 * be called directly without it. Cells are often filled with a marker first, to tell a written
 * zero from an untouched cell.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/numeric.h"
#include "engine/sense_fixture.h"
#include "engine/senses.h"
#include "engine/start.h"
#include "engine/vision.h"
#include "engine/world.h"

namespace ostrel {
namespace {

namespace sc = sensecell;
using test::FileAllRobots;
using test::PutRobot;
using test::PutShape;

// A plain struct rather than a gtest fixture, so that a table test can build a fresh world per row
// and no memory cell carries over from the row before.
struct SenseWorld {
    World w;
    SenseWorld() { test::UseDefaults(w); }
};

// The y axis points down the screen while aim turns the other way, so an aim of 1.5708 faces
// smaller y. The quadrants meet at 45 degrees from the heading: (77, 64) lies about 40 degrees to
// the right and is still front, (64, 77) about 50 degrees and is right.
TEST(Senses, TouchQuadrantsTable) {
    struct Case {
        const char* what;
        float aim;
        float x, y; // the contact, the robot being at (5000, 5000)
        int cell;   // -1: no quadrant
    } cases[] = {
        {"ahead, facing right", 0, 5100, 5000, sc::kHitUp},
        {"behind, facing right", 0, 4900, 5000, sc::kHitDn},
        {"below is to the right when facing right", 0, 5000, 5100, sc::kHitDx},
        {"above is to the left when facing right", 0, 5000, 4900, sc::kHitSx},
        {"ahead, facing up", 1.5708f, 5000, 4900, sc::kHitUp},
        {"right, facing up", 1.5708f, 5100, 5000, sc::kHitDx},
        {"behind, facing left", 3.1416f, 5100, 5000, sc::kHitDn},
        {"40 degrees right of the heading is still front", 0, 5077, 5064, sc::kHitUp},
        {"50 degrees right of the heading is right", 0, 5064, 5077, sc::kHitDx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SenseWorld s;
        PutRobot(s.w, 1, 5000, 5000, c.aim);
        TouchSense(s.w, 1, c.x, c.y);
        const auto& mem = s.w.R(1).mem;
        EXPECT_EQ(mem[sc::kHit], 1);
        // Relies on the four quadrant cells lying next to each other, from kHitUp to kHitSx.
        // Checking them together proves that a contact sets one quadrant and leaves the other
        // three at 0.
        for (int q = sc::kHitUp; q <= sc::kHitSx; ++q)
            EXPECT_EQ(mem[q], q == c.cell ? 1 : 0) << q;
    }
}

// The angle cell holds the direction relative to the heading in units of 1/200 radian: a quarter
// turn gives 1.5708 * 200 = 314 and a half turn 628. The quadrant and flavour cells take the
// shot's value with its sign, where a touch would write 1.
TEST(Senses, ShotSenseWritesQuadrantAngleAndFlavour) {
    SenseWorld s;
    PutRobot(s.w, 1, 5000, 5000, 0);
    ShotSense(s.w, 1, 5000, 5100, -2); // from the right: f = 1.57
    const auto& mem = s.w.R(1).mem;
    EXPECT_EQ(mem[sc::kShDx], -2);
    EXPECT_EQ(mem[sc::kShUp] | mem[sc::kShDn] | mem[sc::kShSx], 0);
    EXPECT_EQ(mem[sc::kShAng], 314);
    EXPECT_EQ(mem[sc::kShFlav], -2);
    ShotSense(s.w, 1, 4900, 5000, 12); // a memory shot from behind
    EXPECT_EQ(mem[sc::kShDn], 12);
    EXPECT_EQ(mem[sc::kShAng], 628);
    EXPECT_EQ(mem[sc::kShFlav], 12);
    EXPECT_EQ(mem[sc::kHit], 0); // a shot is not a touch
}

// Filling the memory with 7 beforehand shows both what is cleared and what is left. Contact and
// edge cells go to 0 even for a corpse, while the view cells are cleared for a living robot only.
// Shot flavour and angle, and the address in kMemLoc, survive in both cases.
TEST(Senses, ClearContactSensesKeepsShotFlavourAndTheLastInputs) {
    for (bool corpse : {false, true}) {
        SCOPED_TRACE(corpse);
        SenseWorld s;
        Robot& r = PutRobot(s.w, 1, 5000, 5000);
        r.corpse = corpse ? kTrue : kFalse;
        for (int c = 1; c <= 1000; ++c)
            r.mem[c] = 7;
        ClearContactSenses(s.w, 1);
        for (int c : {sc::kHit, sc::kHitUp, sc::kHitDn, sc::kHitDx, sc::kHitSx, sc::kShUp, sc::kShDn,
                      sc::kShDx, sc::kShSx, sc::kEdge})
            EXPECT_EQ(r.mem[c], 0) << c;
        EXPECT_EQ(r.mem[sc::kShFlav], 7);
        EXPECT_EQ(r.mem[sc::kShAng], 7);
        // The view cells: cleared for the living, left to a corpse.
        const int16_t cleared = corpse ? 7 : 0;
        for (int c : {685, 686, 687, 688, 689, 690, 695, 696, 697, 698, 699, 701,
                      705, 710, 711, 712, 713, 714, 715, 810, 814, 473, 477})
            EXPECT_EQ(r.mem[c], cleared) << c;
        // The clearing stops at 814, so these five cells keep their old values even for a living
        // robot. ShapeViewThroughTheSenseStep expects the same split.
        for (int c = 815; c <= 819; ++c)
            EXPECT_EQ(r.mem[c], 7) << c;
        EXPECT_EQ(r.mem[sc::kMemLoc], 7);
    }
}

// The cell is 1 while the robot faces nearly straight up. The rows pin the limit on both sides of
// 1.5708: 0.171 away (1.40) still counts, 0.179 away (1.75) does not. Straight down, 4.71, gives
// 0.
TEST(Senses, SunTable) {
    struct Case {
        float aim;
        int16_t sun;
    } cases[] = {{1.5708f, 1}, {1.39f, 0}, {1.40f, 1}, {1.74f, 1}, {1.75f, 0}, {0, 0}, {4.71f, 0}};
    for (const auto& c : cases) {
        SenseWorld s;
        PutRobot(s.w, 1, 5000, 5000, c.aim);
        SunSense(s.w, 1);
        EXPECT_EQ(s.w.R(1).mem[sc::kSun], c.sun) << c.aim;
    }
}

// The coordinate is divided, then rounded with halves to even, then wrapped into 0..31999. The
// order matters: 31999.6 rounds to 32000 and wraps to 0. Negative values wrap upwards, so -100
// gives 31900, and 70000 gives 70000 - 64000 = 6000. A zero divisor leaves the coordinate
// undivided.
TEST(Senses, DnaPositionTable) {
    struct Case {
        double coordinate, divisor;
        int16_t expect;
    } cases[] = {
        {40000, 2, 20000}, {12345.4, 1, 12345}, {12344.5, 1, 12344}, {12345.5, 1, 12346}, {32000, 1, 0},
        {31999.6, 1, 0},   {-100, 1, 31900},    {70000, 1, 6000},    {96000, 3, 0},       {500, 0, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DnaPosition(c.coordinate, c.divisor), c.expect) << c.coordinate;
}

// Each divisor is the field size over 32000, here 3 across and 2 down, which scales positions to
// fit a memory cell: 45000 / 3 = 15000 and 40000 / 2 = 20000. The unequal divisors would show a
// swap of the axes.
TEST(Senses, PositionsUseTheWindowDivisors) {
    SenseWorld s;
    s.w.A().FieldWidth = 96000;
    s.w.A().FieldHeight = 64000;
    ASSERT_FLOAT_EQ(xDivisor(s.w), 3);
    ASSERT_FLOAT_EQ(yDivisor(s.w), 2);
    PutRobot(s.w, 1, 45000, 40000);
    UpdateRobotSenses(s.w, 1);
    EXPECT_EQ(s.w.R(1).mem[sc::kYPos], 20000);
    EXPECT_EQ(s.w.R(1).mem[sc::kXPos], 15000);
}

// A name that is not listed returns the species count, here 3, which is one past the last valid
// index, so a caller has to compare before using it. The comparison is case-sensitive and the
// first of two equal names wins.
TEST(Senses, FindSpeciesIndexTable) {
    SenseWorld s;
    s.w.A().SpeciesCount = 3;
    s.w.A().Specie[0].Name = "Alga.txt";
    s.w.A().Specie[1].Name = "Hunter.txt";
    s.w.A().Specie[2].Name = "Hunter.txt";
    s.w.A().Specie[3].Name = "Beyond.txt"; // past the count: not looked at
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"Alga.txt", 0}, {"Hunter.txt", 1}, {"hunter.txt", 3}, {"Beyond.txt", 3}, {"", 3}};
    for (const auto& c : cases) {
        PutRobot(s.w, 1, 100, 100).speciesName = c.name;
        EXPECT_EQ(FindSpeciesIndex(s.w, 1), c.index) << c.name;
    }
}

// A known world: every cell the sense step writes, in one pass.
TEST(Senses, UpdateRobotSensesWritesEverySense) {
    SenseWorld s;
    World& w = s.w;
    w.TotalPop = 42;
    w.A().Daytime = kTrue;
    w.A().SpeciesCount = 2;
    w.A().Specie[0].Name = "Alga.txt";
    w.A().Specie[1].Name = "Hunter.txt";
    w.A().Specie[1].Population = 17;

    // The half in y tests the rounding: 7000.5 becomes 7000, the even neighbour. Facing up puts
    // robot 2, at a smaller y, straight ahead.
    Robot& r = PutRobot(w, 1, 6000, 7000.5f, 1.5708f);
    r.speciesName = "Hunter.txt";
    // Above the limit of 32000, so the step has to cut it before working out the energy change.
    r.nrg = 32500;
    r.lastNrg = 900;
    r.body = 1000.5f;
    // A negative last value counts as 0, which makes the body gain 1000.5 rather than 1005.5.
    r.lastBody = -5;
    r.fixed = kTrue;
    // Left empty on a robot of age 0, the case in which the step fills the cell from body.
    r.mem[sc::kBody] = 0;

    Robot& o = PutRobot(w, 2, 6000, 6500, 0, 60); // straight ahead (up the screen)
    o.nrg = 1234.5f;
    o.age = 77;
    o.body = 88.5f;
    o.shell = 3.5f;
    o.vel = VecMake(3, -4);
    o.kills = 5;
    o.multi = kTrue;
    // Entry 0 is not shown to a viewer. Entries 1 to 8 land in the eight cells from kRefUp on, and
    // entry 9 in kRefTie.
    o.commandCounts = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i)
        o.mem[sc::kOut1 + i] = static_cast<int16_t>(100 + i);
    o.mem[sc::kAim] = 314;
    o.mem[sc::kXPos] = 6000;
    o.mem[sc::kYPos] = 6500;
    o.mem[sc::kPoison] = 11;
    o.mem[sc::kVenom] = 12;
    // The viewer's kMemLoc names this cell, so 99 has to come back in kMemVal. Since 505 is an eye
    // cell, reading it also marks robot 2 as needing its eyes.
    o.mem[505] = 99;
    w.R(1).mem[sc::kMemLoc] = 505;
    // Has to follow the placing of both robots, because vision finds its candidates through the
    // grid.
    FileAllRobots(w);

    UpdateRobotSenses(w, 1);
    const auto& m = w.R(1).mem;
    EXPECT_EQ(m[sc::kSun], 1);
    EXPECT_EQ(m[sc::kTotalBots], 42);
    EXPECT_EQ(m[sc::kTotalMySpecies], 17);
    EXPECT_EQ(w.R(1).lastSeen, 2);
    // Cell 505 is the eye that looks along the heading, and 510 repeats the value of that eye.
    EXPECT_GT(m[505], 0);
    EXPECT_EQ(m[510], m[505]);
    // The view of robot 2.
    EXPECT_EQ(m[sc::kRefType], 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m[sc::kRefUp + i], i + 1);
    EXPECT_EQ(m[sc::kRefNrg], 1234);
    EXPECT_EQ(m[sc::kRefAge], 77);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m[sc::kIn1 + i], 100 + i);
    EXPECT_EQ(m[sc::kRefAim], 314);
    EXPECT_EQ(m[sc::kRefTie], 9);
    // The halves go to the even side: 3.5 becomes 4, but 88.5 becomes 88.
    EXPECT_EQ(m[sc::kRefShell], 4);
    EXPECT_EQ(m[sc::kRefBody], 88);
    EXPECT_EQ(m[sc::kRefXPos], 6000);
    EXPECT_EQ(m[sc::kRefYPos], 6500);
    // Facing up, a velocity of (3, -4) is 4 forward and 3 to the right.
    EXPECT_EQ(m[sc::kRefVelUp], 4);
    EXPECT_EQ(m[sc::kRefVelDn], -4);
    EXPECT_EQ(m[sc::kRefVelDx], 3);
    EXPECT_EQ(m[sc::kRefVelSx], -3);
    EXPECT_EQ(m[sc::kRefVelScalar], 5);
    EXPECT_EQ(m[sc::kRefPoison], 11);
    EXPECT_EQ(m[sc::kRefVenom], 12);
    EXPECT_EQ(m[sc::kRefKills], 5);
    EXPECT_EQ(m[sc::kRefMulti], 1);
    EXPECT_EQ(m[sc::kMemVal], 99);
    EXPECT_EQ(w.R(2).eyesNeeded, kTrue);
    EXPECT_EQ(m[sc::kRefFixed], 0);
    // Energy and body.
    EXPECT_EQ(w.R(1).nrg, 32000);
    EXPECT_EQ(m[sc::kNrg], 32000);
    EXPECT_EQ(m[sc::kPain], 900 - 32000);
    EXPECT_EQ(m[sc::kPleas], 32000 - 900);
    EXPECT_EQ(m[sc::kBodLoss], -1000);
    EXPECT_EQ(m[sc::kBodGain], 1000); // 1000.5 - 0, halves to even
    // The last values are brought up to date after the differences are taken; done earlier, the
    // differences would come out as 0. lastBody keeps its fraction, unlike the cell.
    EXPECT_EQ(w.R(1).lastNrg, 32000);
    EXPECT_EQ(w.R(1).lastBody, 1000.5f);
    EXPECT_EQ(m[sc::kBody], 1000);
    EXPECT_EQ(m[sc::kFixed], 1);
    EXPECT_EQ(m[sc::kYPos], 7000);
    EXPECT_EQ(m[sc::kXPos], 6000);
    EXPECT_EQ(m[sc::kDaytime], 1);
}

// Starting the body cell at 9 shows that a filled cell is left alone. An empty one is filled for a
// robot of age 0 only, with 25.5 rounded to 26. In the second row energy of -30 is first raised to
// 0, so the loss is 20 - 0 = 20, not 50.
TEST(Senses, EnergyChangesAndBodyCell) {
    struct Case {
        const char* what;
        float nrg, lastNrg, body, lastBody;
        int32_t age;
        int16_t bodyCell;
        int16_t pain, pleas, bodloss, bodgain, nrgCell, bodyAfter;
        float nrgAfter;
    } cases[] = {
        {"a loss of 100", 400, 500, 50, 50, 3, 9, 100, -100, 0, 0, 400, 9, 400},
        {"negative energy counts as 0", -30, 20, 50, 60, 3, 9, 20, -20, 10, -10, 0, 9, 0},
        {"a newborn's empty body cell is filled", 100, 100, 25.5f, 25.5f, 0, 0, 0, 0, 0, 0, 100, 26, 100},
        {"an older robot's empty body cell stays", 100, 100, 25.5f, 25.5f, 1, 0, 0, 0, 0, 0, 100, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SenseWorld s;
        Robot& r = PutRobot(s.w, 1, 5000, 5000);
        r.nrg = c.nrg;
        r.lastNrg = c.lastNrg;
        r.body = c.body;
        r.lastBody = c.lastBody;
        r.age = c.age;
        r.mem[sc::kBody] = c.bodyCell;
        UpdateRobotSenses(s.w, 1);
        EXPECT_EQ(r.mem[sc::kPain], c.pain);
        EXPECT_EQ(r.mem[sc::kPleas], c.pleas);
        EXPECT_EQ(r.mem[sc::kBodLoss], c.bodloss);
        EXPECT_EQ(r.mem[sc::kBodGain], c.bodgain);
        EXPECT_EQ(r.mem[sc::kNrg], c.nrgCell);
        EXPECT_EQ(r.mem[sc::kBody], c.bodyAfter);
        EXPECT_EQ(r.nrg, c.nrgAfter);
    }
}

// A species missing from the list gets a population of 0; the 9 belongs to Alga.txt and must not
// leak through.
TEST(Senses, UnlistedSpeciesAndNight) {
    SenseWorld s;
    s.w.A().SpeciesCount = 1;
    s.w.A().Specie[0].Name = "Alga.txt";
    s.w.A().Specie[0].Population = 9;
    s.w.A().Daytime = kFalse;
    PutRobot(s.w, 1, 5000, 5000).speciesName = "Stray.txt";
    UpdateRobotSenses(s.w, 1);
    EXPECT_EQ(s.w.R(1).mem[sc::kTotalMySpecies], 0);
    EXPECT_EQ(s.w.R(1).mem[sc::kDaytime], 0);
}

// Robot 2 stands 400 ahead, where a vision pass would see it. The old eye value and lastSeen
// staying in place show that the pass was skipped for a robot with vision disabled and for a
// corpse.
TEST(Senses, RobotsThatSkipVisionKeepTheirEyes) {
    for (int which : {0, 1}) {
        SenseWorld s;
        Robot& r = PutRobot(s.w, 1, 6000, 6000);
        if (which == 0)
            r.disableVision = kTrue;
        else
            r.corpse = kTrue;
        r.mem[505] = 321;
        r.lastSeen = 7;
        PutRobot(s.w, 2, 6400, 6000);
        FileAllRobots(s.w);
        UpdateRobotSenses(s.w, 1);
        EXPECT_EQ(s.w.R(1).mem[505], 321);
        EXPECT_EQ(s.w.R(1).lastSeen, 7);
        EXPECT_EQ(s.w.R(1).mem[sc::kRefType], 0);
        EXPECT_EQ(s.w.R(1).mem[sc::kRefNrg], 0);
    }
}

// Values are held to the range before they are narrowed to 16 bits; 70000 kills would otherwise
// wrap to 4464. Energy has a floor of 0, so -5 gives 0, while kills may be negative down to
// -32000.
TEST(Senses, RobotViewHoldsValuesToTheMemoryRange) {
    struct Case {
        float nrg;
        int32_t age, kills;
        int16_t refNrg, refAge, refKills;
    } cases[] = {
        {-5, 0, 0, 0, 0, 0},
        {32000.7f, 32000, 32000, 32000, 32000, 32000},
        {32001, 32001, 32001, 32000, 32000, 32000},
        {50000, 1000000, 70000, 32000, 32000, 32000},
        {10.5f, 5, -40000, 10, 5, -32000},
    };
    for (const auto& c : cases) {
        SenseWorld s;
        PutRobot(s.w, 1, 5000, 5000);
        Robot& o = PutRobot(s.w, 2, 5200, 5000);
        o.nrg = c.nrg;
        o.age = c.age;
        o.kills = c.kills;
        RobotRefSenses(s.w, 1, 2);
        const auto& m = s.w.R(1).mem;
        EXPECT_EQ(m[sc::kRefNrg], c.refNrg) << c.nrg;
        EXPECT_EQ(m[sc::kRefAge], c.refAge) << c.age;
        EXPECT_EQ(m[sc::kRefKills], c.refKills) << c.kills;
    }
}

// Addresses 1 to 1000 are valid; outside them kMemVal keeps its old -9 and is not zeroed. Reading
// 509, the last eye cell, marks the seen robot as needing its eyes, but 510 is read without the
// mark.
TEST(Senses, RobotViewMemoryLocation) {
    struct Case {
        int16_t loc;
        int16_t memval;
        bool eyesNeeded;
    } cases[] = {{0, -9, false},    {1001, -9, false}, {-3, -9, false},
                 {1000, 55, false}, {509, 44, true},   {510, 66, false}};
    for (const auto& c : cases) {
        SenseWorld s;
        Robot& r = PutRobot(s.w, 1, 5000, 5000);
        r.mem[sc::kMemLoc] = c.loc;
        r.mem[sc::kMemVal] = -9;
        Robot& o = PutRobot(s.w, 2, 5200, 5000);
        o.mem[1000] = 55;
        o.mem[509] = 44;
        o.mem[510] = 66;
        RobotRefSenses(s.w, 1, 2);
        EXPECT_EQ(s.w.R(1).mem[sc::kMemVal], c.memval) << c.loc;
        EXPECT_EQ(s.w.R(2).eyesNeeded != 0, c.eyesNeeded) << c.loc;
    }
}

TEST(Senses, CorpseTakesNoView) {
    SenseWorld s;
    PutRobot(s.w, 1, 5000, 5000).corpse = kTrue;
    PutRobot(s.w, 2, 5200, 5000).nrg = 500;
    // A marker that neither view would write, since a robot gives type 0 and a shape type 1.
    // Finding it unchanged after both calls proves that a corpse returns early.
    s.w.R(1).mem[sc::kRefType] = 3;
    RobotRefSenses(s.w, 1, 2);
    PutShape(s.w, 100, 100, 10, 10);
    ShapeRefSenses(s.w, 1, 1);
    EXPECT_EQ(s.w.R(1).mem[sc::kRefType], 3);
    EXPECT_EQ(s.w.R(1).mem[sc::kRefNrg], 0);
}

// ShapesVisible has to be on for the shape to be seen. Its type is 1, and the cells that describe
// a robot are zeroed, apart from 815 to 819. It counts as fixed when its velocity is zero.
TEST(Senses, ShapeViewThroughTheSenseStep) {
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving);
        SenseWorld s;
        s.w.A().ShapesVisible = kTrue;
        Robot& r = PutRobot(s.w, 1, 6000, 6000, 0);
        for (int c = 701; c <= 715; ++c)
            r.mem[c] = 5;
        for (int c = 810; c <= 819; ++c)
            r.mem[c] = 5;
        r.mem[sc::kMemVal] = 5;
        PutShape(s.w, 6500, 5500, 300, 1000, moving ? VecMake(2, 0) : Vector{});
        FileAllRobots(s.w);
        UpdateRobotSenses(s.w, 1);
        const auto& m = s.w.R(1).mem;
        EXPECT_EQ(s.w.R(1).lastSeenKind, 1);
        EXPECT_EQ(m[sc::kRefType], 1);
        for (int c = 701; c <= 715; ++c)
            EXPECT_EQ(m[c], 0) << c;
        for (int c = 810; c <= 814; ++c)
            EXPECT_EQ(m[c], 0) << c;
        for (int c = 815; c <= 819; ++c)
            EXPECT_EQ(m[c], 5) << c;
        EXPECT_EQ(m[sc::kMemVal], 0);
        // The reported position is the point where the line of sight meets the near edge, not the
        // shape's corner: x is the left edge, 6500, and y is the viewer's own 6000.
        EXPECT_EQ(m[sc::kRefXPos], 6500);
        EXPECT_EQ(m[sc::kRefYPos], 6000);
        EXPECT_EQ(m[sc::kRefVelUp], moving ? 2 : 0);
        EXPECT_EQ(m[sc::kRefVelScalar], moving ? 2 : 0);
        EXPECT_EQ(m[sc::kRefFixed], moving ? 0 : 1);
    }
}

// The viewer's speed is taken from its kVelUp and kVelDx cells, not from its vel field, which this
// test leaves unset. At aim 0 forward is +x and right is +y. The stored pair (3, 4) has length 5.
TEST(Senses, RelativeVelocitySubtractsTheViewersOwnSpeed) {
    SenseWorld s;
    Robot& r = PutRobot(s.w, 1, 5000, 5000, 0);
    r.mem[sc::kVelUp] = 10;
    r.mem[sc::kVelDx] = -2;
    PutRobot(s.w, 2, 5200, 5000).vel = VecMake(13.4f, 2.5f);
    RobotRefSenses(s.w, 1, 2);
    const auto& m = s.w.R(1).mem;
    EXPECT_EQ(m[sc::kRefVelUp], 3); // 13.4 - 10
    EXPECT_EQ(m[sc::kRefVelDx], 4); // 2.5 + 2 = 4.5, halves to even
    EXPECT_EQ(m[sc::kRefVelScalar], 5);
}

// Neither robot is filed in the grid, so the view does not depend on sight. The two calls are
// independent, because energy is read from the other robot's field and not from the cells the
// first call wrote.
TEST(Senses, TouchingRobotsTakeEachOthersViewWithoutSeeing) {
    SenseWorld s;
    PutRobot(s.w, 1, 5000, 5000, 0).nrg = 300;
    PutRobot(s.w, 2, 5100, 5000, 0).nrg = 700;
    RobotRefSenses(s.w, 1, 2);
    RobotRefSenses(s.w, 2, 1);
    EXPECT_EQ(s.w.R(1).mem[sc::kRefNrg], 700);
    EXPECT_EQ(s.w.R(2).mem[sc::kRefNrg], 300);
    EXPECT_EQ(s.w.R(1).mem[sc::kRefType], 0);
}

// ---- counts of the robot's own commands

Dna Tokens(std::initializer_list<DnaToken> body) {
    // Index 0 holds a filler token, so the body starts at index 1 and the end token sits at size()
    // - 1.
    Dna d{{0, 0}};
    d.insert(d.end(), body);
    d.push_back(kEndToken);
    return d;
}

TEST(Senses, CountOwnCommandsTable) {
    // store and inc share one token type and both count after a number, while add has another type
    // and does not. The type decides, not the value.
    const DnaToken store{kTokStore, 1}, inc{kTokStore, 2}, add{kTokBasic, 1};
    // The first seven cells count numbers 1 to 7 directly followed by a store-family token. The
    // eighth counts reads of 501 to 509, so 500 and 510 add nothing. The ninth counts reads of
    // 330, and the last two share addresses 824 to 827. A number at the end of an array has no
    // token after it to inspect, so it counts nothing.
    struct Case {
        const char* what;
        Dna dna;
        std::array<int16_t, 11> cells; // .myup .. .myvenom
    } cases[] = {
        {"5 then a store", Tokens({{0, 5}, store}), {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"5 then something else", Tokens({{0, 5}, add}), {}},
        {"a read of cell 5", Tokens({{1, 5}, store}), {}},
        {"each of 1..7 before a store-family command",
         Tokens({{0, 1},
                 store,
                 {0, 2},
                 inc,
                 {0, 3},
                 store,
                 {0, 4},
                 store,
                 {0, 6},
                 store,
                 {0, 7},
                 store,
                 {0, 7},
                 store}),
         {1, 1, 1, 1, 0, 1, 2, 0, 0, 0, 0}},
        {"8 before a store counts nothing", Tokens({{0, 8}, store, {0, 0}, store}), {}},
        {"eye reads",
         Tokens({{1, 501}, {1, 509}, {1, 505}, {1, 510}, {1, 500}}),
         {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}},
        {"tie, poison and venom reads",
         Tokens({{1, 330}, {1, 825}, {1, 824}, {1, 827}, {1, 826}, {1, 825}}),
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
        {"numbers are not reads", Tokens({{0, 505}, {0, 330}}), {}},
        {"nothing after the end token",
         Dna{{0, 0}, {1, 505}, kEndToken, {1, 505}, {0, 1}, store},
         {0, 0, 0, 0, 0, 0, 0, 1}},
        {"a store as the very last token of an array without an end", Dna{{0, 0}, {0, 3}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SenseWorld s;
        Robot& r = PutRobot(s.w, 1, 100, 100);
        r.dna = c.dna;
        // Old counts, here and in the cells below, have to be cleared before counting; adding to
        // them would give totals that grow with each call.
        r.commandCounts[12] = 9;
        for (int i = 0; i < 11; ++i)
            r.mem[sc::kMyUp + i] = 99;
        CountOwnCommands(s.w, 1);
        std::array<int16_t, 11> got{};
        for (int i = 0; i < 11; ++i)
            got[i] = r.mem[sc::kMyUp + i];
        EXPECT_EQ(got, c.cells);
        // The counts start at index 1 and the cells at 0, hence the shift by one.
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(r.commandCounts[i], c.cells[i - 1]);
        EXPECT_EQ(r.commandCounts[12], 0);
    }
}

// Builds DNA with two eye reads per step, so EyeReader(3) holds 6 reads in 8 tokens, filler and
// end included.
Dna EyeReader(int reads) {
    Dna d{{0, 0}};
    for (int i = 0; i < reads; ++i) {
        d.push_back({kTokStarNumber, 505});
        d.push_back({kTokStarNumber, 506});
    }
    d.push_back(kEndToken);
    return d;
}

// Slot 10 leaves the stored 77 alone, while slot 11 replaces it with its own eye count, 2 * 2 = 4,
// whether or not league mode is on.
TEST(Senses, LeagueReferenceFollowsSlotElevenInEveryMode) {
    for (int16_t league : {kFalse, kTrue}) {
        SenseWorld s;
        s.w.LeagueMode = league;
        s.w.LeaguePatchCount = 77;
        PutRobot(s.w, 10, 100, 100).dna = EyeReader(5);
        CountOwnCommands(s.w, 10);
        EXPECT_EQ(s.w.LeaguePatchCount, 77);
        PutRobot(s.w, 11, 100, 100).dna = EyeReader(2);
        CountOwnCommands(s.w, 11);
        EXPECT_EQ(s.w.LeaguePatchCount, 4);
        EXPECT_EQ(s.w.R(11).dna.size(), EyeReader(2).size()); // slot 11 itself is never patched
    }
}

// A patch needs three things together: league mode, a slot from 16 to 20, and an eye count equal
// to the reference. Slots 15 and 21 lie just outside, and slot 18 with 2 pairs has 4 reads against
// 6.
TEST(Senses, LeaguePatchOnlyForDefendersWithTheReferenceCount) {
    struct Case {
        int slot;
        int16_t league;
        int reads; // pairs of eye reads, the reference holding 3 pairs = 6 reads
        bool patched;
    } cases[] = {
        {16, kTrue, 3, true},  {20, kTrue, 3, true},  {18, kTrue, 2, false},
        {15, kTrue, 3, false}, {21, kTrue, 3, false}, {16, kFalse, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "slot " << c.slot << " league " << c.league << " reads " << c.reads);
        SenseWorld s;
        s.w.LeagueMode = c.league;
        PutRobot(s.w, 11, 100, 100).dna = EyeReader(3);
        // Counted before the defender, because this call stores the reference that the defender is
        // compared with.
        CountOwnCommands(s.w, 11);
        Robot& r = PutRobot(s.w, c.slot, 200, 200);
        r.dna = EyeReader(c.reads);
        r.dnalen = static_cast<int16_t>(r.dna.size() - 1);
        const Dna before = r.dna;
        const int p = static_cast<int>(before.size()) - 1; // the end token
        CountOwnCommands(s.w, c.slot);
        if (!c.patched) {
            EXPECT_EQ(r.dna, before);
            EXPECT_EQ(r.mem[sc::kMyEye], 2 * c.reads);
            continue;
        }
        ASSERT_EQ(r.dna.size(), before.size() + 6);
        // The patch starts where the end token stood, so seven tokens replace one and the DNA
        // grows by six. The read of 505 among them lifts the eye count from 6 to 7, which is also
        // what stops a second patch.
        const DnaToken tail[7] = {{4, 1}, {1, 505}, {2, 23}, {3, 4}, {4, 2}, {4, 3}, {10, 1}};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(r.dna[p + i], tail[i]) << i;
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + p, r.dna.begin()));
        EXPECT_EQ(r.mem[sc::kMyEye], s.w.R(11).mem[sc::kMyEye] + 1);
        EXPECT_EQ(r.dnalen, p); // the length is left to whoever set the DNA
        // Counted again unchanged, it holds one read more than the reference: no second patch.
        const Dna once = r.dna;
        CountOwnCommands(s.w, c.slot);
        EXPECT_EQ(r.dna, once);
        EXPECT_EQ(r.mem[sc::kMyEye], 7);
    }
}

} // namespace
} // namespace ostrel

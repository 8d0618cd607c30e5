/*
 * Checks what a start of the simulation leaves in the world, by calling StartSimul, startloaded
 * and AddRobotFromSpecies directly and then reading the World's fields. The fixture builds a fresh
 * world for each test, with a fixed user seed, a recording host and a temporary folder that
 * receives the DNA files. Tests set up settings, leftovers from an earlier run or species entries
 * first, because a start reads them when it is called. Several tests start the same world more
 * than once, to show that a start depends on its seed, settings and files and not on what the
 * previous run left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "cycle_fixtures.h"
#include "engine/digest.h"
#include "engine/motion.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "genome/robot_file.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Indices into a robot's mem. The tie angle cells run from 480 to 483 without a gap, which lets a
// test loop from kTieAng1 to kTieAng4.
constexpr int kSetAim = 19, kFixPos = 216, kFixAng = 468, kTieAng1 = 480, kTieAng4 = 483;

// Flags in the world are integers with -1 for true, so tests write -1 and 0. The host and the
// folder belong to the fixture, and the world is only given a pointer and a path.
struct StartTest : ::testing::Test {
    World w;
    test::TraceHost host;
    test::TempDir dir;
    void SetUp() override {
        test::UseDefaults(w);
        w.host = &host;
        w.MainDir = dir.path();
        w.Active = -1;
        // With the user seed on, StartSeed gives 77 and repeated starts draw the same numbers. The
        // comparisons between two starts rest on this.
        w.A().UserSeedEnabled = -1;
        w.A().UserSeedNumber = 77;
    }
    // A species from a DNA file written here.
    SpeciesEntry& AddSpecies(const std::string& name, const std::string& dna, int quantity) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a start can read it.
        std::ofstream(dir.path() + "/" + name) << dna;
        // The entry is used in place in the species table, so a caller can change the returned
        // reference up to the moment of the start. The first species added gets index 0.
        SpeciesEntry& sp = w.A().Specie[w.A().SpeciesCount++];
        sp.Path = dir.path();
        sp.Name = name;
        sp.Quantity = static_cast<int16_t>(quantity);
        sp.StartEnergy = 3000;
        // The edges are fractions of the field, so 0 to 1 on both axes allows placement over the
        // whole of it.
        sp.PlaceLeft = 0;
        sp.PlaceRight = 1;
        sp.PlaceTop = 0;
        sp.PlaceBottom = 1;
        sp.Color = 0x00AA00;
        return sp;
    }
};

TEST_F(StartTest, DivisorsFollowTheFieldSize) {
    struct Case {
        int32_t width, height;
        // Up to 32000 the divisor stays 1; above that it is the size divided by 32000, so 64000
        // gives 2 and 96000 gives 3. The middle case puts one axis on the limit and the other a
        // single unit past it.
        float x, y;
    } cases[] = {{16000, 12000, 1, 1}, {32000, 32001, 1, 32001 / 32000.0f}, {64000, 96000, 2, 3}};
    for (const auto& c : cases) {
        w.A().FieldWidth = c.width;
        w.A().FieldHeight = c.height;
        StartSimul(w);
        EXPECT_FLOAT_EQ(xDivisor(w), c.x);
        EXPECT_FLOAT_EQ(yDivisor(w), c.y);
        EXPECT_FLOAT_EQ(w.visiblew, float(c.width));
    }
}

TEST_F(StartTest, StartResetsTheWorld) {
    // Robot, flags, counters and obstacles stand for an earlier run, so a field the start forgets
    // to reset shows up below.
    test::MakeRobot(w, 1000, 1000);
    w.RestartPending = -1;
    w.ContestOver = -1;
    w.A().TotalBorn = 9;
    w.A().RunSeconds = 30;
    w.A().TotalCycles = 500;
    w.ObstacleCount = 3;
    StartSimul(w);
    EXPECT_FALSE(w.RestartPending);
    EXPECT_FALSE(w.ContestOver);
    EXPECT_EQ(w.HighestRobot, 0);
    EXPECT_EQ(w.RobotTableTop(), 500);
    EXPECT_EQ(w.ObstacleCount, 0);
    EXPECT_EQ(w.A().TotalBorn, 0);
    EXPECT_EQ(w.A().RunSeconds, 0);
    EXPECT_EQ(w.A().TotalCycles, 500); // a start keeps the count; "Start new" sets it first
    EXPECT_TRUE(w.SecTimerOn && w.AutoSaveTimerOn);
    // The hit range is the hypotenuse of 160 and the radius of a robot with body 32000, so it is
    // recomputed here instead of written as a number.
    const double r = RadiusFromBody(w, 32000);
    EXPECT_NEAR(w.ShotHitRange, std::sqrt(160.0 * 160.0 + r * r), 1e-3);
    EXPECT_TRUE(w.A().SimRunId == 0 || w.A().SimRunId == 1);
    EXPECT_EQ(w.RunStack.size(), 1u);
}

TEST_F(StartTest, SameSeedSameStart) {
    StartSimul(w);
    // Both values are kept before the second start, which overwrites them in the same world.
    const uint64_t a = WorldDigest(w);
    const int32_t run = w.A().SimRunId;
    StartSimul(w);
    EXPECT_EQ(WorldDigest(w), a);
    EXPECT_EQ(w.A().SimRunId, run);
    EXPECT_EQ(StartSeed(w), 77u);
}

// A window leaves its extent behind (zoomed in, or never set before the first start); the
// start sizes it to the field before any robot is read, so the draws are the same.
TEST_F(StartTest, SeededStartIgnoresTheExtentLeftBefore) {
    AddSpecies("a.txt", "cond start 5 .up store stop", 6);
    struct Left {
        float width, height;
    } cases[] = {{0, 0}, {480, 360}, {16000, 12000}};
    // Zero means that no digest is recorded yet. The first case fills it, and the two later cases
    // are compared with it.
    uint64_t first = 0;
    for (const Left& c : cases) {
        w.ScaleWidth = c.width;
        w.ScaleHeight = c.height;
        StartSimul(w);
        EXPECT_EQ(w.ScaleWidth, float(w.A().FieldWidth));
        EXPECT_EQ(w.ScaleHeight, float(w.A().FieldHeight));
        if (first == 0) first = WorldDigest(w);
        EXPECT_EQ(WorldDigest(w), first) << "extent left " << c.width << " x " << c.height;
    }
}

TEST_F(StartTest, LeagueAndContest) {
    // An ordinary start would keep this count, but with league and contest on it becomes -1.
    w.A().TotalCycles = 40;
    w.LeagueMode = -1;
    w.ContestMode = -1;
    w.RoundCycles = 12;
    StartSimul(w);
    EXPECT_EQ(w.A().TotalCycles, -1);
    EXPECT_TRUE(w.ContestWindow.visible); // the round was set up
    EXPECT_EQ(w.ContestWindow.round, "0");
    EXPECT_FLOAT_EQ(w.RoundCycles, 0);
}

TEST_F(StartTest, HighEnergyAllotmentQuestion) {
    // 5000 is the highest value accepted without a question, and 5001 is the first that asks.
    w.A().VegEnergyPerCycle = 5000;
    StartSimul(w);
    EXPECT_TRUE(host.messages.empty());
    w.A().VegEnergyPerCycle = 5001;
    host.yesNo = Answer::No;
    StartSimul(w);
    // An ASSERT, because messages[0] is read next and must exist.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0],
        "Energy allotment suspicously high.|Your nrg allotment is set to 5001.  A correct value is in the "
        "neighborhood of about 10 or so.  Do you want to change your energy allotment to 10?");
    EXPECT_EQ(w.A().VegEnergyPerCycle, 5001);
    // Only the answer Yes replaces the value. After No the 5001 stayed, so this start asks again.
    host.yesNo = Answer::Yes;
    StartSimul(w);
    EXPECT_EQ(w.A().VegEnergyPerCycle, 10);
}

TEST_F(StartTest, StartLoadedMarksTheFirstCycles) {
    test::MakeRobot(w, 1000, 1000);
    w.RestartPending = -1;
    w.A().RepopCooldown = 10;
    // The target population becomes RobsPop at loading, and the first pass of the run loop hands
    // it on to RobsPopLast.
    w.A().Costs[CostTargetPop] = 250;
    startloaded(w);
    EXPECT_FALSE(w.RestartPending);
    EXPECT_EQ(w.HighestRobot, 1); // the file's robots stay
    // The timer starts at minus the cooldown, here -10.
    EXPECT_EQ(w.VegRepopTimer, -10);
    EXPECT_EQ(w.RobsPopLast, -1);
    EXPECT_EQ(w.VegsPop, -1);
    EXPECT_EQ(w.RobsPop, 250);
    EXPECT_TRUE(w.Active && w.visualize);
    ASSERT_EQ(w.RunStack.size(), 1u);
    EXPECT_EQ(static_cast<RunOrigin>(w.RunStack[0]), RunOrigin::Load);
    // The first cycle skips repopulation; the second sees the target population.
    host.steps.clear();
    w.A().RepopThreshold = 1000;
    RunLoopPass(w);
    EXPECT_EQ(std::count(host.steps.begin(), host.steps.end(), "repopulate"), 0);
    EXPECT_EQ(w.RobsPopLast, 250);
}

TEST_F(StartTest, SpeciesThatCannotBeBuiltGetsNoRobots) {
    // This entry is filled by hand because AddSpecies would write the file, and the build has to
    // fail for want of it.
    SpeciesEntry& missing = w.A().Specie[w.A().SpeciesCount++];
    missing.Path = dir.path();
    missing.Name = "nothere.txt";
    missing.Quantity = 3;
    missing.Native = -1;
    SpeciesEntry& none = w.A().Specie[w.A().SpeciesCount++];
    none.Path = dir.path();
    none.Name = "none.txt";
    none.Quantity = 0;
    none.Native = -1;
    StartSimul(w);
    // A failed build clears the Native flag.
    EXPECT_FALSE(w.A().Specie[0].Native);
    EXPECT_TRUE(w.A().Specie[1].Native); // quantity 0 places nothing and keeps the flag
    // The failed build leaves its slot free (the table's bound may have risen to it).
    for (int n = 1; n <= w.HighestRobot; ++n) EXPECT_FALSE(w.InUse(n));
}

TEST_F(StartTest, AddRobotFromSpeciesWithoutANativeVegetable) {
    SpeciesEntry& sp = AddSpecies("animal.txt", "", 1);
    sp.Native = -1; // not a vegetable
    float x = 123, y = 456;
    // Index -1 asks for a native vegetable to be picked. The only species is no vegetable, so the
    // result is 0, meaning no robot.
    EXPECT_EQ(AddRobotFromSpecies(w, -1, x, y), 0);
    EXPECT_EQ(w.HighestRobot, 0);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    sp.Path = "Invalid Path";
    EXPECT_EQ(AddRobotFromSpecies(w, 0, 10, 10), 0);
    EXPECT_EQ(w.HighestRobot, 0);
}

TEST_F(StartTest, PlacementInsideTheRectangle) {
    SpeciesEntry& sp = AddSpecies("bot.txt", "cond start 5 .up store stop\n", 40);
    sp.Fixed = -1;
    sp.Skin[3] = 9;
    StartSimul(w);
    ASSERT_EQ(w.HighestRobot, 40);
    EXPECT_TRUE(w.A().Specie[0].Native);
    for (int n = 1; n <= 40; ++n) {
        const Robot& r = w.R(n);
        EXPECT_GE(r.pos.x, 0);
        // Positions stop 60 short of the far edges: 16000 - 60 = 15940 and 12000 - 60 = 11940.
        EXPECT_LE(r.pos.x, 15940);
        EXPECT_GE(r.pos.y, 0);
        EXPECT_LE(r.pos.y, 11940);
        EXPECT_FLOAT_EQ(r.nrg, 3000);
        EXPECT_FLOAT_EQ(r.body, 1000);
        EXPECT_TRUE(r.fixed);
        EXPECT_EQ(r.mem[kFixPos], 1);
        EXPECT_EQ(r.mem[kFixAng], 32000);
        EXPECT_EQ(r.mem[kSetAim], RoundToInt16(r.aim * 200.0));
        for (int c = kTieAng1; c <= kTieAng4; ++c)
            EXPECT_EQ(r.mem[c], 32000);
        // The DNA file names no shape, so the shape only has to fall within 3 to 5.
        EXPECT_GE(r.shape, 3);
        EXPECT_LE(r.shape, 5);
        EXPECT_EQ(r.color, 0x00AA00);
        EXPECT_EQ(r.skin[3], 9);
        // The file has six words, and the stored length is one more.
        EXPECT_EQ(r.dnalen, 7);
        EXPECT_EQ(r.genes, 1);
    }
    // The same seed places them at the same points.
    const Vector first = w.R(1).pos;
    StartSimul(w);
    EXPECT_FLOAT_EQ(w.R(1).pos.x, first.x);
    EXPECT_FLOAT_EQ(w.R(1).pos.y, first.y);
}

// A start reads a species' file once for all its robots, and the next start reads it anew.
TEST_F(StartTest, EachStartReadsTheSpeciesFilesAnew) {
    AddSpecies("bot.txt", "def food 7\nshp 4\ncond start 5 .up store stop\n", 30);
    AddSpecies("veg.txt", "cond start 1 .dn store stop\n", 20);
    StartSimul(w);
    ASSERT_EQ(w.HighestRobot, 50);
    // Robots are placed species by species: slots 1 to 30 hold bot.txt and 31 to 50 hold veg.txt.
    for (int n = 1; n <= 50; ++n) {
        const Robot& r = w.R(n);
        ASSERT_EQ(r.dnalen, 7) << n;
        if (n <= 30) {
            EXPECT_EQ(r.shape, 4) << n;
        }
        // One def in bot.txt moves nextDef from 1 to 2.
        EXPECT_EQ(r.nextDef, n <= 30 ? 2 : 1) << n;
        EXPECT_TRUE(r.dna == w.R(n <= 30 ? 1 : 31).dna) << n;
    }
    EXPECT_TRUE(w.PlacingDnaTexts.empty());
    // Opening the stream truncates the old text. The new one has nine words, so its length is 10,
    // while veg.txt stays at 7.
    std::ofstream(dir.path() + "/bot.txt") << "cond start 5 .up store 6 .dn store stop\n";
    StartSimul(w);
    ASSERT_EQ(w.HighestRobot, 50);
    for (int n = 1; n <= 30; ++n)
        EXPECT_EQ(w.R(n).dnalen, 10) << n;
    EXPECT_EQ(w.R(31).dnalen, 7);
}

TEST_F(StartTest, AddRobotFromSpeciesPicksANativeVegetable) {
    // This species is native but no vegetable, so the pick has to pass over it.
    AddSpecies("animal.txt", "cond start 5 .up store stop\n", 1).Native = -1;
    SpeciesEntry& veg = AddSpecies("veg.txt", "cond start 5 .up store stop\n", 1);
    veg.IsVeg = -1;
    veg.Native = -1;
    // Equal edges leave a single possible x: 0.5 x (16000 - 60) = 7970.
    veg.PlaceLeft = 0.5f;
    veg.PlaceRight = 0.5f;
    int n = AddRobotFromSpecies(w, -1, 0, 0);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(w.R(n).veg);
    EXPECT_NEAR(w.R(n).pos.x, 7970, 1);
    EXPECT_EQ(w.R(n).mem[kFixAng], 32000);
}

} // namespace
} // namespace ostrel

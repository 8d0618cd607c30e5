/*
 * Drives the run loop by hand, one RunLoopPass at a time, and calls the second tick, the minute
 * tick and the population functions directly, with no real timer. EnterRunLoop or StartSimul has
 * to come first, because a pass with no loop entered runs no cycle and reports keepRunning false.
 * Results are read from the shared World and from the TraceHost, which records redraws, chart
 * feeds and messages and can throw from its feed hook. Integer flags use -1 for on and 0 for off.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cycle_fixtures.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Built anew for each test. Active is switched on here because an inactive world keeps its loop
// but runs no cycles.
struct RunLoopTest : ::testing::Test {
    World w;
    test::TraceHost host;
    test::TempDir dir;
    void SetUp() override {
        test::UseDefaults(w);
        w.host = &host;
        w.MainDir = dir.path();
        w.Active = -1;
    }
};

TEST_F(RunLoopTest, NoLoopNoPass) {
    EXPECT_FALSE(RunLoopPass(w).keepRunning);
    EXPECT_EQ(w.A().TotalCycles, 0);
}

// A pause does not end the loop: the caller is told to come back at once or, with limitgraphics
// on, after 67 ms, about 15 passes a second.
TEST_F(RunLoopTest, PausedLoopKeepsTickingWithoutCycles) {
    EnterRunLoop(w, RunOrigin::StartUp);
    w.Active = 0;
    auto r = RunLoopPass(w);
    EXPECT_TRUE(r.keepRunning);
    EXPECT_EQ(r.nextDelayMs, 0);
    w.limitgraphics = -1;
    EXPECT_EQ(RunLoopPass(w).nextDelayMs, 67);
    EXPECT_EQ(w.A().TotalCycles, 0);
}

TEST_F(RunLoopTest, OnePassOneCycle) {
    EnterRunLoop(w, RunOrigin::StartUp);
    test::MakeRobot(w, 1000, 1000);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(RunLoopPass(w).keepRunning);
    EXPECT_EQ(w.A().TotalCycles, 3);
    EXPECT_TRUE(w.SecTimerOn);
}

// Each origin gets its own World, since the first case leaves RestartPending set. No robot is
// made, so the field is empty and the first pass asks for the restart.
TEST_F(RunLoopTest, RestartEndsALoadOrStartUpLoop) {
    for (RunOrigin origin : {RunOrigin::StartUp, RunOrigin::Load}) {
        World v;
        test::UseDefaults(v);
        v.Active = -1;
        v.AutoRestart = -1; // an empty field asks for a restart
        EnterRunLoop(v, origin);
        EXPECT_FALSE(RunLoopPass(v).keepRunning);
        EXPECT_TRUE(v.RestartPending); // left for the next start to clear
    }
}

// Unlike a Load or StartUp loop, a StartNew loop carries out the restart within the same pass, so
// the flag is already cleared when the caller looks.
TEST_F(RunLoopTest, StartNewStartsAgainOnARestart) {
    w.A().SpeciesCount = 0;
    w.AutoRestart = -1;
    StartSimul(w, RunOrigin::StartNew);
    int n = test::MakeRobot(w, 1000, 1000);
    // Marked veg, this robot does not hold the restart off.
    w.R(n).veg = -1;
    auto r = RunLoopPass(w);
    EXPECT_TRUE(r.keepRunning);
    EXPECT_FALSE(w.RestartPending);
    EXPECT_FALSE(w.InUse(n)); // a new simulation
    EXPECT_EQ(w.RunStack.size(), 1u);
    EXPECT_EQ(w.RestartCount, 1);
}

TEST_F(RunLoopTest, InnerLoopReturnsToTheOuterOne) {
    EnterRunLoop(w, RunOrigin::StartNew);
    EnterRunLoop(w, RunOrigin::Load);
    w.AutoRestart = -1;
    EXPECT_TRUE(RunLoopPass(w).keepRunning); // the load's loop ends, "Start new" goes on
    EXPECT_EQ(w.RunStack.size(), 1u);
    EXPECT_TRUE(w.RestartPending);
    RunLoopPass(w); // its own cycle ends in the restart, and it starts again
    EXPECT_EQ(w.RunStack.size(), 1u);
    EXPECT_FALSE(w.RestartPending);
}

// host.redraws is a running total: 0, then 0 + 20, then 20 + 2, because twenty cycles in a row
// hold two multiples of ten.
TEST_F(RunLoopTest, RedrawEveryPassOrEveryTenthCycle) {
    EnterRunLoop(w, RunOrigin::StartUp);
    test::MakeRobot(w, 1000, 1000);
    for (int k = 0; k < 20; ++k)
        RunLoopPass(w);
    EXPECT_EQ(host.redraws, 0);
    w.visualize = -1;
    for (int k = 0; k < 20; ++k)
        RunLoopPass(w);
    EXPECT_EQ(host.redraws, 20);
    w.oneonten = -1;
    for (int k = 0; k < 20; ++k)
        RunLoopPass(w);
    EXPECT_EQ(host.redraws, 22);
}

// Feeds fall on cycles 200 and 400. The later rounds start on a multiple of 200, so 199 passes
// stop one short: 599 then 600 for interval 0, 799 then 800 for -5.
TEST_F(RunLoopTest, GraphsAreFedAtTheChartInterval) {
    EnterRunLoop(w, RunOrigin::StartUp);
    test::MakeRobot(w, 1000, 1000);
    w.A().ChartInterval = 200;
    for (int k = 0; k < 400; ++k)
        RunLoopPass(w);
    EXPECT_EQ(host.feeds, 2);
    // An empty or zero interval is taken as 200, and a negative one too: the feed goes on.
    for (int16_t interval : {0, -5}) {
        w.A().ChartInterval = interval;
        for (int k = 0; k < 199; ++k)
            EXPECT_TRUE(RunLoopPass(w).keepRunning);
        const int before = host.feeds;
        RunLoopPass(w);
        EXPECT_EQ(w.A().TotalCycles % 200, 0);
        EXPECT_EQ(host.feeds, before + 1) << interval;
    }
}

// With ChartInterval 1 the hook throws in each pass, yet the count still reaches 3: the error
// costs the feed, not the cycle.
TEST_F(RunLoopTest, IgnoredErrorAbandonsOnlyThatStep) {
    EnterRunLoop(w, RunOrigin::StartUp);
    test::MakeRobot(w, 1000, 1000);
    w.A().ChartInterval = 1;
    w.ignoreerror = -1;
    host.onFeed = [] { throw std::runtime_error("Overflow"); };
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(RunLoopPass(w).keepRunning);
    EXPECT_EQ(w.A().TotalCycles, 3);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.endProgram, 0);
}

TEST_F(RunLoopTest, FatalErrorOffersToCreateTheSavesFolder) {
    EnterRunLoop(w, RunOrigin::StartUp);
    test::MakeRobot(w, 1000, 1000);
    w.A().ChartInterval = 1;
    host.onFeed = [] { throw std::runtime_error("Overflow"); };
    EXPECT_FALSE(RunLoopPass(w).keepRunning);
    ASSERT_GE(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0], "Error. Overflow.  Saving sim in saves directory as error.sim");
    EXPECT_EQ(host.messages[1],
              "Cannot find the Saves Directory to save error.sim.  \nWould you like me to create "
              "one?   \n\nIf this is a new install, choose OK.");
    EXPECT_TRUE(fs::is_directory(fs::path(dir.path()) / "saves"));
    EXPECT_EQ(host.endProgram, 1);
    EXPECT_TRUE(w.RobotTable.empty());
    EXPECT_FALSE(RunLoopActive(w));
}

// Called without a loop. Cancel refuses the offer to create the folder, so no folder appears, but
// the program still ends.
TEST_F(RunLoopTest, FatalErrorCancelledExitsWithoutSaving) {
    host.answer = Answer::Cancel;
    FatalError(w, "Subscript out of range");
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[2], "Exiting without saving error.sim.");
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "saves"));
    EXPECT_EQ(host.endProgram, 1);
}

TEST_F(RunLoopTest, OneSecondTickMeasuresTheRate) {
    w.SecTimerOn = -1;
    for (int s = 1; s <= 12; ++s) {
        w.A().TotalCycles += 100;
        OneSecondTick(w);
    }
    // Nine seconds of 100 cycles, times 0.1.
    EXPECT_FLOAT_EQ(w.A().CyclesPerSecond, 90);
    EXPECT_EQ(w.A().RunSeconds, 12);
    w.A().TotalCycles += 6000; // a jump (a load): the ring refills
    OneSecondTick(w);
    EXPECT_FLOAT_EQ(w.A().CyclesPerSecond, 0);
    w.A().TotalCycles = 10; // the counter went back
    OneSecondTick(w);
    EXPECT_FLOAT_EQ(w.A().CyclesPerSecond, 0);
    // With the timer off a tick counts nothing: 12 + 2 = 14 seconds after fifteen calls.
    w.SecTimerOn = 0;
    OneSecondTick(w);
    EXPECT_EQ(w.A().RunSeconds, 14);
}

// The limits are strict: MutCyc at 10000 changes nothing, while 10001 ends the high phase, sets
// the multiplier to 1/16 and restarts the count. The low phase ends at 501, past its limit of 500,
// and sets 16.
TEST_F(RunLoopTest, MutationOscillationAndNetCountdown) {
    w.SecTimerOn = -1;
    SimSettings& s = w.A();
    s.MutationOscillation = -1;
    s.OscillationCyclesHigh = 10000;
    s.OscillationCyclesLow = 500;
    s.MutationMultiplier = 1;
    w.MutCyc = 10000;
    OneSecondTick(w);
    EXPECT_FLOAT_EQ(s.MutationMultiplier, 1);
    w.MutCyc = 10001;
    OneSecondTick(w);
    EXPECT_FLOAT_EQ(s.MutationMultiplier, 0.0625f);
    EXPECT_EQ(w.MutCyc, 0);
    EXPECT_EQ(w.OscillationPhase, 1);
    w.MutCyc = 501;
    OneSecondTick(w);
    EXPECT_FLOAT_EQ(s.MutationMultiplier, 16);
    EXPECT_EQ(w.OscillationPhase, 0);

    w.NetModeOn = -1;
    w.NetTimeout = 1;
    OneSecondTick(w);
    OneSecondTick(w);
    EXPECT_EQ(w.NetTimeout, 0);
}

// An interval of 2 over 22 minutes makes 11 saves. The eleventh deletes number 11 - 10 = 1, so 2
// to 11 remain.
TEST_F(RunLoopTest, AutosaveKeepsTheLastTen) {
    w.AutoSaveTimerOn = -1;
    SimSettings& s = w.A();
    s.AutoSimMinutes = 2;
    s.AutoSimPath = "auto";
    s.KeepLastTenSaves = -1;
    s.SaveWithoutMutations = -1;
    const fs::path folder = fs::path(dir.path()) / "autosave";
    fs::create_directories(folder);
    // The saves themselves belong to the simulation file code; stand the files in for them.
    for (int k = 1; k <= 11; ++k)
        std::ofstream(folder / ("auto" + std::to_string(k) + ".sim")) << "x";
    for (int minute = 1; minute <= 22; ++minute)
        AutoSaveTick(w);
    EXPECT_EQ(w.AutoSimNumber, 11);
    EXPECT_FALSE(fs::exists(folder / "auto1.sim"));
    for (int k = 2; k <= 11; ++k)
        EXPECT_TRUE(fs::exists(folder / ("auto" + std::to_string(k) + ".sim"))) << k;
    EXPECT_TRUE(w.SaveWithoutMutations);
}

// Five minutes are already counted when the interval drops to 3. The sixth tick has to save
// because 6 is past 3; a comparison for equality would have missed its moment.
TEST_F(RunLoopTest, LoweringTheIntervalDoesNotStopAutosaves) {
    w.AutoSaveTimerOn = -1;
    w.A().AutoSimMinutes = 10;
    w.A().AutoRobMinutes = 10;
    for (int k = 0; k < 5; ++k)
        AutoSaveTick(w);
    w.A().AutoSimMinutes = 3;
    w.A().AutoRobMinutes = 3;
    AutoSaveTick(w);
    EXPECT_EQ(w.AutoSimNumber, 1);
    EXPECT_EQ(w.AutoRobNumber, 1);
    EXPECT_EQ(w.AutoSimMinuteCount, 0);
}

// 120 robots against a limit of 100 leave 20 to remove: ages 100 to 119, in slots 101 to 120.
TEST_F(RunLoopTest, PopcontrolRemovesTheOldest) {
    for (int i = 0; i < 120; ++i)
        w.R(test::MakeRobot(w, 100 + i * 50, 1000)).age = i;
    w.TotalPop = 120;
    w.A().MaxVegPopulation = 100;
    w.A().PopControlMode = 2;
    popcontrol(w);
    EXPECT_EQ(test::CountInUse(w), 100);
    for (int n = 1; n <= 100; ++n)
        EXPECT_TRUE(w.InUse(n)) << n; // ages 0..99 stay
}

TEST_F(RunLoopTest, PopcontrolRandomModeRemovesTheExcess) {
    for (int i = 0; i < 30; ++i)
        test::MakeRobot(w, 100 + i * 50, 1000);
    w.TotalPop = 30;
    w.A().MaxVegPopulation = 10;
    w.A().PopControlMode = 1;
    popcontrol(w);
    EXPECT_EQ(test::CountInUse(w), 10);
    w.A().PopControlMode = 0; // any other mode removes nothing
    // Put back above the limit of 10, so that the mode alone keeps popcontrol from removing
    // robots.
    w.TotalPop = 30;
    popcontrol(w);
    EXPECT_EQ(test::CountInUse(w), 10);
}

// Slot 0 means no robot. An age of 40000 does not fit 16 signed bits, so ages need a wider type.
TEST_F(RunLoopTest, OldestAndRandomRobot) {
    EXPECT_EQ(OldestRobot(w), 0);
    EXPECT_EQ(PickRandomRobot(w), 0);
    int a = test::MakeRobot(w, 1000, 1000);
    int b = test::MakeRobot(w, 2000, 1000);
    int c = test::MakeRobot(w, 3000, 1000);
    w.R(a).age = 5;
    w.R(b).age = 40000;
    w.R(c).age = 40000;
    EXPECT_EQ(OldestRobot(w), b); // equal ages: the lowest slot
    RemoveRobot(w, b);
    // Draws: slot 2 (free), then slot 3.
    w.rng.Script({0.4f, 0.9f});
    // A draw that lands on a free slot is thrown away and another is made: 0.4 of three slots is
    // the freed slot 2, 0.9 is slot 3.
    EXPECT_EQ(PickRandomRobot(w), c);
}

} // namespace
} // namespace ostrel

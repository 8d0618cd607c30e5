/*
 * Checks how a contest of several rounds is counted, decided, extended and shown. The first group
 * plays whole contests through the run loop, which restarts the simulation between rounds; the
 * others call the contest functions directly, mostly on robots placed by hand. The state they
 * share lives in World: set-up fills ContestTable from the robots present, evaluation credits a
 * sole survivor and then asks for a restart or ends the contest, and ContestShown holds the
 * figures for display. Set-up has to come before evaluation, since it assigns the rows in which
 * wins are counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/run_loop.h"
#include "engine/start.h"
#include "net/contest.h"
#include "net/league_fixtures.h"

namespace ostrel {
namespace {

// --- decided headless: a seeded small world of our own robots, the rounds restarted by the
// run loop as "Start new" does.

struct HeadlessContest : ::testing::Test {
    World w;
    test::LeagueHost host;
    test::TempDir dir;
    // Prepares two species of three robots and a contest of five rounds, but does not call
    // StartSimul, so a test can still copy or change the world before it starts the run.
    void SetUp() override {
        test::SmallContestWorld(w, host, dir.path());
        test::ShippedSpecies(w, "Stalker.txt", 3);
        // The grazers start hungry in a field without food, so the stalkers outlast them
        // in every round.
        test::ShippedSpecies(w, "Grazer.txt", 3).StartEnergy = 300;
        w.ContestMode = kTrue;
        w.ContestRounds = 5;
        w.RoundInterval = 10;
    }

    // Populations in the table when a new round number was first seen; row 1 holds the stalkers
    // and row 2 the grazers.
    struct RoundStart {
        int round;
        int16_t stalkers, grazers;
    };
    // Runs passes until the contest is over; notes every round's start.
    std::vector<RoundStart> RunContest(int maxPasses = 20000) {
        std::vector<RoundStart> starts;
        int last = -1;
        StartSimul(w, RunOrigin::StartNew);
        // The pass limit keeps an undecided contest from hanging the test; ContestOver then tells
        // which of the two ended the loop.
        for (int k = 0; k < maxPasses && !w.ContestOver; ++k) {
            // A new number is noticed at the top of the loop, after the pass that set it. By then
            // the table must hold the populations of the restarted world, not those of the round
            // just ended, or the test would not see three of each.
            if (w.ContestRound != last) {
                last = w.ContestRound;
                starts.push_back({last, w.ContestTable[1].pop, w.ContestTable[2].pop});
            }
            RunLoopPass(w);
        }
        return starts;
    }
};

TEST_F(HeadlessContest, TheStalkersWinEveryRoundAndTheContest) {
    const auto starts = RunContest();
    ASSERT_TRUE(w.ContestOver);
    ASSERT_EQ(starts.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(starts[k].round, k);
        // Every round is a new simulation with all contestants placed again.
        EXPECT_EQ(starts[k].stalkers, 3) << k;
        EXPECT_EQ(starts[k].grazers, 3) << k;
    }
    EXPECT_EQ(w.ContestTable[1].robname, "Stalker");
    EXPECT_EQ(w.ContestTable[1].wins, 5);
    EXPECT_EQ(w.ContestTable[2].robname, "Grazer");
    EXPECT_EQ(w.ContestTable[2].wins, 0);
    EXPECT_EQ(w.ContestEntrants, 2);
    EXPECT_EQ(w.ContestShown.verdict, World::ContestVerdict::Won);
    EXPECT_EQ(w.ContestShown.winner, "Stalker");
    // Rounds count from 0, and winning the last one does not advance the number, so five rounds
    // end at 4.
    EXPECT_EQ(w.ContestRound, 4);
    EXPECT_FALSE(w.RestartPending);
    // No restart follows: the simulation goes on with the winner.
    EXPECT_TRUE(RunLoopActive(w));
    const int32_t cycles = w.A().TotalCycles;
    // Thirty passes have to add exactly thirty cycles, which a pause or a restart would upset, and
    // no further win may be counted.
    for (int k = 0; k < 30; ++k)
        RunLoopPass(w);
    EXPECT_EQ(w.A().TotalCycles, cycles + 30);
    EXPECT_EQ(w.ContestTable[1].wins, 5);
}

TEST_F(HeadlessContest, SameSeedSameContest) {
    World v;
    test::UseDefaults(v);
    // Copied before w runs, so both worlds start from the same settings whatever the run may
    // change in them. The fixture prepares only w, so the rest of its set-up is repeated for v
    // below.
    v.settings = w.settings;
    RunContest();
    const int32_t cycles = w.A().TotalCycles;
    v.MainDir = w.MainDir;
    v.host = &host;
    v.Active = kTrue;
    v.ContestMode = kTrue;
    v.ContestRounds = 5;
    v.RoundInterval = 10;
    StartSimul(v, RunOrigin::StartNew);
    for (int k = 0; k < 20000 && !v.ContestOver; ++k)
        RunLoopPass(v);
    EXPECT_TRUE(v.ContestOver);
    EXPECT_EQ(v.A().TotalCycles, cycles);
}

// A round handed to the grazers makes the fifth round a draw: the contest is extended until
// the stalkers' wins pass the threshold of the longer contest, at eight rounds.
TEST_F(HeadlessContest, ALostRoundMeansDrawsUntilEightRounds) {
    StartSimul(w, RunOrigin::StartNew);
    ContestInstaWin(w, 2); // row 2: the grazers
    EXPECT_EQ(w.ContestTable[2].wins, 1);
    EXPECT_TRUE(w.RestartPending);
    EXPECT_EQ(w.ContestRound, 1);

    struct Draw {
        int16_t roundsAfter;
        World::ContestVerdict verdict;
    };
    // The stalkers take every round after the first. After five rounds they have 4 wins where 5
    // are needed, after six 5 of 6, after seven 6 of 7, and each time a round is added; after
    // eight they have the 7 that are then enough.
    std::vector<Draw> draws;
    int16_t rounds = w.ContestRounds;
    for (int k = 0; k < 40000 && !w.ContestOver; ++k) {
        RunLoopPass(w);
        // A draw raises ContestRounds by one, so watching that number catches each draw right
        // after the pass that made it, while ContestShown still holds its verdict.
        if (w.ContestRounds != rounds) {
            rounds = w.ContestRounds;
            draws.push_back({rounds, w.ContestShown.verdict});
        }
    }
    ASSERT_TRUE(w.ContestOver);
    ASSERT_EQ(draws.size(), 3u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].roundsAfter, 6 + int(i));
        EXPECT_EQ(draws[i].verdict, World::ContestVerdict::Extended);
    }
    EXPECT_EQ(w.ContestRounds, 8);
    EXPECT_EQ(w.ContestTable[1].wins, 7);
    EXPECT_EQ(w.ContestTable[2].wins, 1);
    EXPECT_EQ(w.ContestShown.verdict, World::ContestVerdict::Won);
    EXPECT_EQ(w.ContestShown.winner, "Stalker");
    EXPECT_EQ(w.ContestShown.rounds, 8);
}

// --- one evaluation, on robots made by hand

struct EvalCase {
    const char* what;
    int16_t rounds, round;
    // pendingBefore is the restart request before the evaluation; setting it shows whether the
    // evaluation writes the request or leaves it alone.
    bool over, pendingBefore;
    int16_t winsA, winsB;
    std::vector<std::string> alive; // species with a living robot
    // after
    int16_t expWinsA, expWinsB, expRound, expRounds;
    bool expPending, expOver;
    World::ContestVerdict verdict;
    std::string winner;
    // The shown number counts from 1, so playing round 1 shows 2. It is 0 when the round lies
    // outside the contest, as round 5 of 5 does.
    int16_t shownRound;
};

TEST(ContestEvaluation, Table) {
    using V = World::ContestVerdict;
    // The win of the round is added before the contest is judged. With five rounds a contestant
    // needs five wins: 4 + 1 ends the contest, while 3 + 1 extends it to six rounds and asks for a
    // restart. An undecided round changes neither the wins nor the round number, and a contest
    // that is already over drops a pending restart request.
    const EvalCase cases[] = {
        {"a round before the last: the survivor wins, the next round starts",
         5,
         1,
         false,
         false,
         1,
         0,
         {"A"},
         2,
         0,
         2,
         5,
         true,
         false,
         V::None,
         "",
         2},
        {"two alive: nothing is decided and the request keeps its value",
         5,
         1,
         false,
         true,
         1,
         0,
         {"A", "B"},
         1,
         0,
         1,
         5,
         true,
         false,
         V::None,
         "",
         2},
        {"nobody alive: nothing is decided",
         5,
         1,
         false,
         false,
         1,
         0,
         {},
         1,
         0,
         1,
         5,
         false,
         false,
         V::None,
         "",
         2},
        {"the last round won: the contest is over",
         5,
         4,
         false,
         false,
         4,
         0,
         {"A"},
         5,
         0,
         4,
         5,
         false,
         true,
         V::Won,
         "A",
         5},
        {"the last round drawn: one round more",
         5,
         4,
         false,
         false,
         3,
         1,
         {"A"},
         4,
         1,
         5,
         6,
         true,
         false,
         V::Extended,
         "",
         5},
        {"over: later evaluations only count, no restart",
         5,
         4,
         true,
         true,
         5,
         0,
         {"A"},
         5,
         0,
         4,
         5,
         false,
         true,
         V::None,
         "",
         5},
        {"past the last round: no win is counted",
         5,
         5,
         false,
         true,
         2,
         3,
         {"B"},
         2,
         3,
         5,
         5,
         true,
         false,
         V::None,
         "",
         0},
        {"no rounds at all: no win ever",
         0,
         0,
         false,
         false,
         0,
         0,
         {"A"},
         0,
         0,
         0,
         0,
         false,
         false,
         V::None,
         "",
         0},
        {"the second contestant can win too",
         5,
         4,
         false,
         false,
         0,
         4,
         {"B"},
         0,
         5,
         4,
         5,
         false,
         true,
         V::Won,
         "B",
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        test::UseDefaults(w);
        test::LeagueHost host;
        w.host = &host;
        // The set-up meets A first, then B; a vegetable and a corpse are no contestants.
        int a = test::ContestRobot(w, "A.txt", 0x0000FF);
        int b = test::ContestRobot(w, "B.txt", 0xFF0000);
        test::ContestRobot(w, "Veg.txt", 0, true);
        w.ContestMode = kTrue;
        w.ContestRound = 0;
        // Set-up in round 0 clears the wins and builds the table while both contestants are alive,
        // so the state of the case has to be written after it.
        SetupContestRound(w);
        ASSERT_EQ(w.ContestEntrants, 2);
        w.ContestRounds = c.rounds;
        w.ContestRound = c.round;
        w.ContestOver = c.over ? kTrue : kFalse;
        w.RestartPending = c.pendingBefore ? kTrue : kFalse;
        w.ContestTable[1].wins = c.winsA;
        w.ContestTable[2].wins = c.winsB;
        // A value other than 0 makes the reset checked below visible.
        w.RoundCycles = 10;
        auto isAlive = [&](const char* s) {
            for (const auto& x : c.alive)
                if (x == s) return true;
            return false;
        };
        // The contestants leave in different ways, A by removal and B as a corpse still in its
        // slot, so both kinds of absence are covered.
        if (!isAlive("A")) RemoveRobot(w, int(a));
        if (!isAlive("B")) {
            w.R(b).corpse = kTrue; // a dead body counts for nobody
            w.R(b).speciesName = "Corpse";
        }
        EvaluateContestRound(w);
        EXPECT_EQ(w.ContestTable[1].wins, c.expWinsA);
        EXPECT_EQ(w.ContestTable[2].wins, c.expWinsB);
        EXPECT_EQ(w.ContestRound, c.expRound);
        EXPECT_EQ(w.ContestRounds, c.expRounds);
        EXPECT_EQ(w.RestartPending != 0, c.expPending);
        EXPECT_EQ(w.ContestOver != 0, c.expOver);
        EXPECT_EQ(w.ContestShown.verdict, c.verdict);
        if (c.verdict == V::Won) {
            EXPECT_EQ(w.ContestShown.winner, c.winner);
        }
        EXPECT_EQ(w.ContestShown.round, c.shownRound);
        // The display keeps the length under which the round was played: a draw in the last of
        // five rounds shows 5 although ContestRounds is already 6.
        EXPECT_EQ(w.ContestShown.rounds, c.rounds);
        EXPECT_FLOAT_EQ(w.RoundCycles, 0);
        EXPECT_TRUE(w.ContestShown.visible);
        EXPECT_EQ(w.ContestShown.rows[1].pop, isAlive("A") ? 1 : 0);
        EXPECT_EQ(w.ContestShown.rows[1].wins, c.expWinsA);
    }
}

// needed is the smallest whole number of wins above the threshold, and the comparison is strict.
// Contests of one to four rounds ask for one win more than they have rounds, so with one win a
// round at best the earliest decision is 5 of 5.
TEST(ContestEvaluation, WinsNeededByContestLength) {
    const std::pair<int16_t, int> cases[] = {{1, 2}, {2, 3}, {3, 4},  {4, 5},  {5, 5},   {6, 6},   {7, 7},
                                             {8, 7}, {9, 8}, {10, 9}, {11, 9}, {12, 10}, {16, 13}, {20, 15}};
    for (auto [rounds, needed] : cases) {
        const float t = ContestWinThreshold(rounds);
        EXPECT_FALSE(float(needed - 1) > t) << rounds;
        EXPECT_TRUE(float(needed) > t) << rounds;
    }
}

// --- round set-up

TEST(ContestSetup, OneSpeciesSwitchesContestModeOff) {
    World w;
    test::UseDefaults(w);
    test::LeagueHost host;
    w.host = &host;
    test::ContestRobot(w, "Solo.txt");
    test::ContestRobot(w, "Solo.txt");
    test::ContestRobot(w, "Food.txt", 0, true);
    w.ContestMode = kTrue;
    SetupContestRound(w);
    EXPECT_FALSE(w.ContestMode);
    EXPECT_EQ(host.pictures, std::vector<bool>{false});
    EXPECT_FALSE(w.ContestShown.visible);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{
                                "You have only selected one species for combat. Formula 1 mode disabled"});
    EXPECT_EQ(w.ContestTable[1].pop, 2); // two robots of one DNA file are one contestant
}

TEST(ContestSetup, SlotsInTheOrderMetAndFiveRowsShown) {
    World w;
    test::UseDefaults(w);
    test::LeagueHost host;
    w.host = &host;
    // 22 species, the first twice; the twenty-first and twenty-second are no contestants.
    for (int i = 1; i <= 22; ++i)
        test::ContestRobot(w, "S" + std::to_string(i) + ".txt", 100 + i);
    // This robot has the same DNA file as the first, so it raises that row's count to 2, while its
    // own colour 999 is ignored in favour of 101.
    test::ContestRobot(w, "S1.txt", 999);
    w.ContestMode = kTrue;
    w.ContestRound = 0;
    w.ContestTable[3].wins = 4; // a new contest clears old wins
    SetupContestRound(w);
    // S21 and S22 are met when the 20 rows are already taken, so they get none.
    EXPECT_EQ(w.ContestEntrants, 20);
    EXPECT_EQ(w.ContestTable[1].robname, "S1");
    EXPECT_EQ(w.ContestTable[1].pop, 2);
    EXPECT_EQ(w.ContestTable[1].color, 101); // the colour of the first robot met
    EXPECT_EQ(w.ContestTable[20].robname, "S20");
    EXPECT_EQ(w.ContestTable[3].wins, 0);
    EXPECT_EQ(w.ContestShown.round, 0);
    EXPECT_TRUE(w.ContestShown.visible);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(w.ContestShown.rows[r].robname, "S" + std::to_string(r));
    EXPECT_EQ(w.ContestShown.rows[1].pop, 2);
    EXPECT_EQ(w.ContestShown.rows[1].color, 101);
    EXPECT_GT(host.windowChanges, 0);

    // A later round keeps the wins and the slots.
    w.ContestRound = 2;
    w.ContestTable[3].wins = 2;
    SetupContestRound(w);
    EXPECT_EQ(w.ContestTable[3].wins, 2);
    EXPECT_EQ(w.ContestShown.round, 2);
}

TEST(ContestSetup, EmptySlotsGiveEmptyRows) {
    World w;
    test::UseDefaults(w);
    test::LeagueHost host;
    w.host = &host;
    test::ContestRobot(w, "A.txt");
    test::ContestRobot(w, "B.txt");
    w.ContestMode = kTrue;
    SetupContestRound(w);
    EXPECT_EQ(w.ContestShown.rows[2].robname, "B");
    for (int r = 3; r <= 5; ++r)
        EXPECT_EQ(w.ContestShown.rows[r].robname, "");
}

TEST(ContestInstaWin, RemovesTheOtherContestantsAndDecidesTheRound) {
    World w;
    test::UseDefaults(w);
    test::LeagueHost host;
    w.host = &host;
    // The robots take slots 1 to 5 in this order: A has 1 and 3, B has 2 and 5, the vegetable 4.
    // The InUse checks below rely on it.
    test::ContestRobot(w, "A.txt");
    test::ContestRobot(w, "B.txt");
    test::ContestRobot(w, "A.txt");
    test::ContestRobot(w, "Food.txt", 0, true);
    test::ContestRobot(w, "B.txt");
    w.ContestMode = kTrue;
    w.ContestRounds = 5;
    SetupContestRound(w);
    // The argument is a row of the contest table, not a robot slot. Row 2 is B, so both A robots
    // go and the round is decided for B at once, with the win, the restart request and the step to
    // round 1.
    ContestInstaWin(w, 2);
    EXPECT_EQ(w.ContestTable[2].wins, 1);
    EXPECT_EQ(w.ContestTable[1].wins, 0);
    EXPECT_EQ(w.ContestTable[1].pop, 0);
    EXPECT_EQ(w.ContestTable[2].pop, 2);
    EXPECT_TRUE(w.InUse(4)); // the vegetable stays
    EXPECT_FALSE(w.InUse(1));
    EXPECT_FALSE(w.InUse(3));
    EXPECT_TRUE(w.RestartPending);
    EXPECT_EQ(w.ContestRound, 1);
    // An empty row does nothing.
    ContestInstaWin(w, 5);
    EXPECT_EQ(w.ContestRound, 1);
}

} // namespace
} // namespace ostrel

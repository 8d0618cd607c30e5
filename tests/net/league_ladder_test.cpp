/*
 * Checks how challengers enter and climb a league ladder, how a league starts, reruns and ends,
 * and what its two views show. The usual test fills the ladder and the challenger list, lets
 * StartLeague or SetupLeagueMatch put a pair into species 1 and 2, and then names winners to
 * LeagueStep by hand, so no simulation runs. Two tests come in one level higher, through
 * EvaluateContestRound, and the last one plays real rounds through the run loop. Questions to the
 * user go to a LeagueHost, whose answers must be queued before the call that asks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/run_loop.h"
#include "engine/start.h"
#include "net/contest.h"
#include "net/league.h"
#include "net/league_fixtures.h"
#include "net/league_table_file.h"

namespace ostrel {
namespace {

// A world with the food in species 0, a league "T" running and no table yet.
struct LadderWorld {
    // The world keeps a raw pointer to `host` and the path of `dir`, so the three belong together:
    // a copy of this struct would still point at the first one's host.
    World w;
    test::LeagueHost host;
    test::TempDir dir;
    LadderWorld() {
        test::UseDefaults(w);
        w.host = &host;
        w.MainDir = dir.path();
        w.Active = kTrue;
        w.LeagueMode = kTrue;
        w.ContestMode = kTrue;
        w.LeagueName = "T";
        SimSettings& s = w.A();
        // The count starts at 1 because the food holds species 0; AddSpecies then appends from
        // index 1.
        s.SpeciesCount = 1;
        s.Specie[0].Name = "Food.txt";
        s.Specie[0].IsVeg = kTrue;
        s.Specie[0].Quantity = 10;
    }
    // The two placement values differ from each other, so a test can tell whether a species on the
    // field took its settings from its ladder entry.
    static World::LeagueEntry Entry(const std::string& name) {
        World::LeagueEntry e;
        e.species.Name = name + ".txt";
        e.species.Quantity = 5;
        e.species.PlaceBottom = 0.5f;
        e.species.PlaceRight = 0.75f;
        return e;
    }
    // Appends at the current count and then raises it: with only the food present, the first call
    // fills index 1. Mutations are switched on so that a test can see LoadChallengersFromSpecies
    // switch them off.
    void AddSpecies(const std::string& name, bool veg = false) {
        SpeciesEntry& sp = w.A().Specie[w.A().SpeciesCount++];
        sp = Entry(name).species;
        sp.IsVeg = veg ? kTrue : kFalse;
        sp.Mutables.Enabled = kTrue;
    }
    // The ladder's names without ".txt", place 1 first, up to the last filled place.
    std::vector<std::string> Places() const {
        // A gap between filled places stays in the result as "", and only the empty tail is cut:
        // A, empty, B gives {"A", "", "B"}, while a ladder with no entries gives an empty list.
        std::vector<std::string> out;
        for (int i = 0; i < kLeaguePlaces; ++i)
            out.push_back(IsEmptyLeagueName(w.LeagueTable[i].species.Name)
                              ? ""
                              : ContestName(w.LeagueTable[i].species.Name));
        while (!out.empty() && out.back().empty())
            out.pop_back();
        return out;
    }
    // The entry at index 0 of the challenger list. It need not be the robot now playing: once a
    // challenger has won a place on a full ladder, the robot it pushed out stands here.
    std::string Head() const { return ContestName(w.ChallengerTable[0].species.Name); }
    // A match is always read from fixed species slots: 0 is the food, 1 the challenger, 2 the
    // defender.
    std::string Challenger() const { return w.A().Specie[1].Name; }
    std::string Defender() const { return w.A().Specie[2].Name; }
};

// LadderWorld is a base and not the fixture itself, so that tests with several cases can build a
// fresh one for each case and carry nothing over from the last.
struct Ladder : ::testing::Test, LadderWorld {};

TEST_F(Ladder, ThreeChallengersBuildAnEmptyLadderFromTheTop) {
    AddSpecies("A");
    AddSpecies("B");
    AddSpecies("C");
    LoadChallengersFromSpecies(w);
    EXPECT_EQ(w.A().Specie[3].Name, ""); // species after the third are cleared
    EXPECT_FALSE(w.ChallengerTable[0].species.Mutables.Enabled);
    StartLeague(w); // no file: "Make a new one?" is answered Yes
    // Index 1, because the notice that the file was not found comes first and takes index 0.
    EXPECT_EQ(host.Texts()[1], "League Undetected|League file does not exist.  Make a new one?");
    EXPECT_TRUE(w.LeagueShown.started);
    EXPECT_EQ(w.LeagueShown.league, "T");
    // A takes place 1 at once; B enters place 2 and meets A.
    EXPECT_EQ(Places(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Challenger(), "B.txt");
    EXPECT_EQ(Defender(), "A.txt");
    // Both values count from 0, unlike the places in the names and comments: 1 is place 2, where B
    // stands, and 0 is place 1, held by A.
    EXPECT_EQ(w.ChallengerRef, 1);
    EXPECT_EQ(w.DefenderPlace, 0);
    EXPECT_EQ(w.A().SpeciesCount, 3);
    EXPECT_EQ(w.A().Specie[0].Name, "Food.txt");
    EXPECT_EQ(w.A().Specie[0].Color, 0x00FF00);
    EXPECT_EQ(w.A().Specie[1].Color, 0x0000FF);
    EXPECT_EQ(w.A().Specie[2].Color, 0xFF0000);
    EXPECT_EQ(w.settings.pending.Specie[2].Color, 0xFF0000);
    // The defender is placed like the challenger.
    EXPECT_FLOAT_EQ(w.A().Specie[2].PlaceRight, 0.75f);
    // Setting up the league must hand control to the host at least once.
    EXPECT_GT(host.yields, 0);

    // B wins: B holds place 1, A place 2, and C enters place 3 to meet A.
    w.ContestRound = 3;
    w.ContestRounds = 7;
    w.RestartCount = 4;
    // The winner is passed without ".txt". B wins from place 2, so it swaps with A, and since
    // nobody is left above it the next challenger comes.
    LeagueStep(w, "B");
    EXPECT_EQ(Places(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(Challenger(), "C.txt");
    EXPECT_EQ(Defender(), "A.txt");
    EXPECT_TRUE(w.RestartPending);
    EXPECT_EQ(w.ContestRound, 0);
    EXPECT_EQ(w.ContestRounds, 5);
    EXPECT_EQ(w.RestartCount, 0);
}

TEST_F(Ladder, TheDefenderOfPlaceOneKeepsIt) {
    AddSpecies("A");
    AddSpecies("B");
    AddSpecies("C");
    LoadChallengersFromSpecies(w);
    StartLeague(w);
    // The defender's win moves nobody: B keeps place 2, where it entered, and so becomes the
    // defender for C, which enters place 3 below it.
    LeagueStep(w, "A");
    EXPECT_EQ(Places(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Challenger(), "C.txt");
    EXPECT_EQ(Defender(), "B.txt");
}

// One row of the table below: the winners are fed to LeagueStep in order, and the other fields
// describe the state after the last of them. No winners means the state right after the set-up.
struct StepCase {
    const char* what;
    std::vector<std::string> winners;
    std::vector<std::string> places; // afterwards, place 1 first; "P30" is the old place 30
    std::string head;                // the list's head afterwards
    std::string challenger, defender;
};

// A full ladder P1..P30 and two challengers X and Y.
TEST_F(Ladder, FullLadderMovesAsATableOfCases) {
    std::vector<std::string> full;
    for (int i = 1; i <= 30; ++i)
        full.push_back("P" + std::to_string(i));
    // Returns a copy of the full ladder with some places renamed. Places count from 1 here, so
    // {30, "X"} changes index 29.
    auto with = [&](std::vector<std::pair<int, std::string>> changes) {
        auto v = full;
        for (auto& [place, name] : changes)
            v[place - 1] = name;
        return v;
    };
    // The ladder after a climb from bottom to top: X first, P1 to P29 each one place lower, and
    // P30 pushed off the end. This takes 30 wins, the first against P30 and the last against P1,
    // hence the 30 names in xAll.
    std::vector<std::string> xAtOne = {"X"};
    for (int i = 1; i <= 29; ++i)
        xAtOne.push_back("P" + std::to_string(i));
    std::vector<std::string> xAll(30, "X");

    // On a full ladder the challenger plays from outside until it beats place 30; from then on
    // each win swaps it with the robot above. The robot it pushed out waits at the list's head. If
    // the climber loses on the way, that robot is dropped and Y comes; if the climber reaches
    // place 1, it becomes the next challenger.
    const StepCase cases[] = {
        {"X meets place 30 first", {}, full, "X", "X.txt", "P30.txt"},
        {"X beats place 30: the old holder waits at the head, X meets place 29",
         {"X"},
         with({{30, "X"}}),
         "P30",
         "X.txt",
         "P29.txt"},
        {"X then loses: the old holder of place 30 leaves, Y comes",
         {"X", "P29"},
         with({{30, "X"}}),
         "Y",
         "Y.txt",
         "X.txt"},
        {"X beats two places", {"X", "X"}, with({{30, "P29"}, {29, "X"}}), "P30", "X.txt", "P28.txt"},
        {"X loses at once: Y is next", {"P30"}, full, "Y", "Y.txt", "P30.txt"},
        {"a winner that is neither changes nothing", {"Nobody"}, full, "X", "X.txt", "P30.txt"},
        {"X climbs to place 1: the old holder of place 30 is the next challenger", xAll, xAtOne, "P30",
         "P30.txt", "P29.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LadderWorld L;
        for (int i = 0; i < 30; ++i)
            L.w.LeagueTable[i] = Entry(full[i]);
        L.w.ChallengerTable[0] = Entry("X");
        L.w.ChallengerTable[1] = Entry("Y");
        SetupLeagueMatch(L.w);
        for (const auto& winner : c.winners)
            LeagueStep(L.w, winner);
        EXPECT_EQ(L.Places(), c.places);
        EXPECT_EQ(L.Head(), c.head);
        EXPECT_EQ(L.Challenger(), c.challenger);
        EXPECT_EQ(L.Defender(), c.defender);
        EXPECT_TRUE(L.w.LeagueMode);
        // The set-up alone asks for no restart, but a step does, even the one whose winner is
        // neither robot and which changes no places.
        EXPECT_EQ(L.w.RestartPending != 0, !c.winners.empty());
    }
}

TEST_F(Ladder, TheLastChallengerEndsTheLeague) {
    for (auto save : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(save == Answer::Yes ? "saved" : "not saved");
        LadderWorld L;
        World& w = L.w;
        test::LeagueHost& host = L.host;
        w.LeagueTable[0] = Entry("A");
        w.ChallengerTable[0] = Entry("B");
        // The timer and both windows are switched on first, so that finding them off afterwards
        // shows that the end of the league did it.
        w.SecTimerOn = kTrue;
        w.LeagueShown.visible = true;
        w.ContestShown.visible = true;
        SetupLeagueMatch(w);
        EXPECT_EQ(L.Challenger(), "B.txt");
        // Queued after the set-up, so that it answers the question about saving. With A the winner
        // and B the only challenger, the step below finds nobody to follow and ends the league.
        host.answers = {save};
        // Changed in the active settings only. Finding 1234 in the pending ones below shows that
        // the end of the league copies them over.
        w.A().FieldWidth = 1234;
        LeagueStep(w, "A");
        EXPECT_FALSE(w.LeagueMode);
        EXPECT_FALSE(w.ContestMode);
        EXPECT_FALSE(w.Active);
        EXPECT_FALSE(w.SecTimerOn);
        EXPECT_FALSE(w.RestartPending); // paused: no new match
        EXPECT_FALSE(w.LeagueShown.visible);
        EXPECT_FALSE(w.ContestShown.visible);
        EXPECT_EQ(w.settings.pending.FieldWidth, 1234);
        const auto texts = host.Texts();
        EXPECT_NE(
            std::find(
                texts.begin(), texts.end(),
                "League Finished.|The league has finished running.  Simulation paused.  Save league file?"),
            texts.end());
        EXPECT_EQ(std::filesystem::exists(L.dir.path() + "/Leagues/Tleaguetable.txt"), save == Answer::Yes);
    }
}

// Both the ladder and the challenger list are empty, so the set-up has no pair to make and
// finishes the league itself, with the save question as its only message.
TEST_F(Ladder, NoEntrantAnywhereEndsTheSetUp) {
    SetupLeagueMatch(w);
    EXPECT_FALSE(w.LeagueMode);
    EXPECT_EQ(
        host.Texts(),
        std::vector<std::string>{
            "League Finished.|The league has finished running.  Simulation paused.  Save league file?"});
}

// Q is both on the ladder at place 2 and at the head of the challengers, so it enters below itself
// and would play its own copy. The answer is queued before the set-up because the question is
// asked inside it.
TEST_F(Ladder, IdenticalChallengerAndDefender) {
    for (auto answer : {Answer::Yes, Answer::No}) {
        LadderWorld L;
        World& w = L.w;
        test::LeagueHost& host = L.host;
        w.LeagueTable[0] = Entry("A");
        w.LeagueTable[1] = Entry("Q");
        w.ChallengerTable[0] = Entry("Q");
        w.ChallengerTable[1] = Entry("R");
        host.answers = {answer};
        SetupLeagueMatch(w);
        ASSERT_FALSE(host.asked.empty());
        EXPECT_EQ(host.asked[0].title, "Identical Rude");
        EXPECT_EQ(host.asked[0].text,
                  "Challenger and Defender are the same bot.  Continue with this Challenger?");
        if (answer == Answer::Yes) {
            EXPECT_EQ(L.Challenger(), "Q.txt");
            EXPECT_EQ(L.Defender(), "Q.txt");
        } else {
            // The challenger makes way for the next one.
            EXPECT_EQ(L.Challenger(), "R.txt");
            EXPECT_EQ(L.Defender(), "Q.txt");
        }
    }
}

// A limit of 12 lets a draw at 11 rounds run on and ends the match at 12. A small limit does not
// act at once: with 7, a draw at 8 rounds is still extended and only one at 9 ends it. With 0,
// even 20 rounds are extended.
TEST_F(Ladder, DrawLimitGivesTheDefenderTheMatch) {
    struct Case {
        int16_t limit, roundsAtDraw;
        bool defenderWins;
    } cases[] = {{12, 11, false}, {12, 12, true}, {7, 8, false}, {7, 9, true}, {0, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " at " + std::to_string(c.roundsAtDraw));
        LadderWorld L;
        World& w = L.w;
        w.LeagueTable[0] = Entry("D");
        w.ChallengerTable[0] = Entry("X");
        w.ChallengerTable[1] = Entry("Y");
        SetupLeagueMatch(w);
        ASSERT_EQ(L.Challenger(), "X.txt");
        ASSERT_EQ(w.ChallengerRef, 1); // X entered place 2 to meet D
        // The order matters: X must get robot slot 1 and D slot 2, because the removal further
        // down picks its victim by number.
        test::ContestRobot(w, "X.txt");
        test::ContestRobot(w, "D.txt");
        w.ContestRound = 0;
        // Done at round 0 and before the rounds and wins are written, so that the set-up cannot
        // overwrite the late state the test builds.
        SetupContestRound(w);
        w.DrawRoundLimit = c.limit;
        w.ContestRounds = c.roundsAtDraw;
        // One below the number of rounds, so that the evaluation closes the last one: for 12
        // rounds the counter stands at 11.
        w.ContestRound = static_cast<int16_t>(c.roundsAtDraw - 1);
        w.ContestTable[1].wins = 2; // far from enough: a draw
        RemoveRobot(w, 2);          // X survives the last round
        EvaluateContestRound(w);
        if (c.defenderWins) {
            EXPECT_EQ(w.ContestShown.verdict, World::ContestVerdict::None); // the league step reset it
            // X keeps the place it entered; Y enters the place below it.
            EXPECT_EQ(L.Places(), (std::vector<std::string>{"D", "X", "Y"}));
            EXPECT_EQ(L.Challenger(), "Y.txt");
            EXPECT_EQ(L.Defender(), "X.txt");
            EXPECT_EQ(w.ContestRounds, 5);
            EXPECT_TRUE(w.ContestOver);
        } else {
            EXPECT_EQ(w.ContestShown.verdict, World::ContestVerdict::Extended);
            // An undecided match grows by one round at a time: a draw at 11 makes it 12.
            EXPECT_EQ(w.ContestRounds, c.roundsAtDraw + 1);
            EXPECT_EQ(L.Challenger(), "X.txt");
        }
        EXPECT_TRUE(w.RestartPending);
    }
}

// LeagueStep is never called here; EvaluateContestRound has to reach it once the match is decided.
// X has 4 wins and survives the last of 5 rounds, so it swaps with D, and Y enters place 3 to meet
// D.
TEST_F(Ladder, ADecidedMatchIsHandedToTheLeagueStep) {
    w.LeagueTable[0] = Entry("D");
    w.ChallengerTable[0] = Entry("X");
    w.ChallengerTable[1] = Entry("Y");
    SetupLeagueMatch(w);
    test::ContestRobot(w, "X.txt");
    test::ContestRobot(w, "D.txt");
    w.ContestRound = 0;
    SetupContestRound(w);
    w.ContestRounds = 5;
    w.ContestRound = 4;
    w.ContestTable[1].wins = 4;
    RemoveRobot(w, 2);
    EvaluateContestRound(w);
    EXPECT_EQ(Places(), (std::vector<std::string>{"X", "D", "Y"}));
    EXPECT_EQ(Challenger(), "Y.txt");
    EXPECT_EQ(Defender(), "D.txt");
    EXPECT_TRUE(w.RestartPending);
    EXPECT_EQ(w.ContestTable[1].wins, 0); // a new match starts with no wins
}

TEST_F(Ladder, RerunMakesThePlacesTheChallengers) {
    std::filesystem::create_directories(dir.path() + "/Leagues");
    {
        // Binary mode keeps the "\r\n" line ends as written on every platform. The file holds a
        // comment line and an EMPTY place, and neither may become a challenger.
        std::ofstream f(dir.path() + "/Leagues/Tleaguetable.txt", std::ios::binary);
        f << "'t\r\n1 - A\r\n2 - EMPTY\r\n3 - B\r\n4 - C\r\n";
    }
    w.LeagueRerun = kTrue;
    // Z must vanish: a rerun replaces the waiting list with the robots from the file.
    w.ChallengerTable[0] = Entry("Z");
    StartLeague(w);
    // The ladder started empty: A takes place 1, B enters place 2 and meets A; C waits.
    EXPECT_EQ(Places(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Challenger(), "B.txt");
    EXPECT_EQ(Defender(), "A.txt");
    EXPECT_EQ(ContestName(w.ChallengerTable[0].species.Name), ""); // B's entry, now on the ladder
    // C comes right behind B's entry, so the EMPTY place 2 of the file left no gap. B's own entry
    // is blanked but keeps its index while B plays.
    EXPECT_EQ(ContestName(w.ChallengerTable[1].species.Name), "C");
    EXPECT_EQ(w.ChallengerTable[2].species.Name, "");
    EXPECT_TRUE(w.LeagueRerun);
}

// With one robot in the file the rerun is called off, but the league still starts as an ordinary
// one: A keeps place 1 from the file, and the waiting Z, not replaced this time, enters place 2.
TEST_F(Ladder, RerunNeedsTwoEntrants) {
    std::filesystem::create_directories(dir.path() + "/Leagues");
    std::ofstream(dir.path() + "/Leagues/Tleaguetable.txt", std::ios::binary) << "1 - A\r\n";
    w.LeagueRerun = kTrue;
    w.ChallengerTable[0] = Entry("Z");
    StartLeague(w);
    EXPECT_FALSE(w.LeagueRerun);
    EXPECT_EQ(host.Texts()[0], "Can't rerun league.  Not enough league entrants.");
    EXPECT_EQ(Places(), (std::vector<std::string>{"A", "Z"}));
}

TEST_F(Ladder, ThirtyChallengersAtMost) {
    for (int i = 1; i <= 33; ++i)
        AddSpecies("S" + std::to_string(i), i == 5);
    LoadChallengersFromSpecies(w);
    EXPECT_EQ(host.Texts(),
              std::vector<std::string>{"Too Many Challengers|Not enough challenger slots to accomodate "
                                       "so many.  Only running the first 30 bots."});
    EXPECT_EQ(ContestName(w.ChallengerTable[0].species.Name), "S1");
    EXPECT_EQ(ContestName(w.ChallengerTable[4].species.Name), "S6"); // the vegetable S5 is skipped
    // S5 takes no slot, so from S6 on a species sits two below its number: S6 at index 4, S32 at
    // index 30.
    EXPECT_EQ(ContestName(w.ChallengerTable[30].species.Name), "S32");
    EXPECT_EQ(w.ChallengerTable[31].species.Name, "");
    EXPECT_EQ(w.A().Specie[33].Name, "S33.txt"); // never reached
}

TEST_F(Ladder, AMissingFileAndNoNewLeagueSetsUpNothing) {
    w.ChallengerTable[0] = Entry("X");
    // The first answer closes the notice about the missing file, the second refuses a new league.
    // The species count then stays at 1, the food alone, which shows that no match was made.
    host.answers = {Answer::Ok, Answer::No};
    StartLeague(w);
    EXPECT_EQ(host.Texts()[0],
              "League File Not Found|" + w.MainDir + "\\Leagues\\Tleaguetable.txt doesn't exist.");
    EXPECT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(w.A().SpeciesCount, 1);
}

// --- the window's two views

TEST_F(Ladder, PlacesViewHighlightsTheClimberAndItsDefender) {
    for (int i = 0; i < 30; ++i)
        w.LeagueTable[i] = Entry("P" + std::to_string(i + 1));
    // A gap at place 13 does not draw the challenger in: X still starts at the bottom against
    // place 30. In the view the gap is merely hidden.
    w.LeagueTable[12].species.Name = "EMPTY.TXT";
    w.ChallengerTable[0] = Entry("X");
    w.ChallengerTable[1] = Entry("Y");
    SetupLeagueMatch(w);
    LeagueStep(w, "X"); // X beat place 30
    // A reference, so the checks after the switch of view read the new contents.
    const auto& v = w.LeagueShown;
    EXPECT_TRUE(v.placesView);
    EXPECT_TRUE(v.entries[29].highlighted); // X's new place
    EXPECT_EQ(v.entries[29].name, "X.txt");
    EXPECT_TRUE(v.entries[28].highlighted); // the defender above it
    EXPECT_FALSE(v.entries[27].highlighted);
    EXPECT_FALSE(v.entries[12].visible);
    // Index 30 lies behind the thirty places and names the current challenger in both views.
    EXPECT_EQ(v.entries[30].name, "X.txt");

    LeagueChallengersView(w);
    EXPECT_FALSE(v.placesView);
    // P30 lost its place to X and now waits at the head, with Y behind it, so just two entries are
    // visible.
    EXPECT_EQ(v.entries[0].name, "P30.txt");
    EXPECT_TRUE(v.entries[0].visible);
    EXPECT_TRUE(v.entries[1].visible);
    EXPECT_FALSE(v.entries[2].visible);
    EXPECT_FALSE(v.entries[0].highlighted); // the challenger holds a place, not the list's head
    EXPECT_EQ(v.entries[30].name, "X.txt");
}

TEST_F(Ladder, ChallengerViewHighlightsTheHeadWhileItChallenges) {
    // All thirty places are filled, so X has to challenge from outside and remains the list's
    // head, unlike the climber in the test above.
    w.LeagueTable[29] = Entry("P30");
    for (int i = 0; i < 29; ++i)
        w.LeagueTable[i] = Entry("P" + std::to_string(i + 1));
    w.ChallengerTable[0] = Entry("X");
    w.ChallengerTable[1].species.Name = "EMPTY.TXT";
    w.ChallengerTable[2] = Entry("Z");
    SetupLeagueMatch(w);
    LeagueChallengersView(w);
    const auto& v = w.LeagueShown;
    EXPECT_TRUE(v.entries[0].highlighted);
    EXPECT_EQ(v.entries[0].name, "X.txt");
    EXPECT_FALSE(v.entries[1].visible); // "EMPTY.TXT" is hidden with its number
    EXPECT_TRUE(v.entries[2].visible);
    EXPECT_FALSE(v.entries[3].visible); // an empty name too
    EXPECT_EQ(v.entries[30].name, "X.txt");
    LeaguePlacesView(w);
    EXPECT_TRUE(v.entries[29].highlighted); // the defender, place 30
    // Both views share the same entries, so switching must clear the highlight that X had at index
    // 0.
    EXPECT_FALSE(v.entries[0].highlighted);
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// A whole league run headless as "Start new" runs it: two of our robots as challengers on an
// empty ladder, the match played in rounds through the run loop, the table saved at the end.
TEST(HeadlessLeague, TwoChallengersPlayTheirMatchAndTheTableIsSaved) {
    World w;
    // No answers are queued, so the questions get their default buttons.
    test::LeagueHost host;
    test::TempDir dir;
    test::SmallContestWorld(w, host, dir.path());
    SimSettings& s = w.A();
    // The food has to come first, since a match takes species 0 for it. Quantity 0 and no
    // repopulation leave the field without any.
    test::ShippedSpecies(w, "Sprout.txt", 0, true); // the food of every match: none here
    s.RepopAmount = 0;
    test::ShippedSpecies(w, "Stalker.txt", 3);
    // A tenth of Stalker's starting energy. With costs to pay and no food to make up for them,
    // this tilts the match towards the defender, which the checks on the ladder rely on.
    test::ShippedSpecies(w, "Grazer.txt", 3).StartEnergy = 300;
    w.ContestMode = kTrue;
    w.ContestRounds = 5;
    w.RoundInterval = 10;
    w.LeagueName = "H";
    w.LeagueMode = kTrue;
    LoadChallengersFromSpecies(w);
    StartLeague(w); // no table: a new one; Stalker takes place 1, Grazer meets it
    ASSERT_EQ(w.A().Specie[1].Name, "Grazer.txt");
    ASSERT_EQ(w.A().Specie[2].Name, "Stalker.txt");
    StartSimul(w, RunOrigin::StartNew);
    EXPECT_EQ(w.A().TotalCycles, -1); // a league counts no cycles before its first
    // The bound turns a league that does not finish into a failed check below instead of a test
    // that hangs.
    for (int k = 0; k < 20000 && w.LeagueMode; ++k)
        RunLoopPass(w);
    ASSERT_FALSE(w.LeagueMode);
    EXPECT_FALSE(w.ContestMode);
    EXPECT_FALSE(w.Active);
    EXPECT_EQ(w.LeagueTable[0].species.Name, "Stalker.txt"); // the defender kept place 1
    EXPECT_EQ(w.LeagueTable[1].species.Name, "Grazer.txt");
    const std::string leagues = dir.path() + "/Leagues/";
    // Read in binary, and getline strips only the "\n", so each expected line still ends in "\r".
    std::ifstream in(leagues + "Hleaguetable.txt", std::ios::binary);
    std::string first, second, third, fourth;
    std::getline(in, first);
    std::getline(in, second);
    std::getline(in, third);
    std::getline(in, fourth);
    EXPECT_EQ(first, "'New league created by program.\r");
    EXPECT_EQ(second, "#F1\r");
    EXPECT_EQ(third, "1 - Stalker\r");
    EXPECT_EQ(fourth, "2 - Grazer\r");
    // Besides the table, each entrant's DNA file must stand in a folder named after the league.
    EXPECT_TRUE(std::filesystem::exists(leagues + "Hleague/Stalker.txt"));
    EXPECT_TRUE(std::filesystem::exists(leagues + "Hleague/Grazer.txt"));
}

} // namespace
} // namespace ostrel

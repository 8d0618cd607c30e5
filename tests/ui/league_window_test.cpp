// The "League Table" and "Contest Results" windows drawn from the league and contest state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/numeric.h"
#include "net/contest.h"
#include "net/league.h"
#include "net/league_table_file.h"
#include "ui/league/league_windows.h"
#include "ui/main/windows.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Puts league and contest data straight into the world, runs the engine steps on it, and reads the
// outcome back from the two windows' labels, buttons and menu actions, found by object name. SetUp
// gives each test an active F1 league whose only species is a vegetable; Ladder adds places and
// challengers on top and must run after it. Contest changes reach their window through
// ContestWindowsChanged, so a test that alters ContestShown by hand calls it before reading
// labels. Questions go to the scripted prompter, which records them and replies from a prepared
// list.
struct LeagueWindow : ::testing::Test {
    test::DataRoot root;
    test::ScriptedProgram sp;
    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    // Both accessors dereference the form held by the league area, whether or not it is on screen;
    // the verdict test takes contest() before anything has been shown.
    LeagueForm& form() { return *p().Area<LeagueArea>(AreaId::League).league; }
    ContestForm& contest() { return *p().Area<LeagueArea>(AreaId::League).contest; }
    // Gives nullptr when no label has that name, and most callers use the result unchecked, so a
    // renamed label crashes the test instead of failing it. Rows are named with a 0-based index in
    // brackets, as in "Robname1(12)" for place 13.
    QLabel* Label(QWidget& in, const std::string& name) {
        return in.findChild<QLabel*>(QString::fromStdString(name));
    }
    void SetUp() override {
        // League files are written and read under this root, so the tables that tests create below
        // "/Leagues" must use the same path.
        w().MainDir = root.path;
        w().LeagueName = "F1";
        w().LeagueMode = kTrue;
        w().Active = kTrue;
        w().A().SpeciesCount = 1;
        w().A().Specie[0].Name = "Sprout.txt";
        w().A().Specie[0].IsVeg = kTrue;
    }
    // A ladder of `n` places and a list of two challengers; the first match set up.
    void Ladder(int n) {
        // Places fill indices 0 to n-1, named from 1, and the first challenger then enters at
        // index n. Ladder(3) gives Bot1 to Bot3 at 0 to 2 and Stalker at 3.
        for (int i = 0; i < n; ++i) {
            w().LeagueTable[i].species.Name = "Bot" + std::to_string(i + 1) + ".txt";
            w().LeagueTable[i].species.Path = root.path + "/Robots";
        }
        w().ChallengerTable[0].species.Name = "Stalker.txt";
        w().ChallengerTable[1].species.Name = "Grazer.txt";
        w().LeagueShown.started = true;
        w().LeagueShown.league = w().LeagueName;
        // The match is set up before the view is chosen and shown, because it moves Stalker from
        // the challenger list to the place below the ladder, and the window has to show that.
        SetupLeagueMatch(w());
        LeaguePlacesView(w());
        ShowLeagueTable(p());
    }
    static void Grab(QWidget& wdg, const char* file) {
        if (const char* d = std::getenv("OSTREL_GRAB_LEAGUE")) wdg.grab().save(QString(d) + "/" + file);
    }
};

TEST_F(LeagueWindow, ListsThePlacesAndMarksTheMatch) {
    Ladder(12);
    LeagueForm& f = form();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "League Table");
    EXPECT_EQ(f.findChild<QPushButton*>("F1ChallengeOption")->text(), "F1 Challenge League");
    EXPECT_TRUE(f.findChild<QPushButton*>("F1ChallengeOption")->isChecked());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        QLabel* name = Label(f, "Robname1(" + std::to_string(i) + ")");
        QLabel* number = Label(f, "Label2(" + std::to_string(i) + ")");
        ASSERT_TRUE(name && number);
        EXPECT_EQ(number->text().toStdString(), std::to_string(i + 1));
        EXPECT_EQ(name->isVisible(), i < 13); // 12 places and the challenger who entered place 13
        EXPECT_EQ(number->isVisible(), i < 13);
        if (i < 12) {
            EXPECT_EQ(name->text().toStdString(), "Bot" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(Label(f, "Robname1(12)")->text(), "Stalker");
    // The defender (place 12) and the challenger (place 13) are highlighted in dark red.
    for (int i : {11, 12}) {
        QLabel* l = Label(f, "Robname1(" + std::to_string(i) + ")");
        EXPECT_TRUE(l->autoFillBackground()) << i;
        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(0x80, 0, 0)) << i;
    }
    EXPECT_FALSE(Label(f, "Robname1(10)")->autoFillBackground());
    EXPECT_EQ(Label(f, "Label1")->text(), "Current Challenger:");
    // Row 30 lies past the thirty places and holds the current challenger, whichever of the two
    // lists is on view.
    EXPECT_EQ(Label(f, "Robname1(30)")->text(), "Stalker");
    EXPECT_EQ(f.size(), QSize(616, 433));
    Grab(f, "league_places.png");

    // The challenger list: Grazer waits; Stalker's entry was emptied when it took its place.
    f.findChild<QPushButton*>("ChallengersOption")->click();
    // The button changes the world's own flag as well as the labels, so the choice of list is kept
    // outside the window.
    EXPECT_FALSE(w().LeagueShown.placesView);
    // The emptied entry hides its row and the list does not close up: Grazer stays at index 1.
    EXPECT_FALSE(Label(f, "Robname1(0)")->isVisible());
    EXPECT_TRUE(Label(f, "Robname1(1)")->isVisible());
    EXPECT_EQ(Label(f, "Robname1(1)")->text(), "Grazer");
    EXPECT_FALSE(Label(f, "Robname1(1)")->autoFillBackground());
    EXPECT_EQ(Label(f, "Robname1(30)")->text(), "Stalker");
    Grab(f, "league_challengers.png");
    f.findChild<QPushButton*>("F1ChallengeOption")->click();
    EXPECT_TRUE(w().LeagueShown.placesView);
    EXPECT_TRUE(Label(f, "Robname1(0)")->isVisible());
}

TEST_F(LeagueWindow, SaveWritesTheTableAndSaysSo) {
    Ladder(3);
    // Drops whatever was asked during the setup, so the checks below see only what this action
    // raises.
    sp.prompter->asked.clear();
    QAction* save = form().findChild<QAction*>("Save");
    ASSERT_TRUE(save);
    save->trigger();
    EXPECT_TRUE(fs::exists(root.path + "/Leagues/F1leaguetable.txt"));
    ASSERT_FALSE(sp.prompter->asked.empty());
    EXPECT_EQ(sp.prompter->asked.back().text, "League file saved successfully.");
    EXPECT_EQ(sp.prompter->asked.back().title, "Saving league...");
    // Read back, the ladder is what the window showed.
    for (auto& e : w().LeagueTable)
        e = World::LeagueEntry{};
    ASSERT_EQ(LoadLeagueTable(w(), "F1"), 0);
    EXPECT_EQ(w().LeagueTable[0].species.Name, "Bot1.txt");
    EXPECT_EQ(w().LeagueTable[3].species.Name, "Stalker.txt");
}

TEST_F(LeagueWindow, ResetAsksFirst) {
    Ladder(3);
    sp.prompter->asked.clear();
    sp.prompter->answers = {Answer::No};
    form().findChild<QAction*>("Reset")->trigger();
    // Exactly one question means that answering No leads to no further prompt.
    ASSERT_EQ(sp.prompter->asked.size(), 1u);
    EXPECT_EQ(sp.prompter->asked[0].text,
              "This will reload all league settings, losing current results.  Are you sure?");
    EXPECT_EQ(sp.prompter->asked[0].title, "Reset League");
    EXPECT_EQ(sp.prompter->asked[0].buttons, Buttons::YesNo);
}

TEST_F(LeagueWindow, TheEndOfTheLeagueHidesBothWindows) {
    Ladder(1);
    ContestWindowsChanged(p());
    sp.prompter->answers = {Answer::No};
    w().ContestShown.visible = true;
    // The winner is passed by name without ".txt", although the species names carry it.
    LeagueStep(w(), "Bot1"); // the defender wins; Grazer comes and meets Stalker at place 2
    ContestWindowsChanged(p());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(w().A().Specie[2].Name, "Stalker.txt");
    LeagueStep(w(), "Stalker"); // Grazer loses: nobody is left
    ContestWindowsChanged(p());
    EXPECT_FALSE(w().LeagueMode);
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(contest().isVisible());
}

TEST_F(LeagueWindow, StartNewsLeagueStartShowsTheTable) {
    fs::create_directories(root.path + "/Leagues");
    // Binary mode keeps the "\r\n" endings as written on every platform.
    std::ofstream(root.path + "/Leagues/F1leaguetable.txt", std::ios::binary)
        << "'ours\r\n#F1\r\n1 - Grazer\r\n";
    w().A().SpeciesCount = 2;
    w().A().Specie[1].Name = "Stalker.txt";
    // The window is opened before the table is loaded, so the names checked below must arrive
    // through the league start itself.
    ShowLeagueTable(p());
    StartLeagueOnStart(p());
    LeagueForm& f = form();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.findChild<QPushButton*>("F1ChallengeOption")->text(), "F1 Challenge League");
    EXPECT_EQ(Label(f, "Robname1(0)")->text(), "Grazer");
    EXPECT_EQ(Label(f, "Robname1(1)")->text(), "Stalker");
    EXPECT_EQ(Label(f, "Robname1(30)")->text(), "Stalker");
    EXPECT_EQ(w().A().FieldWidth, 9237); // the table's "#F1"
    // The challenger takes species slot 1 and the defender slot 2; slot 0 keeps the vegetable.
    EXPECT_EQ(w().A().Specie[1].Name, "Stalker.txt");
    EXPECT_EQ(w().A().Specie[2].Name, "Grazer.txt");
}

TEST_F(LeagueWindow, ContestResultsShowTheRoundAndInstaWin) {
    World& v = w();
    // SetUp switched the league on; this test needs a plain contest.
    v.LeagueMode = kFalse;
    v.ContestMode = kTrue;
    v.ContestRounds = 5;
    // Two Stalkers and one Grazer: species take their rows in the order they are met, so row 1
    // shows a population of 2.
    for (const char* name : {"Stalker.txt", "Grazer.txt", "Stalker.txt"}) {
        int n = AllocateRobotSlot(v);
        v.R(n).inuse = kTrue;
        v.R(n).speciesName = name;
        // Colours hold red in the low byte, so 0x0000FF appears as QColor(255, 0, 0) on the label.
        v.R(n).color = name[0] == 'S' ? 0x0000FF : 0xFF0000;
    }
    SetupContestRound(v);
    EvaluateContestRound(v);
    ContestWindowsChanged(p());
    ContestForm& c = contest();
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(c.windowTitle(), "Contest Results");
    EXPECT_EQ(Label(c, "Contests")->text(), "1");
    EXPECT_EQ(Label(c, "Maxrounds")->text(), "5");
    EXPECT_EQ(Label(c, "Robname1")->text(), "Stalker");
    EXPECT_EQ(Label(c, "Robname1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Label(c, "Robname2")->text(), "Grazer");
    EXPECT_EQ(Label(c, "Pop1")->text(), "2");
    // Both species are still alive, so the round has no winner yet. The name is lower case here
    // but "Wins2" and "Wins3" below, and findChild matches case.
    EXPECT_EQ(Label(c, "wins1")->text(), "0");
    EXPECT_EQ(Label(c, "Label3")->toolTip(), "Give this round to this robot.");
    EXPECT_TRUE(c.findChild<QPushButton*>("Option1(2)")->isVisible());
    EXPECT_FALSE(c.findChild<QPushButton*>("Option1(3)")->isVisible());
    EXPECT_EQ(Label(c, "Pop3")->text(), ""); // an empty slot leaves its row empty
    EXPECT_EQ(Label(c, "Wins3")->text(), "");
    EXPECT_EQ(c.size(), QSize(333, 180));
    Grab(c, "contest.png");

    c.findChild<QPushButton*>("Option1(2)")->click(); // InstaWin for the grazers
    // The test makes no ContestWindowsChanged call after the click, so the button's handler has to
    // refresh the labels itself.
    EXPECT_EQ(Label(c, "Wins2")->text(), "1");
    EXPECT_EQ(Label(c, "Pop1")->text(), "0");
    EXPECT_TRUE(v.RestartPending);
    // A window the user closed is shown again at the next evaluation.
    c.close();
    EXPECT_FALSE(c.isVisible());
    EvaluateContestRound(v);
    ContestWindowsChanged(p());
    EXPECT_TRUE(c.isVisible());
}

TEST_F(LeagueWindow, TheContestVerdictIsWrittenOutByTheWindow) {
    ContestForm& c = contest();
    ContestWindowsChanged(p());
    // Before any round: no round, no number of rounds, no verdict.
    for (const char* name : {"Contests", "Maxrounds", "Winner1", "Winner"})
        EXPECT_EQ(Label(c, name)->text(), "") << name;
    using V = World::ContestVerdict;
    // The last case follows ones that wrote text, so it also proves that old text is cleared.
    const struct {
        V verdict;
        const char *winner1, *winner;
    } cases[] = {
        {V::Won, "Winner", "Stalker"},
        {V::Extended, "No Winner", "Statistical Draw. Extending contest."},
        {V::DefenderByDraw, "Win By Draw", "Statistical Draw. Extending contest."},
        {V::None, "", ""},
    };
    for (const auto& k : cases) {
        w().ContestShown.verdict = k.verdict;
        // Set for each case, so the draw and empty rows show that the verdict decides whether the
        // name appears.
        w().ContestShown.winner = "Stalker";
        ContestWindowsChanged(p());
        EXPECT_EQ(Label(c, "Winner1")->text().toStdString(), k.winner1);
        EXPECT_EQ(Label(c, "Winner")->text().toStdString(), k.winner);
    }
}

// A rerun refused for want of entrants unticks the settings dialog's "Rerun League" again.
TEST_F(LeagueWindow, RefusedRerunUnticksItsBox) {
    fs::create_directories(root.path + "/Leagues");
    // A single entrant is too few for a rerun.
    std::ofstream(root.path + "/Leagues/F1leaguetable.txt", std::ios::binary) << "1 - Stalker\r\n";
    OpenSettingsDialog(p(), 4, false);
    QCheckBox* rerun = nullptr;
    // The dialog is looked up by object name among the application's top-level widgets; the ASSERT
    // below catches a missing dialog or box.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == "optionsform") rerun = t->findChild<QCheckBox*>("RerunCheck");
    ASSERT_NE(rerun, nullptr);
    rerun->click();
    ASSERT_TRUE(rerun->isChecked());
    // The tick reaches the world at once, without the dialog being accepted.
    ASSERT_EQ(w().LeagueRerun, kTrue);
    StartLeagueOnStart(p());
    EXPECT_EQ(w().LeagueRerun, kFalse);
    // The dialog is still open, so the refusal must reset its box as well as the world's flag.
    EXPECT_FALSE(rerun->isChecked());
    const std::vector<std::string> asked = sp.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Can't rerun league.  Not enough league entrants."),
              asked.end());
}

} // namespace
} // namespace ostrel

// Start-up decisions: which exit files exist, what the user answers, what is loaded or started
// and what the caption says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/windows.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// The information window is a top-level window of its own, named after its form.
bool InformationWindowShown() {
    // A window that exists but is hidden does not count as shown, so both the form's name and its
    // visibility are tested.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == "InfoForm" && t->isVisible()) return true;
    return false;
}

// The tests compare this text as a whole with what was asked, so it must match the program's
// question character for character.
const char* const kContinue = "Continue the last simulation?";
const char* const kInternet = "Would you like to connect to Internet Mode?";

// What lies at saves/lastexit.sim before start-up: no file, a file of zero bytes, or a real
// simulation 9000 wide. By the table, an empty file skips the continue question, goes straight to
// the Internet Mode question and shows the information window.
enum class ExitSim { None, Empty, Full };

// One row of the table: the first three fields after the name are input, the rest is what must
// follow. Rows fill the fields by position, so a new field belongs at the end with a default, as
// with the last two, or every row has to change.
struct StartCase {
    const char* name;
    ExitSim exitSim;
    std::string commandLine; // "@" stands for the data root
    // Answers are used up in order. The list may be shorter than the texts asked:
    // MissingCommandLineFile gives one answer and expects two texts.
    std::vector<Answer> answers;
    std::vector<std::string> asked;
    // The width tells which simulation runs, since every source has its own: 8000 a new start from
    // the exit settings, 9000 lastexit.sim, 9100 "my sim.sim", 9200 elsewhere/other.sim.
    int32_t loadedField;       // field width of the simulation running afterwards; 0 for none
    std::string captionSuffix; // after "OstrelRude 2.44"; "@" stands for the data root
    bool netMode = false;
    bool infoShown = false;
};

// Replaces every "@", so with the root /tmp/r the text " @/elsewhere/other.sim" becomes "
// /tmp/r/elsewhere/other.sim". The root itself must hold no "@": each search begins again at the
// start of the string and would find the inserted one without end.
std::string Expand(std::string s, const std::string& root) {
    for (size_t p; (p = s.find('@')) != std::string::npos;)
        s.replace(p, 1, root);
    return s;
}

// gtest finds this through the argument's namespace and prints the case's name on a failure
// instead of the raw bytes of the struct. It has to stay in the same namespace as StartCase.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpTable : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpTable, AsksLoadsAndCaptions) {
    const StartCase& c = GetParam();
    test::DataRoot root;
    // Written for every row, so the message about missing exit settings stays out of the asked
    // texts.
    test::WriteExitSettings(root, 8000);
    if (c.exitSim == ExitSim::Full) {
        ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 2, 9000), 0);
    } else if (c.exitSim == ExitSim::Empty) {
        // The temporary stream creates the file and closes it at the end of the statement, which
        // leaves it empty.
        std::ofstream(root.SavesFile("lastexit.sim"));
    }
    // Both named simulations exist in every row, so a row that does not name them also shows that
    // they are not picked up by themselves.
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("my sim.sim"), 1, 9100), 0);
    fs::create_directory(root.path + "/elsewhere");
    ASSERT_GT(test::WriteSimulation(root, root.path + "/elsewhere/other.sim", 1, 9200), 0);

    test::ScriptedProgram sp;
    sp.prompter->answers.assign(c.answers.begin(), c.answers.end());
    sp.program->StartUp(Expand(c.commandLine, root.path), root.path);

    std::vector<std::string> asked = sp.Asked();
    // The end of this message varies, so it is cut back to the fixed opening that the row lists.
    // All other texts are compared whole.
    for (std::string& a : asked)
        if (a.rfind("The simulation file was not loaded: ", 0) == 0)
            a = "The simulation file was not loaded: ";
    EXPECT_EQ(asked, c.asked);
    World& w = sp.program->world();
    // A width of 0 means that nothing may run: neither the run loop nor the program's own flag may
    // claim a simulation.
    if (c.loadedField) {
        EXPECT_TRUE(RunLoopActive(w));
        EXPECT_EQ(w.A().FieldWidth, c.loadedField);
        EXPECT_TRUE(sp.program->simulationExists());
    } else {
        EXPECT_FALSE(RunLoopActive(w));
        EXPECT_FALSE(sp.program->simulationExists());
    }
    EXPECT_EQ(sp.program->window().windowTitle().toStdString(),
              "OstrelRude 2.44" + Expand(c.captionSuffix, root.path));
    EXPECT_EQ(w.NetModeOn != 0, c.netMode);
    EXPECT_EQ(InformationWindowShown(), c.infoShown);
    // None of the rows ends the program, not even the one whose command line names a missing file.
    EXPECT_EQ(sp.endCalls, 0);
}

// The function at the end makes each row's name the test's name, so names must be unique and hold
// only letters, digits or underscores. QuotedNameFromSaves and MissingCommandLineFile have a full
// exit simulation as well, yet expect no continue question: a name on the command line takes its
// place.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTable,
    ::testing::Values(
        StartCase{"NoExitSimulation", ExitSim::None, "", {}, {}, 0, ""},
        StartCase{"ContinueYes",
                  ExitSim::Full,
                  "",
                  {Answer::Yes, Answer::No},
                  {kContinue, kInternet},
                  9000,
                  " @\\saves\\lastexit.sim"},
        StartCase{"ContinueNo", ExitSim::Full, "", {Answer::No}, {kContinue}, 0, ""},
        StartCase{"ContinueInInternetMode",
                  ExitSim::Full,
                  "",
                  {Answer::Yes, Answer::Yes},
                  {kContinue, kInternet},
                  9000,
                  " @\\saves\\lastexit.sim    Internet Mode",
                  true},
        StartCase{"EmptyExitFileNo", ExitSim::Empty, "", {Answer::No}, {kInternet}, 0, "", false, true},
        StartCase{"EmptyExitFileYesStartsNew",
                  ExitSim::Empty,
                  "",
                  {Answer::Yes},
                  {kInternet},
                  8000,
                  "    Internet Mode",
                  true,
                  true},
        StartCase{"QuotedNameFromSaves",
                  ExitSim::Full,
                  "\"my sim.sim\"",
                  {Answer::No},
                  {kInternet},
                  9100,
                  " @\\saves\\my sim.sim"},
        StartCase{"PathUsedUnchanged",
                  ExitSim::None,
                  "@/elsewhere/other.sim",
                  {Answer::No},
                  {kInternet},
                  9200,
                  " @/elsewhere/other.sim"},
        StartCase{"BackslashPathUsedUnchanged",
                  ExitSim::None,
                  "\"@\\elsewhere\\other.sim\"",
                  {Answer::No},
                  {kInternet},
                  9200,
                  " @\\elsewhere\\other.sim"},
        StartCase{"MissingCommandLineFile",
                  ExitSim::Full,
                  "nothere.sim",
                  {Answer::No},
                  {kInternet, "The simulation file was not loaded: "},
                  0,
                  ""}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

TEST(StartUp, NoExitSettingsUsesTheDefaults) {
    test::DataRoot root;
    test::ScriptedProgram sp;
    sp.program->StartUp("", root.path);
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(sp.Asked().size(), 1u);
    EXPECT_EQ(sp.Asked()[0].rfind("Cannot find the settings file from your last exit.", 0), 0u);
    SimSettings defaults;
    SetBuiltInDefaults(defaults);
    // The expected width is taken from the built-in defaults themselves, so the test holds when
    // those change.
    EXPECT_EQ(sp.program->world().A().FieldWidth, defaults.FieldWidth);
}

TEST(StartUp, ExitSettingsBecomeActive) {
    test::DataRoot root;
    test::WriteExitSettings(root, 7000);
    test::ScriptedProgram sp;
    sp.program->StartUp("", root.path);
    EXPECT_TRUE(sp.Asked().empty());
    EXPECT_EQ(sp.program->world().A().FieldWidth, 7000);
    // The settings read at start-up must reach both the active set and the pending one.
    EXPECT_EQ(sp.program->world().settings.pending.FieldWidth, 7000);
    // The shared texts are loaded first.
    EXPECT_EQ(sp.program->texts().TxtQuitQuestion, "Are you sure you want to quit?");
}

TEST(StartUp, MakesTheFoldersItWritesInto) {
    test::DataRoot root(true, false);
    test::WriteExitSettings(root, 8000);
    // The existing folder must be used again, with no second one in small letters beside it. The
    // check for "autosave" below therefore needs a file system that tells the cases of letters
    // apart.
    fs::create_directory(root.path + "/AutoSave"); // kept in its own case of letters
    test::ScriptedProgram sp;
    sp.program->StartUp("", root.path);
    for (const char* f :
         {"AutoSave", "database", "saves", "Robots", "Leagues", "Transfers/F1/in", "Transfers/F1/out"})
        EXPECT_TRUE(fs::is_directory(root.path + "/" + f)) << f;
    EXPECT_FALSE(fs::exists(root.path + "/autosave"));
    EXPECT_TRUE(sp.Asked().empty());
}

TEST(StartUp, DecliningTheSettingsFolderEndsWithoutWriting) {
    test::DataRoot root(false);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    // The bytes are kept to show at the end that refusing leaves the exit simulation as it was.
    const std::string before = test::ReadAll(root.SavesFile("lastexit.sim"));
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Cancel};
    sp.program->StartUp("", root.path);
    ASSERT_EQ(sp.Asked().size(), 2u);
    EXPECT_EQ(sp.Asked()[0].rfind("Cannot find the Settings Directory.", 0), 0u);
    EXPECT_EQ(sp.Asked()[1], "Ostrelbots cannot continue.  Program will exit.");
    // The end of the program arrives here as a count and a code, so the test goes on and can look
    // at the disk afterwards.
    EXPECT_EQ(sp.endCalls, 1);
    EXPECT_EQ(sp.lastEndCode, 0);
    EXPECT_TRUE(sp.program->ended());
    EXPECT_FALSE(fs::exists(root.path + "/settings"));
    EXPECT_EQ(test::ReadAll(root.SavesFile("lastexit.sim")), before);
}

TEST(StartUp, AcceptingTheSettingsFolderCreatesItAndGoesOn) {
    test::DataRoot root(false);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    // Ok lets the folder be made and No turns down the old simulation. Only these two questions
    // come: with a folder just created there is no message about the missing settings file.
    sp.prompter->answers = {Answer::Ok, Answer::No};
    sp.program->StartUp("", root.path);
    EXPECT_TRUE(fs::is_directory(root.path + "/settings"));
    ASSERT_EQ(sp.Asked().size(), 2u);
    EXPECT_EQ(sp.Asked()[1], kContinue);
    EXPECT_EQ(sp.endCalls, 0);
}

TEST(StartUp, QuestionsCarryTheWarningTitleAndIcon) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Yes, Answer::No};
    sp.program->StartUp("", root.path);
    // Without this count the loop below would also pass on an empty list.
    ASSERT_EQ(sp.prompter->asked.size(), 2u);
    for (const auto& a : sp.prompter->asked) {
        EXPECT_EQ(a.title, "Warning!");
        EXPECT_EQ(a.buttons, Buttons::YesNo);
        EXPECT_EQ(a.icon, MessageIcon::Warning);
    }
}

TEST(StartUp, LoadedSimulationRunsOnTheTimer) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    const int saved = test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 2);
    ASSERT_GT(saved, 0);
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Yes, Answer::No};
    sp.program->StartUp("", root.path);
    World& w = sp.program->world();
    // Compared before events are processed, so no cycle has yet had a chance to change the number
    // of robots.
    EXPECT_EQ(sp.RobotsInUse(), saved);
    const int32_t cycles = w.A().TotalCycles;
    // Cycles run from the timer and need the event loop. The wait ends as soon as three more are
    // done and gives up after 200 rounds of at most 50 ms, about ten seconds.
    for (int k = 0; k < 200 && w.A().TotalCycles < cycles + 3; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(w.A().TotalCycles, cycles + 3);
    // The species box lists the loaded native species after "(none)".
    QComboBox* box = Commands(*sp.program).Combo1();
    ASSERT_GE(box->count(), 2);
    EXPECT_EQ(box->itemText(0).toStdString(), "(none)");
    EXPECT_EQ(box->itemText(1).toStdString(), w.A().Specie[0].Name);
}

// "Start new" twice with one seed, zoomed in between, gives one world, and the core alone
// (as the headless runner starts it) gives the same.
TEST(StartUp, SeededStartsRepeatAndMatchTheHeadlessStart) {
    test::DataRoot root;
    test::WriteExitSettings(root, 9000);
    test::ScriptedProgram sp;
    Program& p = *sp.program;
    p.StartUp("", root.path);
    World& w = p.world();
    SetUpSpeciesFromFiles(w, DnaFilesIn(root.path + "/Robots"), 4);
    // The fixed seed is what makes the three starts comparable; it has to be set before the first
    // of them.
    w.A().UserSeedEnabled = -1;
    w.A().UserSeedNumber = 11;
    w.settings.PullFromActive();

    // Nothing runs yet, so no answer is scripted here; the second start below asks and gets its
    // Yes.
    SettingsStartNew(p);
    ASSERT_GT(sp.RobotsInUse(), 0);
    // No events are processed between a start and its digest, so the digests compare the worlds as
    // started, before any timed cycle.
    const uint64_t first = WorldDigest(w);
    Commands(p).ZoomIn();
    Commands(p).ZoomIn();
    // The zoom reaches into the world, whose ScaleWidth shrinks with the view. The next start must
    // put it back to the full 9000, or the zoom would carry over into the new run.
    EXPECT_LT(w.ScaleWidth, 9000.0f);
    sp.prompter->answers = {Answer::Yes}; // "Are you sure?"
    SettingsStartNew(p);
    EXPECT_EQ(WorldDigest(w), first);
    EXPECT_EQ(w.ScaleWidth, 9000.0f);

    World headless;
    headless.MainDir = root.path;
    headless.Active = -1;
    // The copy brings the seed and the species along, so this world differs from the other only in
    // being started without the program around it.
    headless.A() = w.A();
    StartSimul(headless, RunOrigin::StartUp);
    EXPECT_EQ(WorldDigest(headless), first);
}

TEST(StartUp, ModalQuestionHoldsThePasses) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Yes, Answer::No};
    sp.program->StartUp("", root.path);
    World& w = sp.program->world();
    const int32_t cycles = w.A().TotalCycles;
    // Raised by hand in place of an open message box: while the depth is above zero the timer may
    // not run a cycle.
    sp.program->modalDepth() = 1;
    // Events are still processed here, so a standing count comes from the hold and not from an
    // idle event loop.
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(w.A().TotalCycles, cycles);
    sp.program->modalDepth() = 0;
}

} // namespace
} // namespace ostrel

// The close request, Quit and the shut-down that writes the exit files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/run_loop.h"
#include "engine/world.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "support/test_support.h"
#include "ui/main/main_window.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// QuitTable compares the whole list of questions with copies of this text, so every quit question
// has to use exactly this wording.
const char* const kQuit = "Are you sure you want to quit?";

// A program that continued the last simulation of `root`.
void ContinueLast(test::ScriptedProgram& sp, const test::DataRoot& root) {
    // Yes continues the last simulation and No declines internet mode. The script fits a root that
    // holds lastexit.set; without that file start-up asks for an Ok first, as WritesBothExitFiles
    // shows.
    sp.prompter->answers = {Answer::Yes, Answer::No};
    sp.program->StartUp("", root.path);
    // A fatal assertion returns from this helper alone; the calling test goes on after it.
    ASSERT_TRUE(sp.program->simulationExists());
    // Drops the start-up questions, so a later Asked() holds just what the quit steps ask.
    sp.prompter->asked.clear();
}

// Runs a continued simulation for three passes, shuts down and reads both files into fresh worlds,
// so no value checked can come from the running one.
TEST(ShutDown, WritesBothExitFiles) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    // The 9000 differs from the 8000 in the exit settings; the width read back below therefore
    // shows that the simulation's own field was saved.
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 2, 9000), 0);
    // With the file gone, the lastexit.set read at the end must come from ShutDown. Its absence
    // also costs one more question, hence the leading Ok in the answers.
    fs::remove(root.path + "/settings/lastexit.set");
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Ok, Answer::Yes, Answer::No};
    sp.program->StartUp("", root.path);
    World& w = sp.program->world();
    for (int k = 0; k < 3; ++k)
        RunLoopPass(w);
    // Cycles and robots are taken before ShutDown, which stops the loop, to compare with the saved
    // file.
    const int32_t cycles = w.A().TotalCycles;
    const int robots = sp.RobotsInUse();
    w.A().FieldHeight = 7777; // an active setting that only the exit save can carry
    sp.program->ShutDown();
    EXPECT_EQ(sp.endCalls, 1);
    EXPECT_EQ(sp.lastEndCode, 0);
    EXPECT_FALSE(RunLoopActive(w));

    World back;
    test::UseDefaults(back);
    back.MainDir = root.path;
    ASSERT_TRUE(LoadSimulationFile(back, root.SavesFile("lastexit.sim")));
    EXPECT_EQ(back.A().TotalCycles, cycles);
    EXPECT_EQ(back.A().FieldWidth, 9000);
    int count = 0;
    // Robot numbers start at 1 and may have gaps up to HighestRobot, so each slot is tested before
    // it is counted.
    for (int n = 1; n <= back.HighestRobot; ++n)
        count += back.InUse(n) ? 1 : 0;
    EXPECT_EQ(count, robots);

    World settings;
    test::UseDefaults(settings);
    settings.MainDir = root.path;
    ASSERT_EQ(ReadSett(settings, root.path + "\\settings\\lastexit.set"), SettingsRead::Read);
    // ReadSett fills the pending settings, so the saved active height turns up there.
    EXPECT_EQ(settings.settings.pending.FieldHeight, 7777);
}

TEST(ShutDown, NoSimulationKeepsTheLastRunsExitSimulation) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    const std::string before = test::ReadAll(root.SavesFile("lastexit.sim"));
    fs::remove(root.path + "/settings/lastexit.set");
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Ok, Answer::No}; // no exit settings; do not continue
    sp.program->StartUp("", root.path);
    EXPECT_FALSE(sp.program->simulationExists());
    sp.program->ShutDown();
    // A byte comparison: with no simulation running, ShutDown must leave the earlier file
    // untouched while it still writes the settings.
    EXPECT_EQ(test::ReadAll(root.SavesFile("lastexit.sim")), before);
    EXPECT_TRUE(fs::exists(root.path + "/settings/lastexit.set"));
}

TEST(ShutDown, AnExitSimulationWithNoFieldIsRefusedAndKept) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    // Zero robots, empty texts and a field of 0 by 0.
    const std::string zeros(20000, '\0');
    { std::ofstream(root.SavesFile("lastexit.sim"), std::ios::binary) << zeros; }
    test::ScriptedProgram sp;
    sp.prompter->answers = {Answer::Yes, Answer::No, Answer::Ok}; // continue; no internet
    sp.program->StartUp("", root.path);
    const std::vector<std::string> asked = sp.Asked();
    // Fatal on purpose, since asked[2] is read next.
    ASSERT_EQ(asked.size(), 3u);
    // rfind with position 0 is a starts-with test; the reason after the prefix may vary.
    EXPECT_EQ(asked[2].rfind("The simulation file was not loaded: ", 0), 0u) << asked[2];
    EXPECT_FALSE(sp.program->simulationExists());
    EXPECT_EQ(sp.program->window().windowTitle().toStdString(), "OstrelRude 2.44");
    sp.program->ShutDown();
    EXPECT_EQ(test::ReadAll(root.SavesFile("lastexit.sim")), zeros);
}

TEST(ShutDown, OpenSettingsDialogSavesItsPendingEdits) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    ContinueLast(sp, root);
    // Replaces the hook that reports whether the dialog is open. Pending 4321 and active 5555 then
    // differ, and the file must hold 4321; with no dialog, WritesBothExitFiles gets the active
    // value.
    sp.program->settingsDialogVisible = [] { return true; };
    sp.program->world().settings.pending.FieldHeight = 4321;
    sp.program->world().A().FieldHeight = 5555;
    sp.program->ShutDown();
    World settings;
    test::UseDefaults(settings);
    settings.MainDir = root.path;
    ASSERT_EQ(ReadSett(settings, root.path + "\\settings\\lastexit.set"), SettingsRead::Read);
    EXPECT_EQ(settings.settings.pending.FieldHeight, 4321);
}

// One way of leaving the program: the answers given in turn, how often kQuit must be asked, and
// whether the program ends.
struct QuitCase {
    const char* name;
    bool viaQuit; // the File menu's Quit, else closing the window
    std::vector<Answer> answers;
    int questions;
    bool shutDown;
};

// googletest finds this by argument-dependent lookup, so it must stay in QuitCase's namespace;
// failures then print the case name instead of raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitTable : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitTable, AsksAndShutsDown) {
    const QuitCase& c = GetParam();
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    ContinueLast(sp, root);
    // Start-up needed this file. Removing it now means that its presence afterwards proves that
    // the exit save ran, and its absence that a No stopped it.
    fs::remove(root.SavesFile("lastexit.sim"));
    sp.prompter->answers.assign(c.answers.begin(), c.answers.end());
    if (c.viaQuit)
        sp.program->quit_Click();
    else
        sp.program->window().close();
    EXPECT_EQ(sp.Asked(), std::vector<std::string>(c.questions, kQuit));
    EXPECT_EQ(sp.endCalls, c.shutDown ? 1 : 0);
    EXPECT_EQ(fs::exists(root.SavesFile("lastexit.sim")), c.shutDown);
    EXPECT_EQ(RunLoopActive(sp.program->world()), !c.shutDown);
}

// Closing the window asks once. Quit asks again after a No, and the second answer decides: No, Yes
// ends the program after two questions, No, No leaves the loop running.
INSTANTIATE_TEST_SUITE_P(Cases, QuitTable,
                         ::testing::Values(QuitCase{"CloseYes", false, {Answer::Yes}, 1, true},
                                           QuitCase{"CloseNo", false, {Answer::No}, 1, false},
                                           QuitCase{"QuitYes", true, {Answer::Yes}, 1, true},
                                           QuitCase{"QuitNoYes", true, {Answer::No, Answer::Yes}, 2, true},
                                           QuitCase{"QuitNoNo", true, {Answer::No, Answer::No}, 2, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& i) {
                             // googletest needs unique names made of letters and digits here, so
                             // case names can't hold spaces or dashes.
                             return std::string(i.param.name);
                         });

TEST(ShutDown, QuitInInternetModeTurnsItOff) {
    test::DataRoot root;
    test::WriteExitSettings(root, 8000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
    test::ScriptedProgram sp;
    // The second Yes accepts internet mode, which ContinueLast would decline, so this test starts
    // the program itself.
    sp.prompter->answers = {Answer::Yes, Answer::Yes, Answer::No, Answer::Yes};
    sp.program->StartUp("", root.path);
    ASSERT_TRUE(sp.program->world().NetModeOn);
    sp.program->quit_Click();
    EXPECT_FALSE(sp.program->world().NetModeOn);
    EXPECT_EQ(sp.endCalls, 1);
}

} // namespace
} // namespace ostrel

// The load and save commands of the main window with scripted file prompts: cancelled, a bad
// file, and a good round trip.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/organism.h"
#include "engine/run_loop.h"
#include "engine/world.h"
#include "storage/dna_writer.h"
#include "ui/main/commands.h"
#include "ui/main/file_dialogs.h"
#include "ui/main/main_window.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// A program running the last simulation of its data root.
struct Running {
    // Brings the program to a running state before each test. The expectation on the written
    // simulation matters because StartUp is given only the root path, so that file has to be in
    // place beforehand. An EXPECT in a constructor records a failure but does not stop the test.
    Running() {
        test::WriteExitSettings(root, 9000);
        EXPECT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 2, 9000), 0);
        // Answers are queued before StartUp because the prompts it raises are taken from this
        // script.
        sp.prompter->answers = {Answer::Yes, Answer::No};
        sp.program->StartUp("", root.path);
        // The prompts raised during start-up are forgotten here, so a test can count from zero and
        // read asked[0] as the first prompt of its own commands.
        sp.prompter->asked.clear();
        sp.prompter->fileAsked.clear();
        sp.prompter->filePrompts.clear();
    }
    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    MainCommands& c() { return Commands(*sp.program); }
    // Focuses the lowest-numbered robot in use and returns its number. Numbering starts at 1, so 0
    // can only mean that none was found.
    int Select() {
        for (int n = 1; n <= w().HighestRobot; ++n)
            if (w().InUse(n)) {
                w().FocusRobot = int16_t(n);
                SetRobotMenusEnabled(p(), true);
                return n;
            }
        return 0;
    }
    // Copies the entries as text, so a list taken before a command can be compared with one taken
    // after it.
    std::vector<std::string> Combo() {
        std::vector<std::string> out;
        for (int i = 0; i < c().Combo1()->count(); ++i)
            out.push_back(c().Combo1()->itemText(i).toStdString());
        return out;
    }
    std::string Caption() { return p().window().windowTitle().toStdString(); }
    // Declared before the program on purpose: members are built in this order and destroyed in
    // reverse, so the data root outlives the program that works in it.
    test::DataRoot root;
    test::ScriptedProgram sp;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned. An empty prefix matches everything.
    return s.rfind(prefix, 0) == 0;
}

TEST(FileDialogs, EachPromptHasItsTitleFolderAndFilter) {
    Running r;
    r.Select();
    // The triggers run in the same order as the expected table below, which is compared by index.
    // No file is scripted, so each prompt comes back cancelled.
    r.c().Action("SaveSim")->trigger();
    r.c().Action("loadsim")->trigger();
    r.c().Action("inssp")->trigger();
    r.c().Action("saveorg")->trigger();
    r.c().Action("sdna")->trigger();
    // The folders are compared as plain text, so the backslashes must match exactly, even though
    // the directory walk below uses a forward slash.
    const std::string m = r.root.path;
    using F = ScriptedPrompter::FileAsked;
    const std::vector<F> expected = {
        {"Save simulation", "Simulation(*.sim)|*.sim", m + "\\saves", true},
        {"Load simulation", "Simulation(*.sim)|*.sim", m + "\\saves", false},
        {"Load organism", "Organism file(*.ogn)|*.ogn", m + "\\robots", false},
        {"Save organism", "Organism file(*.ogn)|*.ogn", m + "\\robots", true},
        {"Save DNA", "DNA file(*.txt)|*.txt", m + "\\robots", true},
    };
    // Must stop the test on a mismatch, since the loop indexes the recorded prompts by the
    // expected size.
    ASSERT_EQ(r.sp.prompter->fileAsked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const F& got = r.sp.prompter->fileAsked[i];
        EXPECT_EQ(got.title, expected[i].title);
        EXPECT_EQ(got.filter, expected[i].filter) << got.title;
        EXPECT_EQ(got.folder, expected[i].folder) << got.title;
        EXPECT_EQ(got.save, expected[i].save) << got.title;
    }
    // Every one was cancelled: nothing was said and nothing written.
    EXPECT_TRUE(r.sp.prompter->asked.empty());
    int files = 0;
    for (const auto& e : fs::directory_iterator(r.root.path + "/saves")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1); // lastexit.sim only
}

TEST(FileDialogs, CancelledLoadChangesNothing) {
    Running r;
    const std::string caption = r.Caption();
    const auto combo = r.Combo();
    const int robots = r.sp.RobotsInUse();
    // Goes through the toolbar button, where the other tests use the menu action.
    r.c().ToolbarButton("loadsim")->trigger();
    EXPECT_EQ(r.Caption(), caption);
    EXPECT_EQ(r.Combo(), combo);
    EXPECT_EQ(r.sp.RobotsInUse(), robots);
    EXPECT_TRUE(r.sp.prompter->asked.empty());
}

TEST(FileDialogs, SaveAndLoadRoundTrip) {
    Running r;
    const std::string file = r.root.path + "/round.sim";
    const int robots = r.sp.RobotsInUse();
    const int32_t field = r.w().A().FieldWidth;
    r.sp.prompter->files = {file};
    r.c().Action("SaveSim")->trigger();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_GT(fs::file_size(file), 0u);

    // Change the world, then load the file through the dialog.
    const int n = r.Select();
    // After this the robot is gone and the width is altered, so the matching counts and width
    // below can only come from the file.
    r.c().Action("ucci")->trigger();
    ASSERT_FALSE(r.w().InUse(n));
    r.w().A().FieldWidth = 12345;
    // The script is filled again for the load; the first entry was for the save prompt.
    r.sp.prompter->files = {file};
    r.c().Action("loadsim")->trigger();
    EXPECT_EQ(r.sp.RobotsInUse(), robots);
    EXPECT_EQ(r.w().A().FieldWidth, field);
    EXPECT_EQ(r.Caption(), "OstrelRude 2.44 " + file);
    // The dialog's load asks nothing about internet mode.
    EXPECT_TRUE(r.sp.prompter->asked.empty());
    EXPECT_EQ(r.w().NetModeOn, 0);
    const auto combo = r.Combo();
    ASSERT_FALSE(combo.empty());
    EXPECT_EQ(combo[0], "(none)");
    int natives = 0;
    for (int i = 0; i < r.w().A().SpeciesCount; ++i)
        if (r.w().A().Specie[size_t(i)].Native) ++natives;
    // One entry per native species plus the leading "(none)": two natives give three entries.
    EXPECT_EQ(int(combo.size()), natives + 1);
    EXPECT_TRUE(RunLoopActive(r.w()));
}

TEST(FileDialogs, LoadInInternetModeDoesNotSwitchAgain) {
    Running r;
    r.c().Action("F1Internet")->trigger();
    ASSERT_NE(r.w().NetModeOn, 0);
    const std::string file = r.root.path + "/net.sim";
    // The same path twice: one for the save prompt, one for the load prompt that follows.
    r.sp.prompter->files = {file, file};
    r.c().Action("SaveSim")->trigger();
    r.c().Action("loadsim")->trigger();
    EXPECT_NE(r.w().NetModeOn, 0);
    EXPECT_EQ(r.Caption(), "OstrelRude 2.44 " + file);
}

TEST(FileDialogs, BadSimulationFileIsReportedAndLeavesTheWorld) {
    Running r;
    const std::string file = r.root.path + "/bad.sim";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load reads them.
    std::ofstream(file, std::ios::binary) << "not a simulation at all";
    const int robots = r.sp.RobotsInUse();
    const int32_t field = r.w().A().FieldWidth;
    const std::string caption = r.Caption();
    r.sp.prompter->files = {file};
    errno = EACCES; // a left-over system error is not the load's
    r.c().Action("loadsim")->trigger();
    ASSERT_EQ(r.sp.prompter->asked.size(), 1u);
    const std::string& text = r.sp.prompter->asked[0].text;
    EXPECT_TRUE(StartsWith(text, "The simulation file was not loaded: ")) << text;
    EXPECT_NE(text.find("bad.sim"), std::string::npos) << text;
    // The closing sentence is 32 characters long. The size test comes first because a shorter text
    // would make the unsigned subtraction wrap, and compare would throw on that position.
    EXPECT_TRUE(text.size() > 32 &&
                text.compare(text.size() - 32, 32, ".  Ostrelbots goes on as before.") == 0)
        << text;
    // The planted errno must not surface as a number in the message; where EACCES is 13, "13." may
    // not appear.
    EXPECT_EQ(text.find(std::to_string(EACCES) + "."), std::string::npos) << text;
    EXPECT_EQ(r.Caption(), caption);
    EXPECT_TRUE(RunLoopActive(r.w()));
    EXPECT_EQ(r.sp.prompter->asked[0].buttons, Buttons::Ok);
    EXPECT_EQ(r.sp.prompter->asked[0].title, "");
    EXPECT_EQ(r.sp.RobotsInUse(), robots);
    EXPECT_EQ(r.w().A().FieldWidth, field);
}

TEST(FileDialogs, FailedSaveIsReported) {
    Running r;
    // Opening a file for writing does not create its parent folder, so this path cannot be
    // written.
    const std::string file = r.root.path + "/no such folder/x.sim";
    r.sp.prompter->files = {file};
    r.c().Action("SaveSim")->trigger();
    ASSERT_EQ(r.sp.prompter->asked.size(), 1u);
    EXPECT_TRUE(StartsWith(r.sp.prompter->asked[0].text, "Saving sim failed.  "));
    EXPECT_FALSE(fs::exists(file));
}

TEST(FileDialogs, OrganismSaveAndInsertRoundTrip) {
    Running r;
    World& w = r.w();
    const int n = r.Select();
    std::vector<int> cells;
    // The number of cells in the organism is also the number of robots the insert must add: with 3
    // cells, the count rises by 3 while the original stays.
    const int size = CollectOrganismCells(w, n, cells);
    ASSERT_GE(size, 1);
    const std::string file = r.root.path + "/one.ogn";
    r.sp.prompter->files = {file};
    r.c().Action("saveorg")->trigger();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(r.sp.prompter->asked.empty());

    const int before = r.sp.RobotsInUse();
    r.sp.prompter->files = {file};
    r.c().Action("inssp")->trigger();
    EXPECT_EQ(r.sp.RobotsInUse(), before + size);
    EXPECT_TRUE(r.sp.prompter->asked.empty());
}

TEST(FileDialogs, OrganismFailuresAreReported) {
    Running r;
    r.Select();
    const std::string bad = r.root.path + "/bad.ogn";
    std::ofstream(bad, std::ios::binary) << "xx";
    const int before = r.sp.RobotsInUse();
    // The first path goes to the insert and the second to the save, so the order must follow the
    // triggers below.
    r.sp.prompter->files = {bad, r.root.path + "/missing/x.ogn"};
    r.c().Action("inssp")->trigger();
    r.c().Action("saveorg")->trigger();
    EXPECT_EQ(r.sp.RobotsInUse(), before);
    std::vector<std::string> texts;
    for (const auto& a : r.sp.prompter->asked)
        texts.push_back(a.text);
    // Compares the whole list, so an extra prompt or a swapped order fails too.
    EXPECT_EQ(texts, (std::vector<std::string>{"Organism not inserted", "Organism not saved"}));
}

TEST(FileDialogs, SaveDnaWritesTheTextAndAsksToRename) {
    Running r;
    World& w = r.w();
    const int n = r.Select();
    // Taken before the command runs, as the reference for the file's contents.
    const std::string text = DnaFileText(w, n);
    const std::string file = r.root.path + "/mine.txt";
    r.sp.prompter->files = {file, r.root.path + "/missing/x.txt"};
    // One answer is enough: the second save fails, and its message is the only further prompt,
    // with no rename question before it.
    r.sp.prompter->answers = {Answer::No};
    r.c().Action("sdna")->trigger();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(test::ReadAll(file), text);
    ASSERT_EQ(r.sp.prompter->asked.size(), 1u);
    EXPECT_TRUE(StartsWith(r.sp.prompter->asked[0].text, "Do you want to change robot's name to "));
    r.c().Action("sdna")->trigger();
    ASSERT_EQ(r.sp.prompter->asked.size(), 2u);
    EXPECT_EQ(r.sp.prompter->asked[1].text, "DNA not saved");
}

} // namespace
} // namespace ostrel

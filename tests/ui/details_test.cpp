// The robot details window filled from a known robot, its panes (DNA, memory, mutation log)
// and its refresh through the run loop's hook.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "genome/dna_text.h"
#include "robot_world.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"

namespace ostrel {
namespace {

// Checks the robot details window against robot records that the tests fill in by hand. Most tests
// place a robot, open the window through ShowRobotDetails or a double click, press its buttons by
// object name, then compare labels and pane text. The record is the shared state: the tests change
// it directly, and the window shows the change only after infoupdate, RefreshDetails or a button
// press. Several tests also set FocusRobot to the same slot before using the buttons.
struct DetailsTest : test::RobotWorldTest {
    DetailsWindow& d() { return p().Area<RobotArea>(AreaId::Robot).Details(); }
    QPushButton* Button(const char* name) { return d().findChild<QPushButton*>(name); }
};

TEST_F(DetailsTest, EveryValueOfAKnownRobot) {
    // The radius is chosen to test rounding to two decimals: 60.004 becomes 60.00 and is shown as
    // 60, with the trailing zeros dropped.
    const int n = Robot(1000, 1000, 60.004f);
    ostrel::Robot& r = w().R(n);
    r.speciesName = "Grazer.txt";
    r.lastOwner = "";
    r.uniqueId = 4711;
    r.parentId = -1;
    r.age = 250;
    r.generation = 7;
    r.offspring = 3;
    r.nrg = 1.006f;
    r.body = -3.5f;
    r.mass = 12.345f;
    // The window shows speed, not the vector: the length of (3, 4) is 5.
    r.vel = VecMake(3, 4);
    r.waste = 0;
    r.venom = 2.5f;
    r.shell = 100.125f;
    r.slime = 0.5f;
    r.poison = 7;
    r.vtimer = 12;
    r.newMutations = 2;
    r.mutations = 9;
    r.dnalen = 120;
    r.genes = 6;
    ShowRobotDetails(p(), n);
    ASSERT_TRUE(d().isVisible());
    EXPECT_EQ(d().windowTitle(), "Robot data");
    // Non-negative numbers carry a leading space where a minus sign would stand, so 4711 is "
    // 4711" while -3.5 is "-3.5". The generation is the exception and has no space. Label2 holds
    // dashes because the descendants have not been counted yet.
    const std::pair<const char*, std::string> expected[] = {
        {"robfname", "Grazer.txt"}, {"LastOwnLab", "Self"},  {"robnum", " " + std::to_string(n)},
        {"UniqueBotID", " 4711"},   {"robparent", "-1"},     {"robage", " 250"},
        {"robgener", "7"},          {"robson", " 3"},        {"robnrg", " 1.01"},
        {"robbody", "-3.5"},        {"robmass", " 12.35"}, // 12.345 as a single is just above the half
        {"RadiusLabel", " 60"},     {"VelocityLabel", " 5"}, {"wasteval", " 0"},
        {"robvenom", " 2.5"},       {"robshell", " 100.12"}, // the half goes to the even neighbour
        {"robslime", " 0.5"},       {"PoisonLabel", " 7"},   {"VTimerLabel", " 12"},
        {"robmutations", " 2"},     {"robover", " 9"},       {"totlenlab", " 120"},
        {"robgene", " 6"},          {"Label2", "------"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(d().Value(name).toStdString(), text) << name;

    r.lastOwner = "Rival";
    // A direct infoupdate is enough to pick up the changed record; the window need not be opened
    // again.
    d().infoupdate(n);
    EXPECT_EQ(d().Value("LastOwnLab"), "Rival");
}

TEST_F(DetailsTest, MemoryDumpHasAHundredLinesOfTenCells) {
    const int n = Robot(1000, 1000);
    // Cells 1 and 10 are the two ends of the first line and cell 1000 ends the last one, so a
    // shift by one cell in either direction shows up.
    w().R(n).mem[1] = 40;
    w().R(n).mem[10] = -3;
    w().R(n).mem[1000] = 77;
    const std::string dump = d().GetRobMemoryString(n);
    const std::string first = dump.substr(0, dump.find("\r\n"));
    EXPECT_EQ(first.rfind(" 1:\t 40\t", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 3), "\t-3");
    // The dump itself ends with CR LF, at size - 2. Searching back from size - 3 skips that one
    // and finds the break before the last line; adding 2 steps over it.
    const size_t lastStart = dump.rfind("\r\n", dump.size() - 3) + 2;
    const std::string last = dump.substr(lastStart);
    EXPECT_EQ(last.rfind(" 991:", 0), 0u) << last;
    EXPECT_EQ(last.substr(last.size() - 6), "\t 77\r\n");
    int lines = 0;
    for (size_t i = dump.find("\r\n"); i != std::string::npos; i = dump.find("\r\n", i + 1))
        ++lines;
    // Each line has its own terminator, the last included, so 100 breaks mean 100 lines, and 100
    // times ten cells reach cell 1000.
    EXPECT_EQ(lines, 100);
    // The next slot holds no robot, and the dump is then a message instead of numbers.
    EXPECT_EQ(d().GetRobMemoryString(n + 1), "This robot is dead");
}

TEST_F(DetailsTest, PanesShowDnaMemoryAndMutationsAndCloseAgain) {
    const int n = Robot(1000, 1000);
    w().FocusRobot = static_cast<int16_t>(n);
    ShowRobotDetails(p(), n);
    EXPECT_EQ(d().width(), DetailsWindow::kCollapsedWidth);
    QTest::mouseClick(Button("DnaButton"), Qt::LeftButton);
    EXPECT_TRUE(d().enlarged);
    EXPECT_EQ(d().width(), DetailsWindow::kEnlargedWidth);
    QString dna = QString::fromStdString(DnaToText(w(), n, 0));
    // DnaToText separates lines with CR LF but the pane returns bare LF, so the expected text is
    // converted before comparing.
    dna.replace("\r\n", "\n");
    EXPECT_EQ(d().PaneText(), dna);
    EXPECT_FALSE(d().findChild<QCheckBox*>("MemoryEarlyCheck")->isVisible());

    QTest::mouseClick(Button("MemoryButton"), Qt::LeftButton);
    EXPECT_TRUE(d().showingMemory);
    EXPECT_TRUE(d().findChild<QCheckBox*>("MemoryEarlyCheck")->isVisible());
    EXPECT_TRUE(d().PaneText().startsWith(" 1:\t"));
    // While the dump shows, every refresh follows the memory.
    w().R(n).mem[2] = 1234;
    // The third argument tells which point of the cycle calls: false after the cycle, true after
    // the DNA has run.
    RefreshDetails(p(), n, false);
    EXPECT_TRUE(d().PaneText().startsWith(" 1:\t 0\t 1234\t"));
    // The early switch: the refresh after the cycle then skips, the one after the DNA runs.
    d().findChild<QCheckBox*>("MemoryEarlyCheck")->setChecked(true);
    EXPECT_TRUE(d().ShowMemoryEarlyCycle);
    w().R(n).mem[2] = 99;
    RefreshDetails(p(), n, false);
    // The pane still shows the old 1234, though the cell already holds 99, which proves this call
    // was skipped and not merely late.
    EXPECT_TRUE(d().PaneText().startsWith(" 1:\t 0\t 1234\t"));
    RefreshDetails(p(), n, true);
    EXPECT_TRUE(d().PaneText().startsWith(" 1:\t 0\t 99\t"));

    QTest::mouseClick(Button("MutDetails"), Qt::LeftButton);
    EXPECT_EQ(d().PaneText(), "No mutations");
    w().R(n).mutationLog = "Point mutation at 3";
    // The log changed while its pane was open; pressing the same button again loads the new text
    // and does not close the pane.
    QTest::mouseClick(Button("MutDetails"), Qt::LeftButton);
    EXPECT_EQ(d().PaneText(), "Point mutation at 3");

    QTest::mouseClick(Button("ShrinkWin"), Qt::LeftButton);
    EXPECT_FALSE(d().enlarged);
    // Shrinking must also clear the memory flag and restore the button caption, not just the
    // width.
    EXPECT_FALSE(d().showingMemory);
    EXPECT_EQ(d().width(), DetailsWindow::kCollapsedWidth);
    EXPECT_EQ(Button("MutDetails")->text(), "Mutation details->");
}

TEST_F(DetailsTest, ADeadSelectionSaysSo) {
    const int n = Robot(1000, 1000);
    w().FocusRobot = static_cast<int16_t>(n);
    ShowRobotDetails(p(), n);
    QTest::mouseClick(Button("MemoryButton"), Qt::LeftButton);
    RemoveRobot(w(), int(n));
    w().FocusRobot = static_cast<int16_t>(n); // a selection left on the freed slot
    QTest::mouseClick(Button("MemoryButton"), Qt::LeftButton);
    // The button and the refresh word a dead robot differently. The button gives this message,
    // while the refresh gives the same text that GetRobMemoryString returns for an empty slot.
    EXPECT_EQ(d().PaneText(), "This Robot is dead.  No DNA available.");
    RefreshDetails(p(), n, false);
    EXPECT_EQ(d().PaneText(), "This robot is dead");
}

TEST_F(DetailsTest, CloseBoxHidesAndTheNextDoubleClickShowsThePaneAsLeft) {
    const int n = Robot(1000, 1000);
    DoubleClick(1000, 1000);
    ASSERT_TRUE(d().isVisible());
    QTest::mouseClick(Button("DnaButton"), Qt::LeftButton);
    d().close();
    EXPECT_FALSE(d().isVisible());
    DoubleClick(1000, 1000);
    EXPECT_TRUE(d().isVisible());
    // Closing only hides the window: enlarged keeps its value, unlike after ShrinkWin, which
    // clears it.
    EXPECT_TRUE(d().enlarged);
    EXPECT_EQ(d().Value("robnum").toStdString(), " " + std::to_string(n));
    // A hidden window takes no refresh.
    d().close();
    w().R(n).age = 999;
    RefreshDetails(p(), n, false);
    EXPECT_NE(d().Value("robage"), " 999");
}

TEST_F(DetailsTest, DescendantsAndReproduce) {
    const int n = Robot(1000, 1000);
    w().R(n).nrg = 5000;
    w().R(n).body = 5000;
    w().FocusRobot = static_cast<int16_t>(n);
    ShowRobotDetails(p(), n);
    // Descendants are counted on this press, replacing the dashes; after the robot reproduces, a
    // second press brings the count from 0 to 1.
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    EXPECT_EQ(d().Value("Label2"), " 0");
    QTest::mouseClick(Button("ReproButton"), Qt::LeftButton);
    // Parent and child make two. If the reproduction failed, the count below would mean nothing,
    // so the test stops here.
    ASSERT_EQ(RobotsInUse(w()), 2);
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    EXPECT_EQ(d().Value("Label2"), " 1");
}

} // namespace
} // namespace ostrel

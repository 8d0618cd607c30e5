// Robot consoles: opening one per robot, the dispatcher's commands and the texts they print,
// the history ring, the output limit, the console's cycle with the gene trace, and closing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "robot_world.h"
#include "ui/robot/console_window.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"

namespace ostrel {
namespace {

// Each test starts with one robot and its console already open; n is the robot's slot and c the
// window.
struct ConsoleTest : test::RobotWorldTest {
    int n = 0;
    ConsoleForm* c = nullptr;
    void SetUp() override {
        test::RobotWorldTest::SetUp();
        n = Robot(1000, 1000);
        // Set before the console opens, because the title and the welcome line both show this
        // number.
        w().R(n).uniqueId = 4711;
        OpenConsole(p(), n);
        c = area().ConsoleOf(n);
        // The test bodies use c without checking it. A fatal failure in SetUp makes the framework
        // skip the body.
        ASSERT_NE(c, nullptr);
    }
    RobotArea& area() { return p().Area<RobotArea>(AreaId::Robot); }
    // Types a line and presses Enter; returns what the output gained after the echo.
    std::string Type(const std::string& line) {
        c->Input()->setText(QString::fromStdString(line));
        // An offset into the output, so the result is right only while the output limit cuts
        // nothing off the front during the command.
        const size_t before = c->Output().size();
        QTest::keyClick(c->Input(), Qt::Key_Return);
        const std::string added = c->Output().substr(before);
        const std::string echo = "\r\n" + line;
        // rfind from position 0 matches only at the very start, so this checks that the new text
        // begins with the echoed line.
        EXPECT_EQ(added.rfind(echo, 0), 0u) << line;
        return added.substr(echo.size());
    }
    // Finds a button by its Qt object name; an unknown name gives null.
    QToolButton* Button(const char* name) { return c->findChild<QToolButton*>(name); }
};

TEST_F(ConsoleTest, OpensOncePerRobotWithItsTitleAndWelcome) {
    EXPECT_EQ(c->windowTitle(), "Robot  4711 console");
    EXPECT_EQ(c->Output(), "Robot  4711 - Grazer.txt console\r\nType 'help' for commands");
    EXPECT_TRUE(c->isVisible());
    // The robot keeps its console's handle. A second OpenConsole must leave both the handle and
    // the window as they were.
    const int32_t handle = w().R(n).console;
    OpenConsole(p(), n);
    EXPECT_EQ(w().R(n).console, handle);
    EXPECT_EQ(area().ConsoleOf(n), c);
}

TEST_F(ConsoleTest, CommandsAndTheirTexts) {
    // Qualified because plain Robot here names the fixture's function that makes a robot.
    ostrel::Robot& r = w().R(n);
    r.mem[1] = 40; // .up
    r.mem[5] = -7;
    r.mem[205] = 1;  // .hitup
    r.mem[208] = -2; // .hitsx
    r.mem[210] = 3;  // .shup
    r.mem[213] = 4;  // .shsx
    // Fills nine cells in each of three blocks. The last round, i = 8, sets cell 509 to 8, cell
    // 529 to -8 and cell 539 to 80.
    for (int i = 0; i < 9; ++i) {
        r.mem[501 + i] = static_cast<int16_t>(i);      // .eye1 ..
        r.mem[521 + i] = static_cast<int16_t>(-i);     // .eye1dir ..
        r.mem[531 + i] = static_cast<int16_t>(10 * i); // .eye1width ..
    }
    r.mem[510] = 8;  // .eyef
    r.mem[511] = -1; // .focuseye
    // The cases run in order on one robot, so .up still reads 40 until the set line changes it to
    // 41. An empty text means that nothing followed the echo. Positive numbers print with a blank
    // where the minus sign would stand. Command words, unlike sysvars, depend on case: Help prints
    // nothing, while the next test gets the full text from help.
    struct Case {
        const char* line;
        std::string printed;
    } cases[] = {
        {"printmem .up", "\r\n 1-> 40"},
        {"? 5", "\r\n 5->-7"},
        {"printmem .UP", "\r\n 1-> 40"}, // sysvars without regard to case
        {"printmem 0", ""},
        {"printmem .nosuchname", ""},
        {"printmem 1000", ""},
        {"printtouch", "\r\nUp: 1 Dn: 0 Sx:-2 Dx: 0"},
        {"printtaste", "\r\nUp: 3 Dn: 0 Sx: 4 Dx: 0"},
        {"printeye", "\r\nEyeN:  0 1 2 3 4 5 6 7 8 .eyef: 8 .focuseye:-1\r\nEyeNDir:  0-1-2-3-4-5-6-7-8"
                     "\r\nEyeNWidth:  0 10 20 30 40 50 60 70 80"},
        {"set .up 41", "\r\n 1-> 41"},
        {"set 3 32000.9", "\r\n 3-> 32001"},
        {"set 3 -32001", "\r\nValue out of range.  Memory values must be between -32000 and 32000."},
        {"set 1000 5", ""},
        {"energy 123.5", ""},
        {"Help", ""},
        {"foo bar", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Type(k.line), k.printed) << k.line;
    EXPECT_EQ(r.mem[1], 41);
    // 32000.9 was stored rounded, and the refused -32001 after it left the cell alone.
    EXPECT_EQ(r.mem[3], 32001);
    // Neither set nor printmem prints anything for cell 1000, so the write shows only in the
    // memory itself.
    EXPECT_EQ(r.mem[1000], 5);
    EXPECT_EQ(r.nrg, 123.5f);
}

TEST_F(ConsoleTest, HelpPrintsEighteenLines) {
    const std::string help = Type("help");
    size_t lines = 0;
    // Each printed line begins with CR LF, so counting the pairs counts the lines, the blank first
    // one included.
    for (size_t i = help.find("\r\n"); i != std::string::npos; i = help.find("\r\n", i + 1))
        ++lines;
    EXPECT_EQ(lines, 18u);
    EXPECT_EQ(help.rfind("\r\n\r\nThis console works as an input/output interface for a single robot.", 0),
              0u);
    EXPECT_NE(help.find("\r\nset (.var|n) value : stores value in variable .var or location n\r\n"),
              std::string::npos);
    // Takes what follows the last CR LF, so showdna must be the final line of the help.
    EXPECT_EQ(help.substr(help.rfind("\r\n") + 2),
              "showdna : brings up the robot details window showing the robot's dna");
}

TEST_F(ConsoleTest, SplittingKeepsEmptyWords) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"set .up 5", {"set", ".up", "5"}},
        {"set  .up", {"set", "", ".up"}},
        {" help", {"", "help"}},
        {"help", {"help"}},
    };
    for (const Case& k : cases) {
        c->SplitCommandLine(k.line);
        // Fatal on a mismatch, because the loop below uses wcount to index k.words.
        ASSERT_EQ(c->wcount, int(k.words.size())) << k.line;
        // The console numbers its words from 1, the expected list from 0.
        for (int i = 0; i < c->wcount; ++i)
            EXPECT_EQ(c->text(i + 1), k.words[i]) << k.line;
        // The word past the last must be empty, not a leftover: before the final case, word 2
        // still held the help of the line with the leading blank.
        EXPECT_EQ(c->text(c->wcount + 1), "");
    }
    // Two spaces leave the address empty: nothing is written.
    w().R(n).mem[1] = 0;
    EXPECT_EQ(Type("set  .up 5"), "");
    EXPECT_EQ(w().R(n).mem[1], 0);
}

TEST_F(ConsoleTest, PlayPauseAndCycleWithTheGeneTrace) {
    Type("play");
    // play must set both flags, and pause must clear both, hence && here and || below.
    EXPECT_TRUE(w().GeneTrace && w().Active);
    Type("pause");
    EXPECT_FALSE(w().GeneTrace || w().Active);
    const int32_t cycles = w().A().TotalCycles;
    EXPECT_EQ(Type("cycle 0"), "");
    EXPECT_EQ(w().A().TotalCycles, cycles);
    const std::string trace = Type("cycle 3");
    EXPECT_EQ(w().A().TotalCycles, cycles + 3);
    // The trace is on for the requested cycles only: three headings are found below, yet the flag
    // is off again afterwards.
    EXPECT_FALSE(w().GeneTrace);
    size_t runs = 0;
    for (size_t i = trace.find("robot genes execution: - =not executed"); i != std::string::npos;
         i = trace.find("robot genes execution: - =not executed", i + 1))
        ++runs;
    EXPECT_EQ(runs, 3u);
    // The single-cycle button runs one cycle without an echo.
    const size_t before = c->Output().size();
    QTest::mouseClick(Button("cyclebut"), Qt::LeftButton);
    // Three cycles from the command and one from the button.
    EXPECT_EQ(w().A().TotalCycles, cycles + 4);
    EXPECT_EQ(c->Output().substr(before).rfind("\r\n\r\nrobot genes execution", 0), 0u);
}

TEST_F(ConsoleTest, ShowDnaShowsTheSelectedRobotAndTheRightButtonSelectsFirst) {
    const int other = Robot(2500, 1000);
    // The selection moves away from the console's own robot, so the two ways to open the details
    // differ: the command shows the selected robot, while the button selects n first.
    w().FocusRobot = static_cast<int16_t>(other);
    Type("showdna");
    DetailsWindow& d = area().Details();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.width(), DetailsWindow::kDnaViewWidth);
    EXPECT_EQ(d.Value("robnum").toStdString(), " " + std::to_string(other));
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    EXPECT_EQ(w().FocusRobot, n);
    EXPECT_EQ(d.Value("robnum").toStdString(), " " + std::to_string(n));
    EXPECT_EQ(c->Input()->text(), "showdna");
}

TEST_F(ConsoleTest, HistoryRingWalksBackAndWraps) {
    for (int i = 0; i < 102; ++i)
        Type("foo " + std::to_string(i));
    // 102 lines in 101 slots: slot 0 holds line 101, slot 1 the newest.
    QTest::keyClick(c->Input(), Qt::Key_Up);
    EXPECT_EQ(c->Input()->text(), "foo 101");
    QTest::keyClick(c->Input(), Qt::Key_Up);
    EXPECT_EQ(c->Input()->text(), "foo 100");
    // The third step back wraps from slot 0 to slot 100, which holds foo 99.
    QTest::keyClick(c->Input(), Qt::Key_Up);
    EXPECT_EQ(c->Input()->text(), "foo 99");
    // Three steps forward pass slots 0 and 1 and reach slot 2. foo 0 is gone, since foo 101 took
    // its slot.
    QTest::keyClick(c->Input(), Qt::Key_Down);
    QTest::keyClick(c->Input(), Qt::Key_Down);
    QTest::keyClick(c->Input(), Qt::Key_Down);
    EXPECT_EQ(c->Input()->text(), "foo 1"); // the oldest line left, overwritten by none yet
}

TEST_F(ConsoleTest, OutputPastTheLimitLosesItsOldestLine) {
    // Clears the welcome text, so that the sizes below count from zero.
    QTest::mouseClick(Button("ClearButton"), Qt::LeftButton);
    EXPECT_EQ(c->Output(), "");
    // Each line adds CR LF and 49 characters: 49 lines make 2499, the limit holds.
    const std::string tail(48, 'x');
    // The leading digit marks each line, so the checks below can tell which one stands first.
    for (int i = 0; i < 49; ++i)
        c->textout(std::to_string(i % 10) + tail);
    EXPECT_EQ(c->Output().size(), 2499u);
    // The 50th passes it: the empty first line goes; from then on one line per line.
    c->textout("0" + tail);
    // 2499 + 51 is 2550; the empty first line takes only its CR LF with it, which leaves 2548.
    EXPECT_EQ(c->Output().size(), 2548u);
    EXPECT_EQ(c->Output().rfind("0" + tail + "\r\n1", 0), 0u);
    c->textout("1" + tail);
    // 51 characters come in and 51 go, the oldest line and its CR LF, so the size stays the same.
    EXPECT_EQ(c->Output().size(), 2548u);
    EXPECT_EQ(c->Output().rfind("1" + tail + "\r\n2", 0), 0u);
}

TEST_F(ConsoleTest, ClosingClearsTheRobotsConsoleAndDeathIsReported) {
    // Kept in a local, because closing the window sets the robot's own copy to 0.
    const int32_t handle = w().R(n).console;
    RemoveRobot(w(), int(n));
    // 17 is the length of the expected text, CR LF included, so the message must be the last thing
    // printed.
    EXPECT_EQ(c->Output().substr(c->Output().size() - 17), "\r\nRobot has died.");
    c->close();
    EXPECT_EQ(w().R(n).console, 0);
    EXPECT_EQ(area().Console(handle), nullptr);
    ConsoleWrite(p(), handle, "nobody reads this"); // a closed console's handle is ignored
}

} // namespace
} // namespace ostrel

// Internet mode's windows: the switch, the log window, the notification window, the quit rule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/teleporters.h"
#include "engine/world.h"
#include "net/ftp_transport.h"
#include "net/teleporter_poll.h"
#include "support/ftp_server.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/windows.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Finds a window by its object name among all of the application's top-level widgets. Null means
// no such window exists at the moment, which differs from one that exists but is hidden, so
// callers check for null before they ask for visibility.
QWidget* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

// Slots run from 1 to TeleporterCount. The && turns flags stored as -1 into 0 or 1, so each slot
// adds at most one, and an internet slot whose inuse is cleared adds nothing.
int InternetTeleporters(const World& w) {
    int c = 0;
    for (int k = 1; k <= w.TeleporterCount; ++k)
        c += w.TeleporterTable[k].internet && w.TeleporterTable[k].inuse;
    return c;
}

class NetWindows : public ::testing::Test {
  protected:
    // The settings have to be on disk before StartUp is pointed at the folder. Prompts recorded
    // during start-up are dropped afterwards, so a test that counts prompts sees only its own.
    void SetUp() override {
        test::WriteExitSettings(root, 8000);
        sp.program->StartUp("", root.path);
        sp.prompter->asked.clear();
    }
    World& w() { return sp.program->world(); }
    QString Caption() { return sp.program->window().windowTitle(); }
    QLabel* ModeLabel() { return sp.program->window().findChild<QLabel*>("InternetMode"); }

    // Members are destroyed in reverse order, so the program goes before the data folder it works
    // in.
    test::DataRoot root;
    test::ScriptedProgram sp;
};

TEST_F(NetWindows, SwitchingOnWithoutANicknameMakesOneAndOpensNoLog) {
    w().NetNickname.clear();
    fs::create_directories(root.path + "/Transfers/F1/out");
    std::ofstream(root.path + "/Transfers/F1/out/left.ogn") << "from last time";
    const QString before = Caption();
    InternetModeSwitch(*sp.program);

    // regex_match compares the whole nickname, so "Newbie 7" passes, while "Newbie" or a name with
    // more text after the number fails.
    EXPECT_TRUE(std::regex_match(w().NetNickname, std::regex("Newbie [0-9]+"))) << w().NetNickname;
    EXPECT_TRUE(InternetModeChecked(*sp.program));
    EXPECT_TRUE(w().NetModeOn);
    EXPECT_EQ(Caption(), before + "    Internet Mode");
    ASSERT_NE(ModeLabel(), nullptr);
    // isHidden reports the label's own state. isVisible would also depend on whether the main
    // window is shown.
    EXPECT_FALSE(ModeLabel()->isHidden());
    EXPECT_EQ(ModeLabel()->text(), "Internet Mode");
    EXPECT_TRUE(TopLevel("LogForm") == nullptr || !TopLevel("LogForm")->isVisible());
    EXPECT_TRUE(fs::is_directory(root.path + "/Transfers/F1/in"));
    EXPECT_TRUE(fs::exists(root.path + "/Transfers/F1/out/left.ogn"))
        << "the outbox waits for the next exchange";
    EXPECT_FALSE(fs::exists(root.path + "/Transfers/F1/foo"));

    ASSERT_EQ(w().TeleporterCount, 1);
    const Teleporter& t = w().TeleporterTable[1];
    EXPECT_TRUE(t.internet && t.inuse && t.driftX && t.driftY && t.teleportVeggies &&
                t.teleportHeterotrophs && t.netAccepting);
    EXPECT_FALSE(t.inbound || t.outbound || t.intrasim || t.teleportCorpses || t.respectShapes);
    // The countdown starts at the full interval of 200, not at zero. Tests that want an exchange
    // at once set pollCountdown to 0 and call PollTeleporters.
    EXPECT_EQ(t.pollCycles, 200);
    EXPECT_EQ(t.rudePerPoll, 10);
    EXPECT_EQ(t.pollCountdown, 200);
    // The height follows the field: one 3000 high would give 15.
    EXPECT_FLOAT_EQ(t.height, float(w().A().FieldHeight) / 200.0f);
}

TEST_F(NetWindows, OnOffOnMakesAndDeletesATeleporterEachTime) {
    w().NetNickname = "Tester";
    const QString before = Caption();
    InternetModeSwitch(*sp.program);
    QWidget* log = TopLevel("LogForm");
    ASSERT_NE(log, nullptr) << "with a nickname set the log window is shown";
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->windowTitle(), "Internet Log window");
    EXPECT_EQ(InternetTeleporters(w()), 1);

    // The same call switches on or off depending on the current state, so this second one must
    // undo everything the first did: the mode, the teleporter, the caption and the label.
    InternetModeSwitch(*sp.program);
    EXPECT_FALSE(InternetModeChecked(*sp.program));
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_EQ(InternetTeleporters(w()), 0);
    EXPECT_EQ(w().TeleporterCount, 0);
    EXPECT_EQ(Caption(), before);
    EXPECT_TRUE(ModeLabel()->isHidden());
    // Looked up again because unloading may have deleted the window, which would leave the earlier
    // pointer dangling.
    QWidget* after = TopLevel("LogForm");
    EXPECT_TRUE(after == nullptr || !after->isVisible()) << "switching off unloads the log window";

    InternetModeSwitch(*sp.program);
    EXPECT_EQ(InternetTeleporters(w()), 1);
    // A caption changed meanwhile keeps its text when switching off.
    sp.program->window().setWindowTitle("Renamed");
    // A teleporter the exchange has given up (inuse cleared) is not the switch's to delete.
    w().TeleporterTable[1].inuse = 0;
    // The check below uses TeleporterCount because InternetTeleporters skips a slot with inuse
    // cleared and would give 0 whether or not the slot had been deleted.
    InternetModeSwitch(*sp.program);
    EXPECT_EQ(Caption(), "Renamed");
    EXPECT_EQ(w().TeleporterCount, 1);
}

TEST_F(NetWindows, TheToolbarButtonSwitchesOnAndOff) {
    w().NetNickname = "Tester";
    // click() goes through the button's own signal, unlike the direct calls in the other tests, so
    // the button's check mark and the world's flag must agree after each click.
    QToolButton* button = Commands(*sp.program).F1InternetButton();
    button->click();
    EXPECT_TRUE(w().NetModeOn);
    EXPECT_TRUE(button->isChecked());
    button->click();
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(NetWindows, NoFreeTeleporterRefusesToSwitchOn) {
    w().NetNickname = "Tester";
    // Ten ordinary teleporters use up the free slots. A result of 1 or more is a valid slot, so
    // the assertion proves that each one was really made before the switch is tried.
    for (int k = 0; k < 10; ++k)
        ASSERT_GE(NewTeleporter(w(), false, true, 100, false), 1);
    InternetModeSwitch(*sp.program);
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_FALSE(InternetModeChecked(*sp.program)) << "the next click tries again";
    ASSERT_EQ(sp.prompter->asked.size(), 1u);
    EXPECT_NE(sp.prompter->asked[0].text.find("teleporter"), std::string::npos);
}

TEST_F(NetWindows, TransferFoldersThatCannotBeMadeKeepInternetModeOff) {
    w().NetNickname = "Tester";
    // The folder has to go first so that a plain file can take its name. A directory cannot be
    // created beneath a file, which makes the switch fail whatever rights the user running the
    // tests has.
    fs::remove_all(root.path + "/Transfers"); // start-up made it
    std::ofstream(root.path + "/Transfers") << "a file where the folder should be";
    InternetModeSwitch(*sp.program);
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_FALSE(InternetModeChecked(*sp.program));
    EXPECT_EQ(w().TeleporterCount, 0);
    ASSERT_EQ(sp.prompter->asked.size(), 1u);
    EXPECT_NE(sp.prompter->asked[0].text.find("could not be made"), std::string::npos);
}

TEST_F(NetWindows, TheLogKeepsEveryLineAndShowsItWhenOpened) {
    AddInternetLog(*sp.program, "first line");
    QWidget* log = TopLevel("LogForm");
    ASSERT_NE(log, nullptr) << "a line loads the window";
    EXPECT_FALSE(log->isVisible()) << "without showing it";
    AddInternetLog(*sp.program, "second line");
    ShowInternetLog(*sp.program);
    auto* box = log->findChild<QTextEdit*>("TextBox");
    ASSERT_NE(box, nullptr);
    const std::string text = box->toPlainText().toStdString();
    // Every entry starts with a newline and none ends with one, so the text opens with an empty
    // line. The match covers the whole text, so a lost, repeated or reordered line fails it.
    EXPECT_TRUE(
        std::regex_match(text, std::regex("\n[0-9-]+ [0-9:]+: first line\n[0-9-]+ [0-9:]+: second line")))
        << text;
    EXPECT_EQ(box->textCursor().position(), box->toPlainText().size()) << "the newest line is in view";
    // A line added while the window is shown goes to the end of what it shows.
    AddInternetLog(*sp.program, "shown line");
    EXPECT_TRUE(
        std::regex_match(box->toPlainText().toStdString(),
                         std::regex("\n[0-9-]+ [0-9:]+: first line\n[0-9-]+ [0-9:]+: second line\n[0-9-]+ "
                                    "[0-9:]+: shown line")));
    EXPECT_EQ(box->textCursor().position(), box->toPlainText().size());

    // Closed by its close box and opened again: the text is kept and the caption is back.
    log->setWindowTitle("Internet Log  -  5      Out: 0     In: 0    Sims: 0");
    log->close();
    // Runs a deletion that close() may have left to the event loop. Otherwise the old window could
    // still be found below, and the test would not show that the text outlives it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AddInternetLog(*sp.program, "third line");
    ShowInternetLog(*sp.program);
    log = TopLevel("LogForm");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->windowTitle(), "Internet Log window");
    EXPECT_NE(log->findChild<QTextEdit*>("TextBox")->toPlainText().indexOf("first line"), -1);

    // The box follows the window, except below 240 x 520 twips.
    box = log->findChild<QTextEdit*>("TextBox");
    log->resize(400, 300);
    QApplication::processEvents();
    // A pixel is 15 twips. The width is 6000 - 240 = 5760 twips, or 384 pixels; the height is 4500
    // - 520 = 3980 twips, which integer division makes 265 pixels.
    EXPECT_EQ(box->width(), (400 * 15 - 240) / 15);
    EXPECT_EQ(box->height(), (300 * 15 - 520) / 15);
    // 10 x 20 pixels are 150 x 300 twips, below both margins, so the subtraction would give
    // negative sizes. The box keeps its previous 384 x 265.
    log->resize(10, 20);
    QApplication::processEvents();
    EXPECT_EQ(box->width(), (400 * 15 - 240) / 15);
    EXPECT_EQ(box->height(), (300 * 15 - 520) / 15);
}

TEST_F(NetWindows, HidingTheNotificationWindowStopsItsTimer) {
    // This first call also loads the window, hidden, so that it and its timer can be found and
    // started by hand.
    HideNotificationWindow(*sp.program);
    QWidget* n = TopLevel("NetEvent");
    ASSERT_NE(n, nullptr);
    n->show();
    auto* timer = n->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    timer->start();
    HideNotificationWindow(*sp.program);
    EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(timer->isActive());
}

// The internet settings of a program that uses the tests' server.
void UseServer(World& w, const test::FtpServer& server, const std::string& nickname) {
    w.NetNickname = nickname;
    w.NetServer = server.url();
    w.NetLogin = test::FtpServer::kUser;
    w.NetPassword = test::FtpServer::kPassword;
}

TEST_F(NetWindows, OrganismsLeftInTheOutboxGoAtTheNextExchange) {
    test::FtpServer server;
    ASSERT_TRUE(server.running());
    UseServer(w(), server, "Keeper");
    fs::create_directories(root.path + "/Transfers/F1/out");
    std::ofstream(root.path + "/Transfers/F1/out/left.ogn") << "from last time";
    InternetModeSwitch(*sp.program);
    ASSERT_TRUE(w().NetModeOn);
    // A countdown of zero makes the next poll run the exchange instead of waiting out the
    // interval.
    w().TeleporterTable[1].pollCountdown = 0;
    PollTeleporters(w());
    EXPECT_EQ(server.Read("/F1/rude/left.ogn"), "from last time");
    EXPECT_FALSE(fs::exists(root.path + "/Transfers/F1/out/left.ogn"));
}

// Leaving internet mode by the switch or by "Quit, No, Yes" takes the own report off the
// server before the connection closes, so that the others stop counting this simulation.
TEST_F(NetWindows, LeavingTakesTheOwnReportOffTheServer) {
    // Both passes use the same program, so the first must leave internet mode off for the second
    // to switch it on. Each pass has its own server, whose address UseServer sets before the
    // switch.
    for (const bool viaQuit : {false, true}) {
        SCOPED_TRACE(viaQuit ? "Quit, No, Yes" : "the switch");
        test::FtpServer server;
        ASSERT_TRUE(server.running());
        UseServer(w(), server, "Leaver");
        InternetModeSwitch(*sp.program);
        ASSERT_TRUE(w().NetModeOn);
        // The report's file name is the nickname plus ".pop". The second report belongs to another
        // simulation and must survive, which shows that only the own one is removed.
        server.Write("/F1/pop/Leaver.pop", "report");
        server.Write("/F1/pop/Other.pop", "report");
        if (viaQuit) {
            // The answers are used in order, No and then Yes. The end of the program is only
            // counted in endCalls, so the test carries on after the quit.
            sp.prompter->answers = {Answer::No, Answer::Yes};
            sp.program->quit_Click();
            EXPECT_EQ(sp.endCalls, 1);
        } else {
            InternetModeSwitch(*sp.program);
        }
        EXPECT_FALSE(w().NetModeOn);
        EXPECT_FALSE(server.Exists("/F1/pop/Leaver.pop"));
        EXPECT_TRUE(server.Exists("/F1/pop/Other.pop"));
    }
}

// Switched off from the event loop while an exchange waits on the server: the exchange gives
// its command up, the report still leaves the server, and the organism stays where it was.
TEST_F(NetWindows, SwitchingOffDuringAnExchangeStillTakesTheReportOff) {
    test::FtpServer server;
    ASSERT_TRUE(server.running());
    UseServer(w(), server, "Midway");
    InternetModeSwitch(*sp.program);
    ASSERT_TRUE(w().NetModeOn);
    server.Write("/F1/pop/Midway.pop", "report");
    server.Write("/F1/rude/waiting.ogn", "organism");
    w().TeleporterTable[1].pollCountdown = 0;
    // A zero timer fires only once an event loop runs. PollTeleporters runs one while it waits for
    // the server, so the switch happens inside the exchange and deletes the teleporter being
    // polled.
    QTimer::singleShot(0, [this] { InternetModeSwitch(*sp.program); });
    PollTeleporters(w());
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_EQ(w().TeleporterCount, 0);
    EXPECT_FALSE(server.Exists("/F1/pop/Midway.pop"));
    // The organism must exist in exactly one place: still on the server, with no copy in the local
    // inbox. Otherwise it would be lost or doubled.
    EXPECT_EQ(server.Read("/F1/rude/waiting.ogn"), "organism");
    EXPECT_FALSE(fs::exists(root.path + "/Transfers/F1/in/waiting.ogn"));
}

TEST_F(NetWindows, AClickWhileSwitchingOffWaitsForTheServerIsIgnored) {
    test::FtpServer server;
    ASSERT_TRUE(server.running());
    UseServer(w(), server, "Patient");
    InternetModeSwitch(*sp.program);
    ASSERT_TRUE(w().NetModeOn);
    bool clicked = false;
    // Fires while the outer switch-off waits on the server, so the click is nested inside it. If
    // it were acted on, the mode could come back on or the teleporter be deleted twice.
    QTimer::singleShot(0, [this, &clicked] {
        clicked = true;
        sp.program->F1Internet_Click();
    });
    InternetModeSwitch(*sp.program);
    // Without this check the test would also pass if the timer had never fired.
    EXPECT_TRUE(clicked) << "the click came while the switch waited";
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_FALSE(InternetModeChecked(*sp.program));
    EXPECT_EQ(w().TeleporterCount, 0);
}

TEST_F(NetWindows, QuitWithTheServerGoneDoesNotHang) {
    test::FtpServer server;
    ASSERT_TRUE(server.running());
    w().NetNickname = "Quitter";
    w().NetServer = server.url();
    w().NetLogin = test::FtpServer::kUser;
    w().NetPassword = test::FtpServer::kPassword;
    InternetModeSwitch(*sp.program);
    ASSERT_TRUE(w().NetModeOn);
    server.Stop(); // the server is gone: the quit must not hang on it
    // The steady clock is not affected by changes to the system time, so the measured span is
    // reliable.
    const auto start = std::chrono::steady_clock::now();
    LeaveInternetOnQuit(*sp.program);
    EXPECT_FALSE(w().NetModeOn);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
} // namespace ostrel

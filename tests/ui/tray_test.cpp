// The notification-area icon, stealth mode and screen-saver mode. The platform's icon service
// is replaced by a recording one, since the offscreen platform has no notification area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMainWindow>
#include <QScreen>

#include <deque>

#include "engine/world.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/tray.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

// Logs the calls in the order they arrive. Adding and modifying also log the tip, so a test can
// tell which text reached the service.
struct RecordingService : TrayService {
    explicit RecordingService(bool available) : available(available) {}
    bool Available() const override { return available; }
    void Add(const NotifyRecord& r) override { calls.push_back("add:" + r.tip); }
    void Modify(const NotifyRecord& r) override { calls.push_back("modify:" + r.tip); }
    void Remove(const NotifyRecord&) override { calls.push_back("remove"); }
    bool available;
    std::vector<std::string> calls;
};

// The handlers keep a pointer to this object, so it must stay in place and alive for as long as
// the icon may raise events.
struct Events {
    explicit Events(TrayIcon& t) {
        t.MouseDown = [this](int b) { got.push_back("down" + std::to_string(b)); };
        t.MouseUp = [this](int b) { got.push_back("up" + std::to_string(b)); };
        t.MouseDblClick = [this](int b) { got.push_back("dbl" + std::to_string(b)); };
    }
    std::vector<std::string> got;
};

TEST(TrayIcon, NotificationCodesRaiseTheirEvents) {
    using V = std::vector<std::string>;
    // Every code here except 535 raises "down1" first, even 0 and the bare movement 512, and then
    // the event of its own, if it has one. For 517 that gives "down1" followed by "up2".
    const std::pair<int, V> cases[] = {
        {535, {}},
        {536, {"down1", "down1"}},
        {603, {"down1", "down2"}},
        {514, {"down1", "up1"}},
        {515, {"down1", "dbl1"}},
        {517, {"down1", "up2"}},
        {518, {"down1", "dbl2"}},
        {512, {"down1"}},
        {0, {"down1"}},
    };
    for (const auto& [code, expected] : cases) {
        // A fresh icon and log for each code keep one case's events out of the next.
        TrayIcon t(std::make_unique<RecordingService>(true));
        Events e(t);
        t.Notification(code);
        EXPECT_EQ(e.got, expected) << code;
    }
}

// The handler calls Notification again from inside itself, which without a guard would recurse
// without end. The second outer call brings the count to 2, which shows that the guard is lifted
// once the handler returns.
TEST(TrayIcon, NotificationDuringAHandlerIsIgnored) {
    TrayIcon t(std::make_unique<RecordingService>(true));
    int downs = 0;
    t.MouseDown = [&](int) {
        ++downs;
        t.Notification(514); // as when showing the window raises another
    };
    t.Notification(514);
    EXPECT_EQ(downs, 1);
    t.Notification(514);
    EXPECT_EQ(downs, 2);
}

TEST(TrayIcon, TooltipIsCutInTheRecordOnly) {
    auto service = std::make_unique<RecordingService>(true);
    // The pointer is taken before the move, because the icon owns the service from then on and the
    // unique_ptr here is left empty.
    RecordingService* rec = service.get();
    TrayIcon t(std::move(service));
    const std::string longTip(80, 'x');
    t.SetTooltip(longTip);
    EXPECT_EQ(t.Tooltip(), longTip);
    // Setting a tooltip alone leaves the state at 0. Add makes it 1, Modify 2 and Remove 0 again.
    EXPECT_EQ(t.State(), 0);
    t.Add();
    EXPECT_EQ(t.State(), 1);
    // The 80 characters are cut to 64 in the record, while Tooltip() still returns all of them.
    EXPECT_EQ(t.Record().tip, std::string(64, 'x'));
    EXPECT_EQ(t.Record().size, 88);
    EXPECT_EQ(t.Record().id, 1);
    EXPECT_EQ(t.Record().flags, 7);
    EXPECT_EQ(t.Record().callback, 512);
    t.SetTooltip("Ostrelbots");
    t.Modify();
    EXPECT_EQ(t.State(), 2);
    EXPECT_EQ(t.Record().tip.size(), 64u);
    // The record's tip keeps its fixed length of 64. The new text fills positions 0 to 9 and a
    // zero character at position 10 ends it, so the old x's are not read as part of it.
    EXPECT_EQ(t.Record().tip.substr(0, 11), std::string("Ostrelbots") + '\0');
    t.Remove();
    EXPECT_EQ(t.State(), 0);
    // Three calls stand for Add, Modify and Remove. The two SetTooltip calls reached the service
    // with nothing.
    ASSERT_EQ(rec->calls.size(), 3u);
    EXPECT_EQ(rec->calls[2], "remove");
}

// A started program on its own data folder. The root is declared before the program, so it is
// created first and deleted last, and the exit settings are written before StartUp is given the
// folder.
struct Idle {
    Idle() {
        test::WriteExitSettings(root, 9000);
        sp.program->StartUp("", root.path);
    }
    MainCommands& c() { return Commands(*sp.program); }
    test::DataRoot root;
    test::ScriptedProgram sp;
};

TEST(Stealth, HidesToTheIconAndAnyMouseActionRestores) {
    Idle s;
    auto service = std::make_unique<RecordingService>(true);
    RecordingService* rec = service.get();
    // The recording service has to be in place before stealth mode starts, or the icon would go to
    // the platform's own.
    s.c().Tray().SetService(std::move(service));
    QMainWindow& win = s.sp.program->window();
    ASSERT_TRUE(win.isVisible());
    s.c().ToolbarButton("Stealth")->trigger();
    EXPECT_TRUE(s.c().stealthmode);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(s.c().Tray().State(), 1);
    EXPECT_EQ(s.c().Tray().Tooltip(), "Ostrelbots");
    EXPECT_FALSE(s.c().Tray().Record().icon.isNull()); // the main window's icon
    ASSERT_EQ(rec->calls.size(), 1u);
    // A mere movement over the icon brings the window back.
    s.c().Tray().Notification(512);
    // One notification undoes everything: the flag, the hidden window and the icon.
    EXPECT_FALSE(s.c().stealthmode);
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(s.c().Tray().State(), 0);
    EXPECT_EQ(rec->calls.back(), "remove");
    // Not in stealth mode: the icon's events change nothing.
    s.c().Tray().Notification(514);
    // Still the two calls "add" and "remove": with stealth mode off, a click restores nothing and
    // removes nothing.
    EXPECT_EQ(rec->calls.size(), 2u);
}

// If the window were hidden with no icon to click, the user could not get it back. Stealth mode is
// therefore not entered and the service is never called.
TEST(Stealth, WithoutANotificationAreaTheWindowStaysReachable) {
    Idle s;
    auto service = std::make_unique<RecordingService>(false);
    RecordingService* rec = service.get();
    s.c().Tray().SetService(std::move(service));
    HideToTray(*s.sp.program);
    EXPECT_FALSE(s.c().stealthmode);
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(s.c().Tray().State(), 0);
    EXPECT_TRUE(s.sp.program->window().isMinimized() || s.sp.program->window().isVisible());
}

// The first reading is the start. 100.2 and 100.9 are less than a second later and yield once
// each, 101.0 ends the wait, and 500 must stay unread.
TEST(ScreenSaver, WaitEndsAfterASecondOrAtMidnight) {
    std::deque<double> readings = {100.0, 100.2, 100.9, 101.0, 500};
    int yields = 0;
    WaitOneSecond(
        [&] {
            double v = readings.front();
            readings.pop_front();
            return v;
        },
        [&] { ++yields; });
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(readings.size(), 1u);

    // The clock counts seconds since midnight and falls back to zero there. 0.3 is below the start
    // of 86399.6, which ends the wait although only 0.7 seconds have passed; without that rule it
    // would last almost a day.
    readings = {86399.6, 86399.9, 0.3, 7};
    yields = 0;
    WaitOneSecond(
        [&] {
            double v = readings.front();
            readings.pop_front();
            return v;
        },
        [&] { ++yields; });
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(readings.size(), 1u);
}

TEST(ScreenSaver, DesktopBecomesTheFieldBackground) {
    Idle s;
    std::deque<double> clock = {10, 11};
    s.c().secondsSinceMidnight = [&] {
        double v = clock.front();
        // The last reading is kept, so the clock stands at 11 however often it is asked and the
        // queue never runs empty.
        if (clock.size() > 1) clock.pop_front();
        return v;
    };
    QImage desk(64, 48, QImage::Format_RGB32);
    desk.fill(Qt::red);
    s.c().screenBitmap = [&](bool activeWindow) {
        // The picture must be asked for with false, not as a capture of the active window.
        EXPECT_FALSE(activeWindow);
        return desk;
    };
    Program& p = *s.sp.program;
    s.c().Action("ScreenSaverMode")->trigger();
    World& w = p.world();
    EXPECT_EQ(w.BackPic, "ScreenSaver");
    EXPECT_TRUE(p.switches().PiccyMode);
    EXPECT_EQ(p.painter().BackgroundPicture(), desk);
    const QSize screen = p.window().screen()->size();
    // The field gets 15 units for each screen pixel, so a screen 800 wide gives a field of 12000.
    // The view is then scaled to show exactly the whole field.
    EXPECT_EQ(w.A().FieldWidth, screen.width() * 15);
    EXPECT_EQ(w.A().FieldHeight, screen.height() * 15);
    EXPECT_EQ(p.view().ScaleWidth, float(w.A().FieldWidth));
    EXPECT_EQ(p.view().ScaleHeight, float(w.A().FieldHeight));
    EXPECT_TRUE(p.window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(p.window().isVisible());
}

TEST(ScreenSaver, CaptureLeavesTheClipboardAlone) {
    Idle s;
    QImage mark(8, 8, QImage::Format_RGB32);
    mark.fill(Qt::green);
    QApplication::clipboard()->setImage(mark);
    // Compared with what the clipboard gives back, not with the image put in, so a change of
    // format on the way does not count as a difference.
    const QImage before = QApplication::clipboard()->image();
    s.c().GetScreenBitmap(false);
    s.c().GetScreenBitmap(true);
    EXPECT_EQ(QApplication::clipboard()->image(), before);
}

} // namespace
} // namespace ostrel

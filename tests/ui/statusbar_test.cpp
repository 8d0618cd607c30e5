// The status bar's panels and the zoom steps of the field view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "engine/numeric.h"
#include "engine/world.h"
#include "support/test_support.h"
#include "ui/main/commands.h"
#include "ui/main/status_bar.h"
#include "ui/main/texts.h"
#include "ui/main/zoom.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

// The program continuing a small world of one robot a species on a 9000-wide field.
struct ContinuedWorld {
    // Declared before the program, so it is built first and destroyed last: the folder is there
    // for as long as the program is.
    test::DataRoot root;
    // Yes continues the exit simulation and No declines Internet Mode, in the order in which
    // start-up asks.
    test::ScriptedProgram sp{Answer::Yes, Answer::No};
    // A constructor cannot use gtest's fatal assertions, so the result is kept here and each test
    // asserts that it is above zero.
    int robotsWritten = 0;
    ContinuedWorld() {
        test::WriteExitSettings(root, 9000);
        robotsWritten = test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1, 9000);
        // Both exit files have to be on disk before this call, which looks for them.
        sp.program->StartUp("", root.path);
    }
};

SharedTexts Texts() {
    SharedTexts t;
    LoadLocalizedStrings(t);
    return t;
}

TEST(StatusPanels, LabelsNumbersAndTrailers) {
    World w;
    test::UseDefaults(w);
    w.A().MutationMultiplier = 1.5f;
    w.RestartCount = 4;
    w.ShotsCounted = 12;
    w.TotalEnergy = 5000;
    // The comparison value lies two slots back, reached as 98 forward in a ring of 100. Slot 3
    // holds 4200, so the difference is 5000 - 4200 = 800.
    w.EnergyRingSlot = 5;
    w.EnergyRing[3] = 4200; // (5 + 98) mod 100
    w.A().Costs[CostMultiplier] = 0.1234567f;
    // The last argument is in seconds: 3725 = 1 * 3600 + 2 * 60 + 5, shown as 1h2m5s.
    const auto p = StatusPanelTexts(w, Texts(), 12.34567f, 40, 30, 10, 37, 1200, 3725);
    EXPECT_EQ(p[0], "Cycles/sec.12.346 ");
    EXPECT_EQ(p[1], "Tot 40 ");
    EXPECT_EQ(p[2], "Rude 30 ");
    EXPECT_EQ(p[3], "Vegs 10 ");
    // This label and the cycles label run straight into their number, while the others mostly have
    // a space between. The trailing space belongs to the text too.
    EXPECT_EQ(p[4], "Born37 ");
    EXPECT_EQ(p[5], "Cycles1200 ");
    EXPECT_EQ(p[6], "1h2m5s  ");
    EXPECT_EQ(p[7], "Mut 1.5x ");
    EXPECT_EQ(p[8], "Restarts 4 ");
    EXPECT_EQ(p[9], "Shots 12 ");
    EXPECT_EQ(p[10], "Nrg 5000 ");
    EXPECT_EQ(p[11], "Delta 800 ");
    EXPECT_EQ(p[12], "CostX 0.12346 ");
}

TEST(StatusPanels, EnergyRingWrapsBackwards) {
    World w;
    test::UseDefaults(w);
    w.TotalEnergy = 100;
    // Two slots back from 1 would be -1; adding 98 instead gives 99 and stays inside the ring. The
    // total fell from 250 to 100, hence the minus sign.
    w.EnergyRingSlot = 1;
    w.EnergyRing[99] = 250; // (1 + 98) mod 100
    const auto p = StatusPanelTexts(w, Texts(), 0, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(p[11], "Delta -150 ");
    EXPECT_EQ(p[6], "0h0m0s  ");
    EXPECT_EQ(p[0], "Cycles/sec.0 ");
}

TEST(StatusPanels, NumbersInTheirShortestForm) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {30, 3, "30"},        {12.5, 3, "12.5"},    {0.0004, 3, "0"},        {-0.0004, 3, "0"},
        {2.0625, 3, "2.062"}, {2.1875, 3, "2.188"}, {1234567, 5, "1234567"}, {-3.25, 1, "-3.2"},
    };
    // Trailing zeros and a bare point are dropped, and a value that rounds to nothing shows as 0
    // without a sign. Exact halves go to the even digit: 2.0625 gives 2.062, but 2.1875 gives
    // 2.188.
    for (const Case& c : cases)
        EXPECT_EQ(PanelNumber(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(PanelSingle(1.0f), "1");
    // The float's own shortest digits are wanted; widened to double first, 0.1f would show a long
    // tail.
    EXPECT_EQ(PanelSingle(0.1f), "0.1");
    EXPECT_EQ(PanelSingle(250000.0f), "250000");
}

TEST(StatusBar, EmptyFieldKeepsThePanels) {
    test::DataRoot root;
    test::WriteExitSettings(root, 9000);
    test::ScriptedProgram sp;
    sp.program->StartUp("", root.path);
    MainCommands& c = Commands(*sp.program);
    // Panels are numbered from 1 here but from 0 in the array of texts, so Panel(7) is the run
    // time, p[6]. 61 seconds become 0h1m1s.
    c.infos(10, 5, 4, 1, 3, 100, 61);
    EXPECT_EQ(c.Panel(2)->text().toStdString(), "Tot 5 ");
    EXPECT_EQ(c.Panel(7)->text().toStdString(), "0h1m1s  ");
    // A total of 0 leaves the bar alone: the old total of 5 and the old cycle count of 100 both
    // stay, though new figures were passed.
    c.infos(10, 0, 0, 0, 9, 200, 62);
    EXPECT_EQ(c.Panel(2)->text().toStdString(), "Tot 5 ");
    EXPECT_EQ(c.Panel(6)->text().toStdString(), "Cycles100 ");
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(c.Panel(i)->toolTip().toStdString(), PanelTooltip(i)) << i;
    EXPECT_EQ(c.Panel(10)->toolTip().toStdString(), "The number of shots in the sim this cycle");
    EXPECT_EQ(c.Panel(13)->toolTip().toStdString(),
              "The multiple by which costs are multipled when using autocosting");

    // The one-second timer's figure refreshes the bar from the world's counters.
    World& w = sp.program->world();
    w.TotalPopLast = 8;
    w.RobsPopLast = 6;
    w.VegsPopLast = 2;
    w.A().TotalBorn = 21;
    sp.program->ShowCycleRate(2.5f);
    EXPECT_EQ(c.Panel(1)->text().toStdString(), "Cycles/sec.2.5 ");
    EXPECT_EQ(c.Panel(2)->text().toStdString(), "Tot 8 ");
    EXPECT_EQ(c.Panel(5)->text().toStdString(), "Born21 ");
}

// --- zoom ----------------------------------------------------------------------------------

FieldView View(float left, float top, float w, int32_t h) {
    // The scale and the visible size start out equal, as they are after a step. The centre is not
    // set, since a step works it out itself.
    FieldView v;
    v.ScaleLeft = left;
    v.ScaleTop = top;
    v.ScaleWidth = w;
    v.ScaleHeight = float(h);
    v.visiblew = w;
    v.visibleh = h;
    return v;
}

TEST(Zoom, OneStepInFromTheWholeField) {
    World w;
    test::UseDefaults(w);
    FieldView v = View(0, 0, 16000, 12000);
    ASSERT_TRUE(ZoomInStep(v, w));
    EXPECT_EQ(v.visiblew, float(16000 / 1.05));
    // The height is rounded to a whole number, whereas the width keeps its fraction.
    EXPECT_EQ(v.visibleh, RoundToInt32(12000 / 1.05)); // 11428.57 -> 11429
    EXPECT_EQ(v.visibleh, 11429);
    EXPECT_EQ(v.xc, 8000);
    EXPECT_EQ(v.yc, 6000);
    EXPECT_EQ(v.ScaleWidth, v.visiblew);
    EXPECT_EQ(v.ScaleHeight, 11429.0f);
    // The new edge is the centre less half the new size: 8000 - 15238.1 / 2 is about 380.95 on the
    // left, and 6000 - 5714.5 = 285.5 at the top.
    EXPECT_FLOAT_EQ(v.ScaleLeft, float(8000 - double(v.visiblew) / 2));
    EXPECT_FLOAT_EQ(v.ScaleTop, float(6000 - 11429 / 2.0));
}

TEST(Zoom, InCentresOnTheSelectedRobotAndNeverClamps) {
    World w;
    test::UseDefaults(w);
    // The table needs its room before robot 3 can be written.
    ResetRobotTable(w, 10);
    w.R(3).inuse = 1;
    w.R(3).pos = Vector{15900.4f, 50.6f};
    w.HighestRobot = 3;
    w.FocusRobot = 3;
    FieldView v = View(0, 0, 16000, 12000);
    ASSERT_TRUE(ZoomInStep(v, w));
    EXPECT_EQ(v.xc, 15900);
    EXPECT_EQ(v.yc, 51);
    // Half the new width is about 7619, so the right edge lies near 23519, well outside the field,
    // and the top near -5663. Zooming in leaves both there.
    EXPECT_GT(v.ScaleLeft + v.ScaleWidth, 16000);
    EXPECT_LT(v.ScaleTop, 0);
}

TEST(Zoom, InStopsAt480) {
    World w;
    test::UseDefaults(w);
    FieldView v = View(100, 100, 480, 360);
    // At 480 the step is refused and the view stays untouched. The limit is tested before the
    // step, so 481 still goes through and ends at about 458.
    EXPECT_FALSE(ZoomInStep(v, w));
    EXPECT_EQ(v.visiblew, 480);
    EXPECT_EQ(v.ScaleLeft, 100);
    v = View(100, 100, 481, 360);
    EXPECT_TRUE(ZoomInStep(v, w));
    int steps = 0;
    v = View(0, 0, 16000, 12000);
    while (ZoomInStep(v, w))
        ++steps;
    EXPECT_LE(v.visiblew, 480);
    // One step earlier the width was still above 480, so the loop ended at the first width that
    // reached the limit.
    EXPECT_GT(v.visiblew * 1.05f, 480);
    EXPECT_GT(steps, 0);
}

TEST(Zoom, OutUnlockedStaysInsideTheField) {
    FieldView v = View(14000, 10000, 3000, 2000); // past the lower right after growing
    // About 35 steps are enough to reach the whole field from here; the remaining ones show that
    // the view then stays put.
    for (int k = 0; k < 200; ++k) {
        ZoomOutStep(v, false, 16000, 12000);
        EXPECT_LE(v.visiblew, 16000);
        EXPECT_LE(v.visibleh, 12000);
        EXPECT_GE(v.ScaleLeft, 0);
        EXPECT_GE(v.ScaleTop, 0);
        // Half a unit is allowed for rounding.
        EXPECT_LE(v.ScaleLeft + v.visiblew, 16000.5f);
        EXPECT_LE(v.ScaleTop + v.visibleh, 12000.5f);
    }
    EXPECT_EQ(v.visiblew, 16000);
    EXPECT_EQ(v.visibleh, 12000);
    EXPECT_EQ(v.ScaleLeft, 0);
    EXPECT_EQ(v.ScaleTop, 0);
}

TEST(Zoom, OutPastTheRightEdgeKeepsAViewWhoseBottomIsInside) {
    FieldView v = View(13000, 1000, 3000, 2000);
    ASSERT_TRUE(ZoomOutStep(v, false, 16000, 12000));
    // The centre is 14500 and the width grows to about 3157.9, which would put the right edge at
    // about 16078.9. The view is moved left until it ends at 16000.
    EXPECT_FLOAT_EQ(v.ScaleLeft, 16000 - v.visiblew);
    // The top follows the centre: the bottom edge never left the field.
    EXPECT_FLOAT_EQ(v.ScaleTop, float(2000 - v.visibleh / 2.0));
    EXPECT_EQ(v.visibleh, RoundToInt32(2000 / 0.95));
}

TEST(Zoom, OutLockedGrowsPastTheFieldUpToTenMillion) {
    FieldView v = View(0, 0, 16000, 12000);
    ASSERT_TRUE(ZoomOutStep(v, true, 16000, 12000));
    EXPECT_EQ(v.visiblew, float(16000 / 0.95));
    EXPECT_EQ(v.visibleh, RoundToInt32(12000 / 0.95));
    EXPECT_LT(v.ScaleLeft, 0);
    int steps = 0;
    // The step count only guards against a loop without end; the limit itself is reached after
    // some 125 steps.
    while (ZoomOutStep(v, true, 16000, 12000) && steps < 10000)
        ++steps;
    EXPECT_LT(steps, 10000);
    // One side reaching the limit is enough to stop both.
    EXPECT_TRUE(v.visiblew >= 10000000 || v.visibleh >= 10000000);
    const FieldView kept = v;
    EXPECT_FALSE(ZoomOutStep(v, true, 16000, 12000));
    EXPECT_EQ(v.visiblew, kept.visiblew);
}

TEST(Zoom, LockBoxWorksOutTheWidthFromTheHeight) {
    FieldView v = View(0, 0, 16000, 12000);
    ZoomLockChanged(v, true, 1024 * 15, 768 * 15);
    // 9000 is 12000 * 11520 / 15360.
    EXPECT_EQ(v.visiblew, 9000);
    ZoomLockChanged(v, false, 1200 * 15, 600 * 15);
    // The sides are 2 to 1, so 2 * 4/3 * 12000 gives 32000. The 9000 from the call before plays no
    // part.
    EXPECT_EQ(v.visiblew, float(2.0 * 4 / 3 * 12000));
    // Nothing else of the view moves.
    EXPECT_EQ(v.ScaleWidth, 16000);
    EXPECT_EQ(v.visibleh, 12000);
}

TEST(Zoom, HeldButtonStepsUntilReleased) {
    ContinuedWorld run;
    ASSERT_GT(run.robotsWritten, 0);
    test::ScriptedProgram& sp = run.sp;
    MainCommands& c = Commands(*sp.program);
    FieldView& v = sp.program->view();
    const float before = v.visiblew;
    int steps = 0;
    // The release arrives through the event loop after a few steps.
    QTimer t;
    // pressed() does not return until the button is released, so the release has to be arranged
    // beforehand. It is sent once, on the third tick.
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (++steps == 3) c.ZoomInButton()->released();
    });
    t.start(0);
    c.ZoomInButton()->pressed();
    t.stop();
    EXPECT_FALSE(c.zoomButtonHeld);
    EXPECT_LT(v.visiblew, before);
    // The steps must also reach the world's copy of the scale.
    EXPECT_EQ(sp.program->world().ScaleWidth, v.ScaleWidth);
    // A press always makes at least one step.
    const float zoomed = v.visiblew;
    QTimer::singleShot(0, [&] { c.ZoomOutButton()->released(); });
    c.ZoomOutButton()->pressed();
    EXPECT_GT(v.visiblew, zoomed);
}

// Either mouse button holds a zoom button down, through the real press and release.
TEST(Zoom, ZoomButtonsZoomOnEveryMouseButton) {
    ContinuedWorld run;
    ASSERT_GT(run.robotsWritten, 0);
    test::ScriptedProgram& sp = run.sp;
    MainCommands& c = Commands(*sp.program);
    FieldView& v = sp.program->view();
    // The toolbar's own menu does not open over a right press.
    for (QToolButton* button : {c.ZoomInButton(), c.ZoomOutButton()}) {
        bool menuShown = false;
        // Queued before the event is sent, because a menu that opens may keep sendEvent from
        // returning. Closing it lets the test go on and fail properly.
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &e);
        // Longer than the 50 ms above, so the check has run before its result is read and before
        // the variable it writes to is gone.
        QTest::qWait(100);
        EXPECT_FALSE(menuShown);
    }
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (QToolButton* button : {c.ZoomInButton(), c.ZoomOutButton()}) {
            // Taken anew for each press. Zoom in comes first in the list, so the zoom out after it
            // starts from a narrowed view and has room to grow.
            const float before = v.visiblew;
            // Timed before the press for the same reason as above: mousePress returns only after
            // the release has come through the event loop.
            QTimer::singleShot(30, button, [&] { QTest::mouseRelease(button, b); });
            QTest::mousePress(button, b);
            EXPECT_FALSE(c.zoomButtonHeld);
            if (button == c.ZoomInButton())
                EXPECT_LT(v.visiblew, before) << "zoom in, button " << int(b);
            else
                EXPECT_GT(v.visiblew, before) << "zoom out, button " << int(b);
            EXPECT_EQ(sp.program->world().ScaleWidth, v.ScaleWidth);
        }
    }
}

} // namespace
} // namespace ostrel

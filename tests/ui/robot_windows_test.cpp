// The colour dialog, the family-ties window (its counts and the tree it draws on the field),
// the About box, the information window, and the captions of the robot windows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "robot_world.h"
#include "ui/robot/console_window.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"
#include "ui/robot/small_windows.h"

namespace ostrel {
namespace {

// Drives the robot windows through their child widgets, found by object name, then checks texts,
// world state or pixels of the back image. PickColor and ShowFamilyTies return only after their
// window closes, so a test queues a zero-delay timer first and does its clicking inside that
// callback. ShowAbout and ShowInformationWindow return with the window open and are tested in a
// straight line. The area hands out the same window objects throughout a test, so a reference
// taken before a window hides still serves afterwards.
struct RobotWindowsTest : test::RobotWorldTest {
    RobotArea& area() { return p().Area<RobotArea>(AreaId::Robot); }
    // Red sits in the low byte and blue in the third, the reverse of Qt's own QRgb order. Pure red
    // gives 255, and blue 200 with green 255 gives 0xC8FF00.
    static int32_t Rgb(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }
    // The colour on the back image near a world point (a thin line may fall a pixel off).
    bool ColourNear(double x, double y, int32_t colour) {
        const QPoint at = Pixel(x, y);
        const QImage& img = view().BackImage();
        // The slack is vertical: three pixels of one column are tried, so a sample point must lie
        // on the line horizontally.
        for (int dy = -1; dy <= 1; ++dy)
            if (Rgb(img.pixelColor(at.x(), at.y() + dy)) == colour) return true;
        return false;
    }
};

TEST_F(RobotWindowsTest, SetColorSplitsTheComponents) {
    ColorForm& f = area().Colors();
    struct Case {
        int32_t colour;
        int r, g, b;
    } cases[] = {{16777215, 255, 255, 255}, {65280, 0, 255, 0}, {0x123456, 0x56, 0x34, 0x12}, {0, 0, 0, 0}};
    // 0x123456 has three different bytes, so it would expose swapped channels: red is the low byte
    // 0x56, green 0x34, blue 0x12.
    for (const Case& k : cases) {
        f.setcolor(k.colour);
        EXPECT_EQ(f.findChild<QSlider*>("SliderR")->value(), k.r);
        EXPECT_EQ(f.findChild<QSlider*>("SliderG")->value(), k.g);
        EXPECT_EQ(f.findChild<QSlider*>("SliderB")->value(), k.b);
        EXPECT_EQ(f.findChild<QLabel*>("LabelG")->text(), QString::number(k.g));
        // Moving a slider recomputes color as well, so this checks that setting three sliders in
        // turn still ends on the whole colour and not on a mix with the previous case.
        EXPECT_EQ(f.color, k.colour);
    }
    // From black, one slider move must be enough to update the number, the label and the sample
    // patch.
    f.setcolor(0);
    f.findChild<QSlider*>("SliderR")->setValue(255);
    EXPECT_EQ(f.color, 255);
    EXPECT_EQ(f.findChild<QLabel*>("LabelR")->text(), "255");
    EXPECT_EQ(f.findChild<QFrame*>("Shape1")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(RobotWindowsTest, PickColorKeepsTheColourWhenClosedAndTakesItWhenUsed) {
    ColorForm& f = area().Colors();
    const int32_t colour = 0x00FF00;
    // Queued before PickColor is called, because the call blocks; the callback runs in the
    // dialog's event loop and its close lets the call return.
    QTimer::singleShot(0, &f, [&] {
        f.findChild<QSlider*>("SliderB")->setValue(200);
        f.close();
    });
    // Blue had already been moved to 200, yet closing without the button gives back the colour
    // passed in.
    EXPECT_EQ(PickColor(p(), colour), 0x00FF00);
    EXPECT_FALSE(f.SelectColor);
    QTimer::singleShot(0, &f, [&] {
        EXPECT_EQ(f.findChild<QSlider*>("SliderB")->value(), 0); // it starts from the colour given
        f.findChild<QSlider*>("SliderB")->setValue(200);
        QTest::mouseClick(f.findChild<QPushButton*>("UseColor"), Qt::LeftButton);
    });
    // Blue 200 is 0xC8 in the third byte, added to the green that was passed in: 0xC8FF00.
    EXPECT_EQ(PickColor(p(), colour), 0xC8FF00);
    EXPECT_TRUE(f.SelectColor);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(RobotWindowsTest, FamilyTiesCountsMarksAndDrawsTheTree) {
    // The links run straight across and straight down, which keeps their midpoints simple: (2000,
    // 1000) for parent and child, (3000, 1750) for child and grandchild. The points sampled later
    // lie 500 units from the nearest robot, well outside the radius of 150.
    const int parent = Robot(1000, 1000);
    const int child = Robot(3000, 1000);
    const int grandchild = Robot(3000, 2500);
    const int stranger = Robot(500, 2500);
    // parentId holds a unique id, while Robot returns an index into the world's robots, so the id
    // has to be looked up through R.
    w().R(child).parentId = w().R(parent).uniqueId;
    w().R(grandchild).parentId = w().R(child).uniqueId;
    ASSERT_LT(w().R(parent).uniqueId, w().R(child).uniqueId);
    FamilyTiesForm& f = area().FamilyTies();
    auto* count = f.findChild<QLabel*>("Label3");
    auto* updown = f.findChild<QSpinBox*>("UpDown1");

    w().FocusRobot = static_cast<int16_t>(parent);
    // Proves that the callback ran. Without it, a window that returned at once would skip the
    // expectations inside and the test would still pass.
    bool ran = false;
    QTimer::singleShot(0, &f, [&] {
        ran = true;
        EXPECT_EQ(updown->value(), 0);
        EXPECT_EQ(count->text(), "2"); // 0 generations means all of them
        // One generation reaches the child but not the grandchild, so the count drops from 2 to 1.
        updown->setValue(1);
        QTest::mouseClick(f.findChild<QPushButton*>("Command4"), Qt::LeftButton);
        EXPECT_EQ(count->text(), "1");
        updown->setValue(0);
        QTest::mouseClick(f.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        EXPECT_EQ(count->text(), "2");
        // Marking covers both generations of descendants and leaves out the selected robot itself.
        EXPECT_TRUE(w().R(child).highlight && w().R(grandchild).highlight);
        EXPECT_FALSE(w().R(parent).highlight || w().R(stranger).highlight);

        // The tree from the grandchild climbs to the oldest ancestor and draws every link:
        // white from the child to the middle, grey from the middle to the parent.
        w().FocusRobot = static_cast<int16_t>(grandchild);
        // A fresh picture without the tree gives the baseline: the white found after the click
        // must come from Command2.
        p().Redraw();
        EXPECT_FALSE(ColourNear(2500, 1000, 0xFFFFFF));
        QTest::mouseClick(f.findChild<QPushButton*>("Command2"), Qt::LeftButton);
        // The first link runs from x 3000 to 1000, so 2500 is in the child's white half and 1500
        // in the parent's grey half. On the second, y runs from 2500 to 1000, with 2000 in the
        // white half and 1500 in the grey.
        EXPECT_TRUE(ColourNear(2500, 1000, 0xFFFFFF));
        EXPECT_TRUE(ColourNear(1500, 1000, 0x808080));
        EXPECT_TRUE(ColourNear(3000, 2000, 0xFFFFFF)); // grandchild to the middle of its link
        EXPECT_TRUE(ColourNear(3000, 1500, 0x808080));
        // This is the midpoint between the stranger and the parent, where a wrong link would pass.
        EXPECT_FALSE(ColourNear(750, 1750, 0xFFFFFF)); // no line to the stranger
        EXPECT_EQ(count->text(), "2");                 // the tree leaves the count alone
        f.close();
    });
    ShowFamilyTies(p());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(RobotWindowsTest, FamilyTiesWithNoSelectionCountsNothing) {
    const int founder = Robot(1000, 1000);
    (void)founder;
    // Robot indices start above 0, so 0 stands for no selection.
    w().FocusRobot = 0;
    FamilyTiesForm& f = area().FamilyTies();
    QTimer::singleShot(0, &f, [&] {
        QTest::mouseClick(f.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        f.close();
    });
    ShowFamilyTies(p());
    EXPECT_EQ(f.findChild<QLabel*>("Label3")->text(), "0");
    EXPECT_FALSE(w().R(founder).highlight);
}

TEST_F(RobotWindowsTest, AboutBoxNamesTheProgramAndHidesOnItsButton) {
    ShowAbout(p());
    AboutBox& a = area().About();
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.findChild<QLabel*>("lblTitle")->text(), "OstrelRude");
    EXPECT_EQ(a.findChild<QLabel*>("lblProduct")->text(), "Ostrelbots");
    EXPECT_EQ(a.findChild<QLabel*>("Label6")->text(), "Version 2.44 - Sept 2008");
    EXPECT_EQ(a.findChild<QLabel*>("Label1")->text(), "Gene machines!");
    const QString text = a.findChild<QPlainTextEdit*>("Text1")->toPlainText();
    EXPECT_TRUE(text.startsWith("OstrelRude v2.44\n"));
    EXPECT_TRUE(text.contains("Ostrelbots"));
    EXPECT_TRUE(a.findChild<QPlainTextEdit*>("Text1")->isReadOnly());
    auto* ok = a.findChild<QPushButton*>("cmdOK");
    EXPECT_EQ(ok->text(), "Feel better now");
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(a.isVisible());
    // The box is hidden, not destroyed, so it can be shown again and Escape tried on the same
    // object.
    ShowAbout(p());
    QTest::keyClick(&a, Qt::Key_Escape);
    EXPECT_FALSE(a.isVisible());
}

TEST_F(RobotWindowsTest, InformationWindowShowsItsTexts) {
    ShowInformationWindow(p());
    InformationWindow& i = area().Information();
    EXPECT_TRUE(i.isVisible());
    EXPECT_EQ(i.size(), QSize(640, 400));
    EXPECT_TRUE(i.windowFlags() & Qt::WindowStaysOnTopHint);
    // Just the opening words are compared; the rest of these long texts can change without
    // touching the test.
    EXPECT_TRUE(i.findChild<QLabel*>("Label1")->text().startsWith("All the circels you see"));
    EXPECT_TRUE(i.findChild<QLabel*>("Label6")->text().startsWith("This is a scheme for the robot sense"));
    EXPECT_TRUE(i.findChild<QLabel*>("Label8")->text().startsWith("Tips: click on a robot to drag it"));
}

TEST_F(RobotWindowsTest, Captions) {
    const int n = Robot(1000, 1000);
    // A fixed id, set before the console opens, makes its caption predictable.
    w().R(n).uniqueId = 12;
    OpenConsole(p(), n);
    struct Case {
        QWidget* window;
        const char* caption;
    } cases[] = {
        {&area().Details(), "Robot data"},
        {area().ConsoleOf(n), "Robot  12 console"},
        {&area().Colors(), "Define colour..."},
        {&area().FamilyTies(), "Family ties"},
        {&area().About(), "Some details you could not live without!"},
        {&area().Information(), "OstrelRude: getting started"},
    };
    // Apart from the console, these windows are never opened here, so their captions must be in
    // place as soon as the area hands them out.
    for (const Case& k : cases) {
        // Stops before the title is read through a null pointer if the console did not open.
        ASSERT_NE(k.window, nullptr);
        EXPECT_EQ(k.window->windowTitle(), k.caption);
    }
    DetailsWindow& d = area().Details();
    const std::pair<const char*, const char*> labels[] = {
        {"rage", "Age (cycles)"}, {"Label1", "Coming from"}, {"UniqueIDLabel", "Unique ID"},
        {"rnrg", "Energy"},       {"totlen", "DNA length"},  {"rgenes", "Number of genes"},
    };
    for (const auto& [name, text] : labels)
        EXPECT_EQ(d.findChild<QLabel*>(name)->text(), text) << name;
    EXPECT_EQ(d.findChild<QLabel*>("UniqueIDLabel")->toolTip(),
              "The unique ID of this bot.  No other bot will ever have this number in the sim.");
    EXPECT_EQ(d.findChild<QPushButton*>("Command1")->text(), "Descendants");
    EXPECT_EQ(d.findChild<QPushButton*>("ShrinkWin")->text(), "Close details");
    FamilyTiesForm& f = area().FamilyTies();
    EXPECT_EQ(f.findChild<QPushButton*>("Command2")->text(), "Show all family tree");
    EXPECT_EQ(f.findChild<QLabel*>("Label4")->text(), "parent");
}

} // namespace
} // namespace ostrel

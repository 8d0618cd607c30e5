// Mouse commands on the simulation window of a small world, driven by Qt's test events: picks,
// drags of robots, shapes and teleporters, panning, the middle-button zoom, insertion, the
// clicks that select and deselect, and the colour change of the selected robot.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "engine/numeric.h"
#include "engine/shapes.h"
#include "robot_world.h"
#include "ui/main/commands.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"
#include "ui/robot/small_windows.h"

namespace ostrel {
namespace {

struct MouseTest : test::RobotWorldTest {
    // Insertion mode on, with `species` chosen in the toolbar's box.
    void ChooseForInsertion(const std::string& species) {
        FillSpeciesBox(p(), w().A());
        QComboBox* box = Commands(p()).Combo1();
        const int at = box->findText(QString::fromStdString(species));
        ASSERT_GT(at, 0) << species;
        box->setCurrentIndex(at);
        SetInsertionMode(p(), true);
    }
};

TEST_F(MouseTest, RobotAtPointTakesTheNearestWithin100Units) {
    const int big = Robot(1000, 1000, 200);
    const int a = Robot(2000, 1000, 150);
    const int b = Robot(2100, 1000, 150);
    struct Case {
        float x, y;
        int expected;
    } cases[] = {
        {1120, 1000, 0},                    // inside the body, but past the 100-unit limit
        {1090, 1040, big},                  // 90² + 40² < 10000
        {1000, 1000, big}, {2050, 1000, a}, // equally near a and b: the lower index
        {2070, 1000, b},   {3000, 2000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view().RobotAtPoint(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(MouseTest, LeftPressSelectsAndClearsOtherHighlights) {
    const int a = Robot(1000, 1000);
    const int b = Robot(2500, 1000);
    const int c = Robot(2500, 2000);
    // A press on a highlighted robot keeps the marks; on any other robot they go.
    w().R(a).highlight = -1;
    w().R(b).highlight = -1;
    Click(1000, 1000);
    EXPECT_EQ(w().FocusRobot, a);
    EXPECT_TRUE(w().R(a).highlight && w().R(b).highlight);
    Click(2500, 2000);
    EXPECT_EQ(w().FocusRobot, c);
    EXPECT_FALSE(w().R(a).highlight || w().R(b).highlight);
}

TEST_F(MouseTest, ClickOnEmptyFieldDeselectsAndHidesTheDetails) {
    const int a = Robot(1000, 1000);
    DoubleClick(1000, 1000);
    RobotArea& area = p().Area<RobotArea>(AreaId::Robot);
    ASSERT_TRUE(area.HasDetails());
    EXPECT_TRUE(area.Details().isVisible());
    EXPECT_EQ(area.Details().Value("robnum"), QString(" %1").arg(a));
    Click(3000, 2500);
    EXPECT_EQ(w().FocusRobot, 0);
    EXPECT_FALSE(area.Details().isVisible());
}

TEST_F(MouseTest, RightClickSelectsOnARobotAndClearsOnEmptyField) {
    const int a = Robot(1000, 1000);
    Click(1000, 1000, Qt::RightButton);
    EXPECT_EQ(w().FocusRobot, a);
    Click(3000, 2500, Qt::RightButton);
    EXPECT_EQ(w().FocusRobot, 0);
}

TEST_F(MouseTest, DraggedRobotFollowsThePointerAndStops) {
    const int a = Robot(1000, 1000);
    w().R(a).vel = VecMake(30, -20);
    Hover(1000, 1000);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(1000, 1000));
    Drag(1500, 1200);
    Drag(2000, 1400);
    const QPoint end = Pixel(2000, 1400);
    EXPECT_NEAR(w().R(a).pos.x, p().view().WorldX(end.x()), 1e-3);
    EXPECT_NEAR(w().R(a).pos.y, p().view().WorldY(end.y()), 1e-3);
    EXPECT_EQ(w().R(a).vel.x, 0);
    EXPECT_EQ(w().R(a).vel.y, 0);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_FALSE(view().DraggingRobot);
}

TEST_F(MouseTest, DragRedrawsOnlyWhileThePauseHolds) {
    const int a = Robot(1000, 1000);
    w().R(a).color = 0x00FFFF;
    p().Redraw();
    // Running: the robot moves but the picture waits for the run loop.
    w().Active = -1;
    Hover(1000, 1000);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(1000, 1000));
    const QImage before = view().BackImage();
    Drag(2500, 2000);
    EXPECT_EQ(view().BackImage(), before);
    w().Active = 0;
    Drag(2600, 2000);
    EXPECT_NE(view().BackImage(), before);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(2600, 2000));
}

TEST_F(MouseTest, PressOnAShapePicksItAndADragCentresItOnThePointer) {
    const int k = AddObstacle(w(), 2000, 1000, 400, 200);
    ASSERT_GT(k, 0);
    Hover(2100, 1100);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(2100, 1100));
    EXPECT_EQ(w().PickedObstacle, k);
    Drag(3000, 2000);
    const QPoint end = Pixel(3000, 2000);
    EXPECT_NEAR(w().ObstacleTable[k].pos.x, p().view().WorldX(end.x()) - 200, 1e-2);
    EXPECT_NEAR(w().ObstacleTable[k].pos.y, p().view().WorldY(end.y()) - 100, 1e-2);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, end);
    // A press on empty field clears the pick.
    Click(500, 2800);
    EXPECT_EQ(w().PickedObstacle, 0);
}

TEST_F(MouseTest, TeleportersArePickedByThePressAndDragged) {
    w().TeleporterCount = 1;
    Teleporter& t = w().TeleporterTable[1];
    t.inuse = -1;
    t.pos = VecMake(2000, 2000);
    t.width = 300;
    t.height = 300;
    t.internet = -1;
    // Even the internet teleporter is picked by a press, so that it can be dragged.
    Hover(2100, 2100);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(2100, 2100));
    EXPECT_EQ(w().PickedTeleporter, 1);
    Drag(1000, 1000);
    const QPoint end = Pixel(1000, 1000);
    EXPECT_NEAR(w().TeleporterTable[1].pos.x, p().view().WorldX(end.x()) - 150, 1e-2);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, end);
}

TEST_F(MouseTest, DoubleClickOnTheInternetTeleporterOpensNothingAndDeselects) {
    const int a = Robot(1000, 1000);
    w().TeleporterCount = 1;
    Teleporter& t = w().TeleporterTable[1];
    t.inuse = -1;
    t.pos = VecMake(2000, 2000);
    t.width = 300;
    t.height = 300;
    // An ordinary teleporter: the double click opens its dialog and the selection stays.
    Click(1000, 1000);
    ASSERT_EQ(w().FocusRobot, a);
    DoubleClick(2100, 2100);
    EXPECT_EQ(w().FocusRobot, a);
    EXPECT_EQ(w().PickedTeleporter, 1);
    // The internet teleporter counts as empty field for the double click.
    t.internet = -1;
    DoubleClick(2100, 2100);
    EXPECT_EQ(w().FocusRobot, 0);
}

TEST_F(MouseTest, PanningKeepsTheViewInsideTheFieldUnlessZoomLockIsTicked) {
    FieldView& v = p().view();
    v.visiblew = 2000;
    v.visibleh = 1500;
    v.ScaleWidth = 2000;
    v.ScaleHeight = 1500;
    v.ScaleLeft = 1000;
    v.ScaleTop = 1000;
    Hover(2000, 1500);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(2000, 1500));
    ASSERT_TRUE(view().Panning);
    Drag(1800, 1400); // the field moves with the pointer: the view goes right and down
    EXPECT_NEAR(v.ScaleLeft, 1200, 3);
    EXPECT_NEAR(v.ScaleTop, 1100, 3);
    Drag(200, 200); // far past the right and bottom edges
    EXPECT_EQ(v.ScaleLeft, 4000 - 2000);
    EXPECT_EQ(v.ScaleTop, 3000 - 1500);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(200, 200));

    p().switches().ZoomLock = true;
    Hover(3000, 2000);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(3000, 2000));
    Drag(3200, 2200);
    EXPECT_LT(v.ScaleLeft, 2000 - 100); // towards the left, with no clamp in the way
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(3200, 2200));
    Hover(2000, 1500);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(2000, 1500));
    Drag(3900, 2900);
    EXPECT_LT(v.ScaleLeft, 0);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(3900, 2900));
}

TEST_F(MouseTest, MiddleButtonZoomsInAroundThePressUntilReleased) {
    FieldView& v = p().view();
    const QPoint at = Pixel(2000, 1500);
    QTimer::singleShot(150, &view(),
                       [&] { QTest::mouseRelease(&view(), Qt::MiddleButton, Qt::NoModifier, at); });
    QTest::mousePress(&view(), Qt::MiddleButton, Qt::NoModifier, at);
    EXPECT_FALSE(view().MiddleZooming);
    EXPECT_LT(v.visiblew, 4000);
    EXPECT_EQ(v.ScaleWidth, v.visiblew);
    EXPECT_EQ(v.ScaleHeight, float(v.visibleh));
    EXPECT_NEAR(v.ScaleLeft + v.ScaleWidth / 2, 2000, 5);
    EXPECT_NEAR(v.ScaleTop + v.ScaleHeight / 2, 1500, 5);
    // The core places robots read from DNA files inside the same extent.
    EXPECT_EQ(p().world().ScaleWidth, v.ScaleWidth);
    EXPECT_EQ(p().world().ScaleHeight, v.ScaleHeight);

    // Once a side is 100 or less the zoom stops shrinking.
    v.visiblew = 130;
    v.visibleh = 98;
    QTimer::singleShot(100, &view(),
                       [&] { QTest::mouseRelease(&view(), Qt::MiddleButton, Qt::NoModifier, at); });
    QTest::mousePress(&view(), Qt::MiddleButton, Qt::NoModifier, at);
    EXPECT_EQ(v.visiblew, 130);
    EXPECT_EQ(v.visibleh, 98);
}

// A resize stretches the view over the window; the field keeps its size, zoomed or not.
TEST_F(MouseTest, MaximisingAZoomedWindowKeepsTheField) {
    FieldView& v = p().view();
    v.visiblew = 2000;
    v.visibleh = 1500;
    v.ScaleWidth = 2000;
    v.ScaleHeight = 1500;
    p().window().showMaximized();
    p().window().resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(w().A().FieldWidth, 4000);
    EXPECT_EQ(w().A().FieldHeight, 3000);
    EXPECT_EQ(v.ScaleWidth, 2000);
    EXPECT_EQ(v.pixelWidth, view().width());
}

TEST_F(MouseTest, InsertionModePlacesTheChosenSpeciesAtThePress) {
    ChooseForInsertion("Sprout.txt");
    EXPECT_EQ(view().cursor().shape(), Qt::CrossCursor);
    Hover(3000, 2000);
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(3000, 2000));
    const int n = view().RobotAtPoint(float(p().view().WorldX(Pixel(3000, 2000).x())),
                                      float(p().view().WorldY(Pixel(3000, 2000).y())));
    ASSERT_GT(n, 0);
    EXPECT_EQ(w().R(n).speciesName, "Sprout.txt");
    EXPECT_FALSE(view().Panning);
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(3000, 2000));
    EXPECT_EQ(view().cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(RobotsInUse(w()), 1);

    // A double click in insertion mode inserts once: the second press is the double click.
    DoubleClick(1000, 1000);
    EXPECT_EQ(RobotsInUse(w()), 2);
}

TEST_F(MouseTest, InsertionOfASpeciesWithAnInvalidPathSaysSo) {
    w().A().Specie[Species("Stalker.txt")].Path = "Invalid Path";
    ChooseForInsertion("Stalker.txt");
    Click(3000, 2000);
    EXPECT_EQ(RobotsInUse(w()), 0);
    ASSERT_EQ(sp.Asked().size(), 1u);
    EXPECT_EQ(sp.Asked()[0], "The path for this robot is invalid.");
}

TEST_F(MouseTest, ChangeRobotColorTakesTheColourOnlyWhenUsed) {
    const int a = Robot(1000, 1000);
    w().R(a).color = 0x102030;
    Click(1000, 1000);
    ColorForm& f = p().Area<RobotArea>(AreaId::Robot).Colors();
    // Closed with its close box: the robot keeps its colour.
    QTimer::singleShot(0, &f, [&] {
        EXPECT_EQ(f.findChild<QSlider*>("SliderR")->value(), 0x30);
        f.findChild<QSlider*>("SliderR")->setValue(255);
        f.close();
    });
    ChangeRobotColor(p());
    EXPECT_EQ(w().R(a).color, 0x102030);
    QTimer::singleShot(0, &f, [&] {
        f.findChild<QSlider*>("SliderB")->setValue(0);
        QTest::mouseClick(f.findChild<QPushButton*>("UseColor"), Qt::LeftButton);
    });
    ChangeRobotColor(p());
    EXPECT_EQ(w().R(a).color, 0x002030);
}

TEST_F(MouseTest, UnfocusClearsEveryHighlight) {
    const int a = Robot(1000, 1000), b = Robot(2000, 1000);
    w().R(a).highlight = -1;
    w().R(b).highlight = -1;
    Unfocus(p());
    EXPECT_FALSE(w().R(a).highlight || w().R(b).highlight);
}

TEST_F(MouseTest, AClickEndsScreenSaverModeAndIsHandled) {
    const int a = Robot(1000, 1000);
    w().BackPic = "ScreenSaver";
    p().switches().PiccyMode = true;
    QImage desk(16, 16, QImage::Format_RGB32);
    desk.fill(Qt::red);
    p().painter().SetBackgroundPicture(desk);
    const int32_t fieldWidth = w().A().FieldWidth;
    Click(1000, 1000);
    EXPECT_EQ(w().BackPic, "");
    EXPECT_FALSE(p().switches().PiccyMode);
    EXPECT_TRUE(p().painter().BackgroundPicture().isNull());
    EXPECT_TRUE(p().window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(p().window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w().A().FieldWidth, fieldWidth); // the field keeps its size
    EXPECT_EQ(w().FocusRobot, a);
}

} // namespace
} // namespace ostrel

// The shapes dialog: acts at once on ActiveSettings, the shape table and the shape globals.
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

#include "engine/shapes.h"
#include "satellite_support.h"
#include "ui/dialogs/satellites/satellite_area.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/windows.h"

namespace ostrel {
namespace {

using test::Child;

// Changes shape settings through a dialog that does not block the simulation, so the effects are
// checked on the live world and the active settings, not on pending ones. Open asks the program to
// show the dialog and then fetches it from the Satellites area, which owns it; d is a borrowed
// pointer, usable once Open has run. Shapes occupy the table from index 1 up to ObstacleCount, so
// the newest one sits at the index equal to the count.
struct ShapesTest : test::SatelliteProgram {
    ShapesDialog* d = nullptr;
    void SetUp() override {
        SatelliteProgram::SetUp();
        active().FieldWidth = 16000;
        active().FieldHeight = 12000;
        active().ShapeDriftRate = 50;
    }
    void Open() {
        ShowShapesDialog(p());
        d = p().Area<SatelliteArea>(AreaId::Satellites).shapes.get();
        ASSERT_NE(d, nullptr);
    }
    QSlider* Slider(const char* name) { return Child<QSlider>(d, name); }
    QCheckBox* Check(const char* name) { return Child<QCheckBox>(d, name); }
    void AddShapes(int n) {
        for (int i = 0; i < n; ++i)
            AddObstacle(w(), 100.0f * i, 50, 200, 300);
    }
};

TEST_F(ShapesTest, AddShapePutsAShapeOfTheChosenSizeAroundARandomCentre) {
    active().ShapesBlack = -1;
    Open();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(p().modalDepth(), 0); // modeless: the simulation keeps running
    Slider("WidthSlider")->setValue(200);
    Slider("HeightSlider")->setValue(200);
    EXPECT_FLOAT_EQ(w().RandomShapeWidth, 0.2f);
    EXPECT_FLOAT_EQ(w().RandomShapeHeight, 0.2f);
    const int before = w().ObstacleCount;
    // Queued right before the click so that its draws take these values. The centre is (0.5 *
    // 16000, 0.25 * 12000) = (8000, 3000), and the sizes are 0.2 of the field, 3200 by 2400. The
    // stored position is the corner, half a size before the centre, at (6400, 1800).
    w().rng.Script({0.5f, 0.25f}); // centre x, then y
    test::Click(d, "MakeShape");
    ASSERT_EQ(w().ObstacleCount, before + 1);
    const Obstacle& o = w().ObstacleTable[size_t(w().ObstacleCount)];
    EXPECT_TRUE(o.inuse);
    EXPECT_FLOAT_EQ(o.width, 3200);
    EXPECT_FLOAT_EQ(o.height, 2400);
    EXPECT_FLOAT_EQ(o.pos.x, 8000 - 1600);
    EXPECT_FLOAT_EQ(o.pos.y, 3000 - 1200);
    EXPECT_EQ(o.color, 0);
}

TEST_F(ShapesTest, AFullShapeTableMakesAddShapeDoNothing) {
    Open();
    AddShapes(kMaxObstacles);
    ASSERT_EQ(w().ObstacleCount, kMaxObstacles);
    test::Click(d, "MakeShape");
    EXPECT_EQ(w().ObstacleCount, kMaxObstacles);
    // No message either: the click is ignored silently.
    EXPECT_TRUE(sp.prompter->asked.empty());
}

TEST_F(ShapesTest, ColourChoiceRecoloursEveryShapeAndNewOnesFollowIt) {
    active().ShapesBlack = 0;
    AddShapes(3);
    for (int k = 1; k <= 3; ++k)
        w().ObstacleTable[size_t(k)].color = 0x123456;
    Open();
    // Opening shows the stored choice without recolouring.
    EXPECT_TRUE(Child<QRadioButton>(d, "RandomColorOption")->isChecked());
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(w().ObstacleTable[size_t(k)].color, 0x123456);
    test::Click(d, "BlackColorOption");
    EXPECT_EQ(active().ShapesBlack, -1);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(w().ObstacleTable[size_t(k)].color, 0);
    test::Click(d, "MakeShape");
    EXPECT_EQ(w().ObstacleTable[4].color, 0);
    w().rng.Script({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    test::Click(d, "RandomColorOption");
    EXPECT_EQ(active().ShapesBlack, 0);
    EXPECT_FALSE(Child<QRadioButton>(d, "BlackColorOption")->isChecked());
    int coloured = 0;
    // The fourth shape was made black by MakeShape above, so the count shows that it is recoloured
    // as well.
    for (int k = 1; k <= 4; ++k)
        coloured += w().ObstacleTable[size_t(k)].color != 0;
    EXPECT_EQ(coloured, 4);
    test::Click(d, "MakeShape");
    EXPECT_NE(w().ObstacleTable[5].color, 0);

    test::Click(d, "TransparentOption");
    EXPECT_EQ(active().ShapesTransparent, -1);
    test::Click(d, "OpaqueOption");
    EXPECT_EQ(active().ShapesTransparent, 0);
    EXPECT_FALSE(Child<QRadioButton>(d, "TransparentOption")->isChecked());
}

// Each switch clears its own velocity component: the vertical one zeroes y and leaves x at 3.
// Switching it on again sets the flag but does not bring back the old y of -4.
TEST_F(ShapesTest, DriftSwitchesStopMotionAtOnceAndDoNotRestartIt) {
    active().ShapesDriftHorizontal = -1;
    active().ShapesDriftVertical = -1;
    AddShapes(2);
    for (int k = 1; k <= 2; ++k)
        w().ObstacleTable[size_t(k)].vel = VecMake(3, -4);
    Open();
    Check("VerticalDriftCheck")->click();
    EXPECT_EQ(active().ShapesDriftVertical, 0);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(k)].vel.y, 0);
        EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(k)].vel.x, 3);
    }
    Check("VerticalDriftCheck")->click();
    EXPECT_EQ(active().ShapesDriftVertical, -1);
    EXPECT_FLOAT_EQ(w().ObstacleTable[1].vel.y, 0);
    Check("HorizontalDriftCheck")->click();
    EXPECT_EQ(active().ShapesDriftHorizontal, 0);
    EXPECT_FLOAT_EQ(w().ObstacleTable[2].vel.x, 0);
}

// Wall speed is a tenth of the drift rate, so 300 gives 30. The sign comes from the wall's current
// velocity, which keeps the two moving in opposite directions; a wall with velocity 0 has no
// direction to keep and stays put even at 500.
TEST_F(ShapesTest, DriftRateMovesTheCompactorWallsKeepingTheirDirection) {
    active().ShapeDriftRate = 100;
    MakeTrashCompactor(w());
    const int a = w().CompactorWallA, b = w().CompactorWallB;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    Open();
    Slider("DriftRateSlider")->setValue(300);
    EXPECT_EQ(active().ShapeDriftRate, 300);
    EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(a)].vel.x, 30);
    EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(b)].vel.x, -30);
    // A wall at rest stays at rest.
    w().ObstacleTable[size_t(a)].vel.x = 0;
    Slider("DriftRateSlider")->setValue(500);
    EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(a)].vel.x, 0);
    EXPECT_FLOAT_EQ(w().ObstacleTable[size_t(b)].vel.x, -50);
}

TEST_F(ShapesTest, VisionOptionsExcludeEachOther) {
    // Clicking cannot produce both flags at once, as each ticked box disables the other. Opening
    // resolves the conflict and writes ShapesVisible back as 0.
    active().ShapesVisible = -1;
    active().ShapesSeeThrough = -1;
    Open();
    // The see-through box is set first, so it wins.
    EXPECT_TRUE(Check("ShapesSeeThroughCheck")->isChecked());
    EXPECT_FALSE(Check("ShapesVisableCheck")->isChecked());
    EXPECT_FALSE(Check("ShapesVisableCheck")->isEnabled());
    EXPECT_EQ(active().ShapesSeeThrough, -1);
    EXPECT_EQ(active().ShapesVisible, 0);
    // Clearing one box frees the other but does not tick it; that takes a click of its own.
    Check("ShapesSeeThroughCheck")->click();
    EXPECT_EQ(active().ShapesSeeThrough, 0);
    EXPECT_TRUE(Check("ShapesVisableCheck")->isEnabled());
    Check("ShapesVisableCheck")->click();
    EXPECT_EQ(active().ShapesVisible, -1);
    EXPECT_FALSE(Check("ShapesSeeThroughCheck")->isEnabled());
    EXPECT_EQ(active().ShapesSeeThrough, 0);
    Check("ShapesAbsorbShotsCheck")->click();
    // Compared with the box's own state because the starting setting is not fixed here; the two
    // clicks cover both on and off.
    EXPECT_EQ(active().ShapesAbsorbShots, Check("ShapesAbsorbShotsCheck")->isChecked() ? -1 : 0);
    Check("ShapesAbsorbShotsCheck")->click();
    EXPECT_EQ(active().ShapesAbsorbShots, Check("ShapesAbsorbShotsCheck")->isChecked() ? -1 : 0);
}

TEST_F(ShapesTest, MazeSizesAndTheWallSliderTakenOnlyFromTheMouse) {
    w().MazeCorridor = 500;
    w().MazeWall = 50;
    Open();
    EXPECT_EQ(Slider("MazeWidthSlider")->value(), 500);
    EXPECT_EQ(Slider("WallThicknessSlider")->value(), 50);
    // The corridor slider stores on a plain value change, unlike the wall slider below.
    Slider("MazeWidthSlider")->setValue(1200);
    EXPECT_EQ(w().MazeCorridor, 1200);
    QSlider* wall = Slider("WallThicknessSlider");
    wall->setFocus();
    QTest::keyClick(wall, Qt::Key_Right);
    EXPECT_EQ(wall->value(), 51);
    EXPECT_EQ(w().MazeWall, 50);
    // Where the click lands depends on the slider's layout, so the field is compared with the
    // slider's value. As that value is not 50, the match also proves that the field was written.
    QTest::mouseClick(wall, Qt::LeftButton, {}, wall->rect().center());
    EXPECT_EQ(w().MazeWall, wall->value());
    EXPECT_NE(wall->value(), 50);
}

TEST_F(ShapesTest, OKHidesAndTheMenuReopensTheSameDialogRefreshed) {
    Open();
    ShapesDialog* first = d;
    test::Click(d, "OK");
    EXPECT_FALSE(d->isVisible());
    // Changed while the dialog is hidden, so the second Open has to reload it: a width of 0.5 puts
    // the slider at 0.5 * 1000 = 500.
    w().RandomShapeWidth = 0.5f;
    active().ShapesDriftHorizontal = -1;
    Open();
    EXPECT_EQ(d, first);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Slider("WidthSlider")->value(), 500);
    EXPECT_TRUE(Check("HorizontalDriftCheck")->isChecked());
}

} // namespace
} // namespace ostrel

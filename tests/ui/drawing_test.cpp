// The field drawing, checked by pixel probes on the back image of a small world.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QScreen>

#include <cmath>

#include "engine/numeric.h"
#include "engine/start.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "robot_world.h"
#include "support/test_support.h"
#include "ui/main/commands.h"
#include "ui/main/field_painter.h"
#include "ui/main/field_view.h"

namespace ostrel {
namespace {

constexpr int32_t kRobotRed = 0x0000E0;   // (224, 0, 0)
constexpr int32_t kRobotBlue = 0xE00000;  // (0, 0, 224)
constexpr int32_t kShapeGreen = 0x20A020; // (32, 160, 32)

struct DrawingTest : ::testing::Test {
    World w;
    FieldView view;
    DisplaySwitches sw;
    FieldPainter painter;
    QImage image{800, 600, QImage::Format_RGB32};

    void SetUp() override {
        test::UseDefaults(w);
        SimWindowLoad(w);
        ResetRobotTable(w, 20);
        w.A().TotalCycles = 10;
        // 2000 x 1500 twips of the field on 800 x 600 pixels: 0.4 pixel per twip.
        Look(0, 0, 2000);
    }
    void Look(float left, float top, float width) {
        view.ShowWholeField(width, width * 0.75f);
        view.ScaleLeft = left;
        view.ScaleTop = top;
        view.SetSurface(image.width(), image.height());
    }
    int Robot(float x, float y, float radius, int32_t color) {
        int n = AllocateRobotSlot(w);
        auto& r = w.R(n);
        r.inuse = -1;
        r.pos = VecMake(x, y);
        r.radius = radius;
        r.color = color;
        r.body = 1000;
        r.nrg = 1000;
        r.aim = 0;
        r.aimVector = VecMake(1, 0);
        return n;
    }
    void Frame() { painter.Redraw(w, view, sw, image); }
    // The colour at the pixel of a world point.
    int32_t At(double x, double y) const {
        const QColor c = image.pixelColor(int(view.PixelX(x)), int(view.PixelY(y)));
        return c.red() | c.green() << 8 | c.blue() << 16;
    }
    // Whether the colour is at the pixel of a world point or one next to it (a thin line drawn
    // aslant may pass a pixel beside the probe).
    bool Near(double x, double y, int32_t color) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (AtPixel(int(view.PixelX(x)) + dx, int(view.PixelY(y)) + dy) == color) return true;
        return false;
    }
    int32_t AtPixel(int x, int y) const {
        const QColor c = image.pixelColor(x, y);
        return c.red() | c.green() << 8 | c.blue() << 16;
    }
};

TEST_F(DrawingTest, BackgroundOnAnEmptyField) {
    Frame();
    EXPECT_EQ(AtPixel(10, 10), kBackColor);
    EXPECT_EQ(AtPixel(799, 599), kBackColor);
}

TEST_F(DrawingTest, RobotIsARingInItsColourWithADarkBody) {
    Robot(500, 500, 100, kRobotRed);
    Frame();
    Frame(); // from the second frame on, bodies are filled with the background colour
    EXPECT_EQ(At(400, 500), kRobotRed);  // left edge of the ring
    EXPECT_EQ(At(500, 400), kRobotRed);  // top edge
    EXPECT_EQ(At(500, 500), kForeColor); // a skin of zeros: its first point at the centre
    EXPECT_EQ(At(530, 530), kBackColor);
}

TEST_F(DrawingTest, EnergyGaugeRunsCounterClockwiseThroughItsFraction) {
    int n = Robot(500, 500, 100, kRobotRed);
    w.R(n).nrg = 16000; // half a turn, from the right over the top
    Frame();
    EXPECT_EQ(At(500, 500 - 95), kWhite);
    EXPECT_EQ(At(500, 500 + 95), kBackColor);
    sw.displayResourceGuagesToggle = false;
    Frame();
    EXPECT_EQ(At(500, 500 - 95), kBackColor);
}

// Small rings are kept from frame to frame and large ones drawn row by row: the gauge is the
// same half turn either way.
TEST_F(DrawingTest, GaugeHalfTurnAtEveryRobotSize) {
    for (float radius : {100.0f, 500.0f}) { // 40 and 200 pixels
        SCOPED_TRACE(radius);
        ResetRobotTable(w, 20);
        int n = Robot(1000, 750, radius, kRobotRed);
        w.R(n).nrg = 16000;
        Frame();
        const double g = 0.95 * radius, diagonal = g * std::sqrt(0.5);
        EXPECT_EQ(At(1000, 750 - g), kWhite);
        EXPECT_TRUE(Near(1000 - diagonal, 750 - diagonal, kWhite)); // toward the left, above
        EXPECT_FALSE(Near(1000 - diagonal, 750 + diagonal, kWhite));
        EXPECT_EQ(At(1000, 750 + g), kBackColor);
        EXPECT_EQ(At(1000, 750 - radius), kRobotRed);
    }
}

// In sprite mode a robot is its picture over its box, at whatever size the zoom gives it, and
// none of its rings.
TEST_F(DrawingTest, SpritesStandInForTheBodyAtEverySize) {
    sw.Smileys = true;
    int n = Robot(1000, 750, 200, kRobotRed); // heading 0: the frame that faces +x
    const QColor thorax(150, 80, 30);
    for (float width : {2000.0f, 1000.0f}) {
        SCOPED_TRACE(width);
        Look(1000 - width / 2, 750 - width * 0.375f, width);
        Frame();
        EXPECT_EQ(image.pixelColor(int(view.PixelX(1000)), int(view.PixelY(750))), thorax);
        // The picture's corners are transparent, and no ring is drawn at the body's edge.
        EXPECT_EQ(At(1000 - 190, 750 - 190), kBackColor);
        EXPECT_EQ(At(1000, 750 + 199), kBackColor);
    }
    w.R(n).veg = -1; // a vegetable is the plant
    Frame();
    EXPECT_NE(image.pixelColor(int(view.PixelX(1000)), int(view.PixelY(750))), thorax);
}

TEST_F(DrawingTest, HighlightAndSelectionRings) {
    int n = Robot(500, 500, 100, kRobotRed);
    w.R(n).highlight = -1;
    Frame();
    EXPECT_EQ(At(380, 500), kYellow);
    w.FocusRobot = static_cast<int16_t>(n);
    sw.showVisionGridToggle = false;
    Frame();
    EXPECT_EQ(At(380, 500), kWhite); // the white ring over the yellow one
}

TEST_F(DrawingTest, ShapesFilledOrOutlined) {
    w.ObstacleCount = 1;
    auto& o = w.ObstacleTable[1];
    o.inuse = -1;
    o.pos = VecMake(1200, 200);
    o.width = 400;
    o.height = 300;
    o.color = kShapeGreen;
    Frame();
    EXPECT_EQ(At(1400, 350), kShapeGreen);
    w.A().ShapesTransparent = -1;
    Frame();
    EXPECT_EQ(At(1400, 350), kBackColor);
    EXPECT_EQ(At(1200, 350), kShapeGreen);
    // The picked shape: a white outline two units outside.
    w.PickedObstacle = 1;
    Frame();
    EXPECT_EQ(At(1400, 197), kWhite);
}

struct TieDrawing : DrawingTest {
    int a = 0, b = 0;
    void SetUp() override {
        DrawingTest::SetUp();
        a = Robot(500, 300, 100, kRobotRed);
        b = Robot(500, 1100, 100, kRobotBlue);
        Tie& ta = w.R(a).ties[1];
        ta.other = static_cast<int16_t>(b);
        ta.otherSlot = 1;
        Tie& tb = w.R(b).ties[1];
        tb.other = static_cast<int16_t>(a);
        tb.otherSlot = 1;
        tb.receiver = -1;
    }
};

TEST_F(TieDrawing, DrawnOnlyFromTheRobotThatMadeIt) {
    Frame();
    EXPECT_EQ(At(500, 700), kRobotRed);
    // Off the line by more than its width (a quarter of the diameter, 20 pixels).
    EXPECT_EQ(At(500 + 40, 700), kBackColor);
}

TEST_F(TieDrawing, CountingDownTieIsThicker) {
    w.R(a).ties[1].lifeCount = 20;
    Frame();
    EXPECT_EQ(At(500 + 40, 700), kRobotRed); // half the diameter wide
}

TEST_F(TieDrawing, FlashesOnceAndTheLaterFlagWins) {
    Tie& t = w.R(a).ties[1];
    t.flashTransfer = -1;
    t.flashShare = -1;
    Frame();
    EXPECT_EQ(At(500, 700), kYellow);
    EXPECT_EQ(t.flashTransfer, 0);
    EXPECT_EQ(t.flashShare, 0);
    Frame();
    EXPECT_EQ(At(500, 700), kRobotRed);
}

TEST_F(TieDrawing, OffScreenMakerDrawsNoTie) {
    w.R(a).pos = VecMake(500, -200); // the maker's centre above the view
    Frame();
    EXPECT_EQ(At(500, 400), kBackColor);
}

TEST_F(DrawingTest, RobotTouchingTheViewEdgeIsNotDrawn) {
    Robot(-100, 500, 100, kRobotRed); // x + r equals the left edge
    Frame();
    EXPECT_EQ(AtPixel(0, 200), kBackColor);
    int n = Robot(-98, 900, 100, kRobotRed);
    w.R(n).aim = float(kPi); // the eye mark away from the edge
    w.R(n).aimVector = VecMake(-1, 0);
    Frame();
    EXPECT_EQ(AtPixel(0, 360), kRobotRed);
}

TEST_F(DrawingTest, FarModeDrawsDiscsOfTheRobotsColour) {
    Look(0, 0, 70000); // more than 60000 twips across
    Robot(20000, 20000, 3000, kRobotBlue);
    Frame();
    Frame(); // closed figures are filled once a shot layer has set the fill
    EXPECT_EQ(At(20000, 20000), kRobotBlue);
}

TEST_F(DrawingTest, ShotsAsPointsAndImpactDiscs) {
    w.ShotTableTop = 2;
    w.ShotTable.assign(3, Shot{});
    Shot& s = w.ShotTable[1];
    s.inuse = -1;
    s.pos = VecMake(1000, 1000);
    s.color = kYellow;
    Shot& hit = w.ShotTable[2];
    hit.inuse = -1;
    hit.kind = kShotSperm;
    hit.impact = -1;
    hit.pos = VecMake(300, 300);
    hit.lastPos = VecMake(1500, 1000);
    Frame();
    EXPECT_EQ(At(1000, 1000), kYellow);
    EXPECT_EQ(At(1500, 1000), kBlack);
    EXPECT_EQ(At(300, 300), kBackColor); // an impact is not drawn as a point
    hit.kind = kShotVenom;
    Frame();
    EXPECT_EQ(At(1500, 1000), kBlue);
}

TEST_F(DrawingTest, TeleportersWaitForTheFirstCycle) {
    w.TeleporterCount = 1;
    auto& t = w.TeleporterTable[1];
    t.inuse = -1;
    t.pos = VecMake(800, 400);
    t.width = 400;
    t.height = 400;
    t.inbound = -1;
    t.highlight = -1;
    const double ringX = 800 + 200 - 400 * 0.6, ringY = 400 + 400 / 3.0;
    w.A().TotalCycles = -1;
    Frame();
    EXPECT_EQ(At(ringX, ringY), kBackColor);
    w.A().TotalCycles = 3;
    Frame();
    EXPECT_EQ(At(ringX, ringY), kGreen);
}

TEST_F(DrawingTest, FieldBorderWhileZoomLocked) {
    Look(-100, -100, 2000);
    Frame();
    EXPECT_EQ(At(0, 500), kBackColor);
    sw.ZoomLock = true;
    Frame();
    EXPECT_EQ(At(0, 500), kWhite);
}

TEST_F(DrawingTest, EnvironmentGridLines) {
    w.A().EGridEnabled = -1;
    w.A().EGridSize = 1000;
    Frame();
    EXPECT_EQ(At(1000, 700), kBlack);
    EXPECT_EQ(At(1100, 700), kBackColor);
}

TEST_F(DrawingTest, FocusEyeArcAheadOfTheSelectedRobot) {
    Look(0, 0, 8000);
    int n = Robot(2000, 3000, 100, kRobotRed);
    w.FocusRobot = static_cast<int16_t>(n);
    // .focuseye 0 is eye 5, straight ahead; nothing seen: radius R0 + 2r.
    const double R = SightRangeForWidth(EffectiveEyeWidth(0)) + 200;
    Frame();
    EXPECT_EQ(At(2000 + R, 3000), kRed);
    EXPECT_EQ(At(2000 + R / 2, 3000), kBackColor); // inside the slice
    sw.showVisionGridToggle = false;
    Frame();
    EXPECT_EQ(At(2000 + R, 3000), kBackColor);
}

TEST_F(DrawingTest, MovementArrowsAreClampedInTheRecord) {
    int n = Robot(500, 500, 100, kRobotRed);
    w.R(n).lastUp = 5000;
    w.R(n).lastDx = -3000;
    Frame();
    EXPECT_EQ(w.R(n).lastUp, 1000);
    EXPECT_EQ(w.R(n).lastDx, -1000);
    // The forward arrow's shaft ahead of the eye mark.
    EXPECT_EQ(At(500 + 100 + 500, 500), kRobotRed);
}

TEST_F(DrawingTest, SkinOffsetsTurnWithTheRobot) {
    int n = Robot(500, 500, 120, kRobotRed);
    auto& r = w.R(n);
    r.skin = {60, 0, 60, 157, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    r.aim = 1.0f;
    r.skinAim = 0;
    Frame();
    EXPECT_EQ(r.skinAim, 1.0f);
    EXPECT_EQ(r.skinCache[0], RoundToInt16(std::cos(0 - 1.0) * 60 * 120 / 60));
    EXPECT_EQ(r.skinCache[1], RoundToInt16(std::sin(0 - 1.0) * 60 * 120 / 60));
    EXPECT_EQ(r.skinCache[2], RoundToInt16(std::cos(1.57 - 1.0) * 60 * 120 / 60));
    r.corpse = -1;
    r.skinAim = 0;
    Frame();
    EXPECT_EQ(r.skinAim, 0.0f); // a corpse has no skin
}

TEST_F(DrawingTest, LineWidthsFollowTheZoom) {
    Robot(500, 500, 100, kRobotRed);
    Frame();
    // w = Int(30 / (2000 / 120) + 1) = 2; the eye pass leaves 2w, the shots at most 2.
    EXPECT_EQ(painter.State().lineWidth, 2);
    EXPECT_TRUE(painter.State().fillSolid);
    EXPECT_EQ(painter.State().fillColor, kBackColor);
    EXPECT_FLOAT_EQ(painter.twipWidth, 0.4f);
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

TEST(FieldViewState, WholeFieldScaleAndCulling) {
    FieldView v;
    v.SetSurface(800, 600);
    v.ShowWholeField(16000, 12000);
    EXPECT_FLOAT_EQ(v.GetTwipWidth(), 0.05f);
    EXPECT_FLOAT_EQ(v.GetTwipHeight(), 0.05f);
    EXPECT_EQ(v.visiblew, 16000);
    EXPECT_EQ(v.visibleh, 12000);
    EXPECT_DOUBLE_EQ(v.PixelX(8000), 400);
    EXPECT_DOUBLE_EQ(v.WorldY(300), 6000);
    // The culling rectangle rounds each side half to even.
    v.ScaleLeft = 0.5f;
    v.ScaleTop = 1.5f;
    v.ScaleWidth = 1000;
    v.ScaleHeight = 999;
    const ViewRect r = v.CullRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 1000);
    EXPECT_EQ(r.bottom, 1000);
    // A field of no size keeps the scale finite.
    v.ShowWholeField(0, 0);
    EXPECT_GT(v.GetTwipWidth(), 0);
}

// Flickermode draws the frame onto the window itself: the persistent image keeps the cleared
// field only, so the next paint for another reason shows the robots no more.
using FlickerTest = test::RobotWorldTest;

TEST_F(FlickerTest, FlickermodeDrawsStraightOntoTheWindowAndKeepsNoneOfIt) {
    Robot(2000, 1500, 300);
    const QPoint at = Pixel(2000, 1500);
    // Pixels of the robot's box that are not the background colour.
    auto robotPixels = [&](const QImage& img, QPoint origin) {
        int k = 0;
        for (int y = at.y() - 25; y <= at.y() + 25; ++y)
            for (int x = at.x() - 25; x <= at.x() + 25; ++x)
                if (img.pixelColor(origin + QPoint(x, y)) != ToQColor(kBackColor)) ++k;
        return k;
    };
    auto onScreen = [&] {
        return p()
            .window()
            .screen()
            ->grabWindow(p().window().winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QPoint viewAt = view().mapTo(&p().window(), QPoint(0, 0));

    p().Redraw();
    view().repaint();
    EXPECT_GT(robotPixels(view().BackImage(), {}), 0);
    EXPECT_GT(robotPixels(onScreen(), viewAt), 0);

    Commands(p()).ToolbarButton("Flickermode")->trigger();
    ASSERT_TRUE(p().switches().Flickermode);
    p().Redraw();
    EXPECT_EQ(robotPixels(view().BackImage(), {}), 0);
    EXPECT_GT(robotPixels(onScreen(), viewAt), 0);
    view().repaint();
    EXPECT_EQ(robotPixels(onScreen(), viewAt), 0);

    // Off again, the image holds the frame once more.
    Commands(p()).ToolbarButton("Flickermode")->trigger();
    p().Redraw();
    EXPECT_GT(robotPixels(view().BackImage(), {}), 0);
}

} // namespace
} // namespace ostrel

// The placement rectangle editor: moves and resizes of the picture driven with QTest, the
// fractions stored at the drop, the handles and strips, and the rubber band's inverting outline.
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "species_fixture.h"

namespace ostrel {
namespace {

class PlacementTest : public test::SpeciesTabTest {
  protected:
    // Selects a species with the given fractions.
    SpeciesEntry& SelectWith(float left, float top, float right, float bottom) {
        SpeciesEntry& e = Put(0, "A.txt");
        e.PlaceLeft = left;
        e.PlaceTop = top;
        e.PlaceRight = right;
        e.PlaceBottom = bottom;
        tab->datatolist();
        Select(0);
        return e;
    }
    QPoint PictureGlobal(QPoint local) const { return tab->Initial_Position->mapToGlobal(local); }
    // Moves and releases are sent to the tab, which holds the mouse while a drag runs.
    void MoveTo(QPoint global) { QTest::mouseMove(tab, tab->mapFromGlobal(global)); }
    void Release(QPoint global, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(tab, b, {}, tab->mapFromGlobal(global));
    }
    void Drag(QWidget* from, QPoint local, QPoint delta) {
        const QPoint g = from->mapToGlobal(local);
        QTest::mousePress(from, Qt::LeftButton, {}, local);
        MoveTo(g + delta / 2);
        MoveTo(g + delta);
        Release(g + delta);
    }
};

TEST_F(PlacementTest, APlacementBoxOf2775By1695Twips) {
    EXPECT_EQ(tab->IPB->width() * kTwipsPerPixel, 2775);
    EXPECT_EQ(tab->IPB->height() * kTwipsPerPixel, 1695);
}

TEST_F(PlacementTest, SelectingPlacesThePictureFromTheFractions) {
    SelectWith(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(tab->Initial_Position->geometry(), QRect(37, 45, 74, 68)); // 555, 678 twips; 1110 x 1017
}

TEST_F(PlacementTest, AMoveStoresTheDroppedFractions) {
    SpeciesEntry& e = SelectWith(0, 0, 0.4f, 1);
    ASSERT_EQ(tab->Initial_Position->width(), 74); // 1110 twips
    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(37, 0));
    EXPECT_EQ(tab->dragMode(), 0);
    EXPECT_EQ(tab->Initial_Position->geometry(), QRect(37, 0, 74, 113));
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0.2f);
    EXPECT_FLOAT_EQ(e.PlaceRight, 0.6f);
    EXPECT_FLOAT_EQ(e.PlaceTop, 0);
    EXPECT_FLOAT_EQ(e.PlaceBottom, 1);
}

TEST_F(PlacementTest, APressOnTheBoxMovesThePictureToo) {
    SpeciesEntry& e = SelectWith(0, 0, 0.4f, 0.4f);
    // Pressed on the empty part of the box: the picture keeps the cursor's offset from it.
    Drag(tab->IPB, QPoint(150, 100), QPoint(-30, -20));
    EXPECT_EQ(tab->Initial_Position->pos(), QPoint(-30, -20));
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0);
    EXPECT_FLOAT_EQ(e.PlaceTop, 0);
    EXPECT_FLOAT_EQ(e.PlaceRight, float((-30 + 74) * 15) / 2775.0f);
}

TEST_F(PlacementTest, DropsOutsideTheBoxClampTheFractions) {
    SpeciesEntry& e = SelectWith(0, 0, 0.4f, 0.5f);
    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(-20, 0)); // 300 twips left of the box
    EXPECT_EQ(tab->Initial_Position->x(), -20);                // the picture stays where it fell
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0);
    EXPECT_NEAR(e.PlaceRight, (1110.0 - 300.0) / 2775.0, 1e-6);

    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(170, 90));
    EXPECT_FLOAT_EQ(e.PlaceRight, 1);
    EXPECT_FLOAT_EQ(e.PlaceBottom, 1);
    EXPECT_NEAR(e.PlaceLeft, 150.0 * 15 / 2775.0, 1e-6);
}

TEST_F(PlacementTest, HandlesAndStripsAfterADrop) {
    Put(1, "B.txt");
    SelectWith(0, 0, 0.5f, 0.5f);
    for (auto* h : tab->picHandle)
        EXPECT_TRUE(h->isHidden());
    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(10, 10));
    const QRect r = tab->Initial_Position->geometry();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tab->picHandle[i]->isHidden(), i % 2 == 1) << i;
    for (auto* s : tab->RobPlacLine)
        EXPECT_FALSE(s->isHidden());
    // Two pixels in from each corner; strips of 60 twips along each edge.
    EXPECT_EQ(tab->picHandle[0]->pos(), r.topLeft() + QPoint(2, 2));
    EXPECT_EQ(tab->picHandle[4]->geometry().bottomRight(), r.bottomRight() - QPoint(2, 2));
    EXPECT_EQ(tab->RobPlacLine[0]->geometry(), QRect(r.left(), r.top(), r.width(), 4));
    EXPECT_EQ(tab->RobPlacLine[3]->geometry(), QRect(r.right() - 3, r.top(), 4, r.height()));

    // Selecting a species hides them all and forgets the picture: a press on a hidden handle does nothing.
    Select(1);
    for (auto* h : tab->picHandle)
        EXPECT_TRUE(h->isHidden());
    for (auto* s : tab->RobPlacLine)
        EXPECT_TRUE(s->isHidden());
    QTest::mousePress(tab->picHandle[0], Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(tab->dragMode(), 0);
}

TEST_F(PlacementTest, ASmallRectangleGetsStripsButNoCorners) {
    SelectWith(0, 0, 0.05f, 0.5f); // 9 pixels, 135 twips wide
    Drag(tab->Initial_Position, QPoint(2, 2), QPoint(20, 0));
    for (auto* h : tab->picHandle)
        EXPECT_TRUE(h->isHidden());
    for (auto* s : tab->RobPlacLine)
        EXPECT_FALSE(s->isHidden());
}

TEST_F(PlacementTest, ResizingByHandlesAndStrips) {
    SpeciesEntry& e = SelectWith(0.2f, 0.2f, 0.6f, 0.8f);
    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(0, 0)); // a drop in place shows the handles
    const QRect before = tab->Initial_Position->geometry();
    ASSERT_FALSE(tab->picHandle[4]->isHidden());

    // The bottom-right handle follows the cursor.
    Drag(tab->picHandle[4], QPoint(0, 0), QPoint(20, 10));
    const QPoint handleCursor = before.bottomRight() - QPoint(9, 9) + QPoint(20, 10); // in the box
    EXPECT_EQ(
        tab->Initial_Position->geometry(),
        QRect(before.topLeft(), QSize(handleCursor.x() - before.left(), handleCursor.y() - before.top())));
    EXPECT_NEAR(e.PlaceRight, handleCursor.x() * 15 / 2775.0, 1e-6);
    EXPECT_NEAR(e.PlaceBottom, handleCursor.y() * 15 / 1695.0, 1e-6);

    // The top-left handle dragged below and right of the bottom-right corner: corners swap at the drop.
    const QRect r = tab->Initial_Position->geometry();
    const QPoint h0 = tab->picHandle[0]->pos(); // r.topLeft() + (2, 2)
    Drag(tab->picHandle[0], QPoint(0, 0), QPoint(r.width() + 20, r.height() + 5));
    const QPoint cursor = h0 + QPoint(r.width() + 20, r.height() + 5);
    EXPECT_EQ(tab->Initial_Position->geometry(),
              QRect(QPoint(r.right() + 1, r.bottom() + 1), QPoint(cursor.x() - 1, cursor.y() - 1)));

    // The left strip moves only the left edge.
    const QRect r2 = tab->Initial_Position->geometry();
    Drag(tab->RobPlacLine[2], QPoint(1, 10), QPoint(-15, 30));
    const QRect r3 = tab->Initial_Position->geometry();
    EXPECT_EQ(r3.left(), r2.left() + 1 - 15);
    EXPECT_EQ(r3.right(), r2.right());
    EXPECT_EQ(r3.top(), r2.top());
    EXPECT_EQ(r3.bottom(), r2.bottom());
}

TEST_F(PlacementTest, OnlyTheLeftButtonEndsADrag) {
    SpeciesEntry& e = SelectWith(0, 0, 0.4f, 0.4f);
    const QPoint g = PictureGlobal(QPoint(5, 5));
    QTest::mousePress(tab->Initial_Position, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tab->dragMode(), 1);
    Release(g + QPoint(10, 0), Qt::RightButton);
    EXPECT_EQ(tab->dragMode(), 1);
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0);
    MoveTo(g + QPoint(30, 15));
    Release(g + QPoint(30, 15));
    EXPECT_EQ(tab->dragMode(), 0);
    EXPECT_EQ(tab->Initial_Position->pos(), QPoint(30, 15));
    EXPECT_NEAR(e.PlaceLeft, 450 / 2775.0, 1e-6);
    EXPECT_NEAR(e.PlaceTop, 225 / 1695.0, 1e-6);
}

TEST_F(PlacementTest, TheCursorStaysInsideTheWindow) {
    SelectWith(0, 0, 0.4f, 0.4f);
    const QRect frame = host->frameGeometry();
    const QPoint g = PictureGlobal(QPoint(5, 5));
    QTest::mousePress(tab->Initial_Position, Qt::LeftButton, {}, QPoint(5, 5));
    MoveTo(QPoint(frame.right() + 3000, g.y()));
    Release(QPoint(frame.right() + 3000, g.y()));
    // The picture's top-left lies where the cursor stopped, at the window's right edge, less the grip offset.
    EXPECT_EQ(tab->Initial_Position->mapToGlobal(QPoint(0, 0)).x(), frame.right() - 5);
}

TEST_F(PlacementTest, WithoutASpeciesThePictureMovesButNothingIsStored) {
    SpeciesEntry& e = Put(0, "A.txt");
    e.PlaceRight = 0.5f;
    tab->datatolist();
    Drag(tab->Initial_Position, QPoint(5, 5), QPoint(20, 20));
    EXPECT_EQ(tab->Initial_Position->pos(), QPoint(20, 20));
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0);
    EXPECT_FLOAT_EQ(e.PlaceRight, 0.5f);

    tab->PosReset->click(); // fills the box, stores nothing
    EXPECT_EQ(tab->Initial_Position->geometry(), tab->IPB->rect());
    EXPECT_FLOAT_EQ(e.PlaceRight, 0.5f);
    for (auto* s : tab->RobPlacLine)
        EXPECT_TRUE(s->isHidden());
}

TEST_F(PlacementTest, ResetMakesTheWholeField) {
    SpeciesEntry& e = SelectWith(0.1f, 0.2f, 0.3f, 0.4f);
    tab->PosReset->click();
    EXPECT_EQ(tab->Initial_Position->geometry(), tab->IPB->rect());
    EXPECT_FLOAT_EQ(e.PlaceLeft, 0);
    EXPECT_FLOAT_EQ(e.PlaceTop, 0);
    EXPECT_FLOAT_EQ(e.PlaceRight, 1);
    EXPECT_FLOAT_EQ(e.PlaceBottom, 1);
}

TEST_F(PlacementTest, TheBandInvertsWhatItCoversAndLeavesNoTrace) {
    SelectWith(0, 0, 0.4f, 0.4f);
    QApplication::processEvents();
    const QImage clean = host->grab().toImage();
    const QPoint g = PictureGlobal(QPoint(5, 5));
    QTest::mousePress(tab->Initial_Position, Qt::LeftButton, {}, QPoint(5, 5));
    MoveTo(g + QPoint(40, 30));
    const QImage during = host->grab().toImage();
    // The band's top edge, at the picture's new top-left plus a little along it.
    const QPoint edge = host->mapFromGlobal(tab->Initial_Position->mapToGlobal(QPoint(40 + 10, 30)));
    const QRgb a = clean.pixel(edge), b = during.pixel(edge);
    EXPECT_EQ(qRed(b), 255 - qRed(a));
    EXPECT_EQ(qGreen(b), 255 - qGreen(a));
    EXPECT_EQ(qBlue(b), 255 - qBlue(a));
    // Inside the band nothing changes.
    const QPoint inside = edge + QPoint(5, 10);
    EXPECT_EQ(during.pixel(inside), clean.pixel(inside));

    Release(g + QPoint(40, 30));
    auto* band = static_cast<BandOverlay*>(host->findChild<QWidget*>("RubberBand"));
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->shown);
}

TEST_F(PlacementTest, DragEndStopsADragInProgress) {
    SelectWith(0, 0, 0.4f, 0.4f);
    QTest::mousePress(tab->Initial_Position, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QWidget::mouseGrabber(), tab);
    SpeciesDragEnd(p);
    EXPECT_EQ(tab->dragMode(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(static_cast<BandOverlay*>(host->findChild<QWidget*>("RubberBand"))->shown);
}

} // namespace
} // namespace ostrel

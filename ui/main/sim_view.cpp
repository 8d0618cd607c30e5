/*
 * Displays the field from a back image and turns Qt's mouse events into selecting, dragging,
 * inserting, panning and zooming. The event overrides convert buttons and positions to button
 * codes and field coordinates, then call the Form_ handlers, which change the world and the shared
 * FieldView and ask the program for a new frame. A press decides what is picked and which mode
 * begins, moves act on that mode, and the release ends it. Clicks and double clicks use the last
 * position seen with no button held, not that of their own event. The handlers do nothing until a
 * program is attached, and beyond resetting the modes on release they also need a simulation to
 * exist.
 */
#include "ui/main/sim_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/buckets.h"
#include "engine/numeric.h"
#include "engine/shape_motion.h"
#include "engine/start.h"
#include "engine/teleporters.h"
#include "engine/vector.h"
#include "engine/world.h"
#include "ui/main/field_painter.h"
#include "ui/main/program.h"
#include "ui/main/texts.h"
#include "ui/main/windows.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"

namespace ostrel {
namespace {

// Separate bits, so that held buttons can be combined: left and right together are 3.
constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

// Other buttons give 0, which mousePressEvent takes as a press to ignore.
int ButtonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return kLeft;
    case Qt::RightButton:
        return kRight;
    case Qt::MiddleButton:
        return kMiddle;
    default:
        return 0;
    }
}

int HeldButtons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? kLeft : 0) | (b & Qt::RightButton ? kRight : 0) |
           (b & Qt::MiddleButton ? kMiddle : 0);
}

} // namespace

SimView::SimView(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    // Tells Qt not to erase the widget before painting. This relies on paintEvent covering the
    // whole area with the back image, which is why that image must follow the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    // Moves with no button held anchor the clicks and the panning.
    setMouseTracking(true);
    videoOff_ = new QLabel(this);
    videoOff_->setObjectName("Label1");
    videoOff_->setProperty(kTagProperty, "30000");
    videoOff_->setStyleSheet("color: white;");
    videoOff_->setWordWrap(true);
    videoOff_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(videoOff_, 0, Qt::AlignCenter);
    back_ = QImage(size(), QImage::Format_RGB32);
    back_.fill(ToQColor(kBackColor));
}

// Returns true when a new image was made. The former picture is then gone and only the background
// colour remains, so the field has to be drawn again. The minimum of 1 by 1 avoids a null image,
// which QPainter cannot draw on.
bool SimView::FitBackImage() {
    if (back_.size() == size() && !back_.isNull()) return false;
    back_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    back_.fill(ToQColor(kBackColor));
    return true;
}

void SimView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, back_);
    if (!straight_) return;
    // An exception must not cross Qt's event delivery; PaintStraight throws it again.
    try {
        (*straight_)(p);
    } catch (...) {
        straightError_ = std::current_exception();
    }
}

// Paints layers directly onto the widget, above the back image. The pointer to the caller's
// function is valid only during this call, which works because repaint paints before it returns;
// update would paint later, after the pointer is cleared. Qt skips the painting of a hidden
// widget, and the layers are then not called.
void SimView::PaintStraight(const std::function<void(QPainter&)>& layers) {
    straight_ = &layers;
    straightError_ = nullptr;
    repaint();
    straight_ = nullptr;
    // The exchange empties the member before the throw, so the exception is not kept beyond this
    // call.
    if (straightError_) std::rethrow_exception(std::exchange(straightError_, nullptr));
}

void SimView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The image is fitted before the callback, which can therefore draw at the new size at once.
    FitBackImage();
    if (onResized) onResized();
}

// --- Qt's events to the handlers ------------------------------------------------------------

float SimView::WorldX(const QMouseEvent* e) const {
    // Uses p_ unchecked; the event overrides test it before they convert a position.
    return static_cast<float>(p_->view().WorldX(e->position().x()));
}
float SimView::WorldY(const QMouseEvent* e) const {
    return static_cast<float>(p_->view().WorldY(e->position().y()));
}

void SimView::mousePressEvent(QMouseEvent* e) {
    if (!p_) return;
    pressButton_ = ButtonCode(e->button());
    afterDoubleClick_ = false;
    if (pressButton_) Form_MouseDown(pressButton_, WorldX(e), WorldY(e));
}

void SimView::mouseMoveEvent(QMouseEvent* e) {
    if (!p_) return;
    Form_MouseMove(HeldButtons(e->buttons()), WorldX(e), WorldY(e));
}

// The modes end before the click is handled. Qt delivers a double click as press, release, double
// click, release, so Form_Click runs once after the first release, ahead of Form_DblClick.
void SimView::mouseReleaseEvent(QMouseEvent* e) {
    if (!p_) return;
    Form_MouseUp();
    // The release that ends a double click makes no click of its own.
    const bool click = e->button() == Qt::LeftButton && !afterDoubleClick_;
    afterDoubleClick_ = false;
    if (click) Form_Click();
}

// Qt sends this in place of the second press, and the base class is not called, so Form_MouseDown
// does not run for that press.
void SimView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!p_) return;
    afterDoubleClick_ = true;
    if (e->button() == Qt::LeftButton) Form_DblClick();
}

// --- the handlers -----------------------------------------------------------------------------

void SimView::Redraw() {
    if (p_->simulationExists()) p_->Redraw();
}

// While the simulation is active the run loop draws the frames, and the change shows up in the
// next one.
void SimView::RedrawWhenPaused() {
    if (!p_->world().Active) Redraw();
}

// Finds the nearest robot whose bounding square holds the point, or 0; robot numbers start at 1.
// Distances are compared squared, so the starting 10000 also limits a hit to less than 100 units
// from the centre. The corners of the square count: with radius 60, a point 50 off on both axes
// gives 5000 and is a hit. On a tie the lower number wins.
int SimView::RobotAtPoint(float x, float y) const {
    const World& w = p_->world();
    float best = 10000;
    int found = 0;
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int n = 1; n <= top; ++n) {
        if (!w.R(n).inuse) continue;
        const float dx = w.R(n).pos.x - x, dy = w.R(n).pos.y - y;
        const float r = w.R(n).radius;
        if (!(std::abs(dx) < r && std::abs(dy) < r)) continue;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            found = n;
        }
    }
    return found;
}

void SimView::Form_MouseMove(int buttons, float x, float y) {
    if (!p_ || !p_->simulationExists()) return;
    World& w = p_->world();
    FieldView& v = p_->view();
    v.visibleh = static_cast<int32_t>(VbInt(v.ScaleHeight));
    // The anchor follows the pointer only while no button is held, so during a drag it keeps the
    // point where the drag began.
    if (buttons == 0) {
        LastMouseX = RoundToInt32(x);
        LastMouseY = RoundToInt32(y);
    }
    if (!(buttons & kLeft)) return;
    const bool insrob = InsertionMode(*p_);
    if (!insrob && w.PickedObstacle == 0 && w.PickedTeleporter == 0 && Panning) {
        // Moves the view so that the anchored point returns under the pointer. With the anchor at
        // 500, the top at 200 and the pointer now at 530, the new top is 170.
        int32_t t = RoundToInt32(LastMouseY + double(v.ScaleTop) - y);
        int32_t l = RoundToInt32(LastMouseX + double(v.ScaleLeft) - x);
        if (!p_->switches().ZoomLock) {
            const SimSettings& s = w.A();
            if (t < 0) {
                t = 0;
                LastMouseY = RoundToInt32(y);
            }
            if (l < 0) {
                l = 0;
                LastMouseX = RoundToInt32(x);
            }
            // The far edge is checked last and so takes precedence: if the view is taller than the
            // field, the top becomes negative.
            if (t > s.FieldHeight - v.visibleh) t = s.FieldHeight - v.visibleh;
            if (l > s.FieldWidth - v.visiblew) l = RoundToInt32(s.FieldWidth - v.visiblew);
        }
        v.ScaleTop = static_cast<float>(t);
        v.ScaleLeft = static_cast<float>(l);
        repaint();
        Redraw();
        repaint();
    }
    // The robot can die during the drag while the simulation runs, hence the check that it is
    // still in use. Its velocity is cleared so that it does not carry its old motion on from the
    // new place.
    if (w.FocusRobot > 0 && DraggingRobot && w.InUse(w.FocusRobot)) {
        Robot& r = w.R(w.FocusRobot);
        r.pos = VecMake(x, y);
        r.vel = VecMake(0, 0);
        // Collisions and vision find a robot through its bucket.
        RebucketRobot(w, w.FocusRobot);
        RedrawWhenPaused();
    }
    if (w.PickedObstacle > 0 && w.PickedObstacle <= w.ObstacleCount) {
        Obstacle& o = w.ObstacleTable[w.PickedObstacle];
        // pos is the corner of the shape, so half its size is taken off to centre it on the
        // pointer: at x 1000 a width of 200 gives 900. The teleporter below is placed the same
        // way.
        o.pos = VecMake(x - o.width / 2, y - o.height / 2);
        RedrawWhenPaused();
    }
    if (w.PickedTeleporter >= 1 && w.PickedTeleporter <= w.TeleporterCount) {
        Teleporter& t = w.TeleporterTable[w.PickedTeleporter];
        t.pos = VecMake(x - t.width / 2, y - t.height / 2);
        RedrawWhenPaused();
    }
}

void SimView::Form_MouseDown(int button, float x, float y) {
    if (!p_ || !p_->simulationExists()) return;
    World& w = p_->world();
    if (button == kMiddle) {
        // Zooms in around the press point until the release; every step yields, so the
        // release (and anything else) is handled inside this loop.
        QPointer<SimView> self(this);
        MiddleZooming = true;
        while (MiddleZooming) {
            FieldView& v = p_->view();
            // Each step divides the extent by 1.05, so a width of 2100 becomes 2000. Once either
            // side is 100 or less the view stops shrinking, but the loop goes on drawing and
            // yielding until the release.
            if (v.visiblew > 100 && v.visibleh > 100) {
                v.visiblew = static_cast<float>(v.visiblew / 1.05);
                v.visibleh = RoundToInt32(v.visibleh / 1.05);
                v.ScaleHeight = static_cast<float>(v.visibleh);
                v.ScaleWidth = v.visiblew;
                v.ScaleTop = y - v.ScaleHeight / 2;
                v.ScaleLeft = x - v.ScaleWidth / 2;
                p_->ViewExtentChanged();
            }
            Redraw();
            w.host->Yield();
            // Events handled in the yield can destroy this widget or end the program. self is
            // tested first because p_ is a member and cannot be read once the widget is gone.
            if (!self || p_->ended()) return;
        }
    }
    int i = RobotAtPoint(x, y);
    DraggingRobot = i != 0;
    // A robot hides what lies beneath it, and a teleporter hides a shape: the next kind is looked
    // up only when the one before was missed.
    if (i == 0) {
        w.PickedTeleporter = static_cast<int16_t>(TeleporterAtPoint(w, x, y));
        if (w.PickedTeleporter == 0) {
            w.PickedObstacle = static_cast<int16_t>(WhichObstacleAt(w, x, y));
            SetDeleteShapeMenuEnabled(*p_, w.PickedObstacle > 0);
        }
    }
    if (button == kRight) {
        // Also set when nothing was hit, so a right press beside the robots drops the focus.
        w.FocusRobot = static_cast<int16_t>(i);
        if (i > 0) {
            // A robot number can be taken over by another robot, so the number being in use does
            // not prove it is the same one; the unique id does.
            const int32_t id = w.R(i).uniqueId;
            ShowRobotPopup(*p_);
            // The menu's command may have removed the robot or replaced the world.
            if (!w.InUse(i) || w.R(i).uniqueId != id) {
                Redraw();
                return;
            }
            SetRobotMenusEnabled(*p_, true);
        }
    }
    if (i > 0) {
        w.FocusRobot = static_cast<int16_t>(i);
        SetRobotMenusEnabled(*p_, true);
        if (!w.R(i).highlight) Unfocus(*p_);
    }
    // Panning is set even when a shape or teleporter was picked; Form_MouseMove then moves that
    // object and leaves the view alone.
    if (button == kLeft && i == 0) {
        if (InsertionMode(*p_))
            InsertRobot(x, y);
        else
            Panning = true;
    }
    Redraw();
}

// When the table holds neither the chosen name nor an empty slot, nothing is inserted and no
// message appears.
void SimView::InsertRobot(float x, float y) {
    World& w = p_->world();
    const std::string name = InsertSpeciesName(*p_);
    const auto& species = w.A().Specie;
    // The search stops at the first match or empty name, and never passes the table's end.
    for (int k = 0; k < static_cast<int>(species.size()); ++k) {
        if (species[k].Name != name && !species[k].Name.empty()) continue;
        if (species[k].Path != "Invalid Path")
            AddRobotFromSpecies(w, k, x, y);
        else
            w.host->Message("The path for this robot is invalid.", Buttons::Ok);
        return;
    }
}

// Runs for the release of any button and ends all three modes. Clearing MiddleZooming is what lets
// the loop in Form_MouseDown finish, as that call is still waiting in its yield.
void SimView::Form_MouseUp() {
    Panning = false;
    MiddleZooming = false;
    DraggingRobot = false;
    if (p_) setCursor(InsertionMode(*p_) ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SimView::ClearSelection() {
    RobotArea& a = p_->Area<RobotArea>(AreaId::Robot);
    // HasDetails is asked first so that Details is not called just to hide a window.
    if (a.HasDetails()) a.Details().hide();
    p_->world().FocusRobot = 0;
    SetRobotMenusEnabled(*p_, false);
    if (GeneActivationsVisible(*p_)) GeneActivationsNoFocus(*p_);
}

void SimView::LeaveScreenSaver() {
    // Form_Click recognises the screen saver by this name, so clearing it makes the change happen
    // once.
    p_->world().BackPic.clear();
    p_->painter().ClearBackgroundPicture();
    p_->switches().PiccyMode = false;
    QWidget* main = window();
    // Changing a window flag hides the window in Qt; showMaximized at the end brings it back.
    main->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    main->move(0, 0);
    main->resize(1000, 1000);
    main->showMaximized();
}

void SimView::Form_Click() {
    if (!p_ || !p_->simulationExists()) return;
    World& w = p_->world();
    if (w.BackPic == "ScreenSaver") LeaveScreenSaver();
    const float x = static_cast<float>(LastMouseX), y = static_cast<float>(LastMouseY);
    // The press has already given this robot the focus, so the click must not clear it.
    if (RobotAtPoint(x, y) > 0) return;
    const int t = TeleporterAtPoint(w, x, y);
    // An internet teleporter is not picked here, yet it still ends the search, so the current
    // selection stays.
    if (t > 0 && !w.TeleporterTable[t].internet) w.PickedTeleporter = static_cast<int16_t>(t);
    if (t > 0) return;
    const int o = WhichObstacleAt(w, x, y);
    if (o > 0) {
        w.PickedObstacle = static_cast<int16_t>(o);
        SetDeleteShapeMenuEnabled(*p_, true);
        return;
    }
    ClearSelection();
}

void SimView::Form_DblClick() {
    if (!p_ || !p_->simulationExists()) return;
    World& w = p_->world();
    const float x = static_cast<float>(LastMouseX), y = static_cast<float>(LastMouseY);
    const int i = RobotAtPoint(x, y);
    int t = 0;
    if (i == 0) {
        t = TeleporterAtPoint(w, x, y);
        // Here an internet teleporter counts as empty field, so double clicking it clears the
        // selection, unlike a single click. Shapes are not looked up either and have the same
        // effect.
        if (t > 0 && w.TeleporterTable[t].internet) t = 0;
    }
    if (i > 0) {
        w.FocusRobot = static_cast<int16_t>(i);
        SetRobotMenusEnabled(*p_, true);
        if (!w.R(i).highlight) Unfocus(*p_);
        p_->Area<RobotArea>(AreaId::Robot).ShowDetailsFor(i, true);
    } else if (t >= 1) {
        ShowTeleporterDialog(*p_, 1);
    } else {
        ClearSelection();
    }
}

} // namespace ostrel

// The shapes dialog: acts at once on the running world. The shape options live in
// ActiveSettings and the sizes in the world's shape globals; nothing is committed later.
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/shape_motion.h"
#include "engine/shapes.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

// Builds a modeless panel whose controls write straight into the running world. The constructor
// lays out the controls and then connects each one to a handler, most of which store into A() or
// the world's shape fields, while some also stop, recolour or re-speed existing obstacles.
// InitShapesDialog travels the other way, from world to controls, and must run before each showing
// because the constructor loads no values. Its setters fire the same handlers as a user's change,
// except where signals are blocked. Wall thickness alone bypasses the signals and is stored by the
// event filter. MakeShape then builds an obstacle from the stored size fractions, not from the
// sliders.
QSlider* Slider(QWidget* parent, const char* name, int lo, int hi, int tick) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    // The interval only spaces the marks; every whole value between them can still be chosen.
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(50);
    return s;
}

// A slider with its caption above and its two end labels at the sides.
void AddSlider(QGridLayout* g, int row, QWidget* parent, const char* caption, QSlider* s, const char* low,
               const char* high) {
    // Each call fills two grid rows, caption and then slider, so a second slider in the same group
    // starts two rows further down.
    g->addWidget(new QLabel(caption, parent), row, 0, 1, 3);
    g->addWidget(new QLabel(low, parent), row + 1, 0);
    g->addWidget(s, row + 1, 1);
    g->addWidget(new QLabel(high, parent), row + 1, 2);
}

} // namespace

ShapesDialog::ShapesDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("ObstacleForm");
    setWindowTitle("Shapes");
    auto* top = new QGridLayout(this);

    auto* dims = new QGroupBox("Dimensions", this);
    auto* dg = new QGridLayout(dims);
    height_ = Slider(dims, "HeightSlider", 1, 1000, 25);
    width_ = Slider(dims, "WidthSlider", 1, 1000, 25);
    AddSlider(dg, 0, dims, "Height", height_, "Short", "Tall");
    AddSlider(dg, 2, dims, "Width", width_, "Skinny", "Fat");
    top->addWidget(dims, 0, 0);

    auto* rightTop = new QVBoxLayout;
    // Radio buttons exclude each other among siblings of one parent, so Color and Appearance need
    // separate group boxes to stay independent choices.
    auto* color = new QGroupBox("Color", this);
    auto* cl = new QVBoxLayout(color);
    random_ = new QRadioButton("Random", color);
    random_->setObjectName("RandomColorOption");
    black_ = new QRadioButton("Black", color);
    black_->setObjectName("BlackColorOption");
    cl->addWidget(random_);
    cl->addWidget(black_);
    auto* look = new QGroupBox("Appearance", this);
    auto* ll = new QVBoxLayout(look);
    transparent_ = new QRadioButton("Transparent", look);
    transparent_->setObjectName("TransparentOption");
    opaque_ = new QRadioButton("Opaque", look);
    opaque_->setObjectName("OpaqueOption");
    ll->addWidget(transparent_);
    ll->addWidget(opaque_);
    rightTop->addWidget(color);
    rightTop->addWidget(look);
    top->addLayout(rightTop, 0, 1);

    auto* move = new QGroupBox("Movement", this);
    auto* mg = new QGridLayout(move);
    hDrift_ = new QCheckBox("Allow Horizontal Drift", move);
    hDrift_->setObjectName("HorizontalDriftCheck");
    vDrift_ = new QCheckBox("Allow Vertical Drift", move);
    vDrift_->setObjectName("VerticalDriftCheck");
    driftRate_ = Slider(move, "DriftRateSlider", 1, 1000, 20);
    mg->addWidget(hDrift_, 0, 0, 1, 3);
    mg->addWidget(vDrift_, 1, 0, 1, 3);
    AddSlider(mg, 2, move, "Velocity", driftRate_, "Slow", "Fast");
    top->addWidget(move, 1, 0);

    auto* phys = new QGroupBox("Physicality", this);
    auto* pl = new QVBoxLayout(phys);
    visible_ = new QCheckBox("Rude can see shapes", phys);
    visible_->setObjectName("ShapesVisableCheck");
    seeThrough_ = new QCheckBox("Rude can see through shapes", phys);
    seeThrough_->setObjectName("ShapesSeeThroughCheck");
    absorb_ = new QCheckBox("Shapes absorb shots", phys);
    absorb_->setObjectName("ShapesAbsorbShotsCheck");
    pl->addWidget(visible_);
    pl->addWidget(seeThrough_);
    pl->addWidget(absorb_);
    top->addWidget(phys, 1, 1);

    auto* maze = new QGroupBox("Maze Properties", this);
    auto* zg = new QGridLayout(maze);
    mazeWidth_ = Slider(maze, "MazeWidthSlider", 300, 5000, 100);
    wall_ = Slider(maze, "WallThicknessSlider", 1, 500, 10);
    AddSlider(zg, 0, maze, "Corridor Width", mazeWidth_, "Narrow", "Wide");
    AddSlider(zg, 2, maze, "Wall Thickness", wall_, "Thin", "Thick");
    // This slider gets no valueChanged connection, so filling it in InitShapesDialog leaves
    // MazeWall untouched.
    wall_->installEventFilter(this);
    top->addWidget(maze, 2, 0);

    auto* buttons = new QVBoxLayout;
    QPushButton* add = PlainButton(this, "Add Shape", "MakeShape", buttons);
    QPushButton* ok = PlainButton(this, "OK", "OK", buttons);
    buttons->addStretch();
    top->addLayout(buttons, 2, 1, Qt::AlignBottom | Qt::AlignRight);

    // Connections come after all the controls are set up: setRange on a new slider already moves
    // its value from 0 to the minimum, which would put 300 into MazeCorridor if the handler were
    // attached. The lambdas refer to the World object itself, so it must outlive the dialog, but
    // they call A() afresh on each change.
    World& w = p_.world();
    // Sizes are kept as fractions of the field: slider 250 stores 0.25, and MakeShape multiplies
    // that by the field height.
    connect(height_, &QSlider::valueChanged, this, [&w](int v) { w.RandomShapeHeight = float(v * 0.001); });
    connect(width_, &QSlider::valueChanged, this, [&w](int v) { w.RandomShapeWidth = float(v * 0.001); });
    connect(hDrift_, &QCheckBox::toggled, this, [&w](bool on) {
        w.A().ShapesDriftHorizontal = Truth(on);
        if (!on) StopHorizontalDrift(w);
    });
    connect(vDrift_, &QCheckBox::toggled, this, [&w](bool on) {
        w.A().ShapesDriftVertical = Truth(on);
        if (!on) StopVerticalDrift(w);
    });
    connect(driftRate_, &QSlider::valueChanged, this, [this](int v) { DriftRate(v); });
    connect(mazeWidth_, &QSlider::valueChanged, this, [&w](int v) { w.MazeCorridor = int16_t(v); });
    // Picking one button also fires toggled(false) on the other, so each handler acts only when
    // its own button goes on.
    connect(transparent_, &QRadioButton::toggled, this, [&w](bool on) {
        if (on) w.A().ShapesTransparent = kTrue;
    });
    connect(opaque_, &QRadioButton::toggled, this, [&w](bool on) {
        if (on) w.A().ShapesTransparent = kFalse;
    });
    connect(random_, &QRadioButton::toggled, this, [&w](bool on) {
        if (!on) return;
        ChangeAllObstacleColors(w, -1);
        w.A().ShapesBlack = kFalse;
    });
    connect(black_, &QRadioButton::toggled, this, [&w](bool on) {
        if (!on) return;
        w.A().ShapesBlack = kTrue;
        ChangeAllObstacleColors(w, 0);
    });
    connect(visible_, &QCheckBox::toggled, this, [this](bool on) { VisibleClicked(on); });
    connect(seeThrough_, &QCheckBox::toggled, this, [this](bool on) { SeeThroughClicked(on); });
    connect(absorb_, &QCheckBox::toggled, this, [&w](bool on) { w.A().ShapesAbsorbShots = Truth(on); });
    connect(add, &QPushButton::clicked, this, [this] { MakeShape(); });
    connect(ok, &QPushButton::clicked, this, [this] { hide(); });
}

// Setters signal only when a control really changes, and the handler then writes the value back to
// where it came from. A value outside a slider's range is clamped first, so a MazeCorridor of 6000
// shows as 5000 and, if the slider had to move, is stored as 5000.
void ShapesDialog::InitShapesDialog() {
    World& w = p_.world();
    const SimSettings& s = w.A();
    // Both calls are needed: the checked button of an exclusive pair ignores setChecked(false), so
    // only checking its partner can switch it off.
    transparent_->setChecked(s.ShapesTransparent != 0);
    opaque_->setChecked(s.ShapesTransparent == 0);
    {
        // Opening shows the stored colour choice without recolouring the shapes already there;
        // only a user's choice recolours them.
        const QSignalBlocker b1(random_), b2(black_);
        random_->setChecked(s.ShapesBlack == 0);
        black_->setChecked(s.ShapesBlack != 0);
    }
    // Rounding matters because a stored fraction times 1000 can land just below the whole number,
    // and truncating would move the slider down a step.
    width_->setValue(RoundToInt32(float(w.RandomShapeWidth * 1000.0f)));
    height_->setValue(RoundToInt32(float(w.RandomShapeHeight * 1000.0f)));
    driftRate_->setValue(w.A().ShapeDriftRate);
    hDrift_->setChecked(w.A().ShapesDriftHorizontal != 0);
    vDrift_->setChecked(w.A().ShapesDriftVertical != 0);
    mazeWidth_->setValue(w.MazeCorridor);
    wall_->setValue(w.MazeWall);
    seeThrough_->setChecked(w.A().ShapesSeeThrough != 0);
    absorb_->setChecked(w.A().ShapesAbsorbShots != 0);
    visible_->setChecked(w.A().ShapesVisible != 0);
}

// After this handler or SeeThroughClicked, at most one of the two settings is true. Ticking one
// clears the other's setting and disables its box but leaves that box's tick alone, so unticking
// can take the setting from the box again. setEnabled emits no toggled signal, so the handlers do
// not call each other.
void ShapesDialog::VisibleClicked(bool ticked) {
    SimSettings& s = p_.world().A();
    s.ShapesVisible = Truth(ticked);
    seeThrough_->setEnabled(!ticked);
    s.ShapesSeeThrough = ticked ? kFalse : Truth(seeThrough_->isChecked());
}

void ShapesDialog::SeeThroughClicked(bool ticked) {
    SimSettings& s = p_.world().A();
    s.ShapesSeeThrough = Truth(ticked);
    visible_->setEnabled(!ticked);
    s.ShapesVisible = ticked ? kFalse : Truth(visible_->isChecked());
}

void ShapesDialog::DriftRate(int v) {
    World& w = p_.world();
    w.A().ShapeDriftRate = int16_t(v);
    for (int wall : {w.CompactorWallA, w.CompactorWallB}) {
        // Obstacle indices start at 1, so 0 or an index past the current count means there is no
        // such wall to adjust.
        if (wall < 1 || wall > w.ObstacleCount) continue;
        float& vx = w.ObstacleTable[size_t(wall)].vel.x;
        // Only the speed changes, not the direction: with v = 50, a wall moving at -3 goes to -5,
        // and one standing still stays at 0.
        const float sign = vx > 0 ? 1.0f : vx < 0 ? -1.0f : 0.0f;
        vx = float(sign * v * 0.1);
    }
}

void ShapesDialog::MakeShape() {
    World& w = p_.world();
    const SimSettings& s = w.A();
    const double sw = double(w.RandomShapeWidth) * s.FieldWidth;
    const double sh = double(w.RandomShapeHeight) * s.FieldHeight;
    // The random point is the centre of the shape. Drawing x and y in separate statements fixes
    // the order in which the world's generator is used, which evaluation inside one call's
    // arguments would not.
    const double cx = RandomInRange(w.rng, 0, s.FieldWidth);
    const double cy = RandomInRange(w.rng, 0, s.FieldHeight);
    // Half the size is subtracted to get the corner, which may fall outside the field: in a field
    // 16000 wide, a fraction of 0.25 gives 4000, and a centre at 1000 puts the left edge at -1000.
    AddObstacle(w, float(cx - sw / 2), float(cy - sh / 2), float(sw), float(sh)); // full: nothing
}

bool ShapesDialog::eventFilter(QObject* o, QEvent* e) {
    // The wall thickness is taken only from a mouse click on its slider.
    if (o == wall_ && e->type() == QEvent::MouseButtonRelease) p_.world().MazeWall = int16_t(wall_->value());
    // The release is passed on, not consumed, so the slider still finishes its own drag.
    return QDialog::eventFilter(o, e);
}

} // namespace ostrel

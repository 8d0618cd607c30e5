// The advanced physics dialog: every control writes its field of PendingSettings at once; the
// settings dialog commits the working copy later.
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>

#include "engine/numeric.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

const char* const kUnitsHelp =
    "Ostrelbots uses the following units:\n\n"
    "Distance : Twip.  A small bot has a diameter of 120 twips.\n\n"
    "Time : Cycle. The smallest measure of time possible is a single cycle\n\n"
    "Mass : Mass.  Yes, the unit is called a Mass.  A small bot has a mass of roughly 1 Mass.\n\n"
    "Force :                            .  Mass twip per cycle per cycle.  A Bang of one cycle has a "
    "force of one Ostrel.\n\n"
    "Energy : NRG.  1 NRG is the basic unit block of what a bot reads back as *.nrg.  Each Bang "
    "costs 1 NRG under ideal settings.\n\n"
    "Impulse : Bang.  A Bang is a measure of the change in momentum of an object over a given "
    "time period, as well as a measure of flow of energy.  A robot under ideal conditions doing 1 "
    ".up store is spending 1 NRG and producing 1 Bang.";

const char* const kGeneralHelp =
    "The medium in which the bots live has some remarkable properties that can become difficult "
    "to invision all at once.  Imagine their world is shaped like a piece of paper.  It's very "
    "long and very wide, but not very deep.  For friction, 'down' is considered to be in the "
    "direction of depth, that is, into your screen.  Since bots cannot move in this direction, Z "
    "axis Gravity only effects the force of friction.  Y axis gravity is imagining that 'down' "
    "for the bots and 'down' for you, the user, are the same.  \n\n"
    "For the purposes of friction, the bots are considered to be sliding along on a solid "
    "surface.  For purposes of drag (fluid dynamics) and bouyancy, it's supposed that the bots "
    "are living in an infinite body of liquid which can flow around them in all 3 dimensions.\n\n"
    "If the above paragraphs just confused the heck out of you, don't worry.  That's why there's "
    "presets on the main options page.  If you still feel up to playing with the sliders, I feel "
    "confidant you'll soon understand the effects with a little practice.";

const char* const kReynoldsHelp =
    "Reynolds number is a unitless representation of the ratio of turbulent forces to laminar "
    "forces.  Low Reynolds numbers mean a Laminar flow, while high numbers mean a turbulent flow. "
    " The program will only use this number if flow type is dynamic.  Otherwise it's for your "
    "information only.  A reynolds number of less than 3E+5 is characteristic of Laminar flows.";

// Indexed by the flow type button, in the order that flowNames sets.
const char* const kFlowHelp[3] = {
    "Laminar flow is characteristic of small objects moving slowly through thick liquids.  "
    "Imagine dust moving through air or bacteria moving through water.  The resistive force to "
    "movement is linearly proportional to velocity.",
    "Terbulent flow is characteristic of large objects moving quickly through a thin liquid.  "
    "This is best exemplified by an airplane's movement through the air.  Resistive force to "
    "movement is proportional to velocity squared.",
    "The program will attempt to model the transition from laminar to turbulent flows as the "
    "Reynolds number changes (either from changes in density, viscosity, or velocity).  This is "
    "only an approximation using piecewise functions.  For Reynolds below 3E+5, the program will "
    "use Laminar flow.  For actions taken after 3E+5, consult the source code.",
};

const char* const kViscosityHelp =
    "Viscosity currently only effects bots under laminar flow types.  Resistive force under "
    "laminar flow = 6 * pi * viscosity * velocity * radius of bot (normal bot has a radius of "
    "60).  Experimentation has yielded that the approximate magnitude of an appropriate viscosity "
    "is between 1E-5 and 1E-3 (or between 1 and 100 in the text box, since it's multiplied by "
    "E-5).";

const char* const kDensityHelp =
    "Density controls Bouyancy, Added Mass, and Terbulent Flow.  A small bot has a density of "
    "about 1E-6.  The higher the density, the stronger bouyancy forces, added mass, and terbulent "
    "drag are.  Terbulent drag is pi/4 * radius of bot ^ 2 (remember that an average bot radius "
    "is 60) * velocity ^2 * density.";

// By the index of Friction(i).
const char* const kFrictionHelp[3] = {
    "Z axis gravity only effects the force of gravity.  The larger Z axis gravity, the stronger "
    "the effect of friction will be.",
    "Coefficient of Kinetic Friction.  Generally lower than coefficient of static friction.  This "
    "multiplied by weight caused by Z axis gravity from a moving object gives a resistive force "
    "to motion that's independant of velocity.",
    "Coefficient of Static Friction.  Generally higher than coefficient of kinetic friction.  "
    "This multiplied by weight caused by Z axis gravity give a resistive force that must be "
    "overcome for motion to be achieved.",
};

// Indexed by MiscSlider(i): efficiency, Y gravity, Brownian motion. The labels and the handler in
// the constructor use the same order and must change with it.
const char* const kMiscHelp[3] = {
    "Bang efficiency measures how efficient the .up, .dn, .dx, and .sx commands are.  100% is "
    "the ideal case, meaning that there is 100% conversion of energy spent to work done.\n\n"
    "This is technically impossible because of the second law of thermodynamics.  A range of "
    "60%-80% corresponds to biological systems, while 10-30% corresponds to most artifical "
    "systems such as machines.",
    "Measured in twips per cycle per cycle.  Points downwards, as if your computer is the side "
    "of a fishbowl.  Used in bouyancy and weight calculations.",
    "Random perturbations in the medium.  High Brownian motion is representative of very tiny "
    "organisms,such as viruses and bacteria.  The effect is to give the bot up to the set amount "
    "of Ostrels in a random direction each cycle.",
};

const char* const kZeroMomentumHelp =
    "Zero momentum simply prevents a bot from keeping any velocity from cycle to cycle.  Effects "
    "are similar to Laminar flow, but there are subtle differences.";

const char* const kPlanetEatersHelp =
    "Planet Eaters gives all bots an attractive force towards all other bots.  The force is "
    "equal to G * m1 * m2 / distance between bots ^ 2.  A value of 14.4E+3 gives 1 Ostrel "
    "attractive force to touching bots.  A G of 864E+3 gives a force of 60 Ostrels to touching "
    "bots, and a force of 1.7 to bots 5 bot lengths away from each other.";

QString Indexed(const char* name, int i) {
    return QString("%1(%2)").arg(name).arg(i);
}

// Makes a slider of whole positions from 0 to max; the handlers scale positions to field values.
// Strong focus lets a click as well as the Tab key give it focus, which eventFilter needs to show
// the slider's help.
QSlider* MakeSlider(QWidget* parent, const QString& name, int max) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setFocusPolicy(Qt::StrongFocus);
    return s;
}

} // namespace

// Builds the groups from top to bottom and connects each control as it is made. The box texts are
// set before their connections, so the design values are not stored. Some handlers write to info_,
// which is created near the end; this holds because nothing fires a signal they listen to during
// construction. The real values come with Activate.
PhysicsDialog::PhysicsDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("PhysicsOptions");
    setWindowTitle("Advanced Physics Options");
    auto* top = new QGridLayout(this);

    // Fluid dynamics.
    auto* fluid = new QGroupBox("Fluid Dynamics", this);
    auto* fl = new QGridLayout(fluid);
    // Each box sits inside its caption, so the caption reads as a sentence around it.
    const char* fluidBefore[3] = {
        "Viscosity:", "Density:", "Reynold's Number for an average bot moving at 1 twip/cycle:"};
    const char* fluidAfter[2] = {"E-5 Bangs per square twips", "E-7 Mass per cubic twip"};
    const char* fluidDesign[3] = {"100", "10", "10000"};
    // Boxes 0 and 1 take input, box 2 shows a result. Box 2 has no unit after it, and its row
    // spans two columns instead of three to leave room for the help button.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(fluidBefore[i], fluid));
        fluid_[i] = new QLineEdit(fluidDesign[i], fluid);
        fluid_[i]->setObjectName(Indexed("FluidText", i));
        fluid_[i]->setFixedWidth(90);
        fluid_[i]->installEventFilter(this);
        row->addWidget(fluid_[i]);
        if (i < 2) row->addWidget(new QLabel(fluidAfter[i], fluid));
        row->addStretch(1);
        fl->addLayout(row, i, 0, 1, i < 2 ? 3 : 2);
        // Box 2 is connected too, but FluidChanged does nothing for it, so writing the Reynolds
        // number sets off no further work.
        connect(fluid_[i], &QLineEdit::textChanged, this, [this, i] { FluidChanged(i); });
    }
    fluid_[2]->setEnabled(false);
    auto* why = new QPushButton("?", fluid);
    why->setObjectName("Command1");
    fl->addWidget(why, 2, 2);
    connect(why, &QPushButton::clicked, this, [this] { Help(kReynoldsHelp); });
    auto* flow = new QGroupBox("Flow Type", fluid);
    auto* flowLay = new QHBoxLayout(flow);
    const char* flowNames[3] = {"Laminar", "Turbulent", "Dynamic"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(flowNames[i], flow);
        b->setObjectName(Indexed("FlowType", i));
        // Laminar alone is built usable. Checking it here does not write FlowType, since
        // setChecked sends no clicked signal.
        b->setEnabled(i == 0);
        if (i == 0) b->setChecked(true); // the form's first option, selected at load
        flowLay->addWidget(b);
        // Only a click chooses the flow type; the opening does not set it.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            S().FlowType = static_cast<uint8_t>(i);
            Help(kFlowHelp[i]);
        });
    }
    fl->addWidget(flow, 3, 0, 1, 3);
    top->addWidget(fluid, 0, 0, 1, 2);

    // Friction and misc sliders with their value labels.
    auto* friction = new QGroupBox("Friction", this);
    auto* frl = new QGridLayout(friction);
    const char* frictionLabels[3] = {"Z axis Gravity", "Kinetic Coefficient", "Static Coefficient"};
    // Gravity moves in tenths and the coefficients in hundredths, so the top positions mean 10,
    // 1.5 and 1.5.
    const int frictionMax[3] = {100, 150, 150};
    // The index follows the control names and not the place on screen: Friction(2), the static
    // coefficient, sits in row 1, above Friction(1).
    const int frictionRow[3] = {0, 2, 1}; // from the top: gravity, static, kinetic
    for (int i = 0; i < 3; ++i) {
        friction_[i] = MakeSlider(friction, Indexed("Friction", i), frictionMax[i]);
        frictionText_[i] = new QLabel(friction);
        frictionText_[i]->setObjectName(Indexed("FrictionText", i));
        frictionText_[i]->setMinimumWidth(40);
        friction_[i]->installEventFilter(this);
        frl->addWidget(new QLabel(frictionLabels[i], friction), frictionRow[i], 0);
        frl->addWidget(friction_[i], frictionRow[i], 1);
        frl->addWidget(frictionText_[i], frictionRow[i], 2);
        // Writes the field the index stands for and shows it as stored. Position 35 gives 3.5 for
        // gravity and 0.35 for a coefficient. A new position set by Activate comes through here as
        // well.
        connect(friction_[i], &QSlider::valueChanged, this, [this, i](int v) {
            SimSettings& s = S();
            float& field = i == 0 ? s.ZGravity : i == 1 ? s.KineticFriction : s.StaticFriction;
            field = i == 0 ? float(v / 10.0) : float(v / 100.0);
            frictionText_[i]->setText(SingleBoxText(field));
        });
    }
    top->addWidget(friction, 1, 0);

    auto* misc = new QGroupBox("Misc", this);
    auto* ml = new QGridLayout(misc);
    const char* miscLabels[3] = {"Bang Efficiency", "Y azis Gravity", "Brownian Motion"};
    for (int i = 0; i < 3; ++i) {
        misc_[i] = MakeSlider(misc, Indexed("MiscSlider", i), 100);
        miscText_[i] = new QLabel(misc);
        miscText_[i]->setObjectName(Indexed("MiscText", i));
        miscText_[i]->setMinimumWidth(40);
        misc_[i]->installEventFilter(this);
        ml->addWidget(new QLabel(miscLabels[i], misc), i, 0);
        ml->addWidget(misc_[i], i, 1);
        ml->addWidget(miscText_[i], i, 2);
        // Efficiency is kept as a fraction and shown as a percentage: position 80 stores 0.8 and
        // reads 80%. The other two sliders count tenths, so 25 stores 2.5.
        connect(misc_[i], &QSlider::valueChanged, this, [this, i](int v) {
            SimSettings& s = S();
            if (i == 0) {
                s.MoveEfficiency = float(v / 100.0);
                miscText_[i]->setText(QString::number(v) + "%");
                return;
            }
            float& field = i == 1 ? s.YGravity : s.BrownianMotion;
            field = float(v / 10.0);
            miscText_[i]->setText(SingleBoxText(field));
        });
    }
    top->addWidget(misc, 1, 1);

    // Toggles and planet eaters.
    auto* toggles = new QGroupBox("Toggles", this);
    auto* tl = new QVBoxLayout(toggles);
    toggles_[0] = new QCheckBox("Zero Momentum", toggles);
    toggles_[1] = new QCheckBox("Planet Eaters", toggles);
    for (int i = 0; i < 2; ++i) {
        toggles_[i]->setObjectName(Indexed("Toggles", i));
        tl->addWidget(toggles_[i]);
    }
    // Also runs when Activate ticks the box, which writes the flag back and puts this help in the
    // info box.
    connect(toggles_[0], &QCheckBox::toggled, this, [this](bool on) {
        S().ZeroMomentum = Truth(on);
        Help(kZeroMomentumHelp);
    });
    auto* planet = new QGroupBox("Planet Eaters", this);
    auto* pl = new QHBoxLayout(planet);
    pl->addWidget(new QLabel("G:", planet));
    planetG_ = new QLineEdit("100", planet);
    planetG_->setObjectName("PlanetEatersText");
    planetG_->setEnabled(false);
    planetG_->setFixedWidth(90);
    pl->addWidget(planetG_);
    pl->addWidget(new QLabel("E+3", planet));
    pl->addStretch(1);
    connect(toggles_[1], &QCheckBox::toggled, this, [this](bool on) {
        S().PlanetEaters = Truth(on);
        planetG_->setEnabled(on);
        Help(kPlanetEatersHelp);
    });
    // The box counts thousands, as its E+3 label says: 100 stores 100000. Activate divides by the
    // same 1e3.
    connect(planetG_, &QLineEdit::textChanged, this,
            [this] { S().PlanetEatersG = float(BoxNumber(planetG_) * 1e3); });
    top->addWidget(toggles, 2, 0);
    top->addWidget(planet, 2, 1);

    info_ = new QPlainTextEdit("Info screen explaining all of the above.", this);
    info_->setObjectName("Text1");
    info_->setReadOnly(true);
    info_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    info_->setMinimumHeight(120);
    top->addWidget(info_, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    const char* captions[4] = {"Help on Units", nullptr, "Okay", "General Help"};
    // Sets the order on screen: units, general help, Okay. Index 1 has no caption and no button,
    // so it must stay out of this list.
    for (int i : {0, 3, 2}) {
        QPushButton* b = PlainButton(this, captions[i], Indexed("Command", i), buttons);
        if (i == 0) connect(b, &QPushButton::clicked, this, [this] { Help(kUnitsHelp); });
        if (i == 3) connect(b, &QPushButton::clicked, this, [this] { Help(kGeneralHelp); });
        if (i == 2) connect(b, &QPushButton::clicked, this, [this] { hide(); });
    }
    top->addLayout(buttons, 4, 0, 1, 2);
}

// Gives the pending copy of the settings, fetched from the world on each call instead of kept as a
// reference.
SimSettings& PhysicsDialog::S() {
    return p_.world().settings.pending;
}

void PhysicsDialog::Help(const char* text) {
    info_->setPlainText(text);
}

// Turns box numbers into field values: with 100 and 10 in the boxes, Viscosity is 1e-3 and Density
// 1e-6. It runs for each text change and again when focus leaves a box, and a box that does not
// begin with a number counts as 0.
void PhysicsDialog::FluidChanged(int i) {
    if (i == 0) S().Viscosity = BoxNumber(fluid_[0]) * 1e-5;
    if (i == 1) S().Density = BoxNumber(fluid_[1]) * 1e-7;
    if (i < 2) ShowReynolds();
}

// Works out Density x 120 / viscosity, as the 2 and the / 2 cancel: 1e-6 and 1e-3 give 0.12. It
// reads the settings and not the boxes, so FluidChanged must store the new value before calling
// it.
void PhysicsDialog::ShowReynolds() {
    double mu = S().Viscosity;
    // Stands in for a zero viscosity in this division alone; the stored field stays 0.
    if (mu == 0) mu = 1e-7;
    const float re = float(S().Density * 2 * 120 / 2 / mu);
    // Large results switch to an exponent with two decimals: a density of 1e-4 with zero viscosity
    // gives 120000, shown as 1.20E+05. Below the limit the plain text is used, so 1200 stays 1200.
    if (re >= 10000) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2E", double(re));
        fluid_[2]->setText(buf);
    } else {
        fluid_[2]->setText(SingleBoxText(re));
    }
}

// Fills the controls from the pending settings each time the window becomes active. The handlers
// stay connected, so a control that changes writes its value back in the form it can hold.
void PhysicsDialog::Activate() {
    SimSettings& s = S();
    if (s.ZeroMomentum) toggles_[0]->setChecked(true);
    // Ticking runs the toggle's handler, which also frees the G box.
    if (s.PlanetEaters) toggles_[1]->setChecked(true);
    planetG_->setText(SingleBoxText(float(s.PlanetEatersG / 1e3)));
    // Each position runs its slider's rule, which stores the quantised value back. The
    // products are single precision, so 0.05 x 10 is a half and rounds to position 0.
    auto pos = [](float v, float scale) { return RoundToInt32(float(v * scale)); };
    // The slider clips a position outside its range before it signals: a YGravity of 12 asks for
    // position 120, gets 100 and comes back as 10. When the position is already right no signal is
    // sent, and a field between two steps keeps its exact value: 0.804 stays while the slider
    // stands at 80.
    misc_[0]->setValue(pos(S().MoveEfficiency, 100));
    misc_[1]->setValue(pos(S().YGravity, 10));
    misc_[2]->setValue(pos(S().BrownianMotion, 10));
    friction_[0]->setValue(pos(S().ZGravity, 10));
    friction_[1]->setValue(pos(S().KineticFriction, 100));
    friction_[2]->setValue(pos(S().StaticFriction, 100));
    // Undoes the scaling of FluidChanged. Fifteen digits hide the rounding tail the product may
    // carry, so the box shows 100 and not a long fraction. A changed text runs FluidChanged, which
    // also refreshes the Reynolds box.
    fluid_[0]->setText(DoubleBoxText(S().Viscosity * 1e5));
    fluid_[1]->setText(DoubleBoxText(S().Density * 1e7));
}

// WindowActivate comes when the window is first shown and when the user returns to it from another
// window, so changes made to the pending settings in between are picked up. The event still goes
// on to QDialog.
bool PhysicsDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Activate();
    return QDialog::event(e);
}

// Shows the help of the control that gains focus and tidies the fluid boxes when one loses it. It
// sees the widgets that got installEventFilter in the constructor.
bool PhysicsDialog::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (o == fluid_[0]) Help(kViscosityHelp);
        if (o == fluid_[1]) Help(kDensityHelp);
        for (int i = 0; i < 3; ++i) {
            if (o == friction_[i]) Help(kFrictionHelp[i]);
            if (o == misc_[i]) Help(kMiscHelp[i]);
        }
    } else if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 3; ++i) {
            // Finds which fluid box was left; the sliders come through here as well and match
            // none.
            if (o != fluid_[i]) continue;
            // Stores the box first, then rewrites both from the settings, so what stands there is
            // what was understood: 5abc becomes 5 and an empty box 0. The tidying waits until
            // focus leaves because rewriting during typing would disturb the text, for example by
            // turning "0." into "0".
            FluidChanged(i);
            fluid_[0]->setText(DoubleBoxText(S().Viscosity * 1e5));
            fluid_[1]->setText(DoubleBoxText(S().Density * 1e7));
        }
    }
    // Passing the event on lets the widget handle its own focus change, such as showing or hiding
    // the cursor.
    return QDialog::eventFilter(o, e);
}

} // namespace ostrel

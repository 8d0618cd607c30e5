// The dialog's controls, tab by tab, with the captions, design texts and ranges they start
// with. The handlers are wired in settings_handlers.cpp.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialogs/common/up_down.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"

namespace ostrel {

// Builds the settings window: seven tab pages, a row of buttons under them, and a light preview
// painted from plain rectangles. Small factory functions make named widgets without a parent, and
// placing these in a layout or a frame gives them their owner. The Build methods fill the dialog's
// control pointers, so the constructor runs them all before WireHandlers uses those controls.
// Texts and numbers given here are starting values only; the constructor loads no settings, which
// is left to FormLoad. The species page and the scripts panel are made by CreateSpeciesTab and
// CreateScriptsPanel.
LightStrata::LightStrata(QWidget* parent) : QWidget(parent) {
    setObjectName("LightStrata");
    // Gives 104 pixels of height. The last band starts at 6 + 14 * 6 = 90 and ends at 94, so
    // everything painted fits.
    setFixedSize(120, 16 * 6 + 8);
}

// Only stores the levels and asks for a repaint. Qt joins several such requests into one paint
// event, so calling this often costs little.
void LightStrata::SetLevels(const std::array<int, 16>& levels) {
    levels_ = levels;
    update();
}

void LightStrata::paintEvent(QPaintEvent*) {
    QPainter g(this);
    // The full cyan ground goes first and shows through the gaps of two pixels between the bands.
    // A level of 255 gives the same cyan, so such a band melts into the ground, while 0 paints it
    // black.
    g.fillRect(rect(), QColor(0, 255, 255));
    // The surface line on top, then fifteen thick bands, one per sixteenth of the depth.
    g.fillRect(0, 0, width(), 2, QColor(0, levels_[15], levels_[15]));
    // Stops at 14 because entry 15 is the surface line drawn above. Each band is 4 pixels high in
    // steps of 6, which puts the first at 6 and the second at 12.
    for (int i = 0; i <= 14; ++i)
        g.fillRect(0, 6 + i * 6, width(), 4, QColor(0, levels_[i], levels_[i]));
}

namespace {

// The box comes back without a parent, so the caller must put it in a layout or call setParent, or
// nothing will delete it. The width is fixed in pixels, and the layout cannot stretch it.
QLineEdit* Edit(const char* name, const char* text, int width = 60) {
    auto* e = new QLineEdit(QString::fromUtf8(text));
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

QCheckBox* Check(const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    c->setObjectName(name);
    return c;
}

// Takes the name as a QString, unlike its neighbours, because the callers build names with an
// index in them, such as VEGNrgType(0).
QRadioButton* Radio(const QString& name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption));
    r->setObjectName(name);
    return r;
}

QPushButton* Button(const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
    return b;
}

// Without a name the object name stays empty, which suits captions that are never changed. Labels
// whose text changes are given one.
QLabel* Label(const char* text, const char* name = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(text));
    if (name) l->setObjectName(name);
    return l;
}

// An arrow pair over whole numbers beside `box` (none: it steps a value of its own), starting
// at its design value.
UpDown* Spin(const char* name, int min, int max, int step, int value, QLineEdit* box) {
    // Takes the box itself, so the callers must create the edit box before its arrows.
    auto* u = new UpDown(box, min, max, step, nullptr, UpDown::Kind::Whole);
    u->setObjectName(name);
    // Given apart from the box's own design text, and the two need not agree: MinVegText is built
    // with 10 and its arrows with 20.
    u->setDesignValue(value);
    return u;
}

// The page step is cut from Qt's default of 10 to 1, so Page Up or a click beside the handle moves
// no further than an arrow key. On a range such as -5..5 the default would jump from end to end.
QSlider* Slider(const char* name, int min, int max) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(1);
    return s;
}

// A box with its up-down beside it.
QWidget* Pair(QLineEdit* box, UpDown* up) {
    // The layout makes both widgets children of this holder, so the caller has only the holder to
    // place.
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    h->addWidget(box);
    h->addWidget(up);
    // Takes up the spare width, so the arrows stay next to their box when the grid column is
    // wider.
    h->addStretch();
    return w;
}

// The box is editable so that it can show a prompt such as "Set Drag", which is not one of its
// entries.
QComboBox* Combo(const char* name, const char* designText, std::initializer_list<const char*> entries) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    // Keeps text typed by the user from being added to the list when Enter is pressed, so the
    // entry numbers stay as given.
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const char* e : entries)
        c->addItem(e);
    // Must follow the entries, because the first item added to an empty combo box becomes current
    // and puts its own text in the edit field. Index 0 stays current behind the prompt, so the
    // index alone does not show that nothing has been picked.
    c->setEditText(designText);
    c->setMinimumWidth(150);
    return c;
}

QGroupBox* Frame(const char* caption, const char* name = nullptr) {
    auto* g = new QGroupBox(QString::fromUtf8(caption));
    if (name) g->setObjectName(name);
    return g;
}

} // namespace

// Arranges five frames in two columns: properties, misc and graphing on the left, population and
// veggy energy on the right. The page is returned without a parent, and addTab in the constructor
// takes it over.
QWidget* SettingsDialog::BuildGeneralTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    auto* props = Frame("General properties");
    auto* g = new QGridLayout(props);
    // Holds a step from 1 to 25, not a length; the field's width and height are shown by the two
    // labels beneath.
    FieldSizeSlide = Slider("FieldSizeSlide", 1, 25);
    FWidthLab = Label("16000", "FWidthLab");
    FHeightLab = Label("12000", "FHeightLab");
    g->addWidget(Label("Field Size"), 0, 0);
    g->addWidget(FieldSizeSlide, 0, 1, 1, 3);
    g->addWidget(Label("Width"), 1, 0);
    g->addWidget(FWidthLab, 1, 1);
    g->addWidget(Label("Height"), 1, 2);
    g->addWidget(FHeightLab, 1, 3);
    UserSeed = Check("UserSeed", "Enable User Seed");
    UserSeedText = Edit("UserSeedText", "1234", 90);
    g->addWidget(UserSeed, 2, 0, 1, 2);
    g->addWidget(UserSeedText, 2, 2, 1, 2);
    ToroidCheck = Check("ToroidCheck", "Toroidal");
    TopDownCheck = Check("TopDownCheck", "Top / Down Wrap");
    RightLeftCheck = Check("RightLeftCheck", "Left / Right Wrap");
    g->addWidget(ToroidCheck, 3, 0);
    g->addWidget(TopDownCheck, 3, 1);
    g->addWidget(RightLeftCheck, 3, 2, 1, 2);
    CustomWaste = Edit("CustomWaste", "400");
    WasteThresholdUpDown = Spin("WasteThresholdUpDown", 0, 30000, 50, 0, CustomWaste);
    g->addWidget(Label("Waste Threshold"), 4, 0);
    g->addWidget(Pair(CustomWaste, WasteThresholdUpDown), 4, 1, 1, 3);
    grid->addWidget(props, 0, 0);

    auto* misc = Frame("Misc. Controls");
    auto* m = new QVBoxLayout(misc);
    FixBotRadius = Check("FixBotRadius", "Fix bot radii");
    m->addWidget(FixBotRadius);
    grid->addWidget(misc, 1, 0);

    auto* graphing = Frame("Graphing");
    auto* gr = new QHBoxLayout(graphing);
    ChartInterval = Edit("ChartInterval", "200");
    UpDown4 = Spin("UpDown4", 10, 10000, 10, 200, ChartInterval);
    // Bound to nothing and outside the frame's visible area.
    ChartingUpDown5 = Spin("ChartingUpDown5", 10, 10000, 10, 200, nullptr);
    // It is in no layout, so it needs this parent to be deleted with the page. Without one it
    // would also be a window of its own if it were ever shown.
    ChartingUpDown5->setParent(graphing);
    ChartingUpDown5->hide();
    gr->addWidget(Label("Update Interval"));
    gr->addWidget(Pair(ChartInterval, UpDown4));
    grid->addWidget(graphing, 2, 0);

    auto* pop = Frame("Population Control");
    auto* pg = new QGridLayout(pop);
    MaxPopText = Edit("MaxPopText", "1000");
    MaxPopUpDn = Spin("MaxPopUpDn", 1, 5000, 25, 1000, MaxPopText);
    MinVegText = Edit("MinVegText", "10");
    MinVegUpDn = Spin("MinVegUpDn", 20, 950, 10, 20, MinVegText);
    RepopAmountText = Edit("RepopAmountText", "10");
    RepopAmountUpDown = Spin("RepopAmountUpDown", 0, 10, 1, 10, RepopAmountText);
    RepopCooldownText = Edit("RepopCooldownText", "1");
    RepopCooldownUpDown = Spin("RepopCooldownUpDown", 0, 10, 1, 1, RepopCooldownText);
    pg->addWidget(Label("Maximum number of Veggies"), 0, 0);
    pg->addWidget(Pair(MaxPopText, MaxPopUpDn), 0, 1);
    pg->addWidget(Label("Repopulation Threshold"), 1, 0);
    pg->addWidget(Pair(MinVegText, MinVegUpDn), 1, 1);
    pg->addWidget(Label("Veggies per repopulation event"), 2, 0);
    pg->addWidget(Pair(RepopAmountText, RepopAmountUpDown), 2, 1);
    pg->addWidget(Label("Repopulation cooldown period"), 3, 0);
    pg->addWidget(Pair(RepopCooldownText, RepopCooldownUpDown), 3, 1);
    grid->addWidget(pop, 0, 1);

    auto* veg = Frame("Veggy Energy");
    auto* vg = new QGridLayout(veg);
    MaxNRGText = Edit("MaxNRGText", "40");
    vg->addWidget(Label("NRG"), 0, 0);
    vg->addWidget(MaxNRGText, 0, 1);
    // The group belongs to the dialog, and its ids 0 to 2 equal the array indexes, so an id from
    // the group can be used directly as an index into VEGNrgType. The same pattern serves the
    // fluid, cost and decay choices.
    vegNrgGroup_ = new QButtonGroup(this);
    const char* kinds[3] = {"Veggy per cycle", "Kilobody point", "Quadratically based on body"};
    for (int i = 0; i < 3; ++i) {
        VEGNrgType[i] = Radio(QString("VEGNrgType(%1)").arg(i), kinds[i]);
        vegNrgGroup_->addButton(VEGNrgType[i], i);
        vg->addWidget(VEGNrgType[i], 1 + i, 0, 1, 2);
    }
    // The line break at the end gives the label a second line, which reserves height for longer
    // texts.
    VegNRGTypeText = Label("Select a veggy energy granting system.\n", "VegNRGTypeText");
    VegNRGTypeText->setWordWrap(true);
    vg->addWidget(VegNRGTypeText, 4, 0, 1, 2);
    Energy = Button("Energy", "Energy Management");
    vg->addWidget(Energy, 5, 0, 1, 2);
    auto* dist = Frame("Veg Body/NRG Distribution");
    auto* dg = new QHBoxLayout(dist);
    // 0 is the NRG end and 100 the Body end, as the captions on either side show; reversing the
    // range would turn their meaning round.
    BodyNrgDist = Slider("BodyNrgDist", 0, 100);
    dg->addWidget(Label("NRG"));
    dg->addWidget(BodyNrgDist);
    dg->addWidget(Label("Body"));
    vg->addWidget(dist, 6, 0, 1, 2);
    // Spans rows 1 and 2, to stand beside both the misc and the graphing frames.
    grid->addWidget(veg, 1, 1, 2, 1);
    // Row 3 is empty and takes all the spare height, which keeps the frames together at the top
    // when another tab makes the window taller.
    grid->setRowStretch(3, 1);
    return tab;
}

// The physics frame fills the left column over three rows, while costs, corpses and pond are
// stacked beside it on the right.
QWidget* SettingsDialog::BuildPhysicsTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);

    auto* phys = Frame("Physics");
    auto* g = new QGridLayout(phys);
    MaxVelSlider = Slider("MaxVelSlider", 0, 180);
    MaxVelSlider->setToolTip("Maximum bot velocity");
    g->addWidget(Label("Max Velocity"), 0, 0, 1, 3, Qt::AlignHCenter);
    g->addWidget(Label("Slow"), 1, 0);
    g->addWidget(MaxVelSlider, 1, 1);
    g->addWidget(Label("Fast"), 1, 2);
    // Zero lies in the middle, between the Ghosts end at -10 and the Marbles end at 10, and
    // matches the design text of ElasticityText.
    Elasticity = Slider("Elasticity", -10, 10);
    Elasticity->setToolTip("Controls how elastic bots act during collisions.");
    ElasticityText = Label("0", "ElasticityText");
    g->addWidget(Label("Collision Elasticity"), 2, 0, 1, 2, Qt::AlignHCenter);
    g->addWidget(ElasticityText, 2, 2);
    g->addWidget(Label("Ghosts"), 3, 0);
    g->addWidget(Elasticity, 3, 1);
    g->addWidget(Label("Marbles"), 3, 2);
    auto* acts = Frame("The Big Blue Screen Acts Like A ");
    auto* ag = new QHBoxLayout(acts);
    fluidGroup_ = new QButtonGroup(this);
    // The captions follow the ids: 0 is Fluid, 1 Solid and 2 Custom. Changing their order would
    // change what a given index means to the code that uses it.
    const char* fs[3] = {"Fluid", "Solid", "Custom"};
    for (int i = 0; i < 3; ++i) {
        FluidSolidRadio[i] = Radio(QString("FluidSolidRadio(%1)").arg(i), fs[i]);
        fluidGroup_->addButton(FluidSolidRadio[i], i);
        ag->addWidget(FluidSolidRadio[i]);
    }
    g->addWidget(acts, 4, 0, 1, 3);
    DragCombo =
        Combo("DragCombo", "Set Drag", {"Thick Fluid", "Transitory", "Thin Fluid", "No Fluid Resistance"});
    FrictionCombo =
        Combo("FrictionCombo", "Set Friction", {"Sandpaper", "Metal", "Teflon", "No Surface Friction"});
    EfficiencyCombo = Combo("EfficiencyCombo", "Set Efficiency", {"Ideal", "Biological", "Mechanical"});
    GravityCombo = Combo("GravityCombo", "Set Gravity", {"None", "Moon", "Earth"});
    BrownianCombo = Combo("BrownianCombo", "Set Brownian", {"Bacteria", "Animal"});
    // Drag and friction start out of reach, while efficiency, gravity and Brownian movement can be
    // chosen from the start.
    DragCombo->setEnabled(false);
    FrictionCombo->setEnabled(false);
    g->addWidget(Label("Fluid Drag"), 5, 0);
    g->addWidget(DragCombo, 5, 1, 1, 2);
    g->addWidget(Label("Surface Friction"), 6, 0);
    g->addWidget(FrictionCombo, 6, 1, 1, 2);
    g->addWidget(Label("Movement Efficiency"), 7, 0);
    g->addWidget(EfficiencyCombo, 7, 1, 1, 2);
    g->addWidget(Label("Vertical Gravity"), 8, 0);
    g->addWidget(GravityCombo, 8, 1, 1, 2);
    g->addWidget(Label("Brownian Movement"), 9, 0);
    g->addWidget(BrownianCombo, 9, 1, 1, 2);
    ToPhysics = Button("ToPhysics", "Custom Physics");
    g->addWidget(ToPhysics, 10, 0, 1, 3);
    grid->addWidget(phys, 0, 0, 3, 1);

    auto* costsShots = Frame("Costs and Returned Shots");
    auto* cs = new QVBoxLayout(costsShots);
    auto* costs = Frame("Costs");
    auto* cg = new QVBoxLayout(costs);
    costGroup_ = new QButtonGroup(this);
    const char* cm[3] = {"No Costs", "F1 Default", "Custom"};
    for (int i = 0; i < 3; ++i) {
        CostRadio[i] = Radio(QString("CostRadio(%1)").arg(i), cm[i]);
        costGroup_->addButton(CostRadio[i], i);
        cg->addWidget(CostRadio[i]);
    }
    ToCosts = Button("ToCosts", "Custom Simulation Costs");
    cg->addWidget(ToCosts);
    cs->addWidget(costs);
    // The group makes the two exchange methods exclude each other, apart from the cost radios
    // above. No ids are given, and Qt then assigns negative ones, so the choice has to be read
    // from the buttons themselves.
    auto* shotGroup = new QButtonGroup(this);
    ExchangeProp = Radio("ExchangeProp", "Proportional");
    ExchangeFix = Radio("ExchangeFix", "Fixed Nrg");
    shotGroup->addButton(ExchangeProp);
    shotGroup->addButton(ExchangeFix);
    Prop = Edit("Prop", "0");
    Fixed = Edit("Fixed", "0");
    FixUpDn = Spin("FixUpDn", 0, 10000, 10, 0, Fixed);
    auto* sg = new QGridLayout;
    sg->addWidget(Label("Shot Energy Exchange Method"), 0, 0, 1, 3);
    sg->addWidget(ExchangeProp, 1, 0);
    sg->addWidget(Prop, 1, 1);
    sg->addWidget(Label("%"), 1, 2);
    sg->addWidget(ExchangeFix, 2, 0);
    sg->addWidget(Pair(Fixed, FixUpDn), 2, 1, 1, 2);
    // Adding the inner grid to the frame's layout is what gives the radios and boxes in it their
    // parent.
    cs->addLayout(sg);
    grid->addWidget(costsShots, 0, 1);

    auto* corpse = Frame("Corpse Mode");
    auto* co = new QGridLayout(corpse);
    CorpseCheck = Check("CorpseCheck", "Enable");
    co->addWidget(CorpseCheck, 0, 0);
    auto* decay = Frame("Decay Type");
    auto* dl = new QHBoxLayout(decay);
    decayGroup_ = new QButtonGroup(this);
    const char* dt[3] = {"None", "Waste", "NRG"};
    for (int i = 0; i < 3; ++i) {
        DecayOption[i] = Radio(QString("DecayOption(%1)").arg(i), dt[i]);
        decayGroup_->addButton(DecayOption[i], i);
        dl->addWidget(DecayOption[i]);
    }
    co->addWidget(decay, 1, 0, 1, 2);
    DecayText = Edit("DecayText", "2");
    // Index 0 steps the decay size and index 1 the period, each bound to its own box.
    DecayUpDn[0] = Spin("DecayUpDn(0)", 0, 100, 1, 2, DecayText);
    FrequencyText = Edit("FrequencyText", "1");
    DecayUpDn[1] = Spin("DecayUpDn(1)", 0, 100, 1, 1, FrequencyText);
    co->addWidget(Label("Size"), 2, 0);
    co->addWidget(Pair(DecayText, DecayUpDn[0]), 2, 1);
    co->addWidget(Label("Period"), 3, 0);
    co->addWidget(Pair(FrequencyText, DecayUpDn[1]), 3, 1);
    grid->addWidget(corpse, 1, 1);

    auto* pond = Frame("Pond Mode");
    auto* po = new QGridLayout(pond);
    Pondcheck = Check("Pondcheck", "Pondmode");
    po->addWidget(Pondcheck, 0, 0, 1, 2);
    LightText = Edit("LightText", "100");
    LightUpDn = Spin("LightUpDn", 0, 1000, 2, 100, LightText);
    Gradient = Edit("Gradient", "1");
    GradientUpDn = Spin("GradientUpDn", 1, 1000, 2, 5, Gradient);
    // The arrows count in a unit that differs from the box by a factor of 5: they start at 5 while
    // the box reads 1. A change to one design value must keep this relation.
    GradientUpDn->setBoxScale(5);
    GradientLabel = Label("Sediment Level", "GradientLabel");
    EnergyScalingFactor = Edit("EnergyScalingFactor", "40");
    EnergyScalingFactorUpDown = Spin("EnergyScalingFactorUpDown", 1, 1000, 2, 40, EnergyScalingFactor);
    po->addWidget(Label("Light intensity"), 1, 0);
    po->addWidget(Pair(LightText, LightUpDn), 1, 1);
    po->addWidget(GradientLabel, 2, 0);
    po->addWidget(Pair(Gradient, GradientUpDn), 2, 1);
    po->addWidget(Label("Energy Scaling Factor"), 3, 0);
    po->addWidget(Pair(EnergyScalingFactor, EnergyScalingFactorUpDown), 3, 1);
    LightFrame = Frame("Light", "LightFrame");
    auto* lf = new QVBoxLayout(LightFrame);
    LightStrataView = new LightStrata;
    lf->addWidget(LightStrataView);
    // The preview stands in a third column and spans all four rows of the pond controls.
    po->addWidget(LightFrame, 0, 2, 4, 1);
    // The pond and corpse controls start disabled; their check boxes enable them.
    for (QWidget* c : std::initializer_list<QWidget*>{
             LightText, LightUpDn, Gradient, GradientUpDn, GradientLabel, DecayText, DecayUpDn[0],
             DecayUpDn[1], FrequencyText, DecayOption[0], DecayOption[1], DecayOption[2]})
        c->setEnabled(false);
    grid->addWidget(pond, 2, 1);
    // The frame spans three rows of the page and can be taller than its contents. Row 11, just
    // below the last button, takes the difference so the controls do not spread apart.
    g->setRowStretch(11, 1);
    grid->setRowStretch(3, 1);
    return tab;
}

// Multiplier, oscillation and the disable switch are stacked on the left, with the scripts panel
// beside them over the same three rows.
QWidget* SettingsDialog::BuildMutationsTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* mult = Frame("Current Multiplier");
    auto* mg = new QGridLayout(mult);
    auto* explain =
        Label("Here you can set a multiplier of the global mutation rates. Useful to increase genetic "
              "variability (rate high) or to reduce it via selection (rate low)");
    explain->setWordWrap(true);
    mg->addWidget(explain, 0, 0, 1, 3);
    // Zero is the neutral middle, standing over the "1" caption, and agrees with the 1/1 that
    // MutLab starts with. The slider holds a position, not the multiplier itself.
    MutSlide = Slider("MutSlide", -5, 5);
    MutSlide->setTickPosition(QSlider::TicksBelow);
    MutLab = Label("1/1 X", "MutLab");
    mg->addWidget(Label("low"), 1, 0);
    mg->addWidget(MutSlide, 1, 1);
    mg->addWidget(Label("high"), 1, 2);
    mg->addWidget(Label("1"), 2, 1, Qt::AlignHCenter);
    mg->addWidget(MutLab, 3, 1, Qt::AlignHCenter);
    grid->addWidget(mult, 0, 0);

    auto* osc = Frame("Oscillation Frequency");
    auto* og = new QGridLayout(osc);
    MutOscill = Check("MutOscill", "Make mutation fraquency oscillating between 16x and 1/16x");
    og->addWidget(MutOscill, 0, 0, 1, 2);
    // Wider than the default so that six digits fit, as the arrows go up to 500000.
    CyclesHi = Edit("CyclesHi", "10000", 80);
    CyclesLo = Edit("CyclesLo", "100000", 80);
    // The names cross over: each up-down feeds the other phase's box.
    CycLoUpDn = Spin("CycLoUpDn", 5000, 500000, 5000, 10000, CyclesHi);
    // Starts at 100000, which is the design text of CyclesLo, the box it feeds, and not the 10000
    // of CyclesHi. When changing a start value or range, go by the box passed in and not by the
    // name of the arrows.
    CycHiUpDn = Spin("CycHiUpDn", 5000, 500000, 5000, 100000, CyclesLo);
    og->addWidget(Label("Cycles at 16x"), 1, 0);
    og->addWidget(Pair(CyclesHi, CycLoUpDn), 1, 1);
    og->addWidget(Label("Cycles at 1/16x"), 2, 0);
    og->addWidget(Pair(CyclesLo, CycHiUpDn), 2, 1);
    grid->addWidget(osc, 1, 0);

    DisableMutationsCheck = Check("DisableMutationsCheck", "Disable All Mutations");
    grid->addWidget(DisableMutationsCheck, 2, 0);

    // The panel is its own "Scripts" frame.
    scriptsPanel_ = CreateScriptsPanel(p_, tab);
    grid->addWidget(scriptsPanel_, 0, 1, 3, 1);
    grid->setRowStretch(3, 1);
    return tab;
}

// Restart and contest conditions share the left column, and the league frame spans both of their
// rows on the right.
QWidget* SettingsDialog::BuildRestartTab() {
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    auto* general = Frame("General Restart Conditions");
    auto* gl = new QVBoxLayout(general);
    RestartSimCheck = Check("RestartSimCheck", "Restart Sim when all Robots are Dead");
    RestartSimCheck->setToolTip("Just what it says");
    gl->addWidget(RestartSimCheck);
    grid->addWidget(general, 0, 0);

    auto* contest = Frame("Contest Conditions");
    auto* cg = new QGridLayout(contest);
    F1Check = Check("F1Check", "Use F1 Contest Conditions");
    cg->addWidget(F1Check, 0, 0, 1, 3);
    ContestsText = Edit("ContestsText", "5");
    ContestsUpDn = Spin("ContestsUpDn", 1, 100, 1, 1, ContestsText);
    cg->addWidget(Label("Number of rounds in a Contest"), 1, 0);
    cg->addWidget(Pair(ContestsText, ContestsUpDn), 1, 1, 1, 2);
    MaxRoundsToDrawText = Edit("MaxRoundsToDrawText", "0");
    // Created without a box, so although it stands beside MaxRoundsToDrawText it steps a number of
    // its own, starting at 100.
    FrequencyCheckUpDn = Spin("FrequencyCheckUpDn", 0, 10000, 10, 100, nullptr);
    cg->addWidget(Label("Defender wins if contest exceeds"), 2, 0);
    cg->addWidget(Pair(MaxRoundsToDrawText, FrequencyCheckUpDn), 2, 1);
    cg->addWidget(Label("rounds"), 2, 2);
    // The boxes keep their width; the room to spare goes to the right of "rounds".
    cg->setColumnStretch(3, 1);
    MaxCyclesText = Edit("MaxCyclesText", "0");
    // Visible but disabled from the start, so the user cannot type in it until other code enables
    // it.
    MaxCyclesText->setEnabled(false);
    cg->addWidget(Label("Max cycles in a round"), 3, 0);
    cg->addWidget(MaxCyclesText, 3, 1);
    for (int i = 0; i < 2; ++i) {
        MaxhoursTxt[i] = Edit(i == 0 ? "MaxhoursTxt(0)" : "MaxhoursTxt(1)", "0");
        // These two boxes are in no layout. The contest frame becomes their parent so that they
        // are deleted with the page, and hiding them keeps them from appearing at its corner when
        // the page is shown.
        MaxhoursTxt[i]->setParent(contest);
        MaxhoursTxt[i]->hide();
    }
    grid->addWidget(contest, 1, 0);

    auto* league = Frame("Challenge League Conditions");
    auto* lg = new QGridLayout(league);
    LeagueCheck = Check("LeagueCheck", "Run League on Start");
    lg->addWidget(LeagueCheck, 0, 0, 1, 4);
    lg->addWidget(Label("Common Leagues:"), 1, 0, 1, 4);
    LeagueF1Option = Button("LeagueF1Option", "F1");
    LeagueF2Option = Button("LeagueF2Option", "F2");
    LeageSBOption = Button("LeageSBOption", "SB");
    LeagueMBOption = Button("LeagueMBOption", "MB");
    LeagueF1Option->setToolTip("All comers - no rules.");
    LeagueF2Option->setToolTip("Tie feeding illegal.");
    LeageSBOption->setToolTip("6 genes and under league.");
    LeagueMBOption->setToolTip("Can't have a singlebot form that feeds.");
    // An exclusive group lets the four push buttons behave like radio buttons: pressing one
    // releases the one that was down.
    auto* nameGroup = new QButtonGroup(this);
    int col = 0;
    for (QPushButton* b : {LeagueF1Option, LeagueF2Option, LeageSBOption, LeagueMBOption}) {
        // Only a checkable button can stay down; without this the group would have no choice to
        // keep.
        b->setCheckable(true);
        nameGroup->addButton(b);
        lg->addWidget(b, 2, col++);
    }
    LeaguenameControl = Edit("LeaguenameControl", "", 160);
    lg->addWidget(Label("League Name"), 3, 0);
    lg->addWidget(LeaguenameControl, 3, 1, 1, 3);
    auto* types = new QButtonGroup(this);
    const char* tn[4] = {"Challenge", "Ladder", "Last Man Standing", "Free-For-All Elimination"};
    for (int i = 0; i < 4; ++i) {
        Leaguetype[i] = Radio(QString("Leaguetype(%1)").arg(i), tn[i]);
        // Only Challenge can be chosen; the other three types are shown but start disabled.
        Leaguetype[i]->setEnabled(i == 0);
        types->addButton(Leaguetype[i], i);
        // Places the types two by two, each over two of the four columns used by the league
        // buttons: i = 1 goes to row 4, column 2, and i = 3 to row 5, column 2.
        lg->addWidget(Leaguetype[i], 4 + i / 2, (i % 2) * 2, 1, 2);
    }
    RerunCheck = Check("RerunCheck", "Rerun League");
    lg->addWidget(RerunCheck, 6, 0, 1, 4);
    grid->addWidget(league, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

// The nickname is the one box on this page that starts enabled; the server, login, password and
// folder boxes can be read but not typed into.
QWidget* SettingsDialog::BuildInternetTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* params = Frame("Parameters");
    auto* g = new QGridLayout(params);
    IntName = Edit("IntName", "", 180);
    // The limit also cuts text set from code, so a longer stored nickname would show only its
    // first 20 characters.
    IntName->setMaxLength(20);
    FtpSrv = Edit("FtpSrv", "", 180);
    Loginname = Edit("Loginname", "", 180);
    password = Edit("password", "", 180);
    // The box is never typed into; a length limit would only cut a stored password short.
    password->setEchoMode(QLineEdit::Password);
    IntFolder = Edit("IntFolder", "", 180);
    for (QLineEdit* e : {FtpSrv, Loginname, password, IntFolder})
        e->setEnabled(false);
    g->addWidget(Label("Nickname"), 0, 0);
    g->addWidget(IntName, 0, 1);
    g->addWidget(Label("FTP server"), 1, 0);
    g->addWidget(FtpSrv, 1, 1);
    g->addWidget(Label("Login Name"), 2, 0);
    g->addWidget(Loginname, 2, 1);
    g->addWidget(Label("Password"), 3, 0);
    g->addWidget(password, 3, 1);
    g->addWidget(Label("Folder"), 4, 0);
    g->addWidget(IntFolder, 4, 1);
    IntActiveCheck = Check("IntActiveCheck", "Use internet organisms sharing");
    // Left out of the layout but still owned by the frame, so the check box can hold a state
    // without being seen.
    IntActiveCheck->setParent(params);
    IntActiveCheck->hide();
    v->addWidget(params);
    v->addStretch();
    return tab;
}

// Autosave has two parallel sets of controls, one for the whole simulation and one for the best
// robot, each with an interval, a file name and a switch to keep only the last ten. Database
// recording has a frame of its own below.
QWidget* SettingsDialog::BuildRecordingTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* autosave = Frame("Autosave");
    auto* g = new QGridLayout(autosave);
    AutoSimTxt = Edit("AutoSimTxt", "0");
    // The interval is in minutes, so the top of 12000 is 200 hours.
    AutoSimUpDn = Spin("AutoSimUpDn", 0, 12000, 1, 0, AutoSimTxt);
    AutoSimPath = Edit("AutoSimPath", "AutoSavedSim", 140);
    g->addWidget(Label("Save whole simulation every"), 0, 0);
    g->addWidget(Pair(AutoSimTxt, AutoSimUpDn), 0, 1);
    g->addWidget(Label("minutes"), 0, 2);
    g->addWidget(Label("File name"), 1, 0);
    g->addWidget(AutoSimPath, 1, 1);
    g->addWidget(Label("Specify name only, without path/ extension"), 1, 2);
    DeleteOldFiles =
        Check("DeleteOldFiles", "Keep only the last 10 saves    (Avoid filling up your hard drive!)");
    StripMutationsCheck = Check("StripMutationsCheck", "Reduce file size by saving without Mutation Details");
    g->addWidget(DeleteOldFiles, 2, 0, 1, 3);
    g->addWidget(StripMutationsCheck, 3, 0, 1, 3);
    AutoRobTxt = Edit("AutoRobTxt", "0");
    AutoRobUpDn = Spin("AutoRobUpDn", 0, 12000, 1, 0, AutoRobTxt);
    AutoRobPath = Edit("AutoRobPath", "BestRob", 140);
    g->addWidget(Label("Save best robot every"), 4, 0);
    g->addWidget(Pair(AutoRobTxt, AutoRobUpDn), 4, 1);
    g->addWidget(Label("minutes"), 4, 2);
    g->addWidget(Label("File name"), 5, 0);
    g->addWidget(AutoRobPath, 5, 1);
    DeleteOldBotFilesCheck =
        Check("DeleteOldBotFilesCheck", "Keep only the last 10 bots    (Avoid filling up your hard drive)");
    g->addWidget(DeleteOldBotFilesCheck, 6, 0, 1, 3);
    v->addWidget(autosave);

    auto* db = Frame("Database");
    auto* dg = new QGridLayout(db);
    DBEnable = Check("DBEnable", "Enable database recording");
    DBExcludeVegs = Check("DBExcludeVegs", "Exclude vegs from recording");
    DBName = Edit("DBName", "", 240);
    DBBrowse = Button("DBBrowse", "Browse");
    Label50 = Label("Database Name", "Label50");
    StopDBRec = Button("StopDBRec", "Stop database recording");
    // Starts disabled, unlike the other database controls, which are usable as built.
    StopDBRec->setEnabled(false);
    dg->addWidget(DBEnable, 0, 0, 1, 2);
    dg->addWidget(DBExcludeVegs, 0, 2);
    dg->addWidget(Label50, 1, 0);
    dg->addWidget(DBName, 1, 1);
    dg->addWidget(DBBrowse, 1, 2);
    dg->addWidget(StopDBRec, 2, 0, 1, 3);
    v->addWidget(db);
    // Pushes both frames to the top and leaves the spare height below them.
    v->addStretch();
    return tab;
}

// Setting the layout on the frame makes it the parent of each button added, so they need no owner
// of their own.
void SettingsDialog::BuildButtons(QWidget* frame) {
    auto* h = new QHBoxLayout(frame);
    LoadSettings = Button("LoadSettings", "Load settings");
    SaveSettings = Button("SaveSettings", "Save settings");
    Cancel = Button("Cancel", "Cancel");
    PauseButton = Button("PauseButton", "Pause");
    StartNew = Button("StartNew", "Start new");
    // The member and the object are named OKButton, but the user sees "Change"; code that looks
    // for the button must go by the name.
    OKButton = Button("OKButton", "Change");
    for (QPushButton* b : {LoadSettings, SaveSettings, Cancel, PauseButton, StartNew, OKButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in
        // an edit box could then click one of these.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
}

// The dialog has no parent widget, so Qt will not delete it along with another window; whoever
// creates it must see to that.
SettingsDialog::SettingsDialog(Program& p) : QDialog(nullptr), p_(p) {
    setObjectName("optionsform");
    setWindowTitle("Simulation Settings");
    // A fixed-size tool window: no minimise or maximise box, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto* v = new QVBoxLayout(this);
    SSTab1 = new QTabWidget;
    SSTab1->setObjectName("SSTab1");
    speciesTab_ = CreateSpeciesTab(p_, SSTab1);
    // Keeps a name that the species page has already set and supplies one only when it is empty.
    speciesTab_->setObjectName(speciesTab_->objectName().isEmpty() ? "SpeciesTab"
                                                                   : speciesTab_->objectName());
    // The order of these calls fixes the tab indexes, with Species at 0 and Recording at 6, so
    // code that selects a page by number depends on it. addTab also takes ownership of each page.
    SSTab1->addTab(speciesTab_, "Species");
    SSTab1->addTab(BuildGeneralTab(), "General");
    SSTab1->addTab(BuildPhysicsTab(), "Physics and Costs");
    SSTab1->addTab(BuildMutationsTab(), "Mutations");
    SSTab1->addTab(BuildRestartTab(), "Restart and League");
    SSTab1->addTab(BuildInternetTab(), "Internet");
    SSTab1->addTab(BuildRecordingTab(), "Recording");
    v->addWidget(SSTab1);
    auto* buttons = new QFrame;
    buttons->setObjectName("ButtonFrame");
    BuildButtons(buttons);
    v->addWidget(buttons);
    // Must come after all the Build calls. Pointers such as OKButton have no initial value, so
    // connecting to them any earlier would use garbage addresses.
    WireHandlers();
    // Ties the window to the size its layout asks for: the user cannot resize it, and it adjusts
    // by itself when the contents need more or less room.
    v->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace ostrel

// The costs dialog: the cost table of PendingSettings, entry by entry as the user types; the
// multiplier also goes straight into ActiveSettings, so the running simulation pays it at once.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/numeric.h"
#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/program.h"

namespace ostrel {

namespace {

// Ties a row on screen to its entry in the cost table. The index picks both the box in costs_ and
// the entry in Costs, so the rows can be shown in any order.
struct CostRow {
    int index;
    const char* label;
    const char* unit;
};

// The order here is the order on screen. The number of rows is passed by hand to addRows in the
// constructor, so adding or removing one means changing the 9 there, and the 10 for the table
// below.
const CostRow kDnaRows[] = {
    {CostNumber, "number", "nrg per instance"},
    {CostStarNumber, "*number", "nrg per instance"},
    {CostBasicCommand, "Basic Command", "nrg per instance"},
    {CostAdvancedCommand, "Advanced Command", "nrg per instance"},
    {CostBitwiseCommand, "Bitwise Command", "nrg per instance"},
    {CostCondition, "Condition", "nrg per instance"},
    {CostLogic, "Logic", "nrg per instance"},
    {CostStores, "Stores", "nrg per instance"},
    {CostFlowCommand, "Flow Command", "nrg per instance"},
};

const CostRow kBodyRows[] = {
    {CostMove, "Voluntary Movement", "nrg per bang"},
    {CostTurn, "Rotation", "nrg per radian"},
    {CostTie, "Tie Formation", "nrg per firing"},
    {CostShot, "Shot Formation", "base nrg per shot"},
    {CostDnaUpkeep, "DNA Upkeep", "nrg per bp per cycle"},
    {CostVenom, "Venom Cost", "nrg per unit constructed"},
    {CostPoison, "Poison Cost", "nrg per unit constructed"},
    {CostSlime, "Slime Cost", "nrg per unit constructed"},
    {CostShell, "Shell Cost", "nrg per unit constructed"},
    {CostBodyUpkeep, "Body Upkeep", "nrg per body per turn"},
};

QLineEdit* Box(QWidget* parent, const QString& name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setFixedWidth(90);
    return b;
}

} // namespace

// Builds the controls first and connects most of their handlers at the end; Load fills in the
// values later. The handlers write to the pending settings whenever a control changes, whether the
// user or the code changed it.
CostsDialog::CostsDialog(Program& p, QWidget* parent) : QDialog(parent), p_(p) {
    setObjectName("CostsForm");
    setWindowTitle("Costs");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* top = new QGridLayout(this);
    // Ties the dialog's size to what its contents need, so it cannot be resized by hand.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Every entry 0..33 has its box; the reserved and hidden ones are never shown.
    for (int i = 0; i < 34; ++i) {
        costs_[i] = Box(this, QString("Costs(%1)").arg(i));
        // Hidden at first and shown only when placed in a group, so an entry that no group takes
        // up stays out of sight but still has a box for Load to fill.
        costs_[i]->hide();
        // The index is captured by value, since the loop variable is gone when the text changes.
        // The box is parsed on each keystroke, so half-typed numbers are stored too.
        connect(costs_[i], &QLineEdit::textChanged, this,
                [this, i] { S().Costs[size_t(i)] = float(BoxNumberComma(costs_[i])); });
    }
    auto addRows = [this](QGroupBox* frame, const CostRow* rows, int n) {
        auto* g = new QGridLayout(frame);
        for (int r = 0; r < n; ++r) {
            QLineEdit* b = costs_[size_t(rows[r].index)];
            b->setParent(frame);
            // Needed after setParent, which hides a widget, and also to undo the hide() from the
            // loop above.
            b->show();
            g->addWidget(new QLabel(rows[r].label, frame), r, 0);
            g->addWidget(b, r, 1);
            g->addWidget(new QLabel(rows[r].unit, frame), r, 2);
        }
    };
    auto* dna = new QGroupBox("DNA Command Costs", this);
    addRows(dna, kDnaRows, 9);
    auto* body = new QGroupBox("Morphological Costs", this);
    addRows(body, kBodyRows, 10);
    top->addWidget(dna, 0, 0);
    // Spans two grid rows, which leaves the place under the DNA costs free for the aging group.
    top->addWidget(body, 0, 1, 2, 1);

    auto* aging = new QGroupBox("Aging", this);
    auto* ag = new QGridLayout(aging);
    // These three are laid out by hand because their rows carry check boxes and full-width labels
    // that addRows has no room for.
    for (int i : {CostAge, CostAgeStart, CostAgeIncrease}) {
        costs_[size_t(i)]->setParent(aging);
        costs_[size_t(i)]->show();
    }
    costs_[CostAge]->setToolTip(
        "The cost per cycle in nrg which will be multiplied times log(age) and charged to the bot");
    costs_[CostAgeStart]->setToolTip("Don't begin charging the Age Cost until the bot reaches this age");
    costs_[CostAgeIncrease]->setToolTip("Increase Age cost this amount per cycle once it begins");
    ag->addWidget(new QLabel("Age Cost", aging), 0, 0);
    ag->addWidget(costs_[CostAge], 0, 1);
    ag->addWidget(new QLabel("nrg per cycle", aging), 0, 2);
    ag->addWidget(new QLabel("Begins upon reaching", aging), 1, 0);
    ag->addWidget(costs_[CostAgeStart], 1, 1);
    ag->addWidget(new QLabel("cycles old", aging), 1, 2);
    ag->addWidget(new QLabel("Once cost begins being applied:", aging), 2, 0, 1, 3);
    linearAge_ = new QCheckBox("Increase by", aging);
    linearAge_->setObjectName("LinearAgeCostCheck");
    unit33_ = new QLabel("nrg per cycle", aging);
    unit33_->setObjectName("Label33");
    ag->addWidget(linearAge_, 3, 0);
    ag->addWidget(costs_[CostAgeIncrease], 3, 1);
    ag->addWidget(unit33_, 3, 2);
    logAge_ = new QCheckBox("Increase log(bot age - cost start age)", aging);
    logAge_->setObjectName("AgeCostLog");
    ag->addWidget(logAge_, 4, 0, 1, 3);
    top->addWidget(aging, 1, 0);

    auto* over = new QGroupBox("Cost Overrides", this);
    auto* og = new QGridLayout(over);
    costX_ = Box(over, "CostX");
    costX_->setToolTip("This value is applied to the costs to determine the actual costs per cycle");
    og->addWidget(new QLabel("Cost Multiplier:", over), 0, 0);
    og->addWidget(costX_, 0, 1);
    allowNegative_ = new QCheckBox("Allow Multiplier to go Negative", over);
    allowNegative_->setObjectName("AllowNegativeCostXCheck");
    // On a row of its own: beside the multiplier it made the dialog wider than a screen.
    og->addWidget(allowNegative_, 1, 0, 1, 4);
    noCost_ = Box(over, "BotNoCostThreshold");
    // The arrows need no handler of their own. They write into the box, and its textChanged
    // handler stores the number, just as if it had been typed.
    auto* upDown2 = new UpDown(noCost_, 0, 5000, 10, over);
    upDown2->setObjectName("UpDown2");
    og->addWidget(new QLabel("Zero Costs when population falls below", over), 2, 0);
    og->addWidget(noCost_, 2, 1);
    og->addWidget(upDown2, 2, 2, Qt::AlignLeft);
    reinstate_ = Box(over, "CostReinstate");
    auto* upDown4 = new UpDown(reinstate_, 0, 5000, 10, over);
    upDown4->setObjectName("UpDown4");
    og->addWidget(new QLabel("Reinstate Costs when population above", over), 3, 0);
    og->addWidget(reinstate_, 3, 1);
    og->addWidget(upDown4, 3, 2, Qt::AlignLeft);

    auto* dyn = new QGroupBox("Dynamic Cost Adjustment", over);
    auto* dg = new QGridLayout(dyn);
    dynamic_ = new QCheckBox("Enable Dynamic Costs", dyn);
    dynamic_->setObjectName("DynamicCosts");
    dg->addWidget(dynamic_, 0, 0, 1, 3);
    const char* const targetTip = "Target bot population ignores corpses, walls, veggies";
    const char* const labelTip = "Target includes only extant hetertrophs";
    target_ = Box(dyn, "DynamicCostTargetPopulation");
    // Kept as a member, unlike the arrows of the two ranges, because SetDynamicEnabled switches it
    // directly.
    targetUpDn_ = new UpDown(target_, 0, 5000, 10, dyn);
    targetUpDn_->setObjectName("DynamicCostsUpDown");
    rangeU_ = Box(dyn, "DynamicCostsRangeU");
    auto* upDown1 = new UpDown(rangeU_, 1, 100, 1, dyn);
    upDown1->setObjectName("UpDown1");
    rangeL_ = Box(dyn, "DynamicCostsRangeL");
    auto* upDown3 = new UpDown(rangeL_, 1, 100, 1, dyn);
    upDown3->setObjectName("UpDown3");
    const char* dynLabels[3] = {"Target Population", "Upper Range: Target +", "Lower Range: Target -"};
    QLineEdit* dynBoxes[3] = {target_, rangeU_, rangeL_};
    QWidget* dynArrows[3] = {targetUpDn_, upDown1, upDown3};
    for (int r = 0; r < 3; ++r) {
        auto* l = new QLabel(dynLabels[r], dyn);
        l->setToolTip(labelTip);
        dynBoxes[r]->setToolTip(targetTip);
        dg->addWidget(l, r + 1, 0);
        dg->addWidget(dynBoxes[r], r + 1, 1);
        dg->addWidget(dynArrows[r], r + 1, 2, Qt::AlignLeft);
        // Only the two ranges are percentages; row 0 is a number of robots.
        if (r > 0) dg->addWidget(new QLabel("%", dyn), r + 1, 3);
    }
    dg->setColumnStretch(4, 1); // the "%" signs stay beside their arrows
    auto* sensRow = new QHBoxLayout;
    sensRow->addWidget(new QLabel("Sensitivity", dyn));
    sensRow->addWidget(new QLabel("Low", dyn));
    sensitivity_ = new QSlider(Qt::Horizontal, dyn);
    sensitivity_->setObjectName("DynamicCostSensitivitySlider");
    // The slider holds whole numbers from 1 to 1000 and pulls anything outside to the nearer end.
    sensitivity_->setRange(1, 1000);
    sensitivity_->setTickInterval(50);
    sensitivity_->setTickPosition(QSlider::TicksBothSides);
    sensitivity_->setPageStep(50);
    sensRow->addWidget(sensitivity_, 1);
    sensRow->addWidget(new QLabel("High", dyn));
    dg->addLayout(sensRow, 4, 0, 1, 5);
    includePlants_ = new QCheckBox("Include Autotrophs in Targets", dyn);
    includePlants_->setObjectName("DynamicCostsIncludePlantsCheck");
    dg->addWidget(includePlants_, 5, 0, 1, 4);
    og->addWidget(dyn, 4, 0, 1, 4);
    top->addWidget(over, 0, 2, 2, 1);

    auto* buttons = new QHBoxLayout;
    QPushButton* f1 = PlainButton(this, "F1 Default", "Default", buttons);
    QPushButton* okay = PlainButton(this, "Okay", "ExitButton", buttons);
    top->addLayout(buttons, 2, 2, Qt::AlignRight);

    // The one number goes to three places: the pending table, the table of the running simulation
    // and SavedCostMultiplier. The other handlers write only to the pending settings.
    connect(costX_, &QLineEdit::textChanged, this, [this] {
        const float v = float(BoxNumberComma(costX_));
        S().Costs[CostMultiplier] = v;
        p_.world().A().Costs[CostMultiplier] = v;
        S().SavedCostMultiplier = v;
    });
    connect(allowNegative_, &QCheckBox::toggled, this,
            [this](bool on) { S().Costs[CostAllowNegativeFlag] = on ? 1 : 0; });
    connect(noCost_, &QLineEdit::textChanged, this,
            [this] { S().Costs[CostZeroBelowPop] = float(BoxNumberComma(noCost_)); });
    connect(reinstate_, &QLineEdit::textChanged, this,
            [this] { S().Costs[CostReinstatePop] = float(BoxNumberComma(reinstate_)); });
    connect(dynamic_, &QCheckBox::toggled, this, [this](bool on) {
        // This flag is -1 when on, whereas the other check boxes here store 1. Load compares with
        // exactly -1, so the two places have to change together.
        S().Costs[CostDynamicFlag] = on ? -1 : 0;
        SetDynamicEnabled(on);
    });
    connect(target_, &QLineEdit::textChanged, this,
            [this] { S().Costs[CostTargetPop] = float(BoxNumber(target_)); });
    connect(rangeU_, &QLineEdit::textChanged, this,
            [this] { S().Costs[CostUpperRange] = float(BoxNumber(rangeU_)); });
    connect(rangeL_, &QLineEdit::textChanged, this,
            [this] { S().Costs[CostLowerRange] = float(BoxNumber(rangeL_)); });
    connect(sensitivity_, &QSlider::valueChanged, this,
            [this](int v) { S().Costs[CostSensitivity] = float(v); });
    connect(includePlants_, &QCheckBox::toggled, this,
            [this](bool on) { S().Costs[CostIncludeVegsFlag] = on ? 1 : 0; });
    // At most one age-cost mode is ticked: each greys the other out while it is on.
    connect(linearAge_, &QCheckBox::toggled, this, [this](bool on) {
        S().Costs[CostAgeLinearFlag] = on ? 1 : 0;
        // Since toggled is also sent when code changes the tick, Load and F1Default get the same
        // greying as a click does.
        logAge_->setEnabled(!on);
    });
    connect(logAge_, &QCheckBox::toggled, this, [this](bool on) {
        S().Costs[CostAgeLogFlag] = on ? 1 : 0;
        linearAge_->setEnabled(!on);
        // The amount and its unit belong to the linear mode, so they grey out together with its
        // check box.
        costs_[CostAgeIncrease]->setEnabled(!on);
        unit33_->setEnabled(!on);
    });
    connect(f1, &QPushButton::clicked, this, [this] { F1Default(); });
    // Nothing is stored here, because each edit has already reached its entry.
    connect(okay, &QPushButton::clicked, this, [this] { accept(); });
}

// Looked up on each call instead of being kept as a reference, so the handlers write to the
// settings of the world the program has at that moment.
SimSettings& CostsDialog::S() {
    return p_.world().settings.pending;
}

// The arrows of the two ranges are not named here: each follows its box through the event filter
// in UpDown. The check box for autotrophs stays usable in either state.
void CostsDialog::SetDynamicEnabled(bool on) {
    target_->setEnabled(on);
    targetUpDn_->setEnabled(on);
    sensitivity_->setEnabled(on);
    rangeU_->setEnabled(on);
    rangeL_->setEnabled(on);
}

// Fills the controls from the pending settings. Each change runs the handlers, which write the
// value straight back, so the order of the steps below matters wherever one control's handler acts
// on another.
void CostsDialog::Load() {
    for (int i = 0; i < 34; ++i)
        costs_[size_t(i)]->setText(SingleBoxText(S().Costs[size_t(i)]));
    // Read before any tick is set, because the handlers of the two check boxes overwrite these
    // flags.
    const bool bothModes = S().Costs[CostAgeLogFlag] == 1 && S().Costs[CostAgeLinearFlag] == 1;
    logAge_->setChecked(S().Costs[CostAgeLogFlag] == 1);
    const bool linearAllowed = S().Costs[CostAgeLogFlag] != 1;
    // Set outright, since toggled is sent only when a tick changes: a box that already has the
    // right state would leave the greying as it was.
    linearAge_->setEnabled(linearAllowed);
    costs_[CostAgeIncrease]->setEnabled(linearAllowed);
    unit33_->setEnabled(linearAllowed);
    linearAge_->setChecked(S().Costs[CostAgeLinearFlag] == 1);
    // With both flags at 1, the lines above have ticked both boxes and each has greyed out the
    // other, so the user could not untick either. Clearing both lets the handlers set the flags to
    // 0 and enable the boxes again, and the user chooses anew.
    if (bothModes) {
        logAge_->setChecked(false);
        linearAge_->setChecked(false);
        linearAge_->setEnabled(true);
        costs_[CostAgeIncrease]->setEnabled(true);
        unit33_->setEnabled(true);
    }
    allowNegative_->setChecked(S().Costs[CostAllowNegativeFlag] == 1);
    // The box shows the multiplier the running simulation pays now, moved by the dynamic costs.
    S().Costs[CostMultiplier] = p_.world().A().Costs[CostMultiplier];
    costX_->setText(SingleBoxText(S().Costs[CostMultiplier]));
    noCost_->setText(SingleBoxText(S().Costs[CostZeroBelowPop]));
    reinstate_->setText(SingleBoxText(S().Costs[CostReinstatePop]));
    dynamic_->setChecked(S().Costs[CostDynamicFlag] == -1);
    target_->setText(SingleBoxText(S().Costs[CostTargetPop]));
    // The slider takes whole numbers only, so a fraction in the table is rounded first.
    sensitivity_->setValue(RoundToInt32(S().Costs[CostSensitivity]));
    rangeU_->setText(SingleBoxText(S().Costs[CostUpperRange]));
    rangeL_->setText(SingleBoxText(S().Costs[CostLowerRange]));
    // Called outright for the first opening: the check box starts unticked, so setting it to
    // unticked sends no signal and the controls would stay enabled.
    SetDynamicEnabled(dynamic_->isChecked());
    // Any value other than 0 counts as on here, while the age and negative-multiplier flags must
    // be exactly 1.
    includePlants_->setChecked(S().Costs[CostIncludeVegsFlag] != 0);
}

// Works through the controls, not the settings. Each text that changes runs its box's handler, so
// the defaults are stored as if the user had typed them.
void CostsDialog::F1Default() {
    const std::pair<int, const char*> first[] = {
        {0, "0"},   {1, "0"},  {2, "0"},     {3, "0"},     {4, "0"},    {5, ".004"}, {6, "0"},
        {7, ".04"}, {8, "0"},  {9, "0"},     {20, ".05"},  {21, "0"},   {22, "2"},   {23, "2"},
        {24, "0"},  {25, "0"}, {26, "0.01"}, {27, "0.01"}, {28, "0.1"}, {29, "0.1"}, {32, "0"},
    };
    // The numbers in the table are indexes into costs_, the same as those of the cost table.
    // Entries it leaves out keep their value unless a line below sets them.
    for (const auto& [i, text] : first)
        costs_[size_t(i)]->setText(text);
    // Unticking also enables the linear check box and the box for its amount again, through the
    // handler.
    logAge_->setChecked(false);
    noCost_->setText("0");
    reinstate_->setText("0");
    target_->setEnabled(false);
    dynamic_->setEnabled(false);
    // Through its handler this reaches the running simulation at once, while the other defaults
    // wait in the pending settings.
    costX_->setText("1");
    costs_[CostBodyUpkeep]->setText("0.00001");
    costs_[CostAge]->setText("0.01");
}

} // namespace ostrel

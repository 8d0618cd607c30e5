// The option handlers: each writes its field of PendingSettings (or the contest, league or
// database state) the moment its control changes, from the user or from the filling.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <filesystem>

#include "engine/numeric.h"
#include "engine/world.h"
#include "storage/database.h"
#include "storage/paths.h"
#include "ui/dialogs/common/up_down.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace ostrel {

namespace {
// Each call parses the box's current text again, so a handler that rewrites its own box can call
// this again and see the new number.
double Num(const QLineEdit* box) {
    return TypedNumber(ToFileText(box->text()));
}
int16_t Tick(const QAbstractButton* b) {
    return Truth(b->isChecked());
}
// textChanged fires for the user's typing and for setText, but not when the text stays the same.
// That is why the filling runs these handlers, and why a box already holding the wanted text runs
// none. The box is also the context object, so the connection ends with it.
void OnText(QLineEdit* box, std::function<void()> f) {
    QObject::connect(box, &QLineEdit::textChanged, box, [f = std::move(f)] { f(); });
}
// toggled reports changes of state from the user and from setChecked alike; setting the state a
// button already has raises nothing. Handlers that tick other boxes rely on this to come to an
// end.
void OnClick(QAbstractButton* b, std::function<void()> f) {
    QObject::connect(b, &QAbstractButton::toggled, b, [f = std::move(f)] { f(); });
}
// An option button's click: it runs when the button becomes selected.
void OnSelect(QAbstractButton* b, std::function<void()> f) {
    // Moving the selection in an exclusive group toggles two buttons, the old one off and the new
    // one on. Dropping the off signal makes the handler run once for each move, for the new
    // choice.
    QObject::connect(b, &QAbstractButton::toggled, b, [f = std::move(f)](bool on) {
        if (on) f();
    });
}
} // namespace

World& SettingsDialog::w() {
    return p_.world();
}
// Edits go to the pending record. The running simulation keeps its own settings, reached through
// w().A(), so a handler that must act on it at once has to write there.
SimSettings& SettingsDialog::s() {
    return p_.world().settings.pending;
}

// Must run before SettingsToDialog if the filling is to reach the handlers, and once per dialog,
// since a second call would connect each handler twice.
void SettingsDialog::WireHandlers() {
    // --- buttons below the tabs
    connect(LoadSettings, &QPushButton::clicked, this, [this] { LoadSettings_Click(); });
    connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettings_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    connect(PauseButton, &QPushButton::clicked, this, [this] { PauseButton_Click(); });
    connect(StartNew, &QPushButton::clicked, this, [this] { StartNew_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });

    // --- general options
    OnText(AutoSimTxt, [this] { AutoTxt_Change(AutoSimTxt); });
    OnText(AutoRobTxt, [this] { AutoTxt_Change(AutoRobTxt); });
    OnClick(DeleteOldFiles, [this] { s().KeepLastTenSaves = Tick(DeleteOldFiles); });
    OnClick(StripMutationsCheck, [this] { s().SaveWithoutMutations = Tick(StripMutationsCheck); });
    OnClick(DeleteOldBotFilesCheck, [this] { s().KeepLastTenRude = Tick(DeleteOldBotFilesCheck); });
    OnClick(DisableMutationsCheck, [this] { s().DisableAllMutations = Tick(DisableMutationsCheck); });
    OnClick(FixBotRadius, [this] { s().FixBotRadius = Tick(FixBotRadius); });
    connect(MaxVelSlider, &QSlider::valueChanged, this, [this](int v) { s().MaxVelocity = float(v); });
    // The slider counts in tenths: position 7 stores 0.7 and shows it on the label. The filling
    // multiplies by 10 to get the position back.
    connect(Elasticity, &QSlider::valueChanged, this, [this](int v) {
        s().Elasticity = float(v) / 10;
        ElasticityText->setText(FromFileText(ShortestText(s().Elasticity)));
    });
    for (int i = 0; i < 3; ++i) {
        OnSelect(FluidSolidRadio[i], [this, i] { FluidSolidRadio_Click(i); });
        OnSelect(CostRadio[i], [this, i] { CostRadio_Click(i); });
    }
    connect(ToCosts, &QPushButton::clicked, this, [this] { ShowCostsDialog(p_); });
    connect(Energy, &QPushButton::clicked, this, [this] { ShowEnergyDialog(p_); });
    OnClick(RestartSimCheck, [this] { w().AutoRestart = Tick(RestartSimCheck); });
    OnText(MaxRoundsToDrawText, [this] { MaxRoundsToDrawText_Change(); });

    // --- world and physics
    // Only the user's scrolling resizes the field; the filling sets the position quietly.
    connect(FieldSizeSlide, &QSlider::valueChanged, this, [this](int n) { FieldSizeSlide_Scroll(n); });
    OnClick(UserSeed, [this] {
        s().UserSeedEnabled = Tick(UserSeed);
        UserSeedText->setEnabled(UserSeed->isChecked());
    });
    OnText(UserSeedText, [this] { s().UserSeedNumber = RoundToInt32(Num(UserSeedText)); });
    OnClick(ToroidCheck, [this] { ToroidCheck_Click(); });
    OnClick(TopDownCheck, [this] { TopDownCheck_Click(); });
    OnClick(RightLeftCheck, [this] { RightLeftCheck_Click(); });
    OnText(CustomWaste, [this] { CustomWaste_Change(); });
    // activated fires when the user picks an item, not when code calls setEditText. The filling
    // can therefore show a text without applying its preset, and code that wants the preset
    // applied has to call the handler itself, as FluidSolidRadio_Click does.
    connect(DragCombo, &QComboBox::activated, this, [this] { DragCombo_Click(); });
    connect(FrictionCombo, &QComboBox::activated, this, [this] { FrictionCombo_Click(); });
    connect(EfficiencyCombo, &QComboBox::activated, this, [this] { EfficiencyCombo_Click(); });
    connect(GravityCombo, &QComboBox::activated, this, [this] { GravityCombo_Click(); });
    connect(BrownianCombo, &QComboBox::activated, this, [this] { BrownianCombo_Click(); });
    connect(ToPhysics, &QPushButton::clicked, this, [this] { ShowPhysicsDialog(p_); });

    // --- vegetables, corpses, pond and light
    OnClick(CorpseCheck, [this] { CorpseCheck_Click(); });
    for (int i = 0; i < 3; ++i) {
        // DecayType counts from 1, so the first button stores 1 and the third 3; the filling
        // subtracts 1 to find the button. VegEnergyMode, set just below, counts from 0.
        OnSelect(DecayOption[i], [this, i] { s().DecayType = int16_t(i + 1); });
        OnSelect(VEGNrgType[i], [this, i] { VEGNrgType_Click(i); });
    }
    OnText(DecayText, [this] { s().DecaySize = float(Num(DecayText)); });
    OnText(FrequencyText, [this] { s().DecayPeriod = RoundToInt16(Num(FrequencyText)); });
    OnClick(Pondcheck, [this] { Pondcheck_Click(); });
    // The number is stored before the drawing because DrawLightStrata reads the light and sediment
    // levels from the pending record, not from the boxes.
    OnText(LightText, [this] {
        s().LightIntensity = RoundToInt16(Num(LightText));
        DrawLightStrata();
    });
    OnText(Gradient, [this] {
        s().SedimentLevel = float(Num(Gradient));
        DrawLightStrata();
    });
    connect(GradientUpDn, &UpDown::valueChanged, this, [this](double v) { GradientUpDn_Change(int(v)); });
    OnText(EnergyScalingFactor, [this] { EnergyScalingFactor_Change(); });
    OnText(MaxPopText, [this] { s().MaxVegPopulation = RoundedMod32000(Num(MaxPopText)); });
    OnText(MinVegText, [this] { s().RepopThreshold = RoundedMod32000(Num(MinVegText)); });
    OnText(RepopAmountText, [this] { s().RepopAmount = RoundedMod32000(Num(RepopAmountText)); });
    OnText(RepopCooldownText, [this] { s().RepopCooldown = RoundedMod32000(Num(RepopCooldownText)); });
    OnText(MaxNRGText, [this] { s().VegEnergyPerCycle = RoundedMod32000(Num(MaxNRGText)); });
    // The slider holds a percentage and the record a fraction: position 40 stores 0.4.
    connect(BodyNrgDist, &QSlider::valueChanged, this,
            [this](int v) { s().VegBodyFraction = float(v) / 100; });
    // These boxes finish their edit on losing focus, in eventFilter. LightText and Gradient also
    // store while the user types; Prop and Fixed have no text handler, so what is typed there is
    // stored only when focus leaves.
    for (QLineEdit* box : {LightText, Gradient, Prop, Fixed})
        box->installEventFilter(this);

    // --- contest, league, shot exchange, multiplier, database
    OnClick(F1Check, [this] { s().F1Conditions = Tick(F1Check); });
    OnText(ContestsText, [this] { w().ContestRounds = RoundToInt16(Num(ContestsText)); });
    connect(ContestsUpDn, &UpDown::valueChanged, this, [this](double v) { ContestsUpDn_Change(int(v)); });
    OnClick(LeagueCheck, [this] { LeagueCheck_Click(); });
    const std::pair<QPushButton*, const char*> names[] = {{LeagueF1Option, "F1"},
                                                          {LeagueF2Option, "F2"},
                                                          {LeageSBOption, "Shortbot"},
                                                          {LeagueMBOption, "Multibot"}};
    // Each button writes its name into the league box and then ticks the league, so choosing a
    // name is enough to turn league mode on.
    for (auto [button, name] : names)
        connect(button, &QPushButton::clicked, this, [this, n = QString(name)] {
            LeaguenameControl->setText(n);
            EnsureLeagueChecked();
        });
    OnClick(RerunCheck, [this] { w().LeagueRerun = Tick(RerunCheck); });
    OnSelect(ExchangeProp, [this] { s().ShotExchangeProportional = kTrue; });
    OnSelect(ExchangeFix, [this] { s().ShotExchangeProportional = kFalse; });
    connect(FixUpDn, &UpDown::valueChanged, this, [this](double v) { s().ShotExchangeFixed = int16_t(v); });
    connect(MutSlide, &QSlider::valueChanged, this, [this](int v) { MutSlide_Scroll(v); });
    OnClick(MutOscill, [this] { s().MutationOscillation = Tick(MutOscill); });
    OnText(CyclesHi, [this] { s().OscillationCyclesHigh = RoundToInt32(Num(CyclesHi)); });
    OnText(CyclesLo, [this] { s().OscillationCyclesLow = RoundToInt32(Num(CyclesLo)); });
    OnClick(DBEnable, [this] { s().DatabaseEnabled = Tick(DBEnable); });
    OnClick(DBExcludeVegs, [this] { s().DatabaseExcludeVegs = Tick(DBExcludeVegs); });
    OnText(DBName, [this] { DBName_Change(); });
    connect(DBBrowse, &QPushButton::clicked, this, [this] { DBBrowse_Click(); });
    connect(StopDBRec, &QPushButton::clicked, this, [this] { StopDBRec_Click(); });
}

// Handles the end of an edit in the four watched boxes. The event is then passed on to the base
// class instead of being consumed, because the box still needs its own FocusOut processing. Prop
// is typed as a percentage and stored as a fraction: 25 becomes 0.25.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (watched == LightText)
            LightText_LostFocus();
        else if (watched == Gradient)
            Gradient_LostFocus();
        else if (watched == Prop)
            s().ShotExchangeProportion = float(Num(Prop) / 100);
        else if (watched == Fixed)
            Fixed_LostFocus();
    }
    return QDialog::eventFilter(watched, e);
}

// --- general options ---------------------------------------------------------------------

void SettingsDialog::AutoTxt_Change(QLineEdit* box) {
    // Holds the box between 0 and 10000: 25000 becomes 10000 and -3 becomes 0. setText runs this
    // handler again, but the corrected number passes both tests, so the nesting stops there.
    if (Num(box) > 10000) box->setText("10000");
    if (Num(box) < 0) box->setText("0");
}

// Each mode decides which physics controls the user may touch. Mode 0 fixes friction at its last
// preset and leaves drag open, mode 1 does the reverse, and mode 2 locks both lists and opens the
// physics dialog, keeping the current values.
void SettingsDialog::FluidSolidRadio_Click(int index) {
    if (index == 0) {
        // The last list entry is forced on the locked side. setEditText raises no activated
        // signal, so the combo's handler is called directly; without that call the text would
        // change and the stored friction would not.
        FrictionCombo->setEditText(FrictionCombo->itemText(FrictionCombo->count() - 1));
        FrictionCombo_Click();
        FrictionCombo->setEnabled(false);
        DragCombo->setEnabled(true);
        ToPhysics->setEnabled(false);
        // Applies the drag entry now shown, because mode 1 may have left other values in the
        // record. A text that names no preset changes nothing.
        DragCombo_Click();
    } else if (index == 1) {
        DragCombo->setEditText(DragCombo->itemText(DragCombo->count() - 1));
        DragCombo_Click();
        FrictionCombo->setEnabled(true);
        DragCombo->setEnabled(false);
        ToPhysics->setEnabled(false);
        FrictionCombo_Click();
    } else {
        DragCombo->setEnabled(false);
        FrictionCombo->setEnabled(false);
        ToPhysics->setEnabled(true);
    }
    s().FluidSolidMode = int16_t(index);
}

// The preset is applied whenever a button becomes selected, during the filling too. Only the third
// button opens the way to the costs dialog.
void SettingsDialog::CostRadio_Click(int index) {
    ToCosts->setEnabled(index == 2);
    ApplyCostPreset(s(), index);
    s().CostMode = int16_t(index);
}

void SettingsDialog::MaxRoundsToDrawText_Change() {
    // A negative number is ignored and the previous limit stays in force.
    const double v = Num(MaxRoundsToDrawText);
    if (v >= 0) w().DrawRoundLimit = RoundToInt16(v);
}

void SettingsDialog::PauseButton_Click() {
    // Works on the world itself, not on the pending record, so the simulation pauses or resumes
    // without waiting for OK. The label names the present state, not what a click would do.
    w().Active = Truth(!w().Active);
    PauseButton->setText(w().Active ? "Unpaused" : "Paused");
}

// --- world and physics -------------------------------------------------------------------

void SettingsDialog::FieldSizeSlide_Scroll(int n) {
    // Step, width and height are stored together so that they agree. The filling blocks this
    // handler, so a stored field whose size matches no step keeps its own width and height until
    // the user moves the slider.
    const FieldSize f = FieldSizeForStep(n);
    s().FieldSizeStep = int16_t(n);
    s().FieldWidth = f.width;
    s().FieldHeight = f.height;
    FWidthLab->setText(QString::number(f.width));
    FHeightLab->setText(QString::number(f.height));
}

void SettingsDialog::ToroidCheck_Click() {
    // Both directions follow this box, and each one's handler stores its own flag. Clearing a
    // direction clears this box in turn, and if it was ticked, this handler then clears the other
    // direction as well. The chain ends because setChecked with an unchanged state emits nothing.
    TopDownCheck->setChecked(ToroidCheck->isChecked());
    RightLeftCheck->setChecked(ToroidCheck->isChecked());
    s().Toroidal = Tick(ToroidCheck);
}

void SettingsDialog::TopDownCheck_Click() {
    s().WrapTopDown = Tick(TopDownCheck);
    if (!TopDownCheck->isChecked()) ToroidCheck->setChecked(false);
}

void SettingsDialog::RightLeftCheck_Click() {
    s().WrapLeftRight = Tick(RightLeftCheck);
    if (!RightLeftCheck->isChecked()) ToroidCheck->setChecked(false);
}

void SettingsDialog::CustomWaste_Change() {
    const double v = Num(CustomWaste);
    // 0 switches the threshold off; the engine would read a stored 0 as 400.
    s().WasteThreshold = v == 0 ? int16_t(-1) : RoundToInt16(v);
}

// Looks the shown text up by exact name and stores viscosity and density as a pair. A text outside
// the table, such as one describing custom values, leaves both as they are.
void SettingsDialog::DragCombo_Click() {
    const std::string t = ToFileText(DragCombo->currentText());
    for (const DragPreset& d : kDragPresets)
        if (t == d.name) {
            s().Viscosity = d.viscosity;
            s().Density = d.density;
            return;
        }
}

// Works like DragCombo_Click, but a friction preset sets three values together: gravity along z,
// static friction and kinetic friction.
void SettingsDialog::FrictionCombo_Click() {
    const std::string t = ToFileText(FrictionCombo->currentText());
    for (const FrictionPreset& f : kFrictionPresets)
        if (t == f.name) {
            s().ZGravity = f.zGravity;
            s().StaticFriction = f.staticFriction;
            s().KineticFriction = f.kineticFriction;
            return;
        }
}

namespace {
// Returns a pointer into the caller's table, or null when the text names no preset. Callers must
// test for null, and then keep the stored value.
template <size_t N> const ValuePreset* Find(const std::array<ValuePreset, N>& table, const QComboBox* box) {
    const std::string t = ToFileText(box->currentText());
    for (const ValuePreset& v : table)
        if (t == v.name) return &v;
    return nullptr;
}
} // namespace

void SettingsDialog::EfficiencyCombo_Click() {
    if (auto* v = Find(kEfficiencyPresets, EfficiencyCombo)) s().MoveEfficiency = v->value;
}
void SettingsDialog::GravityCombo_Click() {
    if (auto* v = Find(kGravityPresets, GravityCombo)) s().YGravity = v->value;
}
void SettingsDialog::BrownianCombo_Click() {
    if (auto* v = Find(kBrownianPresets, BrownianCombo)) s().BrownianMotion = v->value;
}

// --- vegetables, corpses, pond and light -------------------------------------------------

void SettingsDialog::CorpseCheck_Click() {
    // The filling sets the enabled states itself as well, because a box that already has the
    // wanted tick raises no signal and never gets here.
    const bool on = CorpseCheck->isChecked();
    s().CorpseMode = Truth(on);
    for (QWidget* c : std::initializer_list<QWidget*>{DecayText, DecayUpDn[0], DecayUpDn[1], FrequencyText,
                                                      DecayOption[0], DecayOption[1], DecayOption[2]})
        c->setEnabled(on);
}

void SettingsDialog::Pondcheck_Click() {
    const bool on = Pondcheck->isChecked();
    s().PondMode = Truth(on);
    for (QWidget* c :
         std::initializer_list<QWidget*>{LightText, LightUpDn, Gradient, GradientUpDn, GradientLabel})
        c->setEnabled(on);
}

void SettingsDialog::LightText_LostFocus() {
    // While the user types, the number is stored as it stands; on leaving the box it is held
    // within the up-down's range and stored again.
    double x = Num(LightText);
    if (x < LightUpDn->minimum()) x = LightUpDn->minimum();
    if (x > LightUpDn->maximum()) x = LightUpDn->maximum();
    LightUpDn->setValue(RoundToInt32(x));
    s().LightIntensity = RoundToInt16(x);
}

void SettingsDialog::Gradient_LostFocus() {
    // The cap of 20 equals 100 steps of the up-down, which counts in fifths. Replacing the text
    // runs the box's own handler, which stores the level and redraws the preview.
    if (Num(Gradient) > 20) Gradient->setText("20");
    s().SedimentLevel = float(Num(Gradient));
    // A value outside the up-down's range is not taken; the up-down keeps its own.
    GradientUpDn->setValue(RoundToInt32(Num(Gradient) * 5));
}

void SettingsDialog::GradientUpDn_Change(int value) {
    // One step is a fifth, so 17 gives 3.4. A changed text already stores and redraws through its
    // handler; the lines below also cover the case where the text was the same and no signal came.
    const float x = float(value) / 5;
    Gradient->setText(FromFileText(ShortestText(x)));
    s().SedimentLevel = x;
    DrawLightStrata();
}

void SettingsDialog::EnergyScalingFactor_Change() {
    // A text that reads as 0 is replaced by 1 at once. That runs this handler a second time, now
    // with 1, so it goes no deeper.
    if (Num(EnergyScalingFactor) == 0) EnergyScalingFactor->setText("1");
    DrawLightStrata();
}

void SettingsDialog::VEGNrgType_Click(int index) {
    static const char* kTexts[3] = {"Favors fast reproducing veggies, escpecially cancerous ones.",
                                    "Veggy nrg is independant of reproduction methods.",
                                    "Favors massive, slow reproducing or even sterile veggies."};
    s().VegEnergyMode = int16_t(index);
    VegNRGTypeText->setText(kTexts[index]);
}

void SettingsDialog::DrawLightStrata() {
    // The check for 0 is repeated here because the filling and the light and sediment handlers
    // arrive without passing through EnergyScalingFactor_Change. The field height comes from the
    // pending record too, so callers must store their values first.
    if (Num(EnergyScalingFactor) == 0) EnergyScalingFactor->setText("1");
    LightStrataView->SetLevels(
        LightStrataLevels(s().LightIntensity, s().SedimentLevel, s().FieldHeight, Num(EnergyScalingFactor)));
    LightFrame->update();
}

// --- contest, league, shot exchange, multiplier, database --------------------------------

void SettingsDialog::ContestsUpDn_Change(int value) {
    ContestsText->setText(QString::number(value));
    w().ContestRounds = RoundToInt16(Num(ContestsText));
}

void SettingsDialog::LeagueCheck_Click() {
    if (LeagueCheck->isChecked()) {
        // A league runs under F1 conditions, so that box is ticked first. Turning the league off
        // again clears the two league flags but leaves F1Check as it is.
        if (!F1Check->isChecked()) {
            F1Check->setChecked(true);
            s().F1Conditions = Tick(F1Check);
        }
        w().LeagueMode = kTrue;
        s().LeagueOnStart = kTrue;
        if (!Leaguetype[0]->isChecked()) Leaguetype[0]->setChecked(true);
    } else {
        s().LeagueOnStart = kFalse;
        w().LeagueMode = kFalse;
    }
}

// Does nothing if the league is already ticked, so a chosen league type is not reset. Otherwise
// the tick already runs LeagueCheck_Click through its signal, and the direct call repeats the same
// settings.
void SettingsDialog::EnsureLeagueChecked() {
    if (!LeagueCheck->isChecked()) {
        LeagueCheck->setChecked(true);
        LeagueCheck_Click();
    }
}

void SettingsDialog::Fixed_LostFocus() {
    // The typed amount is held within the up-down's range before it is narrowed to 16 bits.
    double x = Num(Fixed);
    if (x < FixUpDn->minimum()) x = FixUpDn->minimum();
    if (x > FixUpDn->maximum()) x = FixUpDn->maximum();
    s().ShotExchangeFixed = RoundToInt16(x);
}

void SettingsDialog::MutSlide_Scroll(int position) {
    // Position 3 gives 8, 0 gives 1 and -2 gives 0.25. The filling blocks this handler because it
    // rounds to the nearest position: a stored multiplier of 3 sits at position 2 and would
    // otherwise turn into 4.
    s().MutationMultiplier = float(std::pow(2.0, position));
    MutLab->setText(FromFileText(MultiplierLabel(s().MutationMultiplier, position)));
}

void SettingsDialog::DBName_Change() {
    // Runs at every change of the text, so the question can come up while the user is still
    // typing, as soon as the name matches an existing file. The name is stored first; an empty
    // name or a disabled database then ends the matter without asking.
    const std::string name = ToFileText(DBName->text());
    s().DatabaseName = name;
    if (name.empty() || !s().DatabaseEnabled) return;
    std::error_code ec;
    // With the error code, a failed lookup does not throw; it counts as no file, and no question
    // is asked.
    if (!std::filesystem::exists(OpenablePath(name, w().MainDir), ec)) return;
    if (p_.prompter().Ask("Existing database: append new records?", Buttons::OkCancel, "",
                          MessageIcon::Question) == Answer::Cancel) {
        // Clearing the box runs this handler again, which returns early on the empty name. The
        // record is cleared before the refill, so the refill finds no name to ask about. If the
        // question arose during a filling, this one runs nested inside it and the outer one then
        // carries on.
        DBName->setText("");
        s().DatabaseName = "";
        s().DatabaseEnabled = kFalse;
        SettingsToDialog();
    }
}

void SettingsDialog::DBBrowse_Click() {
    const std::string name = p_.prompter().SaveFile("Select a name for the DataBase.",
                                                    "Text Database (*.txt)|*.txt", w().MainDir + "/database");
    // An empty result keeps the present name. A new one goes through DBName_Change, which may ask
    // about appending.
    if (!name.empty()) DBName->setText(FromFileText(name));
}

void SettingsDialog::StopDBRec_Click() {
    CloseDatabaseFile(w());
    // Switches recording off in the running simulation only; the pending choice stays, and so does
    // the tick in DBEnable.
    w().A().DatabaseEnabled = kFalse;
}

// The database options and the stop button are enabled in turn: while the options are locked,
// stopping is what remains available, and the other way round.
void SettingsDialog::DBOptsEnable(bool enable) {
    for (QWidget* c : std::initializer_list<QWidget*>{DBEnable, DBName, DBBrowse, Label50, DBExcludeVegs})
        c->setEnabled(enable);
    StopDBRec->setEnabled(!enable);
}

void SettingsDialog::UntickRerun() {
    // The box stores its tick on a click; setting it from code raises none.
    RerunCheck->setChecked(false);
}

} // namespace ostrel

// SettingsToDialog: every option control from PendingSettings, in a fixed order. Each value
// set runs its control's handler as a user's change would, so opening the dialog also applies
// the presets that the settings name.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "engine/numeric.h"
#include "engine/world.h"
#include "ui/dialogs/common/up_down.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"
#include "ui/main/program.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace ostrel {

namespace {
QString Text(long v) {
    return QString::number(v);
}
QString Text(float v) {
    return FromFileText(ShortestText(v));
}
bool On(int16_t truth) {
    return truth != 0;
}
// Selects the button of `index` in an exclusive group; an index without a button selects none.
void Select(const std::initializer_list<QAbstractButton*>& buttons, int index) {
    int i = 0;
    for (QAbstractButton* b : buttons)
        if (i++ == index) b->setChecked(true);
}
} // namespace

void SettingsDialog::SettingsToDialog() {
    World& world = w();
    SimSettings& st = s();

    PauseButton->setText(world.Active ? "Unpaused" : "Paused");
    {
        // The field-size slider recomputes the field only when the user scrolls it.
        QSignalBlocker quiet(FieldSizeSlide);
        FieldSizeSlide->setValue(st.FieldSizeStep);
    }
    MaxPopText->setText(Text(long(st.MaxVegPopulation)));
    MinVegText->setText(Text(long(st.RepopThreshold)));
    RepopAmountText->setText(Text(long(st.RepopAmount)));
    RepopCooldownText->setText(Text(long(st.RepopCooldown)));
    DecayText->setText(Text(st.DecaySize));
    LightText->setText(Text(long(st.LightIntensity)));
    Gradient->setText(Text(st.SedimentLevel));
    UserSeedText->setText(Text(long(st.UserSeedNumber)));
    FrequencyText->setText(Text(long(st.DecayPeriod)));
    Select({VEGNrgType[0], VEGNrgType[1], VEGNrgType[2]}, st.VegEnergyMode);
    FWidthLab->setText(Text(long(st.FieldWidth)));
    FHeightLab->setText(Text(long(st.FieldHeight)));
    ToroidCheck->setChecked(On(st.Toroidal));
    TopDownCheck->setChecked(On(st.WrapTopDown));
    RightLeftCheck->setChecked(On(st.WrapLeftRight));
    Pondcheck->setChecked(On(st.PondMode));
    for (QWidget* c : std::initializer_list<QWidget*>{Gradient, LightText, LightUpDn, GradientUpDn})
        c->setEnabled(On(st.PondMode));
    CorpseCheck->setChecked(On(st.CorpseMode));
    for (QWidget* c : std::initializer_list<QWidget*>{DecayText, DecayUpDn[0], DecayUpDn[1], DecayOption[0],
                                                      DecayOption[1], DecayOption[2]})
        c->setEnabled(On(st.CorpseMode));
    // All three unselected first, so that the selection below always runs its handler.
    decayGroup_->setExclusive(false);
    for (QRadioButton* b : DecayOption)
        b->setChecked(false);
    decayGroup_->setExclusive(true);
    DecayOption[st.DecayType >= 1 && st.DecayType <= 3 ? st.DecayType - 1 : 0]->setChecked(true);
    UserSeed->setChecked(On(st.UserSeedEnabled));
    UserSeedText->setEnabled(On(st.UserSeedEnabled));
    FrequencyText->setText(Text(long(st.DecayPeriod)));
    Prop->setText(Text(st.ShotExchangeProportion * 100));
    Fixed->setText(Text(long(st.ShotExchangeFixed)));
    FixUpDn->setValue(st.ShotExchangeFixed);
    if (st.ShotExchangeProportional)
        ExchangeProp->setChecked(true);
    else
        ExchangeFix->setChecked(true);
    AutoSimPath->setText(FromFileText(st.AutoSimPath));
    AutoSimTxt->setText(Text(long(st.AutoSimMinutes)));
    AutoSimUpDn->setValue(st.AutoSimMinutes);
    AutoRobPath->setText(FromFileText(st.AutoRobPath));
    AutoRobTxt->setText(Text(long(st.AutoRobMinutes)));
    AutoRobUpDn->setValue(st.AutoRobMinutes);
    StripMutationsCheck->setChecked(On(st.SaveWithoutMutations));
    DeleteOldFiles->setChecked(On(st.KeepLastTenSaves));
    DeleteOldBotFilesCheck->setChecked(On(st.KeepLastTenRude));

    // The multiplier: a power of two on the slider, its own value on the label.
    if (!(st.MutationMultiplier > 0)) st.MutationMultiplier = 1;
    {
        QSignalBlocker quiet(MutSlide);
        MutSlide->setValue(RoundToInt32(std::log2(double(st.MutationMultiplier))));
    }
    MutLab->setText(FromFileText(MultiplierLabel(st.MutationMultiplier, MutSlide->value())));

    MutOscill->setChecked(On(st.MutationOscillation));
    DisableMutationsCheck->setChecked(On(st.DisableAllMutations));
    CyclesHi->setText(Text(long(st.OscillationCyclesHigh)));
    CyclesLo->setText(Text(long(st.OscillationCyclesLow)));
    DBName->setText(FromFileText(st.DatabaseName));
    // The name's question may have refilled the whole dialog; the record says what stands.
    DBEnable->setChecked(On(s().DatabaseEnabled));
    DBExcludeVegs->setChecked(On(s().DatabaseExcludeVegs));
    IntName->setText(FromFileText(world.NetNickname));
    IntFolder->setText(FromFileText(world.NetFolder));
    FtpSrv->setText(FromFileText(world.NetServer));
    password->setText(FromFileText(world.NetPassword));
    Loginname->setText(FromFileText(world.NetLogin));
    MaxNRGText->setText(Text(long(st.VegEnergyPerCycle)));

    world.ContestMode = st.F1Conditions;
    F1Check->setChecked(On(world.ContestMode));
    world.AutoRestart = st.RestartWhenAllDead;
    RestartSimCheck->setChecked(On(world.AutoRestart));
    ContestsUpDn->setValue(world.ContestRounds == 0 ? 5 : world.ContestRounds);
    ContestsText->setText(Text(long(world.ContestRounds)));
    world.RoundInterval = 10;

    GravityCombo->setEditText(FromFileText(GravityText(st)));
    Select({FluidSolidRadio[0], FluidSolidRadio[1], FluidSolidRadio[2]}, st.FluidSolidMode);
    Select({CostRadio[0], CostRadio[1], CostRadio[2]}, st.CostMode);
    FrictionCombo->setEditText(FromFileText(FrictionText(st)));
    BrownianCombo->setEditText(FromFileText(BrownianText(st)));
    EfficiencyCombo->setEditText(FromFileText(EfficiencyText(st)));
    DragCombo->setEditText(FromFileText(DragText(st)));
    MaxVelSlider->setValue(RoundToInt32(st.MaxVelocity));
    BodyNrgDist->setValue(RoundToInt32(double(st.VegBodyFraction) * 100));
    ChartInterval->setText(Text(long(st.ChartInterval)));
    CustomWaste->setText(Text(long(st.WasteThreshold)));
    Elasticity->setValue(RoundToInt32(double(st.Elasticity) * 10));
    ElasticityText->setText(Text(st.Elasticity));
    FixBotRadius->setChecked(On(st.FixBotRadius));

    // The running simulation's multiplier, which the dynamic costs move.
    st.Costs[CostMultiplier] = world.A().Costs[CostMultiplier];
    CurrSpec(p_) = -1;
    ClearSpeciesSwitches(p_);
    FillScriptsPanel(p_, scriptsPanel_);
    // Boxes that kept their design text ran no handler: the light preview is drawn here too.
    DrawLightStrata();
}

} // namespace ostrel

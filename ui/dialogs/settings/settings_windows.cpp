// The settings dialog's area and entry points, its opening, and the buttons below the tabs:
// Cancel, Change, Start new, Load and Save settings.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "engine/numeric.h"
#include "engine/start.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "storage/database.h"
#include "storage/internet_settings.h"
#include "storage/settings_file.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"
#include "ui/main/windows.h"

namespace ostrel {

namespace {

struct SettingsArea : WindowArea {
    explicit SettingsArea(Program& p) : p(p) {
        p.settingsDialogVisible = [this] { return dialog && dialog->isVisible(); };
    }
    ~SettingsArea() override {
        p.settingsDialogVisible = [] { return false; };
    }
    Program& p;
    std::unique_ptr<SettingsDialog> dialog;
    int currSpec = -1;
    bool canc = false;
    // The database controls' state from the last DBOptsEnable, for a dialog made later.
    bool dbControlsEnabled = true;
    int shownTab = 0;
};

SettingsArea& Area(Program& p) {
    return p.Area<SettingsArea>(AreaId::Settings);
}

bool SimulationWindowVisible(Program& p) {
    return p.window().simView()->isVisible();
}

// The dialog is made afresh at each opening, so that its controls start from their design.
SettingsDialog& LoadDialog(Program& p) {
    SettingsArea& a = Area(p);
    if (a.dialog) a.shownTab = a.dialog->tabs()->currentIndex();
    a.dialog.reset();
    a.dialog = std::make_unique<SettingsDialog>(p);
    a.dialog->FormLoad();
    return *a.dialog;
}

// The simulation window's coordinate scale: the field's size (a field of no size keeps the
// scale it has, which every drawing divides by).
void FitScale(Program& p, const SimSettings& s) {
    if (s.FieldWidth > 0) p.view().ScaleWidth = float(s.FieldWidth);
    if (s.FieldHeight > 0) p.view().ScaleHeight = float(s.FieldHeight);
    p.ViewExtentChanged();
}

// Blanks off both ends, as the nickname is kept.
std::string TrimBlanks(const std::string& t) {
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

} // namespace

// --- opening -------------------------------------------------------------------------------

void SettingsDialog::FormLoad() {
    World& world = w();
    world.SecTimerOn = kFalse;
    world.settings.PullFromActive();
    CurrSpec(p_) = -1;
    LocalizeForm(this);
    FitScale(p_, world.A());
    if (s().FieldWidth == 0) s().FieldWidth = 16000;
    if (s().FieldHeight == 0) s().FieldHeight = 12000;
    FillSpeciesTab(p_, speciesTab_);
    SettingsToDialog();
    // A database opened before this dialog existed keeps its options locked.
    DBOptsEnable(Area(p_).dbControlsEnabled && !world.DatabaseStream);
}

void SettingsDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Cancel_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- Cancel, Change, Start new -------------------------------------------------------------

void SettingsDialog::Cancel_Click() {
    Area(p_).canc = true;
    if (SimulationWindowVisible(p_)) w().SecTimerOn = kTrue;
    done(QDialog::Rejected);
}

void SettingsDialog::ReadCommitBoxes() {
    auto number = [](const QLineEdit* box) { return RoundToInt16(TypedNumber(ToFileText(box->text()))); };
    s().AutoSimMinutes = number(AutoSimTxt);
    s().AutoRobMinutes = number(AutoRobTxt);
    s().AutoSimPath = ToFileText(AutoSimPath->text());
    s().AutoRobPath = ToFileText(AutoRobPath->text());
    s().ChartInterval = number(ChartInterval);
}

void SettingsDialog::StoreInternetSettings(bool trimNickname) {
    World& world = w();
    const std::string nick = ToFileText(IntName->text());
    world.NetNickname = trimNickname ? TrimBlanks(nick) : nick;
    world.NetServer = ToFileText(FtpSrv->text());
    world.NetFolder = ToFileText(IntFolder->text());
    world.NetPassword = ToFileText(password->text());
    world.NetLogin = ToFileText(Loginname->text());
    IntSettSave(world);
}

void SettingsDialog::OKButton_Click() {
    World& world = w();
    SpeciesDragEnd(p_);
    world.ContestRound = 0;
    world.RestartCount = 0;
    FillSpeciesBox(p_, s());
    if (s().F1Conditions) {
        p_.prompter().Ask(
            "You cannot change settings in the middle of a contest. Please restart the SIM or disable "
            "F1 mode if you wish to continue.",
            Buttons::Ok, "", MessageIcon::None);
        return;
    }
    Area(p_).canc = false;
    ReadCommitBoxes();
    s().RestartWhenAllDead = world.AutoRestart;
    StoreInternetSettings(true);

    // The run's counters stay; without a day/night cycle it is always day.
    SimSettings& st = s();
    st.TotalCycles = world.A().TotalCycles;
    st.TotalBorn = world.A().TotalBorn;
    st.RunSeconds = world.A().RunSeconds;
    st.DayNightCounter = world.A().DayNightCounter;
    st.Daytime = world.A().Daytime;
    if (!st.DayNightEnabled) st.Daytime = kTrue;
    world.settings.CommitAll();

    const SimSettings& a = world.A();
    if (world.NetModeOn) ResizeInternetTeleporter(world, float(a.FieldHeight) / 150);
    FitScale(p_, a);
    if (a.FieldWidth > 0 && a.FieldHeight > 0) {
        p_.view().visiblew = float(a.FieldWidth);
        p_.view().visibleh = a.FieldHeight;
    }
    world.visiblew = float(a.FieldWidth);
    world.visibleh = float(a.FieldHeight);
    world.SecTimerOn = kTrue;
    world.Active = kTrue;
    done(QDialog::Accepted);
    p_.ScheduleRun();
}

void SettingsDialog::StartNew_Click() {
    World& world = w();
    SpeciesDragEnd(p_);
    if (SimulationWindowVisible(p_) &&
        p_.prompter().Ask("Are you sure?", Buttons::YesNo, "About to start a new simulation",
                          MessageIcon::Warning) == Answer::No)
        return;
    world.ContestRound = 0;
    world.RestartCount = 0;
    s().TotalCycles = -1;
    world.visualize = kTrue;
    world.host->HideVideoOffNotice();
    if (world.LeagueMode && LeaguenameControl->text().isEmpty()) {
        p_.prompter().Ask("No league name.  League must have a name.", Buttons::Ok, "League Name Needed",
                          MessageIcon::None);
        return;
    }
    world.LeagueName = ToFileText(LeaguenameControl->text());
    CloseDatabaseFile(world);
    FillSpeciesBox(p_, s());
    KeepListedSpecies(s(), SpeciesListEntries(p_));
    if (s().F1Conditions == kTrue) ApplyContestPreset(s());
    for (int i = 0; i < s().SpeciesCount; ++i) {
        SpeciesEntry& e = s().Specie[i];
        e.Population = e.Quantity;
        e.SubSpeciesCounter = 0;
        e.Native = kTrue;
    }
    world.ContestMode = s().F1Conditions;
    SetContestPictureVisible(p_, world.ContestMode != 0);
    s().RestartWhenAllDead = world.AutoRestart;
    ReadCommitBoxes();
    Area(p_).canc = false;
    StoreInternetSettings(false);
    done(QDialog::Accepted);

    // The rest runs with the dialog gone.
    if (world.LeagueMode == kTrue) ShowLeagueTable(p_);
    world.settings.CommitAll();
    if (world.A().LeagueOnStart == kTrue) {
        world.LeagueMode = kTrue;
        StartLeagueOnStart(p_);
    }
    if (world.Active) world.SecTimerOn = kTrue;
    // The switch toggles: the new simulation starts with internet mode off.
    if (world.NetModeOn) p_.F1Internet_Click();
    // Later restart requests come back to this loop, which starts again (run_loop.cpp).
    world.RestartPending = kFalse;
    StartSimul(world, RunOrigin::StartNew);
    p_.ScheduleRun();
}

// --- settings files ------------------------------------------------------------------------

void SettingsDialog::LoadSettings_Click() {
    const std::string path =
        p_.prompter().OpenFile("Load settings", "Settings file(*.set)|*.set", w().MainDir + "\\settings");
    if (path.empty()) return;
    if (ReadSett(w(), path) != SettingsRead::Read) return;
    Refill();
}

void SettingsDialog::Refill() {
    FillSpeciesTab(p_, speciesTab_);
    SettingsToDialog();
}

void SettingsDialog::SaveSettings_Click() {
    const std::string path =
        p_.prompter().SaveFile("Save settings", "Settings file(*.set)|*.set", w().MainDir + "\\settings");
    if (path.empty()) return;
    savesett(w(), path);
}

// --- entry points --------------------------------------------------------------------------

void OpenSettingsDialog(Program& p, int tab, bool modal) {
    SettingsArea& a = Area(p);
    const int keep = a.dialog ? a.dialog->tabs()->currentIndex() : a.shownTab;
    // A dialog already on the screen is shown again as it stands, not loaded afresh.
    SettingsDialog& d = a.dialog && a.dialog->isVisible() ? *a.dialog : LoadDialog(p);
    d.tabs()->setCurrentIndex(tab >= 0 && tab < d.tabs()->count() ? tab : keep);
    if (!modal) {
        d.show();
        d.raise();
        return;
    }
    // The run loop's passes wait while the dialog is up, as the loop under a modal form did.
    ++p.modalDepth();
    d.exec();
    --p.modalDepth();
    p.ScheduleRun();
}

bool SettingsDialogCancelled(Program& p) {
    return Area(p).canc;
}

bool SettingsDialogVisible(Program& p) {
    SettingsArea& a = Area(p);
    return a.dialog && a.dialog->isVisible();
}

void HideSettingsDialog(Program& p) {
    if (!p.HasArea(AreaId::Settings)) return;
    SettingsArea& a = Area(p);
    if (a.dialog) a.dialog->hide();
}

void RefillSettingsDialog(Program& p) {
    if (!p.HasArea(AreaId::Settings)) return;
    SettingsArea& a = Area(p);
    if (a.dialog && a.dialog->isVisible()) a.dialog->Refill();
}

void DBOptsEnable(Program& p, bool enable) {
    SettingsArea& a = Area(p);
    a.dbControlsEnabled = enable;
    if (a.dialog) a.dialog->DBOptsEnable(enable);
}

int& CurrSpec(Program& p) {
    return Area(p).currSpec;
}

void UntickRerunCheck(Program& p) {
    if (SettingsDialog* d = Area(p).dialog.get()) d->UntickRerun();
}

void SettingsStartNew(Program& p) {
    SettingsArea& a = Area(p);
    if (!a.dialog || !a.dialog->isVisible()) LoadDialog(p);
    a.dialog->StartNew_Click();
}

} // namespace ostrel

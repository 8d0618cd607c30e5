// The menu bar of the main window and the handlers of its entries.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <QTime>

#include <algorithm>
#include <exception>

#include "engine/envgrid.h"
#include "engine/lineage.h"
#include "engine/numeric.h"
#include "engine/organism.h"
#include "engine/shapes.h"
#include "engine/species.h"
#include "engine/teleporters.h"
#include "ui/main/commands.h"
#include "ui/main/file_dialogs.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/text_codec.h"

namespace ostrel {

namespace {

// One row of a menu table. The name does three jobs: AddEntry makes it the object name and the key
// in actions_, and MenuClick compares against it as text. A renamed entry has to change in the
// table, in MenuClick and wherever the name is looked up, while the caption can change freely.
struct EntrySpec {
    const char* name; // null: a separator
    const char* caption;
    const char* shortcut;
    bool checkable;
};

// Fits only the tables that go through addMenu in BuildMenus, which tests for the null name. The
// Objects loop hands its rows straight to AddEntry, where a null name would be turned into a
// std::string.
constexpr EntrySpec kSep{nullptr, nullptr, nullptr, false};

const EntrySpec kFile[] = {
    {"newsim", "New Simulation", "F1", false},
    {"loadsim", "Load Simulation", "F2", false},
    {"SaveSim", "Save Simulation", "F3", false},
    {"SaveSimWithoutMutations", "Save Sim Without Mutations", "Ctrl+F3", false},
    {"pause", "Pause Simulation", "F12", false},
    kSep,
    {"AutoS", "Autosave...", "F4", false},
    kSep,
    {"quit", "Quit", "Ctrl+Q", false},
};

const EntrySpec kEdit[] = {
    {"inssp", "Insert Organism...", "Ctrl+I", false},
    kSep,
    {"Species", "Species...", "Ctrl+X", false},
    {"fisica", "General Settings...", "Ctrl+P", false},
    {"costi", "Physics and Costs...", "F5", false},
    {"moltiplicatore", "Global Mutation Rates...", "Ctrl+G", false},
    {"Leagues", "Restart and Leagues...", "Ctrl+F", false},
    {"Recording", "Recording Options...", "Ctrl+V", false},
};

const EntrySpec kView[] = {
    {"LoadPiccy", "Import Background Picture", nullptr, false},
    {"removepiccy", "Remove Background Picture", nullptr, false},
    {"ScreenSaverMode", "Screen Saver Mode", nullptr, false},
    kSep,
    {"ShowVisionGrid", "Show Vision Grid", nullptr, true},
    {"DisplayShotImpacts", "Display Shot Impacts", nullptr, true},
    {"DisplayMovementVectors", "Display Movement Vectors", nullptr, true},
    {"DisplayResourceGuages", "Display Resource Guages", nullptr, true},
};

const EntrySpec kRobot[] = {
    {"robinf", "Show Robot Info", "Ctrl+R", false},
    {"par", "Show Philogeny", "Ctrl+T", false},
    {"mutrat", "Mutation Rates", "Ctrl+M", false},
    {"col", "Change Color", "Ctrl+C", false},
    kSep,
    {"cons", "Open Console", "Ctrl+Y", false},
    {"genact", "View Gene Activations", "Ctrl+Z", false},
    kSep,
    {"ucci", "Kill Robot", "Ctrl+K", false},
    {"sdna", "Save Robot's DNA", "Ctrl+S", false},
    {"makenewspecies", "Make New Species", nullptr, false},
    kSep,
    {"selorg", "Select Entire Organism", "Ctrl+F1", false},
    {"saveorg", "Save Entire Organism", "Ctrl+F2", false},
    {"killorg", "Kill Entire Organism", "Ctrl+E", false},
    kSep,
    {"fittest", "Find Best", "Ctrl+B", false},
};

// The entries that act on the selected robot. EnableRobotsMenu switches exactly these, and
// MenuClick refuses them while no robot has the focus. "makenewspecies" and "fittest" are left out
// because they are handled without that check.
const char* const kRobotEntries[] = {"robinf", "par",  "mutrat", "col",     "cons",   "genact",
                                     "ucci",   "sdna", "selorg", "saveorg", "killorg"};

struct SubmenuSpec {
    const char* name;
    const char* caption;
    std::vector<EntrySpec> entries;
};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<SubmenuSpec>& ObjectsMenu() {
    static const std::vector<SubmenuSpec> m = {
        {"SpeciesObjects", "Species", {{"AutoSpeciationMenu", "Speciation...", nullptr, false}}},
        {"Shots", "Shots", {{"DontDecayNrgShots", "Don't decay nrg shots", nullptr, true}}},
        {"Ties", "Ties", {{"DisableTies", "Disable Ties", nullptr, true}}},
        {"Teleporters",
         "Teleporters",
         {{"NewTeleportMenu", "New Teleporter...", nullptr, false},
          {"HighLightTeleportersMenu", "Hilight Teleporters", nullptr, true},
          {"DeleteTeleporterMenu", "Delete Teleporter", nullptr, false},
          {"DeleteTeleportersMenu", "Delete All Teleporters", nullptr, false}}},
        {"Shapes",
         "Shapes",
         {{"shapes", "New Shape...", nullptr, false},
          {"AddTenObstacles", "Add Ten Random Shapes", nullptr, false},
          {"DeleteTenObstacles", "Delete 10 Random Shapes", nullptr, false},
          {"DeleteShape", "Delete Shape", nullptr, false},
          {"DeleteAllShapes", "Delete All Shapes", nullptr, false}}},
        {"Mazes",
         "Mazes",
         {{"HorizontalMaze", "Simple Horizontal Maze", nullptr, false},
          {"VerticaMaze", "Simple Vertical Maze", nullptr, false},
          {"DrawSpiral", "Sprial", nullptr, false},
          {"CheckerMaze", "Checkerboard", nullptr, false},
          {"PolarIce", "Polar Ice", nullptr, false},
          {"TrashCompactor", "Trash Compactor", nullptr, false}}},
    };
    return m;
}

const EntrySpec kInternet[] = {
    {"F1Internet", "F1 Internet Mode", nullptr, true},
    {"AdHocInternet", "Ad Hoc Mode", nullptr, false},
    kSep,
    {"listcont", "Show Internet options", "Ctrl+O", false},
    {"showlogs", "Show Internet logs", "Ctrl+L", false},
};

const EntrySpec kHelp[] = {
    {"about", "About", "Ctrl+A", false},
    {"DNAexp", "DNA Help", "Ctrl+D", false},
};

} // namespace

MainCommands& Commands(Program& p) {
    return p.Area<MainCommands>(AreaId::Menus);
}

MainCommands::MainCommands(Program& p) : p_(p) {
    showMutationsDialog = [this] { ShowMutationsDialog(p_); };
    // Seconds since midnight with a fraction: 00:01:30.500 gives 90.5. The value falls back to 0
    // at midnight, so a difference taken across midnight comes out negative.
    secondsSinceMidnight = [] {
        const QTime t = QTime::currentTime();
        return t.msecsSinceStartOfDay() / 1000.0;
    };
    screenBitmap = [this](bool activeWindow) { return GetScreenBitmap(activeWindow); };
    tray_ = std::make_unique<TrayIcon>(MakeQtTrayService());
    tray_->MouseDown = [this](int button) { RestoreFromTray(button); };
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
}

MainCommands::~MainCommands() {
    if (tray_ && tray_->State() != 0) tray_->Remove();
}

// Creates the entry, files it in actions_ and routes its clicks to MenuClick under its name. The
// signal is triggered, which setChecked does not raise, so code that only sets a mark never runs
// the command behind it.
QAction* MainCommands::AddEntry(QMenu* menu, const char* name, const char* caption, const char* shortcut,
                                bool checkable) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    a->setCheckable(checkable);
    const std::string key = name;
    // Names must be unique across all menus: a second entry with the same name would replace the
    // first in the map, and lookups would no longer reach the first one.
    actions_[key] = a;
    // The key is captured by value, because the handler runs long after this call has returned.
    QObject::connect(a, &QAction::triggered, [this, key](bool) { MenuClick(key); });
    return a;
}

// Fills menus_ and actions_ from the tables; the order of the calls is the order on the menu bar.
// The disabling at the end must come after all of them, since operator[] on a name not yet filed
// would insert a null pointer and then use it.
void MainCommands::BuildMenus() {
    QMenuBar* bar = p_.window().menuBar();
    // The tables differ in length, so they are passed as a begin and end pointer.
    auto addMenu = [&](const char* name, const char* caption, const EntrySpec* begin, const EntrySpec* end) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(name);
        menus_[name] = m;
        for (const EntrySpec* e = begin; e != end; ++e) {
            if (!e->name)
                m->addSeparator();
            else
                AddEntry(m, e->name, e->caption, e->shortcut, e->checkable);
        }
        return m;
    };
    addMenu("file", "File", std::begin(kFile), std::end(kFile));
    addMenu("edit", "Edit", std::begin(kEdit), std::end(kEdit));
    addMenu("Backgrounds", "View", std::begin(kView), std::end(kView));
    addMenu("popup", "Robot", std::begin(kRobot), std::end(kRobot));
    QMenu* objects = bar->addMenu("Objects");
    objects->setObjectName("Objects");
    menus_["Objects"] = objects;
    for (const SubmenuSpec& s : ObjectsMenu()) {
        QMenu* sub = objects->addMenu(QString::fromUtf8(s.caption));
        sub->setObjectName(s.name);
        // Submenus share one map with the top-level menus, so their names must not collide with
        // those either.
        menus_[s.name] = sub;
        for (const EntrySpec& e : s.entries)
            AddEntry(sub, e.name, e.caption, e.shortcut, e.checkable);
    }
    QMenu* egrid = bar->addMenu("E-Grid");
    egrid->setObjectName("EGrid");
    menus_["EGrid"] = egrid;
    AddEntry(egrid, "EGridEnabled", "Enable", nullptr, true);
    QMenu* size = egrid->addMenu("Grid Size");
    size->setObjectName("GridSize");
    menus_["GridSize"] = size;
    // The sizes are three separate check marks with no action group behind them. Only SetEgridMenu
    // unticks the others when one is ticked.
    AddEntry(size, "EGridLarge", "Large", nullptr, true);
    AddEntry(size, "EGridMedium", "Medium", nullptr, true);
    AddEntry(size, "EGridSmall", "Small", nullptr, true);
    addMenu("icqtrans", "Internet", std::begin(kInternet), std::end(kInternet));
    addMenu("help", "Help", std::begin(kHelp), std::end(kHelp));

    // Until a simulation starts (enablesim).
    menus_["edit"]->menuAction()->setEnabled(false);
    menus_["popup"]->menuAction()->setEnabled(false);
    actions_["AdHocInternet"]->setEnabled(false);
    menus_["GridSize"]->menuAction()->setEnabled(false);
}

// Uses find, not operator[], so an unknown name gives null and leaves no empty entry behind in the
// map.
QAction* MainCommands::Action(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainCommands::Menu(const std::string& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

// Brings the marks in line with the state Program::StartUp sets up: it turns the four display
// switches on and highlights the teleporters. Since setChecked runs no command, a changed default
// has to be changed in both places.
void MainCommands::StartUpMarks() {
    actions_["F1Internet"]->setChecked(false);
    actions_["AdHocInternet"]->setEnabled(false);
    for (const char* v :
         {"ShowVisionGrid", "DisplayShotImpacts", "DisplayMovementVectors", "DisplayResourceGuages"})
        actions_[v]->setChecked(true);
    // Stays off until a shape is picked; SetDeleteShapeMenuEnabled turns it on, and MenuClick
    // turns it off again after the deletion.
    actions_["DeleteShape"]->setEnabled(false);
    actions_["HighLightTeleportersMenu"]->setChecked(true);
    actions_["DontDecayNrgShots"]->setChecked(false);
    actions_["DisableTies"]->setChecked(false);
    ShowInternetState(false);
    // The button is the inverse of the flag: pressed means that the video is off.
    SetPressed("Novideo", !p_.world().visualize);
}

// Called from Program::SimulationStarted at each start or load. Repeating it does no harm, since
// it only enables things and sets one button from the world's flag.
void MainCommands::enablesim() {
    menus_["edit"]->menuAction()->setEnabled(true);
    menus_["popup"]->menuAction()->setEnabled(true);
    czin_->setEnabled(true);
    czo_->setEnabled(true);
    // A start switches the video on again.
    SetPressed("Novideo", !p_.world().visualize);
}

// Copies the running settings into the check marks. A loaded simulation brings its own settings,
// so without this the marks would still show those of the previous one.
void MainCommands::SettingsMarks() {
    const SimSettings& s = p_.world().A();
    actions_["DontDecayNrgShots"]->setChecked(s.DontDecayNrgShots != 0);
    actions_["DisableTies"]->setChecked(s.DisableTies != 0);
    // The grid's own set-up marks its size, or unticks it and disables the sizes when off.
    actions_["EGridEnabled"]->setChecked(s.EGridEnabled != 0);
    menus_["GridSize"]->menuAction()->setEnabled(s.EGridEnabled != 0);
}

// A second gate inside the Robot menu: enablesim opens the menu as a whole, this one switches the
// entries that need a robot.
void MainCommands::EnableRobotsMenu(bool enabled) {
    for (const char* e : kRobotEntries)
        actions_[e]->setEnabled(enabled);
}

// Robot numbers start at 1, so a smaller focus means that none is selected. The range is tested
// first, so InUse is not asked about such a number; InUse then catches a focus whose robot is
// gone.
bool MainCommands::HaveFocusRobot() const {
    const World& w = p_.world();
    return w.FocusRobot >= 1 && w.InUse(w.FocusRobot);
}

// Drawing is skipped with no simulation or with the video off, so commands can call this after a
// change without testing either.
void MainCommands::RedrawIfShown() {
    if (p_.simulationExists() && p_.world().visualize) p_.Redraw();
}

// Tabs are addressed by position, so reordering the dialog's tabs means changing the numbers in
// MenuClick too. "AutoS" and "Recording" share tab 6.
void MainCommands::OpenSettingsOnTab(int tab) {
    HideNotificationWindow(p_);
    OpenSettingsDialog(p_, tab, true);
}

// Ticks the size that matches the width and may also correct the setting: a width other than 2500,
// 4000 or 10000 is replaced by 4000 in the running settings. A width of 3000, for example, ticks
// Medium and leaves EGridSize at 4000.
void MainCommands::SetEgridMenu(int width) {
    QAction* large = actions_["EGridLarge"];
    QAction* medium = actions_["EGridMedium"];
    QAction* small = actions_["EGridSmall"];
    // All three are cleared first, so exactly one is ticked at the end whatever was marked before.
    large->setChecked(false);
    medium->setChecked(false);
    small->setChecked(false);
    if (width == 2500) {
        small->setChecked(true);
    } else if (width == 10000) {
        large->setChecked(true);
    } else {
        if (width != 4000) p_.world().A().EGridSize = 4000;
        medium->setChecked(true);
    }
}

// Changes the menu only; the EGridEnabled setting is left as it is.
void MainCommands::EgridMenuOff() {
    actions_["EGridEnabled"]->setChecked(false);
    menus_["GridSize"]->menuAction()->setEnabled(false);
}

// Lets the mutation dialog edit a single robot by lending it a species entry. Entry 50 of the
// pending settings is saved, filled with the robot's rates and made the current species; after the
// dialog the rates go back to the robot, and the entry and the current species are restored.
void MainCommands::robmutchange() {
    World& w = p_.world();
    if (!HaveFocusRobot()) return;
    const int n = w.FocusRobot;
    // The number n names a slot, which may be taken by another robot while the dialog is open. If
    // robot 7 had id 120 and slot 7 now holds id 340, the ids differ and the edited rates are
    // dropped.
    const int32_t id = w.R(n).uniqueId;
    int& currSpec = CurrSpec(p_);
    const int savedCurrSpec = currSpec;
    SimSettings& pending = w.settings.pending;
    // A full copy, not a reference, because entry 50 may hold a real species that has to come back
    // unchanged.
    const SpeciesEntry saved = pending.Specie[50];
    pending.Specie[50].Mutables = w.R(n).Mutables;
    currSpec = 50;
    showMutationsDialog();
    // The dialog is modal: the run loop may have removed the robot meanwhile.
    if (w.InUse(n) && w.R(n).uniqueId == id) w.R(n).Mutables = w.settings.pending.Specie[50].Mutables;
    // Must follow the copy back to the robot, as it overwrites the edited rates.
    w.settings.pending.Specie[50] = saved;
    CurrSpec(p_) = savedCurrSpec;
}

// The single handler behind all menu entries, choosing the command by name. A name that matches no
// branch does nothing. For a name that is not in actions_, a is null: the check mark reads as
// false and the test for a disabled menu is skipped. The branches that use a directly are reached
// only by names from the tables.
void MainCommands::MenuClick(const std::string& e) {
    World& w = p_.world();
    QAction* a = Action(e);
    // Qt flips a checkable entry before it raises triggered, so this is the new state, the one the
    // user has just asked for.
    const bool checked = a && a->isChecked();
    // The Edit and Robot menus are off until a simulation starts, shortcuts included.
    if (QMenu* m = a ? qobject_cast<QMenu*>(a->parent()) : nullptr; m && !m->menuAction()->isEnabled())
        return;

    // File
    if (e == "newsim") {
        // The settings are pulled before the dialog is refilled, so the dialog is filled from the
        // pulled values and not from older ones.
        w.settings.PullFromActive();
        RefillSettingsDialog(p_);
        HideNotificationWindow(p_);
        OpenSettingsDialog(p_, 0, false);
    } else if (e == "loadsim") {
        p_.LoadSimDialog("");
    } else if (e == "SaveSim") {
        // Both save entries set the flag explicitly; otherwise the choice made at the last save
        // would carry over to this one.
        w.SaveWithoutMutations = kFalse;
        SaveSimDialog(p_);
    } else if (e == "SaveSimWithoutMutations") {
        w.SaveWithoutMutations = kTrue;
        SaveSimDialog(p_);
    } else if (e == "pause") {
        w.Active = Truth(!w.Active);
        w.SecTimerOn = Truth(!w.SecTimerOn);
        // Asks for a pass at once on resuming. Without it the run would go on only at the next
        // slow tick that RunTick keeps for a paused world.
        if (w.Active) p_.ScheduleRun();
    } else if (e == "AutoS") {
        OpenSettingsOnTab(6);
    } else if (e == "quit") {
        p_.quit_Click();
    }
    // Edit
    else if (e == "inssp") {
        InsertOrganismDialog(p_);
    } else if (e == "Species") {
        OpenSettingsOnTab(0);
    } else if (e == "fisica") {
        OpenSettingsOnTab(1);
    } else if (e == "costi") {
        OpenSettingsOnTab(2);
    } else if (e == "moltiplicatore") {
        OpenSettingsOnTab(3);
    } else if (e == "Leagues") {
        OpenSettingsOnTab(4);
    } else if (e == "Recording") {
        OpenSettingsOnTab(6);
    }
    // View
    else if (e == "LoadPiccy") {
        HideSettingsDialog(p_);
        const std::string file = p_.prompter().OpenFile("Load a Background picture file", "*.bmp|*.jpg",
                                                        ToFileText(QDir::rootPath()));
        // Cancelling the dialog keeps the former name, and the code below then loads that picture
        // again.
        if (!file.empty()) w.BackPic = file;
        p_.switches().PiccyMode = true;
        // The picture is read here rather than at the next frame: a name that cannot be read
        // (none chosen, a bad file) ends the command quietly instead of failing a frame later.
        QImage pic;
        // "ScreenSaver" is a marker and not a file name, so it is ruled out before the load is
        // tried.
        if (!w.BackPic.empty() && w.BackPic != "ScreenSaver" && pic.load(FromFileText(w.BackPic)))
            p_.painter().SetBackgroundPicture(pic);
        RedrawIfShown();
    } else if (e == "removepiccy") {
        w.BackPic.clear();
        p_.painter().ClearBackgroundPicture();
        p_.switches().PiccyMode = false;
        RedrawIfShown();
    } else if (e == "ScreenSaverMode") {
        ScreenSaverMode();
    } else if (e == "ShowVisionGrid") {
        // The four display switches only store the new state. No redraw is asked for here, so the
        // change shows with the next frame that is drawn.
        p_.switches().showVisionGridToggle = checked;
    } else if (e == "DisplayShotImpacts") {
        p_.switches().displayShotImpactsToggle = checked;
    } else if (e == "DisplayMovementVectors") {
        p_.switches().displayMovementVectorsToggle = checked;
    } else if (e == "DisplayResourceGuages") {
        p_.switches().displayResourceGuagesToggle = checked;
    }
    // Robot
    else if (e == "makenewspecies") {
        MakeNewSpeciesCommand(w);
    } else if (e == "fittest") {
        // Works without a selected robot, since it is what selects one, but it needs a simulation
        // to search.
        if (p_.simulationExists()) w.FocusRobot = int16_t(fittest(w));
    } else if (std::find(std::begin(kRobotEntries), std::end(kRobotEntries), e) != std::end(kRobotEntries)) {
        // Every other robot entry needs the selected robot; with none it does nothing.
        if (!HaveFocusRobot()) return;
        const int n = w.FocusRobot;
        if (e == "robinf") {
            ShowRobotDetails(p_, n);
        } else if (e == "par") {
            ShowFamilyTies(p_);
        } else if (e == "mutrat") {
            robmutchange();
        } else if (e == "col") {
            ChangeRobotColor(p_);
        } else if (e == "cons") {
            OpenConsole(p_, n);
        } else if (e == "genact") {
            ShowGeneActivationsWindow(p_);
        } else if (e == "ucci") {
            RemoveRobot(w, -1);
            RedrawIfShown();
        } else if (e == "sdna") {
            SaveDnaDialog(p_);
        } else if (e == "selorg") {
            HighlightOrganism(w, n);
            RedrawIfShown();
        } else if (e == "saveorg") {
            SaveOrganismDialog(p_);
        } else if (e == "killorg") {
            KillOrganism(w, n);
            RedrawIfShown();
        }
    }
    // Objects
    else if (e == "AutoSpeciationMenu") {
        ShowSpeciationDialog(p_);
    } else if (e == "DontDecayNrgShots") {
        // The choice is written to the running settings, where it applies now, and to the pending
        // ones, which would otherwise still hold the old value when they are next committed.
        w.A().DontDecayNrgShots = Truth(checked);
        w.settings.pending.DontDecayNrgShots = Truth(checked);
    } else if (e == "DisableTies") {
        w.A().DisableTies = Truth(checked);
        w.settings.pending.DisableTies = Truth(checked);
    } else if (e == "NewTeleportMenu") {
        ShowTeleporterDialog(p_, 0);
    } else if (e == "HighLightTeleportersMenu") {
        if (checked)
            HighlightAllTeleporters(w);
        else
            UnhighlightAllTeleporters(w);
        RedrawIfShown();
    } else if (e == "DeleteTeleporterMenu") {
        // Zero means that no teleporter is picked. The pick is cleared after the deletion because
        // its number no longer stands for the teleporter that was chosen, and the entry goes off
        // until SetTeleporterMenuEnabled turns it on again.
        if (w.PickedTeleporter != 0) {
            DeleteTeleporter(w, w.PickedTeleporter);
            w.PickedTeleporter = 0;
            a->setEnabled(false);
            RedrawIfShown();
        }
    } else if (e == "DeleteTeleportersMenu") {
        DeleteAllTeleporters(w);
        RedrawIfShown();
    } else if (e == "shapes") {
        ShowShapesDialog(p_);
    } else if (e == "AddTenObstacles") {
        int n = 10;
        AddRandomObstacles(w, n);
        RedrawIfShown();
    } else if (e == "DeleteTenObstacles") {
        DeleteTenRandomObstacles(w);
        RedrawIfShown();
    } else if (e == "DeleteShape") {
        // Follows the same pattern as the teleporter: zero is no pick, and the pick and the entry
        // are both reset so that a second click cannot delete by an outdated number.
        if (w.PickedObstacle != 0) {
            DeleteObstacle(w, w.PickedObstacle);
            w.PickedObstacle = 0;
            a->setEnabled(false);
            RedrawIfShown();
        }
    } else if (e == "DeleteAllShapes") {
        DeleteAllObstacles(w);
        RedrawIfShown();
    } else if (e == "HorizontalMaze" || e == "VerticaMaze" || e == "DrawSpiral" || e == "CheckerMaze" ||
               e == "PolarIce" || e == "TrashCompactor") {
        // Exactly one of these tests holds, as the names differ and e is one of the six. They
        // share a branch for the sake of the common redraw.
        if (e == "HorizontalMaze") MakeHorizontalMaze(w);
        if (e == "VerticaMaze") MakeVerticalMaze(w);
        if (e == "DrawSpiral") MakeSpiral(w);
        if (e == "CheckerMaze") MakeCheckerMaze(w);
        if (e == "PolarIce") MakePolarIce(w);
        if (e == "TrashCompactor") MakeTrashCompactor(w);
        RedrawIfShown();
    }
    // E-Grid
    else if (e == "EGridEnabled") {
        w.A().EGridEnabled = Truth(checked);
        // Switching off ends here: the sizes are disabled and no grid is set up.
        if (!checked) {
            menus_["GridSize"]->menuAction()->setEnabled(false);
            return;
        }
        menus_["GridSize"]->menuAction()->setEnabled(true);
        // Has to run before InitEgrid, because it may replace an unlisted size by 4000 and the
        // grid should be built with the corrected value.
        SetEgridMenu(w.A().EGridSize);
        InitEgrid(w);
    } else if (e == "EGridLarge" || e == "EGridMedium" || e == "EGridSmall") {
        // These are the same three widths that SetEgridMenu recognises. A size changed only here
        // would be turned back into 4000 there.
        w.A().EGridSize = e == "EGridLarge" ? 10000 : e == "EGridMedium" ? 4000 : 2500;
        InitEgrid(w);
    }
    // Internet
    else if (e == "F1Internet") {
        // The switch inverts the mark itself; undo Qt's own toggle first.
        a->setChecked(!checked);
        // Ends in ShowInternetState with the mode actually reached, so the mark shows the outcome
        // of the switch and not merely the click.
        p_.F1Internet_Click();
    } else if (e == "listcont") {
        OpenSettingsOnTab(5);
    } else if (e == "showlogs") {
        ShowInternetLog(p_);
    }
    // Help
    else if (e == "about") {
        ShowAbout(p_);
    } else if (e == "DNAexp") {
        ShowDnaHelp(p_);
    }
}

// Keeps the menu mark, the toolbar button and the two internet graph entries in step. Setting the
// marks raises no triggered signal, so this can be called from the switch without starting it
// again. The button and the graph entries are tested for null, the menu entry is not.
void MainCommands::ShowInternetState(bool on) {
    actions_["F1Internet"]->setChecked(on);
    if (f1Button_) f1Button_->setChecked(on);
    for (const char* k : {"internetpopulation", "internetsimpopulations"})
        if (QAction* g = GraphEntry(k)) g->setEnabled(on);
}

} // namespace ostrel

// The main window's menus and toolbar: what each entry is at start-up, the toggles and the
// variables behind them, the enabling rules, the E-Grid marks, the robot mutation-rate editor
// and the engine commands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/lineage.h"
#include "engine/numeric.h"
#include "engine/run_loop.h"
#include "engine/shapes.h"
#include "engine/start.h"
#include "engine/teleporters.h"
#include "engine/world.h"
#include "storage/simulation_file.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/sim_view.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// A program after start-up: idle, or running the last simulation of its data root.
struct Started {
    // The settings file and the simulation have to be on disk before StartUp runs, because
    // start-up reads the data root it is given. Tests pass false for an idle program and true for
    // one that already has robots and a field.
    explicit Started(bool withSimulation) {
        test::WriteExitSettings(root, 9000);
        if (withSimulation) {
            // EXPECT rather than ASSERT, since a constructor cannot use the fatal form. A failed
            // write is still recorded against the test, and start-up goes on.
            EXPECT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 2, 9000), 0);
            // The replies are queued ahead of StartUp, so questions raised during start-up find
            // them waiting and are answered in this order.
            sp.prompter->answers = {Answer::Yes, Answer::No};
        }
        sp.program->StartUp("", root.path);
        // Questions from start-up are dropped here, so a test that counts or indexes the asked
        // list sees only what its own commands raised.
        sp.prompter->asked.clear();
    }
    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    MainCommands& c() { return Commands(*sp.program); }
    // Looks an entry up by its internal name and reports a missing one by that name. ASSERT_NE
    // cannot be used in a function that returns a value, so null is handed back and a caller that
    // must stop there adds its own ASSERT_NE.
    QAction* a(const std::string& name) {
        QAction* act = c().Action(name);
        EXPECT_NE(act, nullptr) << name;
        return act;
    }
    // Robot slots are numbered from 1 and may have gaps, so the scan skips free slots up to and
    // including HighestRobot. The result 0 means no robot, which is also the value FocusRobot
    // holds when nothing is selected.
    int FirstRobot() {
        for (int n = 1; n <= w().HighestRobot; ++n)
            if (w().InUse(n)) return n;
        return 0;
    }
    // Declared before the program on purpose: members are destroyed in reverse order, so the
    // program is gone before the data root it was started on.
    test::DataRoot root;
    test::ScriptedProgram sp;
};

// Entry names of a menu in order, "-" for a separator and ">name" for a submenu.
std::vector<std::string> Layout(QMenu* m) {
    std::vector<std::string> out;
    // The separator test comes first, because a separator has no submenu and would otherwise be
    // listed under its object name. The E-Grid menu, for example, comes out as "EGridEnabled",
    // ">GridSize".
    for (QAction* a : m->actions()) {
        if (a->isSeparator())
            out.push_back("-");
        else if (a->menu())
            out.push_back(">" + a->menu()->objectName().toStdString());
        else
            out.push_back(a->objectName().toStdString());
    }
    return out;
}

// Titles are read from the menu bar, while entries come from menus fetched by internal name, which
// need not resemble the caption: the Robot menu is "popup" and the Internet menu is "icqtrans".
// Whole vectors are compared, so an added, missing or moved entry fails.
TEST(Menus, EightMenusInOrderWithTheirSeparators) {
    Started s(false);
    std::vector<std::string> titles;
    for (QAction* a : s.p().window().menuBar()->actions())
        titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Robot", "Objects", "E-Grid",
                                                "Internet", "Help"}));
    using L = std::vector<std::string>;
    EXPECT_EQ(Layout(s.c().Menu("file")), (L{"newsim", "loadsim", "SaveSim", "SaveSimWithoutMutations",
                                             "pause", "-", "AutoS", "-", "quit"}));
    EXPECT_EQ(Layout(s.c().Menu("edit")),
              (L{"inssp", "-", "Species", "fisica", "costi", "moltiplicatore", "Leagues", "Recording"}));
    EXPECT_EQ(Layout(s.c().Menu("Backgrounds")),
              (L{"LoadPiccy", "removepiccy", "ScreenSaverMode", "-", "ShowVisionGrid", "DisplayShotImpacts",
                 "DisplayMovementVectors", "DisplayResourceGuages"}));
    EXPECT_EQ(Layout(s.c().Menu("popup")),
              (L{"robinf", "par", "mutrat", "col", "-", "cons", "genact", "-", "ucci", "sdna",
                 "makenewspecies", "-", "selorg", "saveorg", "killorg", "-", "fittest"}));
    EXPECT_EQ(Layout(s.c().Menu("Objects")),
              (L{">SpeciesObjects", ">Shots", ">Ties", ">Teleporters", ">Shapes", ">Mazes"}));
    EXPECT_EQ(Layout(s.c().Menu("Teleporters")), (L{"NewTeleportMenu", "HighLightTeleportersMenu",
                                                    "DeleteTeleporterMenu", "DeleteTeleportersMenu"}));
    EXPECT_EQ(Layout(s.c().Menu("Shapes")),
              (L{"shapes", "AddTenObstacles", "DeleteTenObstacles", "DeleteShape", "DeleteAllShapes"}));
    EXPECT_EQ(Layout(s.c().Menu("Mazes")), (L{"HorizontalMaze", "VerticaMaze", "DrawSpiral", "CheckerMaze",
                                              "PolarIce", "TrashCompactor"}));
    EXPECT_EQ(Layout(s.c().Menu("EGrid")), (L{"EGridEnabled", ">GridSize"}));
    EXPECT_EQ(Layout(s.c().Menu("GridSize")), (L{"EGridLarge", "EGridMedium", "EGridSmall"}));
    EXPECT_EQ(Layout(s.c().Menu("icqtrans")),
              (L{"F1Internet", "AdHocInternet", "-", "listcont", "showlogs"}));
    EXPECT_EQ(Layout(s.c().Menu("help")), (L{"about", "DNAexp"}));
}

// One expected row per menu entry. The enabled field is the entry's own flag, not that of the menu
// holding it, and checked is false as well for entries that cannot be ticked, since QAction
// reports those as unchecked.
struct EntryCase {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool checked;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the entry's name for a
// failing case. Without it the parameter would be shown as a dump of raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture holds no state. Each case builds its own program in the test body, so no entry can
// be affected by another.
class MenuEntryAtStart : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MenuEntryAtStart, CaptionShortcutAndMarks) {
    const EntryCase& c = GetParam();
    // The idle program gives the start-up values. An Edit entry such as inssp is expected to be
    // enabled even here, although the Edit menu itself is off until a simulation runs.
    Started s(false);
    QAction* a = s.a(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), c.caption);
    // An empty string makes an empty key sequence, which equals the shortcut of an action that has
    // none. A row with "" therefore asserts that the entry has no shortcut.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    EXPECT_EQ(a->isEnabled(), c.enabled);
    EXPECT_EQ(a->isChecked(), c.checked);
}

// Captions are matched character for character, including spellings such as "Guages", "Philogeny"
// and "Sprial", so a caption changed in the menus has to be changed here too. Just two rows start
// disabled, DeleteShape and AdHocInternet, and five start ticked: the four display switches and
// the teleporter highlight.
INSTANTIATE_TEST_SUITE_P(
    Entries, MenuEntryAtStart,
    ::testing::Values(EntryCase{"newsim", "New Simulation", "F1", true, false},
                      EntryCase{"loadsim", "Load Simulation", "F2", true, false},
                      EntryCase{"SaveSim", "Save Simulation", "F3", true, false},
                      EntryCase{"SaveSimWithoutMutations", "Save Sim Without Mutations", "Ctrl+F3", true,
                                false},
                      EntryCase{"pause", "Pause Simulation", "F12", true, false},
                      EntryCase{"AutoS", "Autosave...", "F4", true, false},
                      EntryCase{"quit", "Quit", "Ctrl+Q", true, false},
                      EntryCase{"inssp", "Insert Organism...", "Ctrl+I", true, false},
                      EntryCase{"Species", "Species...", "Ctrl+X", true, false},
                      EntryCase{"fisica", "General Settings...", "Ctrl+P", true, false},
                      EntryCase{"costi", "Physics and Costs...", "F5", true, false},
                      EntryCase{"moltiplicatore", "Global Mutation Rates...", "Ctrl+G", true, false},
                      EntryCase{"Leagues", "Restart and Leagues...", "Ctrl+F", true, false},
                      EntryCase{"Recording", "Recording Options...", "Ctrl+V", true, false},
                      EntryCase{"LoadPiccy", "Import Background Picture", "", true, false},
                      EntryCase{"removepiccy", "Remove Background Picture", "", true, false},
                      EntryCase{"ScreenSaverMode", "Screen Saver Mode", "", true, false},
                      EntryCase{"ShowVisionGrid", "Show Vision Grid", "", true, true},
                      EntryCase{"DisplayShotImpacts", "Display Shot Impacts", "", true, true},
                      EntryCase{"DisplayMovementVectors", "Display Movement Vectors", "", true, true},
                      EntryCase{"DisplayResourceGuages", "Display Resource Guages", "", true, true},
                      EntryCase{"robinf", "Show Robot Info", "Ctrl+R", true, false},
                      EntryCase{"par", "Show Philogeny", "Ctrl+T", true, false},
                      EntryCase{"mutrat", "Mutation Rates", "Ctrl+M", true, false},
                      EntryCase{"col", "Change Color", "Ctrl+C", true, false},
                      EntryCase{"cons", "Open Console", "Ctrl+Y", true, false},
                      EntryCase{"genact", "View Gene Activations", "Ctrl+Z", true, false},
                      EntryCase{"ucci", "Kill Robot", "Ctrl+K", true, false},
                      EntryCase{"sdna", "Save Robot's DNA", "Ctrl+S", true, false},
                      EntryCase{"makenewspecies", "Make New Species", "", true, false},
                      EntryCase{"selorg", "Select Entire Organism", "Ctrl+F1", true, false},
                      EntryCase{"saveorg", "Save Entire Organism", "Ctrl+F2", true, false},
                      EntryCase{"killorg", "Kill Entire Organism", "Ctrl+E", true, false},
                      EntryCase{"fittest", "Find Best", "Ctrl+B", true, false},
                      EntryCase{"AutoSpeciationMenu", "Speciation...", "", true, false},
                      EntryCase{"DontDecayNrgShots", "Don't decay nrg shots", "", true, false},
                      EntryCase{"DisableTies", "Disable Ties", "", true, false},
                      EntryCase{"NewTeleportMenu", "New Teleporter...", "", true, false},
                      EntryCase{"HighLightTeleportersMenu", "Hilight Teleporters", "", true, true},
                      EntryCase{"DeleteTeleporterMenu", "Delete Teleporter", "", true, false},
                      EntryCase{"DeleteTeleportersMenu", "Delete All Teleporters", "", true, false},
                      EntryCase{"shapes", "New Shape...", "", true, false},
                      EntryCase{"AddTenObstacles", "Add Ten Random Shapes", "", true, false},
                      EntryCase{"DeleteTenObstacles", "Delete 10 Random Shapes", "", true, false},
                      EntryCase{"DeleteShape", "Delete Shape", "", false, false},
                      EntryCase{"DeleteAllShapes", "Delete All Shapes", "", true, false},
                      EntryCase{"HorizontalMaze", "Simple Horizontal Maze", "", true, false},
                      EntryCase{"VerticaMaze", "Simple Vertical Maze", "", true, false},
                      EntryCase{"DrawSpiral", "Sprial", "", true, false},
                      EntryCase{"CheckerMaze", "Checkerboard", "", true, false},
                      EntryCase{"PolarIce", "Polar Ice", "", true, false},
                      EntryCase{"TrashCompactor", "Trash Compactor", "", true, false},
                      EntryCase{"EGridEnabled", "Enable", "", true, false},
                      EntryCase{"EGridLarge", "Large", "", true, false},
                      EntryCase{"EGridMedium", "Medium", "", true, false},
                      EntryCase{"EGridSmall", "Small", "", true, false},
                      EntryCase{"F1Internet", "F1 Internet Mode", "", true, false},
                      EntryCase{"AdHocInternet", "Ad Hoc Mode", "", false, false},
                      EntryCase{"listcont", "Show Internet options", "Ctrl+O", true, false},
                      EntryCase{"showlogs", "Show Internet logs", "Ctrl+L", true, false},
                      EntryCase{"about", "About", "Ctrl+A", true, false},
                      EntryCase{"DNAexp", "DNA Help", "Ctrl+D", true, false}));

TEST(Menus, EditRobotAndZoomWaitForASimulation) {
    Started idle(false);
    // Whether a whole menu is available is read from its menuAction, the action that stands for
    // the menu in its parent. The entries inside keep their own flags.
    EXPECT_FALSE(idle.c().Menu("edit")->menuAction()->isEnabled());
    EXPECT_FALSE(idle.c().Menu("popup")->menuAction()->isEnabled());
    EXPECT_FALSE(idle.c().ZoomInButton()->isEnabled());
    EXPECT_FALSE(idle.c().Menu("GridSize")->menuAction()->isEnabled());
    // An Edit shortcut does nothing while its menu is off.
    idle.a("inssp")->trigger();
    // The entry's own flag is still on, so Qt does not swallow the trigger. The empty list shows
    // that the command ended before it asked for a file.
    EXPECT_TRUE(idle.sp.prompter->filePrompts.empty());

    // A second, separate program with its own data root. The idle one stays alive until the end of
    // the test, so the two must not share state.
    Started running(true);
    EXPECT_TRUE(running.c().Menu("edit")->menuAction()->isEnabled());
    EXPECT_TRUE(running.c().Menu("popup")->menuAction()->isEnabled());
    EXPECT_TRUE(running.c().ZoomInButton()->isEnabled());
    EXPECT_TRUE(running.c().ZoomOutButton()->isEnabled());
}

TEST(Menus, ViewTogglesFollowTheirMarks) {
    Started s(false);
    // Each entry is paired with a pointer to the bool member it drives, so one loop can check the
    // tick and the variable for all four.
    const std::pair<const char*, bool DisplaySwitches::*> toggles[] = {
        {"ShowVisionGrid", &DisplaySwitches::showVisionGridToggle},
        {"DisplayShotImpacts", &DisplaySwitches::displayShotImpactsToggle},
        {"DisplayMovementVectors", &DisplaySwitches::displayMovementVectorsToggle},
        {"DisplayResourceGuages", &DisplaySwitches::displayResourceGuagesToggle},
    };
    for (const auto& [name, field] : toggles) {
        // These entries start ticked, so the first trigger has to clear both the tick and the
        // variable and the second has to set both again.
        s.a(name)->trigger();
        EXPECT_FALSE(s.a(name)->isChecked()) << name;
        EXPECT_FALSE(s.p().switches().*field) << name;
        s.a(name)->trigger();
        EXPECT_TRUE(s.a(name)->isChecked()) << name;
        EXPECT_TRUE(s.p().switches().*field) << name;
    }
}

TEST(Menus, ShotAndTieTogglesSetBothSettingsRecords) {
    Started s(false);
    // These settings are 16-bit integers used as truth values, with -1 for on and 0 for off, hence
    // the different member pointer type and the exact comparisons below.
    const std::pair<const char*, int16_t SimSettings::*> toggles[] = {
        {"DontDecayNrgShots", &SimSettings::DontDecayNrgShots},
        {"DisableTies", &SimSettings::DisableTies},
    };
    for (const auto& [name, field] : toggles) {
        s.a(name)->trigger();
        EXPECT_TRUE(s.a(name)->isChecked());
        // The active settings and the pending ones are separate records and the toggle writes
        // both. After the first trigger each holds -1, after the second each holds 0. If only one
        // were written, the two would disagree about the same option.
        EXPECT_EQ(s.w().A().*field, -1) << name;
        EXPECT_EQ(s.w().settings.pending.*field, -1) << name;
        s.a(name)->trigger();
        EXPECT_EQ(s.w().A().*field, 0) << name;
        EXPECT_EQ(s.w().settings.pending.*field, 0) << name;
    }
}

// A start and a load set the marks from the settings they run with, ticked or not, whatever
// the marks showed before.
TEST(Menus, StartsAndLoadsMarkTheSettingsBothWays) {
    Started s(false);
    World& w = s.w();
    // Writes the active settings directly and leaves the marks alone, so the ticks are out of date
    // until a start or a load refreshes them.
    auto set = [&](bool on) {
        w.A().DontDecayNrgShots = Truth(on);
        w.A().DisableTies = Truth(on);
        w.A().EGridEnabled = Truth(on);
    };
    // Covers three ticks and the grid size submenu, which is available exactly when the grid is
    // on. The text passed in tells which pass failed.
    auto expectMarks = [&](bool on, const char* when) {
        EXPECT_EQ(s.a("DontDecayNrgShots")->isChecked(), on) << when;
        EXPECT_EQ(s.a("DisableTies")->isChecked(), on) << when;
        EXPECT_EQ(s.a("EGridEnabled")->isChecked(), on) << when;
        EXPECT_EQ(s.c().Menu("GridSize")->menuAction()->isEnabled(), on) << when;
    };
    // The marks are off at the beginning, so on, off, on makes each pass change what the one
    // before it left. A start that only ever ticked, or only ever cleared, would fail on one of
    // them.
    for (bool on : {true, false, true}) {
        set(on);
        StartSimul(w);
        expectMarks(on, on ? "start, on" : "start, off");
    }
    const std::string file = s.root.SavesFile("marks.sim");
    // The file is saved with one state, then the opposite state is set and started, so only the
    // load can bring the saved state back. With on true, the file holds on, the marks go off with
    // the start, and the load must tick them again.
    for (bool on : {false, true}) {
        set(on);
        ASSERT_TRUE(SaveSimulationFile(w, file));
        set(!on);
        StartSimul(w);
        expectMarks(!on, "start before the load");
        s.sp.prompter->answers = {Answer::No}; // the internet question
        // Given a path, the load goes straight to that file, so no file name has to be scripted,
        // only the one reply. It is queued again on each pass because the previous load has used
        // it.
        s.p().LoadSimDialog(file);
        expectMarks(on, on ? "load, on" : "load, off");
    }
}

TEST(Menus, HilightTeleportersMarksEveryTeleporter) {
    Started s(true);
    World& w = s.w();
    // Fatal checks, because the loops below would prove nothing with no teleporters: they would
    // run zero times and pass.
    ASSERT_GT(NewTeleporter(w, true, false, 300, false), 0);
    ASSERT_GT(NewTeleporter(w, false, true, 300, false), 0);
    // The entry starts ticked, so this first trigger is the one that turns highlighting off.
    s.a("HighLightTeleportersMenu")->trigger();
    EXPECT_FALSE(s.a("HighLightTeleportersMenu")->isChecked());
    // Teleporter slots count from 1, so the loop starts there and includes TeleporterCount.
    for (int k = 1; k <= w.TeleporterCount; ++k)
        EXPECT_EQ(w.TeleporterTable[size_t(k)].highlight, 0);
    s.a("HighLightTeleportersMenu")->trigger();
    for (int k = 1; k <= w.TeleporterCount; ++k)
        EXPECT_NE(w.TeleporterTable[size_t(k)].highlight, 0);
}

// The width is both the size already in the settings and the argument of the call. The last field
// is the size the settings must hold afterwards, which differs from the width only for sizes the
// menu does not offer.
struct EgridCase {
    int width;
    const char* checkedEntry;
    int sizeAfter;
};

TEST(Menus, SetEgridMenuChecksOneSize) {
    Started s(false);
    const EgridCase cases[] = {
        {2500, "EGridSmall", 2500},
        {4000, "EGridMedium", 4000},
        {10000, "EGridLarge", 10000},
        // Any other size becomes the medium one.
        {5000, "EGridMedium", 4000},
        {0, "EGridMedium", 4000},
    };
    for (const EgridCase& c : cases) {
        // The odd size is stored first, so that the call has something to correct. With 5000, the
        // setting has to change to 4000 and Medium gets the tick, while 2500 stays as it is under
        // Small.
        s.w().A().EGridSize = int16_t(c.width);
        SetEgridMenu(s.p(), c.width);
        // All three entries are checked for each case, so a tick left over from the case before is
        // caught as well as a missing one.
        for (const char* e : {"EGridSmall", "EGridMedium", "EGridLarge"})
            EXPECT_EQ(s.a(e)->isChecked(), std::string(e) == c.checkedEntry) << c.width << " " << e;
        EXPECT_EQ(s.w().A().EGridSize, c.sizeAfter) << c.width;
    }
}

TEST(Menus, EgridOffKeepsTheGridOnRebuildsWithTheActiveSize) {
    Started s(true);
    World& w = s.w();
    // Set before the grid is enabled, because turning it on builds the cells from the active size
    // and ticks the matching entry.
    w.A().EGridSize = 2500;
    s.a("EGridEnabled")->trigger();
    EXPECT_EQ(w.A().EGridEnabled, -1);
    EXPECT_TRUE(s.c().Menu("GridSize")->menuAction()->isEnabled());
    EXPECT_TRUE(s.a("EGridSmall")->isChecked());
    // The column count is the field width divided by the cell size, rounded to a whole number. A
    // width of 20000, for example, would give 8 columns at 2500 and 2 at 10000.
    EXPECT_EQ(w.EGridCols, RoundToInt32(double(w.A().FieldWidth) / 2500));
    ASSERT_FALSE(w.EnvCells.empty());

    // Picking a size while the grid is on rebuilds it at once, so the column count follows without
    // switching the grid off and on.
    s.a("EGridLarge")->trigger();
    EXPECT_EQ(w.A().EGridSize, 10000);
    EXPECT_TRUE(s.a("EGridLarge")->isChecked());
    EXPECT_FALSE(s.a("EGridSmall")->isChecked());
    EXPECT_EQ(w.EGridCols, RoundToInt32(double(w.A().FieldWidth) / 10000));

    // Off: the grid stays as it was built.
    w.EnvCells[0].friction = 123.0f;
    // The count alone would not reveal a rebuild at the same size, since that gives the same
    // number of columns. The odd friction value in the first cell is there to show whether the
    // cells themselves were kept.
    const auto cols = w.EGridCols;
    s.a("EGridEnabled")->trigger();
    EXPECT_EQ(w.A().EGridEnabled, 0);
    EXPECT_FALSE(s.c().Menu("GridSize")->menuAction()->isEnabled());
    EXPECT_EQ(w.EGridCols, cols);
    EXPECT_EQ(w.EnvCells[0].friction, 123.0f);

    // The grid set-up reports a grid that is off.
    s.a("EGridEnabled")->trigger();
    // The grid was switched on again just before, so this call has a tick and an available submenu
    // to clear. Otherwise the two checks would pass without it doing anything.
    EgridMenuOff(s.p());
    EXPECT_FALSE(s.a("EGridEnabled")->isChecked());
    EXPECT_FALSE(s.c().Menu("GridSize")->menuAction()->isEnabled());
}

// The entries that SetRobotMenusEnabled switches together. Two others in the same menu,
// makenewspecies and fittest, are left out because they stay available without a selected robot.
const char* const kRobotEntries[] = {"robinf", "par",  "mutrat", "col",     "cons",   "genact",
                                     "ucci",   "sdna", "selorg", "saveorg", "killorg"};

TEST(Menus, RobotEntriesFollowTheSelection) {
    Started s(true);
    World& w = s.w();
    SetRobotMenusEnabled(s.p(), true);
    for (const char* e : kRobotEntries)
        EXPECT_TRUE(s.a(e)->isEnabled()) << e;
    SetRobotMenusEnabled(s.p(), false);
    for (const char* e : kRobotEntries)
        EXPECT_FALSE(s.a(e)->isEnabled()) << e;
    EXPECT_TRUE(s.a("makenewspecies")->isEnabled());
    EXPECT_TRUE(s.a("fittest")->isEnabled());

    // Removing the selected robot clears them through the core's hook.
    SetRobotMenusEnabled(s.p(), true);
    // The entries were enabled just before, so the kill has to disable them itself. The selection
    // must also return to 0, or later commands would act on a slot that is no longer in use.
    const int n = s.FirstRobot();
    ASSERT_GT(n, 0);
    w.FocusRobot = int16_t(n);
    s.a("ucci")->trigger();
    EXPECT_FALSE(w.InUse(n));
    EXPECT_EQ(w.FocusRobot, 0);
    for (const char* e : kRobotEntries)
        EXPECT_FALSE(s.a(e)->isEnabled()) << e;
}

TEST(Menus, RobotCommandsWithoutASelectionDoNothing) {
    Started s(true);
    World& w = s.w();
    w.FocusRobot = 0;
    // The entries are forced on although nothing is selected. Qt ignores a trigger on a disabled
    // action, so without this the commands would not run and their own check for a selection would
    // go untested.
    SetRobotMenusEnabled(s.p(), true);
    const int before = s.sp.RobotsInUse();
    for (const char* e : {"ucci", "killorg", "selorg", "sdna", "saveorg", "mutrat", "robinf", "cons"})
        s.a(e)->trigger();
    // The commands could leave different traces, so each kind is checked: robots removed, a file
    // or a question asked for, and, in the loop below, robots highlighted.
    EXPECT_EQ(s.sp.RobotsInUse(), before);
    EXPECT_TRUE(s.sp.prompter->filePrompts.empty());
    EXPECT_TRUE(s.sp.prompter->asked.empty());
    for (int n = 1; n <= w.HighestRobot; ++n)
        if (w.InUse(n)) {
            EXPECT_EQ(w.R(n).highlight, 0);
        }
}

TEST(Menus, OrganismCommandsActOnTheSelectedRobot) {
    Started s(true);
    World& w = s.w();
    const int n = s.FirstRobot();
    w.FocusRobot = int16_t(n);
    // What a click on the robot does.
    SetRobotMenusEnabled(s.p(), true);
    s.a("selorg")->trigger();
    // Any value but 0 counts as highlighted, so the check does not depend on which one is stored.
    EXPECT_NE(w.R(n).highlight, 0);
    const int before = s.sp.RobotsInUse();
    // Kept as a plain truth value, to check that killing an organism leaves the user's explosion
    // setting as it was.
    const bool poffBefore = w.nopoff != 0;
    s.a("killorg")->trigger();
    EXPECT_FALSE(w.InUse(n));
    // Exactly one robot fewer, so the selected robot makes up its whole organism in this
    // simulation and no other robot is taken along.
    EXPECT_EQ(s.sp.RobotsInUse(), before - 1);
    EXPECT_EQ(w.nopoff != 0, poffBefore);
}

TEST(Menus, FindBestSelectsTheFittest) {
    Started s(true);
    World& w = s.w();
    // The expected winner is worked out before the command runs, with the same function of the
    // engine, on a world that no cycle changes in between.
    const int best = fittest(w);
    w.FocusRobot = 0;
    s.a("fittest")->trigger();
    EXPECT_EQ(w.FocusRobot, best);
    // Cleared again so that the toolbar button has to find the robot itself. Otherwise the
    // selection left by the menu entry would satisfy the check.
    w.FocusRobot = 0;
    s.c().ToolbarButton("best")->trigger();
    EXPECT_EQ(w.FocusRobot, best);
}

TEST(Menus, MutationRatesEditTheRobotAndLeaveSlotFiftyAsItWas) {
    Started s(true);
    World& w = s.w();
    const int n = s.FirstRobot();
    w.FocusRobot = int16_t(n);
    SetRobotMenusEnabled(s.p(), true);
    // The editor borrows slot 50 of the pending species for the robot's rates. The slot is given
    // recognisable contents first, so that anything not put back afterwards shows.
    SpeciesEntry& slot = w.settings.pending.Specie[50];
    slot.Name = "scratch owner";
    slot.Quantity = 7;
    slot.Mutables.Rate[3] = 111;
    // This must be a copy, because slot is a reference and would follow every change made while
    // the editor is open.
    const SpeciesEntry before = slot;
    // The robot's rate differs from the 111 in the slot, which makes the exchange visible: slot
    // entry 3 goes from 111 to 4000 while the dialog is open and back to 111 after it, and the
    // robot keeps 4000.
    w.R(n).Mutables.Rate[3] = 4000;
    w.R(n).Mutables.Rate[5] = 600;
    // CurrSpec returns a reference, so the test can set the current species to 9. The command
    // moves it to 50 for the dialog and has to bring it back.
    CurrSpec(s.p()) = 9;

    bool shown = false;
    // Takes the place of the dialog and runs inside the trigger, at the moment the slot is on
    // loan. Only the rates are exchanged, so the name is still the owner's. Changing entry 5 from
    // 600 to 25 stands for the user's edit.
    s.c().showMutationsDialog = [&] {
        shown = true;
        EXPECT_EQ(CurrSpec(s.p()), 50);
        EXPECT_EQ(w.settings.pending.Specie[50].Mutables, w.R(n).Mutables);
        EXPECT_EQ(w.settings.pending.Specie[50].Name, "scratch owner");
        w.settings.pending.Specie[50].Mutables.Rate[5] = 25;
    };
    s.a("mutrat")->trigger();
    // If the replacement never ran, none of the checks inside it did either, so the test stops
    // here instead of passing on half of them.
    ASSERT_TRUE(shown);
    // The edit reaches the robot and the unedited rate survives, so the rates are copied back
    // before the slot gets its old contents again. In the other order the robot would receive the
    // slot's 111 in entry 3.
    EXPECT_EQ(w.R(n).Mutables.Rate[5], 25);
    EXPECT_EQ(w.R(n).Mutables.Rate[3], 4000);
    EXPECT_EQ(w.settings.pending.Specie[50].Mutables, before.Mutables);
    EXPECT_EQ(w.settings.pending.Specie[50].Name, before.Name);
    EXPECT_EQ(w.settings.pending.Specie[50].Quantity, before.Quantity);
    EXPECT_EQ(CurrSpec(s.p()), 9);
}

TEST(Menus, MutationRatesThroughTheRealDialog) {
    Started s(true);
    World& w = s.w();
    const int n = s.FirstRobot();
    w.FocusRobot = int16_t(n);
    SetRobotMenusEnabled(s.p(), true);
    const SpeciesEntry before = w.settings.pending.Specie[50];
    bool seen = false;
    // The trigger below blocks in the modal dialog's own event loop, so the input has to be queued
    // beforehand. A timer of zero fires once that loop runs.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no dialog open the function gives up and leaves seen false, which the check after
        // the trigger then reports.
        if (!d) return;
        seen = d->objectName() == "MutationsProbability";
        if (auto* box = d->findChild<QLineEdit*>("Probs(0)")) {
            box->setFocus();
            // Selecting the old text makes the typed digits replace it. Without this 777 would be
            // added to the number already in the box.
            box->selectAll();
            QTest::keyClicks(box, "777");
        }
        if (auto* ok = d->findChild<QAbstractButton*>("Command1(1)")) ok->click();
        if (d->isVisible()) d->reject(); // never leave the test waiting
    });
    s.a("mutrat")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.R(n).Mutables.Rate[0], 777);
    EXPECT_EQ(w.settings.pending.Specie[50].Mutables, before.Mutables);
}

TEST(Menus, DeleteShapeNeedsAPickedShape) {
    Started s(true);
    World& w = s.w();
    ASSERT_GT(AddObstacle(w, 100, 100, 500, 500), 0);
    ASSERT_GT(AddObstacle(w, 2000, 2000, 500, 500), 0);
    // With nothing picked: nothing happens and the entry stays as it is.
    w.PickedObstacle = 0;
    // The entry starts disabled, so it is switched on to let the trigger reach the command, which
    // then has to notice for itself that no shape is picked.
    SetDeleteShapeMenuEnabled(s.p(), true);
    s.a("DeleteShape")->trigger();
    EXPECT_EQ(w.ObstacleCount, 2);
    EXPECT_TRUE(s.a("DeleteShape")->isEnabled());

    w.PickedObstacle = 1;
    s.a("DeleteShape")->trigger();
    EXPECT_EQ(w.ObstacleCount, 1);
    // Removing slot 1 moves the second shape down into it, so slot 1 now holds the one placed at
    // 2000. A slot number kept from before a deletion may therefore mean another shape, which is
    // why the pick is reset to 0.
    EXPECT_EQ(w.ObstacleTable[1].pos.x, 2000);
    EXPECT_EQ(w.PickedObstacle, 0);
    EXPECT_FALSE(s.a("DeleteShape")->isEnabled());
}

TEST(Menus, DeleteTeleporterNeedsAPickedTeleporter) {
    Started s(true);
    World& w = s.w();
    ASSERT_GT(NewTeleporter(w, true, false, 300, false), 0);
    ASSERT_GT(NewTeleporter(w, false, true, 300, false), 0);
    w.PickedTeleporter = 0;
    s.a("DeleteTeleporterMenu")->trigger();
    EXPECT_EQ(w.TeleporterCount, 2);
    // With nothing picked the command leaves the entry as it found it, just as for shapes. Only a
    // real deletion turns it off.
    EXPECT_TRUE(s.a("DeleteTeleporterMenu")->isEnabled());
    w.PickedTeleporter = 1;
    s.a("DeleteTeleporterMenu")->trigger();
    EXPECT_EQ(w.TeleporterCount, 1);
    EXPECT_EQ(w.PickedTeleporter, 0);
    EXPECT_FALSE(s.a("DeleteTeleporterMenu")->isEnabled());
    // The previous deletion switched the entry off. It is switched on again so that deleting all
    // teleporters has to turn it off by its own effort.
    SetTeleporterMenuEnabled(s.p(), true);
    s.a("DeleteTeleportersMenu")->trigger();
    EXPECT_EQ(w.TeleporterCount, 0);
    EXPECT_FALSE(s.a("DeleteTeleporterMenu")->isEnabled());
}

TEST(Menus, ShapeCommandsAndMazes) {
    Started s(true);
    World& w = s.w();
    s.a("AddTenObstacles")->trigger();
    EXPECT_EQ(w.ObstacleCount, 10);
    // Only ten shapes exist at this point, so removing ten at random must empty the table
    // whichever order they are drawn in.
    s.a("DeleteTenObstacles")->trigger();
    EXPECT_EQ(w.ObstacleCount, 0);
    for (const char* maze :
         {"HorizontalMaze", "VerticaMaze", "DrawSpiral", "CheckerMaze", "PolarIce", "TrashCompactor"}) {
        // The shapes of the maze before are cleared first. Otherwise they would keep the count
        // above 0 and hide a maze that draws nothing.
        s.a("DeleteAllShapes")->trigger();
        ASSERT_EQ(w.ObstacleCount, 0);
        s.a(maze)->trigger();
        EXPECT_GT(w.ObstacleCount, 0) << maze;
    }
}

TEST(Menus, PauseFlipsTheRunAndTheSecondTimer) {
    Started s(true);
    World& w = s.w();
    // Both variables get a known value of on, so the first trigger must give 0 for each and the
    // second must give -1 again. They move together, so the timer stands still while the run is
    // paused.
    w.Active = -1;
    w.SecTimerOn = -1;
    s.a("pause")->trigger();
    EXPECT_EQ(w.Active, 0);
    EXPECT_EQ(w.SecTimerOn, 0);
    s.a("pause")->trigger();
    EXPECT_EQ(w.Active, -1);
    EXPECT_EQ(w.SecTimerOn, -1);
}

TEST(Menus, InternetSwitchMarksMenuButtonAndGraphs) {
    Started s(false);
    EXPECT_FALSE(s.c().GraphEntry("internetpopulation")->isEnabled());
    EXPECT_FALSE(s.c().GraphEntry("internetsimpopulations")->isEnabled());
    // One trigger has to move the whole set: the mode variable, the menu tick, the toolbar button,
    // two graph entries and the window title.
    s.a("F1Internet")->trigger();
    EXPECT_NE(s.w().NetModeOn, 0);
    EXPECT_TRUE(s.a("F1Internet")->isChecked());
    EXPECT_TRUE(s.c().F1InternetButton()->isChecked());
    EXPECT_TRUE(s.c().GraphEntry("internetpopulation")->isEnabled());
    EXPECT_TRUE(s.c().GraphEntry("internetsimpopulations")->isEnabled());
    EXPECT_TRUE(s.p().window().windowTitle().endsWith("    Internet Mode"));
    // The toolbar's button turns it off again, once.
    s.c().F1InternetButton()->click();
    // The button and the menu entry mark each other. If setting a mark ran the switch a second
    // time, the mode would flip straight back and not read 0 here.
    EXPECT_EQ(s.w().NetModeOn, 0);
    EXPECT_FALSE(s.a("F1Internet")->isChecked());
    EXPECT_FALSE(s.c().F1InternetButton()->isChecked());
    EXPECT_FALSE(s.c().GraphEntry("internetpopulation")->isEnabled());
    EXPECT_EQ(s.p().window().windowTitle().toStdString(), "OstrelRude 2.44");
}

TEST(Menus, BackgroundPictureInAndOut) {
    Started s(true);
    World& w = s.w();
    Program& p = s.p();
    const std::string file = s.root.path + "/back.png";
    // The unusual size of 40 by 30 serves to recognise the picture later, where only sizes are
    // compared.
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::darkGreen);
    ASSERT_TRUE(pic.save(QString::fromStdString(file)));
    const std::string bad = s.root.path + "/bad.jpg";
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // written out and the file closed before the loader opens it.
    std::ofstream(bad) << "no picture";

    s.sp.prompter->files = {file};
    s.a("LoadPiccy")->trigger();
    EXPECT_EQ(w.BackPic, file);
    EXPECT_TRUE(p.switches().PiccyMode);
    EXPECT_EQ(p.painter().BackgroundPicture().size(), pic.size());
    ASSERT_FALSE(s.sp.prompter->fileAsked.empty());
    EXPECT_EQ(s.sp.prompter->fileAsked.back().title, "Load a Background picture file");
    EXPECT_EQ(s.sp.prompter->fileAsked.back().filter, "*.bmp|*.jpg");

    // A bad file and a cancel end quietly; the frames after them draw as before.
    s.sp.prompter->files = {bad};
    // One file is queued for two triggers. The first gets the unreadable file and the second finds
    // the queue empty, which the scripted prompter treats as a cancelled dialog.
    s.a("LoadPiccy")->trigger();
    s.a("LoadPiccy")->trigger();
    EXPECT_TRUE(s.sp.prompter->asked.empty());
    EXPECT_EQ(p.painter().BackgroundPicture().size(), pic.size());
    // Runs one pass of the loop after the failed attempts. No end call may follow, and the earlier
    // picture is still the one held by the painter.
    RunLoopPass(w);
    EXPECT_EQ(s.sp.endCalls, 0);

    s.a("removepiccy")->trigger();
    EXPECT_EQ(w.BackPic, "");
    EXPECT_FALSE(p.switches().PiccyMode);
    EXPECT_TRUE(p.painter().BackgroundPicture().isNull());
    // With no picture named, a cancelled dialog leaves nothing for the next frame to fail on.
    s.a("LoadPiccy")->trigger();
    RunLoopPass(w);
    EXPECT_EQ(s.sp.endCalls, 0);
    EXPECT_TRUE(RunLoopActive(w));
}

// A start or a load whose picture cannot be read says so and drops the last picture.
TEST(Menus, StartWithAnUnreadablePictureSaysSoAndDropsTheLastOne) {
    Started s(false);
    World& w = s.w();
    Program& p = s.p();
    const std::string good = s.root.path + "/back.png";
    QImage pic(40, 30, QImage::Format_RGB32);
    pic.fill(Qt::darkGreen);
    ASSERT_TRUE(pic.save(QString::fromStdString(good)));
    w.BackPic = good;
    StartSimul(w);
    EXPECT_EQ(p.painter().BackgroundPicture().size(), pic.size());
    // A readable picture causes no message, so the one counted further down can only come from the
    // missing file.
    EXPECT_TRUE(s.sp.Asked().empty());

    const std::string file = s.root.SavesFile("picture.sim");
    ASSERT_TRUE(SaveSimulationFile(w, file));
    const std::string gone = s.root.path + "/gone.jpg";
    w.BackPic = gone;
    StartSimul(w);
    EXPECT_TRUE(p.painter().BackgroundPicture().isNull());
    // Exactly one message for the failed start, and its text names the file so that the user knows
    // which picture is meant.
    ASSERT_EQ(s.sp.Asked().size(), 1u);
    EXPECT_NE(s.sp.Asked()[0].find("gone.jpg"), std::string::npos);
    EXPECT_EQ(s.sp.prompter->asked.back().icon, MessageIcon::Warning);

    w.BackPic = good;
    StartSimul(w);
    // The good picture is put back and confirmed first. Without it the load would have nothing to
    // drop and the null check after it would mean little.
    ASSERT_FALSE(p.painter().BackgroundPicture().isNull());
    s.sp.prompter->asked.clear();
    s.sp.prompter->answers = {Answer::No}; // the internet question
    // The simulation was saved while the readable picture was set, yet the message after the load
    // names this file. The load therefore works with the picture name held by the world, not with
    // one from the saved simulation.
    w.BackPic = gone;
    p.LoadSimDialog(file);
    EXPECT_TRUE(p.painter().BackgroundPicture().isNull());
    // Two questions this time: the internet one, answered with No, comes first, and the warning
    // about the picture is the second, at index 1.
    ASSERT_EQ(s.sp.Asked().size(), 2u);
    EXPECT_NE(s.sp.Asked()[1].find("gone.jpg"), std::string::npos);
    EXPECT_TRUE(RunLoopActive(w));
}

// --- toolbar --------------------------------------------------------------------------------

TEST(Toolbar, TwentyFiveButtonsInOrder) {
    Started s(false);
    struct B {
        const char* key;
        const char* style;
        const char* tip;
    };
    // The position in this list is part of the expectation. Separators and the placeholder have no
    // key, so they can be reached by number only.
    const B expected[] = {
        {"newsim", "button", "Start a new simulation"},
        {"loadsim", "button", "Load a previously saved simulation"},
        {"savesim", "button", "Save the current simulation"},
        {"", "separator", ""},
        {"play", "button", "Play simulation"},
        {"cycle", "button", "Calculate a single cycle"},
        {"stop", "button", "Pause simulation"},
        {"", "separator", ""},
        {"limit", "button", "Limits speed to 15 cycles/sec"},
        {"fast", "check", "Toggle fast mode"},
        {"Flickermode", "button", "Toggle Flickermode. Faster but flickery."},
        {"noskin", "check", ""},
        {"nopoff", "check", "Turns off bot explosion poffs"},
        {"Novideo", "button", "Turns off graphical display for the utmost speed."},
        {"", "separator", ""},
        {"insert", "check", "Toggle robot insertion mode"},
        {"", "placeholder", ""},
        {"best", "button", "Find the most successful robot"},
        {"graph", "dropdown", "Select graph to display"},
        {"", "separator", ""},
        {"snapshot", "button", "capture data on all living robots"},
        {"smileymode", "button", "SmileyMode"},
        {"", "separator", ""},
        {"Stealth", "button", ""},
        {"Ignore", "button", "The program will attempt to ignore errors"},
    };
    // Toolbar buttons are numbered from 1 while the array starts at 0, hence the i - 1 when the
    // expected row is fetched.
    for (int i = 1; i <= 25; ++i) {
        QAction* a = s.c().ToolbarButton(i);
        ASSERT_NE(a, nullptr) << i;
        const B& b = expected[i - 1];
        EXPECT_EQ(a->property("key").toString().toStdString(), b.key) << i;
        EXPECT_EQ(a->property("style").toString().toStdString(), b.style) << i;
        EXPECT_EQ(a->isSeparator(), std::string(b.style) == "separator") << i;
        // Separators and the placeholder carry neither tooltip nor icon of their own, so those two
        // checks are left out for them.
        if (std::string(b.style) != "separator" && std::string(b.style) != "placeholder") {
            // Qt makes a tooltip from the text when none is set; an empty one reads as the key.
            const std::string tip = a->toolTip().toStdString();
            EXPECT_EQ(tip, *b.tip ? b.tip : b.key) << i;
            EXPECT_FALSE(a->icon().isNull()) << i;
        }
    }
    QComboBox* combo = s.c().Combo1();
    // Position 17 is the placeholder from the list above. It is a widget action whose widget is
    // the species box, which puts the box between the insert and best buttons.
    auto* holder = qobject_cast<QWidgetAction*>(s.c().ToolbarButton(17));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->defaultWidget(), combo);
    EXPECT_EQ(combo->objectName(), "Combo1");
    EXPECT_EQ(combo->toolTip().toStdString(), "Select the species for robot insertion");
    EXPECT_EQ(s.c().SunButton()->toolTip().toStdString(), "Toggles the Sun");
    EXPECT_EQ(s.c().F1InternetButton()->toolTip().toStdString(), "Toggles Internet Mode");
    EXPECT_EQ(s.c().ZoomInButton()->toolTip().toStdString(), "Zoom in");
    EXPECT_EQ(s.c().ZoomOutButton()->toolTip().toStdString(), "Zoom out");
    EXPECT_EQ(s.c().ZoomLock()->toolTip().toStdString(),
              "Locks and unlocks being able to lock at areas outside of the arena.");
    EXPECT_FALSE(s.c().ContestPictureAction()->isVisible());
    SetContestPictureVisible(s.p(), true);
    EXPECT_TRUE(s.c().ContestPictureAction()->isVisible());
    SetContestPictureVisible(s.p(), false);
    EXPECT_FALSE(s.c().ContestPictureAction()->isVisible());
}

TEST(Toolbar, GraphDropDownHoldsEighteenEntries) {
    Started s(false);
    // The graph button is an action that carries a menu, and its entries are read from there in
    // the order shown.
    QMenu* menu = s.c().ToolbarButton("graph")->menu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<std::string, std::string>> got;
    for (QAction* a : menu->actions())
        got.emplace_back(a->isSeparator() ? "-" : a->text().toStdString(), a->objectName().toStdString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Population graph", "pop"},
        {"Average mutations", "avgmut"},
        {"Average mutations/DNA len", "avgmutlen"},
        {"Average Age", "avgage"},
        {"Average Descendents", "avgsons"},
        {"Average Energy", "avgnrg"},
        {"Average DNA length", "avglen"},
        {"Average DNA conditions", "avgcond"},
        {"Total Energy", "simnrg"},
        {"Dynamic Cost Stats", "autocost"},
        {"Species Diversity", "speciesdiversity"},
        {"Genetic Distance (Maximum)", "maxgeneticdistance"},
        {"Generational Distance (Maximum)", "maxgenerationaldistance"},
        {"-", ""},
        {"Internet Species Populations", "internetpopulation"},
        {"Internet Sim Populations", "internetsimpopulations"},
        {"-", ""},
        {"Reset all graphs", "resgraph"},
    };
    EXPECT_EQ(got, expected);
    // Kinds and titles of the entries that open a graph.
    const auto& entries = GraphEntries();
    // The kind of a graph is not its place in the list: the entry at index 2 has kind 8. Its title
    // also differs from the menu caption, so neither can be derived from the other.
    EXPECT_EQ(entries[2].kind, 8);
    EXPECT_STREQ(entries[2].title, "Mutations/DNA len (Species Average)");
    EXPECT_EQ(entries[12].kind, 15);
    EXPECT_EQ(entries[15].kind, 13);
}

TEST(Toolbar, ResetAllGraphsAsksOkCancel) {
    Started s(false);
    // The scripted Cancel ends the command, and the test then looks at how the question was put:
    // its text, its buttons, an empty title and no icon.
    s.sp.prompter->answers = {Answer::Cancel};
    s.c().GraphEntry("resgraph")->trigger();
    ASSERT_EQ(s.sp.prompter->asked.size(), 1u);
    const auto& q = s.sp.prompter->asked[0];
    EXPECT_EQ(q.text, "Are you sure you want to reset graphs?");
    EXPECT_EQ(q.buttons, Buttons::OkCancel);
    EXPECT_EQ(q.title, "");
    EXPECT_EQ(q.icon, MessageIcon::None);
}

TEST(Toolbar, PressedButtonsMirrorTheirVariables) {
    Started s(true);
    World& w = s.w();
    MainCommands& c = s.c();
    // The notice belongs to the simulation view and has to appear exactly while the video is off.
    QLabel* notice = s.p().window().simView()->VideoOffLabel();
    EXPECT_FALSE(c.ToolbarButton("limit")->isChecked());
    EXPECT_FALSE(c.ToolbarButton("Novideo")->isChecked());
    EXPECT_FALSE(c.ToolbarButton("Ignore")->isChecked());
    // Two rounds take each button from off to on and back. In round 0 limitgraphics and
    // ignoreerror become non-zero while visualize becomes 0, and round 1 reverses all three.
    for (int round = 0; round < 2; ++round) {
        c.ToolbarButton("limit")->trigger();
        EXPECT_EQ(c.ToolbarButton("limit")->isChecked(), w.limitgraphics != 0);
        c.ToolbarButton("Novideo")->trigger();
        // This button works the other way round from its variable: it is pressed when visualize is
        // 0.
        EXPECT_EQ(c.ToolbarButton("Novideo")->isChecked(), w.visualize == 0);
        // isVisibleTo asks whether the label would show if its parent did, so the answer does not
        // depend on the test window being on screen.
        EXPECT_EQ(notice->isVisibleTo(s.p().window().simView()), w.visualize == 0);
        c.ToolbarButton("Ignore")->trigger();
        EXPECT_EQ(c.ToolbarButton("Ignore")->isChecked(), w.ignoreerror != 0);
        c.ToolbarButton("Flickermode")->trigger();
        EXPECT_EQ(c.ToolbarButton("Flickermode")->isChecked(), s.p().switches().Flickermode);
        EXPECT_EQ(w.limitgraphics != 0, round == 0);
        EXPECT_EQ(w.visualize != 0, round == 1);
        EXPECT_EQ(w.ignoreerror != 0, round == 0);
    }
    // A plain toggle of a variable, whatever state its button shows.
    const int16_t fast = w.oneonten, skin = w.dispskin, poff = w.nopoff;
    // The values were noted just before, so the checks only ask for a flip and do not depend on
    // what the loaded simulation started with.
    c.ToolbarButton("fast")->trigger();
    c.ToolbarButton("noskin")->trigger();
    c.ToolbarButton("nopoff")->trigger();
    EXPECT_EQ(w.oneonten != 0, fast == 0);
    EXPECT_EQ(w.dispskin != 0, skin == 0);
    EXPECT_EQ(w.nopoff != 0, poff == 0);
    const bool smileys = s.p().switches().Smileys;
    c.ToolbarButton("smileymode")->trigger();
    EXPECT_NE(s.p().switches().Smileys, smileys);
}

TEST(Toolbar, PlayStopAndInsertMode) {
    Started s(true);
    World& w = s.w();
    MainCommands& c = s.c();
    // Gene tracing is switched on by hand before each of the two buttons, since both have to clear
    // it. Without the second assignment the play button would be tested on a value that was
    // already 0.
    w.GeneTrace = -1;
    c.ToolbarButton("stop")->trigger();
    EXPECT_EQ(w.Active, 0);
    EXPECT_EQ(w.SecTimerOn, 0);
    EXPECT_EQ(w.GeneTrace, 0);
    w.GeneTrace = -1;
    c.ToolbarButton("play")->trigger();
    EXPECT_EQ(w.Active, -1);
    EXPECT_EQ(w.SecTimerOn, -1);
    EXPECT_EQ(w.GeneTrace, 0);

    c.ToolbarButton("insert")->trigger();
    EXPECT_TRUE(InsertionMode(s.p()));
    EXPECT_EQ(s.p().window().simView()->cursor().shape(), Qt::CrossCursor);
    c.ToolbarButton("insert")->trigger();
    EXPECT_FALSE(InsertionMode(s.p()));
    EXPECT_EQ(s.p().window().simView()->cursor().shape(), Qt::ArrowCursor);
    // The mode set from elsewhere is the one the button turns off, and the busy pointer
    // comes back as the cross.
    SetInsertionMode(s.p(), true);
    // The busy pointer covers the cross for a while. Taking it away has to work out the pointer
    // from the current mode, otherwise the arrow would appear while insertion is still on.
    SetBusyPointer(s.p(), true);
    SetBusyPointer(s.p(), false);
    EXPECT_EQ(s.p().window().simView()->cursor().shape(), Qt::CrossCursor);
    c.ToolbarButton("insert")->trigger();
    EXPECT_FALSE(InsertionMode(s.p()));
    EXPECT_EQ(s.p().window().simView()->cursor().shape(), Qt::ArrowCursor);
    // The species box holds "(none)" and the loaded simulation's species.
    ASSERT_GT(c.Combo1()->count(), 1);
    EXPECT_EQ(c.Combo1()->itemText(0).toStdString(), "(none)");
    // The first item is only a label for no choice, so it is returned as an empty name and not as
    // the text "(none)". The other items return their own text.
    EXPECT_EQ(InsertSpeciesName(s.p()), "");
    c.Combo1()->setCurrentIndex(1);
    EXPECT_EQ(InsertSpeciesName(s.p()), c.Combo1()->itemText(1).toStdString());
}

TEST(Toolbar, BusyPointerGivesBackTheModesPointer) {
    Started s(false);
    // The pointer is read from the simulation view, the widget on which both the insertion mode
    // and the busy state set it.
    QWidget* field = s.p().window().simView();
    SetBusyPointer(s.p(), true);
    EXPECT_EQ(field->cursor().shape(), Qt::WaitCursor);
    SetBusyPointer(s.p(), false);
    EXPECT_EQ(field->cursor().shape(), Qt::ArrowCursor);
    // The same sequence is repeated in insertion mode. A fixed arrow after the busy state would
    // pass the first half and fail here.
    s.c().ToolbarButton("insert")->trigger();
    SetBusyPointer(s.p(), true);
    SetBusyPointer(s.p(), false);
    EXPECT_EQ(field->cursor().shape(), Qt::CrossCursor);
}

TEST(Toolbar, SunButtonSetsDaytime) {
    Started s(false);
    World& w = s.w();
    // Starts from daytime on, so pressing the button has something to change. Button and variable
    // run opposite to each other: button down gives 0 and button up gives -1.
    w.A().Daytime = -1;
    SetSunButtonDown(s.p(), true);
    EXPECT_TRUE(s.c().SunButton()->isChecked());
    EXPECT_EQ(w.A().Daytime, 0);
    SetSunButtonDown(s.p(), false);
    EXPECT_EQ(w.A().Daytime, -1);
    // A user's click must have the same effect as the call from code. The button was left up, so
    // the click presses it and daytime goes to 0 again.
    s.c().SunButton()->click();
    EXPECT_EQ(w.A().Daytime, 0);
}

TEST(Toolbar, SnapshotWritesEveryLivingRobot) {
    Started s(true);
    const std::string file = s.root.path + "/shot.snp";
    s.sp.prompter->files = {file};
    s.c().ToolbarButton("snapshot")->trigger();
    ASSERT_TRUE(fs::exists(file));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with the header line.
    EXPECT_EQ(test::ReadAll(file).rfind("Rob id,Parent id", 0), 0u);
}

TEST(Toolbar, SaveAlwaysWritesTheMutationLogs) {
    Started s(true);
    World& w = s.w();
    const int n = s.FirstRobot();
    // A text that occurs nowhere else, so that searching the saved files for it shows whether the
    // log was written.
    w.R(n).mutationLog = "a log line only this robot has";
    const std::string without = s.root.path + "/without.sim", with = s.root.path + "/with.sim";
    // The two saves take these names in order: the menu entry gets the first and the toolbar
    // button the second.
    s.sp.prompter->files = {without, with};
    s.a("SaveSimWithoutMutations")->trigger();
    EXPECT_NE(w.SaveWithoutMutations, 0);
    s.c().ToolbarButton("savesim")->trigger();
    // The save before it left the flag set. The toolbar button has to clear it first, or the
    // second file would lack the logs too.
    EXPECT_EQ(w.SaveWithoutMutations, 0);
    EXPECT_EQ(test::ReadAll(without).find("a log line only this robot has"), std::string::npos);
    EXPECT_NE(test::ReadAll(with).find("a log line only this robot has"), std::string::npos);
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// What the internet switch and the settings dialog set on the strip from outside.
TEST(Menus, InternetMarksAndSpeciesBoxFromOtherWindows) {
    Started s(false);
    // These two calls set the appearance only. They exist so that other windows can bring the
    // marks in line without starting the switch behind them.
    SetInternetMenuChecked(s.p(), true);
    SetInternetButtonValue(s.p(), true);
    EXPECT_TRUE(s.c().Action("F1Internet")->isChecked());
    EXPECT_TRUE(s.c().F1InternetButton()->isChecked());
    EXPECT_EQ(s.p().world().NetModeOn, 0) << "setting the marks runs no switch";
    SetInternetButtonPicture(s.p(), NetPicture::ServerBad);
    // The picture state is kept as a property on the button, so it can be checked without
    // comparing images.
    EXPECT_EQ(s.c().F1InternetButton()->property("netPicture").toInt(), int(NetPicture::ServerBad));
    // The box lists the native species only, after "(none)".
    SimSettings st;
    // Species are counted from 0 here. The middle one never gets its Native mark and must be
    // skipped, so three species give a box of three items: the "(none)" line plus Grazer.txt and
    // Stalker.txt.
    st.SpeciesCount = 3;
    st.Specie[0].Name = "Grazer.txt";
    st.Specie[0].Native = -1;
    st.Specie[1].Name = "Visitor.txt";
    st.Specie[2].Name = "Stalker.txt";
    st.Specie[2].Native = -1;
    FillSpeciesBox(s.p(), st);
    QComboBox* c = s.c().Combo1();
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->itemText(0).toStdString(), s.p().texts().TxtNone);
    EXPECT_EQ(c->itemText(1).toStdString(), "Grazer.txt");
    EXPECT_EQ(c->itemText(2).toStdString(), "Stalker.txt");
}

} // namespace
} // namespace ostrel

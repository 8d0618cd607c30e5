// The main window's entry points: what the other window families and the host call of the
// menus, the toolbar strip, stealth and screen-saver mode.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/sim_view.h"
#include "ui/main/windows.h"

namespace ostrel {

void SetRobotMenusEnabled(Program& p, bool enabled) {
    Commands(p).EnableRobotsMenu(enabled);
}
void SetEgridMenu(Program& p, int width) {
    Commands(p).SetEgridMenu(width);
}
void EgridMenuOff(Program& p) {
    Commands(p).EgridMenuOff();
}
void SetTeleporterMenuEnabled(Program& p, bool enabled) {
    Commands(p).Action("DeleteTeleporterMenu")->setEnabled(enabled);
}
void SetDeleteShapeMenuEnabled(Program& p, bool enabled) {
    Commands(p).Action("DeleteShape")->setEnabled(enabled);
}
void SetInternetGraphEntriesEnabled(Program& p, bool enabled) {
    for (const char* k : {"internetpopulation", "internetsimpopulations"})
        Commands(p).GraphEntry(k)->setEnabled(enabled);
}
void ScreenSaverMode(Program& p) {
    Commands(p).ScreenSaverMode();
}
void EndScreenSaverMode(Program& p) {
    Commands(p).EndScreenSaverMode();
}
void HideToTray(Program& p) {
    Commands(p).HideToTray();
}
bool InsertModeOn(Program& p) {
    return Commands(p).insrob;
}
std::string InsertSpeciesName(Program& p) {
    QComboBox* c = Commands(p).Combo1();
    return c->currentIndex() > 0 ? c->currentText().toStdString() : std::string();
}

void SetSunButtonDown(Program& p, bool night) {
    Commands(p).SunButton()->setChecked(night);
}

void SetBusyPointer(Program& p, bool on) {
    SimView* v = p.window().simView();
    if (on)
        v->setCursor(Qt::WaitCursor);
    else
        v->setCursor(Commands(p).insrob ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SetContestPictureVisible(Program& p, bool visible) {
    Commands(p).ContestPictureAction()->setVisible(visible);
}

} // namespace ostrel

// Stand-in entry points of the main window: menus, toolbar, status bar, load and save dialogs until its
// windows exist.
#include "ui/main/windows.h"

namespace ostrel {

void SetRobotMenusEnabled(Program& p, bool enabled) {
    (void)p;
    (void)enabled;
}

void SetEgridMenu(Program& p, int width) {
    (void)p;
    (void)width;
}

void EgridMenuOff(Program& p) {
    (void)p;
}

void SetTeleporterMenuEnabled(Program& p, bool enabled) {
    (void)p;
    (void)enabled;
}

void SetSunButtonDown(Program& p, bool night) {
    (void)p;
    (void)night;
}

void SetBusyPointer(Program& p, bool on) {
    (void)p;
    (void)on;
}

void SetInternetGraphEntriesEnabled(Program& p, bool enabled) {
    (void)p;
    (void)enabled;
}

void SetContestPictureVisible(Program& p, bool visible) {
    (void)p;
    (void)visible;
}

void ScreenSaverMode(Program& p) {
    (void)p;
}

void HideToTray(Program& p) {
    (void)p;
}

void SetDeleteShapeEnabled(Program& p, bool enabled) {
    (void)p;
    (void)enabled;
}

void ShowRobotPopup(Program& p) {
    (void)p;
}

} // namespace ostrel

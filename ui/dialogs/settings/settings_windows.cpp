// Stand-in entry points of the settings dialog until its windows exist.
#include "ui/main/windows.h"

namespace ostrel {

void OpenSettingsDialog(Program& p, int tab, bool modal) {
    (void)p;
    (void)tab;
    (void)modal;
}

bool SettingsDialogCancelled(Program& p) {
    (void)p;
    return false;
}

bool SettingsDialogVisible(Program& p) {
    (void)p;
    return false;
}

void HideSettingsDialog(Program& p) {
    (void)p;
}

void DBOptsEnable(Program& p, bool enable) {
    (void)p;
    (void)enable;
}

int& CurrSpec(Program& p) {
    (void)p;
    static int value = -1;
    return value;
}

void StartNewSimulation(Program& p) {
    (void)p;
}

} // namespace ostrel

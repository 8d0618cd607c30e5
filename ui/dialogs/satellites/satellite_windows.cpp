// Stand-in entry points of the satellite dialogs until its windows exist.
#include "ui/main/windows.h"

namespace ostrel {

void ShowMutationsDialog(Program& p) {
    (void)p;
}

void ShowSpeciationDialog(Program& p) {
    (void)p;
}

void ShowTeleporterDialog(Program& p, int mode) {
    (void)p;
    (void)mode;
}

void ShowShapesDialog(Program& p) {
    (void)p;
}

void ShowCostsDialog(Program& p) {
    (void)p;
}

void ShowPhysicsDialog(Program& p) {
    (void)p;
}

void ShowEnergyDialog(Program& p) {
    (void)p;
}

} // namespace ostrel

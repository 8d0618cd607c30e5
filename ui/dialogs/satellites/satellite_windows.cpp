// The entry points of the satellite dialogs. The modal ones count themselves into the
// program's modal depth while shown, so the run loop waits behind them.
#include <QApplication>

#include "engine/world.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_area.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"

namespace ostrel {

SatelliteArea::~SatelliteArea() {
    delete speciation.data();
}

namespace {

SatelliteArea& Area(Program& p) {
    return p.Area<SatelliteArea>(AreaId::Satellites);
}

// A fresh dialog in its design state, loaded, shown modally and discarded when it closes.
template <class Dialog, class Load> void RunModal(Program& p, Load load) {
    Dialog d(p, QApplication::activeWindow());
    d.setModal(true);
    load(d);
    ModalScope scope(p);
    d.exec();
}

} // namespace

void ShowMutationsDialog(Program& p) {
    const int k = CurrSpec(p);
    if (k < 0 || k >= kSpeciesSlots) return; // no species entry to edit
    RunModal<MutationsDialog>(p, [](MutationsDialog& d) { d.Load(); });
}

void ShowSpeciationDialog(Program& p) {
    SatelliteArea& a = Area(p);
    if (!a.speciation) {
        a.speciation = new SpeciationDialog(p);
        a.speciation->setAttribute(Qt::WA_DeleteOnClose);
    }
    a.speciation->show();
    a.speciation->raise();
    a.speciation->activateWindow();
}

void ShowTeleporterDialog(Program& p, int mode) {
    World& w = p.world();
    if (mode == 1) {
        const int k = w.PickedTeleporter;
        if (k < 1 || k > w.TeleporterCount || !w.TeleporterTable[size_t(k)].inuse) return;
        // The internet teleporter belongs to the internet exchange while it runs.
        if (w.TeleporterTable[size_t(k)].internet && w.NetModeOn) return;
    }
    SatelliteArea& a = Area(p);
    if (!a.teleporter) a.teleporter = std::make_unique<TeleporterDialog>(p);
    a.teleporter->teleporterFormMode = int16_t(mode);
    a.teleporter->Load();
    a.teleporter->show();
    a.teleporter->raise();
    a.teleporter->activateWindow();
}

void ShowShapesDialog(Program& p) {
    SatelliteArea& a = Area(p);
    if (!a.shapes) a.shapes = std::make_unique<ShapesDialog>(p);
    a.shapes->InitShapesDialog();
    a.shapes->show();
    a.shapes->raise();
    a.shapes->activateWindow();
}

void ShowCostsDialog(Program& p) {
    RunModal<CostsDialog>(p, [](CostsDialog& d) { d.Load(); });
}

void ShowPhysicsDialog(Program& p) {
    RunModal<PhysicsDialog>(p, [](PhysicsDialog& d) { d.Activate(); });
}

void ShowEnergyDialog(Program& p) {
    RunModal<EnergyDialog>(p, [](EnergyDialog& d) { d.Load(); });
}

} // namespace ostrel

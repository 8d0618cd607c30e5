// The satellite dialogs' family state: the modeless dialogs, made on first use and owned here.
#pragma once

#include <QPointer>

#include <memory>

#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/windows.h"

namespace ostrel {

class Program;

struct SatelliteArea : WindowArea {
    explicit SatelliteArea(Program& p) : p(p) {}
    ~SatelliteArea() override;
    Program& p;
    // Loaded once and afterwards only hidden, so they keep their controls between showings.
    std::unique_ptr<ShapesDialog> shapes;
    std::unique_ptr<TeleporterDialog> teleporter;
    // Unloaded by its OK and Cancel; the menu brings an open one forward.
    QPointer<SpeciationDialog> speciation;
};

} // namespace ostrel

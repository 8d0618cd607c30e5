// The statistics and help family's state: the graph slots with their windows, the gene
// activations window and the DNA help window.
#pragma once

#include <array>
#include <memory>

#include "engine/graph_feed.h"
#include "ui/main/windows.h"

namespace ostrel {

class DnaHelpWindow;
class GeneActivationsWindow;
class GraphWindow;

struct StatsArea : WindowArea {
    explicit StatsArea(Program& p);
    ~StatsArea() override;

    Program& p;
    // Slot k holds the window of kind k from its first opening to the end of the program.
    std::array<std::unique_ptr<GraphWindow>, 16> graphs;
    GraphSlots slots{};
    std::unique_ptr<GeneActivationsWindow> activations;
    std::unique_ptr<DnaHelpWindow> help;
};

StatsArea& Stats(Program& p);
// The window in slot `kind`, null while the slot is empty.
GraphWindow* GraphOfSlot(Program& p, int kind);
// The gene activations window when loaded, else null.
GeneActivationsWindow* GeneActivations(Program& p);
DnaHelpWindow* DnaHelp(Program& p);

} // namespace ostrel

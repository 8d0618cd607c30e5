// The entry points of the statistics and help windows.
#include <QPlainTextEdit>

#include "engine/species_stats.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"
#include "ui/stats/dna_help.h"
#include "ui/stats/gene_activations.h"
#include "ui/stats/graph_window.h"
#include "ui/stats/stats_area.h"

namespace ostrel {

StatsArea::StatsArea(Program& program) : p(program) {}

StatsArea::~StatsArea() {
    slots.fill(nullptr);
}

StatsArea& Stats(Program& p) {
    return p.Area<StatsArea>(AreaId::Stats);
}

GraphWindow* GraphOfSlot(Program& p, int kind) {
    if (kind < 1 || kind > kGraphKinds) return nullptr;
    return Stats(p).graphs[kind].get();
}

void NewGraph(Program& p, int kind, const std::string& title) {
    if (kind < 1 || kind > kGraphKinds) return;
    StatsArea& a = Stats(p);
    if (!a.graphs[kind]) {
        a.graphs[kind] = std::make_unique<GraphWindow>(p);
        a.graphs[kind]->ResetGraph();
        a.slots[kind] = &a.graphs[kind]->model();
    } else if (!a.graphs[kind]->isVisible()) {
        // A closed window opens again at its saved place and size.
        a.graphs[kind]->LoadForm();
    }
    GraphWindow& g = *a.graphs[kind];
    g.SetCaption(title);
    g.show();
    g.raise();
    // Activation shows the legend rows of the series it holds.
    g.activateWindow();
    FeedGraph(p, kind);
}

void CloseGraph(Program& p, int kind) {
    if (GraphWindow* g = GraphOfSlot(p, kind)) g->close();
}

void ResetGraphs(Program& p) {
    StatsArea& a = Stats(p);
    for (int k = 1; k <= kGraphKinds; ++k)
        if (a.graphs[k]) a.graphs[k]->ResetGraph();
}

void FeedGraph(Program& p, int kind) {
    ::ostrel::FeedGraph(p.world(), Stats(p).slots, kind);
}

void FeedAllGraphs(Program& p) {
    FeedHeldGraphs(p.world(), Stats(p).slots);
}

GeneActivationsWindow* GeneActivations(Program& p) {
    return Stats(p).activations.get();
}

void ShowGeneActivationsWindow(Program& p) {
    StatsArea& a = Stats(p);
    if (!a.activations) a.activations = std::make_unique<GeneActivationsWindow>();
    a.activations->show();
    a.activations->raise();
}

bool GeneActivationsVisible(Program& p) {
    GeneActivationsWindow* g = GeneActivations(p);
    return g && g->isVisible();
}

void UpdateGeneActivations(Program& p, const int16_t* geneActive, int count) {
    GeneActivationsWindow* g = GeneActivations(p);
    if (g && g->isVisible()) g->DrawGrid(geneActive, count);
}

void GeneActivationsNoFocus(Program& p) {
    GeneActivationsWindow* g = GeneActivations(p);
    if (g && g->isVisible()) g->NoFocus();
}

DnaHelpWindow* DnaHelp(Program& p) {
    return Stats(p).help.get();
}

void ShowDnaHelp(Program& p) {
    StatsArea& a = Stats(p);
    if (!a.help) a.help = std::make_unique<DnaHelpWindow>();
    // Closing unloads the window: the next opening builds the text afresh.
    if (!a.help->isVisible()) a.help->Load();
    a.help->show();
    a.help->raise();
}

} // namespace ostrel

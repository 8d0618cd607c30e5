// Stand-in entry points of the species tab of the settings dialog until its windows exist.
#include <QWidget>

#include "ui/main/program.h"
#include "ui/main/windows.h"

namespace ostrel {

QWidget* CreateSpeciesTab(Program& p, QWidget* parent) {
    (void)p;
    return new QWidget(parent);
}

void FillSpeciesTab(Program& p, QWidget* tab) {
    (void)p;
    (void)tab;
}

QWidget* CreateScriptsPanel(Program& p, QWidget* parent) {
    (void)p;
    return new QWidget(parent);
}

void FillScriptsPanel(Program& p, QWidget* panel) {
    (void)p;
    (void)panel;
}

void FillScriptChoices(Program& p) {
    (void)p;
}

std::vector<int> ListedSpecies(Program& p, QWidget* tab) {
    (void)tab;
    // Until the list exists it shows what it shows at opening: the native entries.
    std::vector<int> listed;
    const SimSettings& s = p.world().settings.pending;
    for (int i = 0; i < s.SpeciesCount && i < kSpeciesSlots; ++i)
        if (s.Specie[i].Native) listed.push_back(i);
    return listed;
}

void EndPlacementDrag(Program& p, QWidget* tab) {
    (void)p;
    (void)tab;
}

} // namespace ostrel

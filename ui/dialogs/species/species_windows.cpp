// Stand-in entry points of the species tab of the settings dialog until its windows exist.
#include <QWidget>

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

} // namespace ostrel

// Stand-in entry points of the contests and leagues until its windows exist.
#include "ui/main/windows.h"

namespace ostrel {

void ShowLeagueTable(Program& p) {
    (void)p;
}

void StartLeagueFromSpecies(Program& p) {
    (void)p;
}

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "engine/organism.h"

#include "engine/world.h"

namespace ostrel {

int CollectOrganismCells(World&, int, std::vector<int>&) { return 0; }
void MoveOrganism(World&, int, float, float) { }
void KillOrganism(World&, int) { }
void HighlightOrganism(World&, int) { }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "engine/ties.h"

#include "engine/world.h"

namespace ostrel {

bool MakeTie(World&, int, int, int, int, int) { return false; }
bool DeleteTie(World&, int, int) { return false; }
void RemoveAllTies(World&, int) { }
int FindTieTo(const World&, int, int) { return 0; }
void HardenTie(World&, int, int) { }
void UpdateTies(World&, int) { }
void TieSprings(World&, int) { }
void TieAngles(World&, int) { }
void WriteMemoryThroughTies(World&, int) { }
void ReadSelectedTie(World&, int) { }
void UpdateTieSenses(World&, int) { }

} // namespace ostrel

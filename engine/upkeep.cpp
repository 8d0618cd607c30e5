// Stand-in: these routines do nothing until their own code lands.
#include "engine/upkeep.h"

#include "engine/world.h"

namespace ostrel {

void PayUpkeep(World&, int) { }
void ApplyToxins(World&, int) { }
void AgeRobot(World&, int) { }
void DeathTest(World&, int) { }
void EnergyDropRule(World&, int) { }

} // namespace ostrel

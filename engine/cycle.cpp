// Stand-in: these routines do nothing until their own code lands.
#include "engine/cycle.h"

#include "engine/world.h"

namespace ostrel {

void SimulationCycle(World&) { }

} // namespace ostrel

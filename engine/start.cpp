// Stand-in: these routines do nothing until their own code lands.
#include "engine/start.h"

#include "engine/world.h"

namespace ostrel {

void StartSimul(World&) { }
void startloaded(World&) { }
void PlaceInitialRobots(World&) { }
int AddRobotFromSpecies(World&, int, float, float) { return 0; }
float xDivisor(const World&) { return 0; }
float yDivisor(const World&) { return 0; }

} // namespace ostrel

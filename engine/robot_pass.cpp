// Stand-in: these routines do nothing until their own code lands.
#include "engine/robot_pass.h"

#include "engine/world.h"

namespace ostrel {

void RobotsCycle(World&) { }
void ProcessBirthsAndDeaths(World&) { }
void CountRobot(World&, int) { }
void RemoveEmptySpecies(World&) { }
void RemoveSpecies(World&, int) { }

} // namespace ostrel

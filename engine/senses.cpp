// Stand-in: these routines do nothing until their own code lands.
#include "engine/senses.h"

#include "engine/world.h"

namespace ostrel {

void ClearContactSenses(World&, int) { }
void ClearSeenSenses(World&, int) { }
void TouchSense(World&, int, float, float) { }
void RobotRefSenses(World&, int, int) { }
void ShotSense(World&, int, float, float, int) { }
void UpdateRobotSenses(World&, int) { }
void CountOwnCommands(World&, int) { }
int FindSpeciesIndex(const World&, int) { return 0; }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "engine/motion.h"

#include "engine/world.h"

namespace ostrel {

float RadiusFromBody(const World&, float) { return 0; }
int16_t ClampToSysvar(double) { return 0; }
void FixedStep(World&, int) { }
void TurnRobot(World&, int) { }
void MoveRobot(World&, int) { }
void BuoyancyStep(World&, int) { }

} // namespace ostrel

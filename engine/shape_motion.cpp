// Stand-in: these routines do nothing until their own code lands.
#include "engine/shape_motion.h"

#include "engine/world.h"

namespace ostrel {

void MoveObstacles(World&) { }
void RobotObstacleContact(World&, int) { }
bool ShotObstacleContact(World&, int32_t) { return false; }
int WhichObstacleAt(const World&, float, float) { return 0; }

} // namespace ostrel

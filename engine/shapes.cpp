// Stand-in: these routines do nothing until their own code lands.
#include "engine/shapes.h"

#include "engine/world.h"

namespace ostrel {

int AddObstacle(World&, float, float, float, float) { return 0; }
void DeleteObstacle(World&, int) { }
void DeleteAllObstacles(World&) { }
void ClearObstacleTable(World&) { }
void DeleteTenRandomObstacles(World&) { }
int AddRandomObstacles(World&, int&) { return 0; }
void ChangeAllObstacleColors(World&, int32_t) { }

} // namespace ostrel

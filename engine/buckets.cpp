// Stand-in: these routines do nothing until their own code lands.
#include "engine/buckets.h"

#include "engine/world.h"

namespace ostrel {

void BuildBucketGrid(World&) { }
void RebucketRobot(World&, int) { }
void BucketCollisions(World&, int) { }

} // namespace ostrel

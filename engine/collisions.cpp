// Stand-in: these routines do nothing until their own code lands.
#include "engine/collisions.h"

#include "engine/world.h"

namespace ostrel {

void ApplyFieldEdges(World&, int) { }
void CollidePair(World&, int, int) { }

} // namespace ostrel

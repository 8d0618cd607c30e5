// Stand-in: these routines do nothing until their own code lands.
#include "engine/species.h"

#include "engine/world.h"

namespace ostrel {

void CheckSpeciation(World&, int, int, int) { }
int fittest(World&) { return 0; }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "genome/mutation.h"

#include "engine/world.h"

namespace ostrel {

void MutateRobot(World&, int, bool) { }

} // namespace ostrel

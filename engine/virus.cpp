// Stand-in: these routines do nothing until their own code lands.
#include "engine/virus.h"

#include "engine/world.h"

namespace ostrel {

int32_t MakeVirus(World&, int, int) { return 0; }
void LaunchVirus(World&, int, int32_t) { }

} // namespace ostrel

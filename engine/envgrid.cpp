// Stand-in: these routines do nothing until their own code lands.
#include "engine/envgrid.h"

#include "engine/world.h"

namespace ostrel {

void InitEgrid(World&) { }

} // namespace ostrel

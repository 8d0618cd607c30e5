// Stand-in: these routines do nothing until their own code lands.
#include "engine/stores.h"

#include "engine/world.h"

namespace ostrel {

void RobotDefences(World&, int) { }
void WasteStep(World&, int) { }
void BodyStep(World&, int) { }

} // namespace ostrel

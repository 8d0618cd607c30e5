// Stand-in: these routines do nothing until their own code lands.
#include "engine/vision.h"

#include "engine/world.h"

namespace ostrel {

void ComputeVision(World&, int) { }

} // namespace ostrel

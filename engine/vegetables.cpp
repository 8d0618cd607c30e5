// Stand-in: these routines do nothing until their own code lands.
#include "engine/vegetables.h"

#include "engine/world.h"

namespace ostrel {

void RepopulateVegs(World&) { }
void FeedVegetables(World&, int32_t) { }

} // namespace ostrel

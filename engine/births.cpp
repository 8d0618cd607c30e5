// Stand-in: these routines do nothing until their own code lands.
#include "engine/births.h"

#include "engine/world.h"

namespace ostrel {

void BirthAsexual(World&, int, float) { }
void BirthSexual(World&, int) { }
void InheritBirthMemory(World&, int) { }

} // namespace ostrel

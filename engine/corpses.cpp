// Stand-in: these routines do nothing until their own code lands.
#include "engine/corpses.h"

#include "engine/world.h"

namespace ostrel {

void DecayCorpse(World&, int) { }
void DeathBurst(World&, int) { }
void ExpelWaste(World&, int) { }

} // namespace ostrel

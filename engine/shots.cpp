// Stand-in: these routines do nothing until their own code lands.
#include "engine/shots.h"

#include "engine/world.h"

namespace ostrel {

int32_t FindFreeShotSlot(World&) { return 0; }
void CompactShots(World&) { }
int32_t FireShot(World&, int, int, float, float) { return 0; }
int32_t SpawnShotAt(World&, int32_t, int32_t, int16_t, int16_t, int, int, float, float, int32_t) { return 0; }
void ShotsCycle(World&) { }
void ResetShotTable(World&) { }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "engine/teleporters.h"

#include "engine/world.h"

namespace ostrel {

void UpdateTeleporters(World&) { }
void TeleportRobot(World&, int) { }
void DeleteTeleporter(World&, int) { }

} // namespace ostrel

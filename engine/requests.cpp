// Stand-in: these routines do nothing until their own code lands.
#include "engine/requests.h"

#include "engine/world.h"

namespace ostrel {

void ShootStep(World&, int) { }
void VirusStep(World&, int) { }
void ReproductionRequest(World&, int) { }
void TieRequest(World&, int) { }

} // namespace ostrel

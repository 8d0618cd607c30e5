// Stand-in: these routines do nothing until their own code lands.
#include "engine/forces.h"

#include "engine/world.h"

namespace ostrel {

void UpdateMass(World&, int) { }
void UpdateAddedMass(World&, int) { }
void ApplyForces(World&, int) { }
float AngleTo(float, float, float, float) { return 0; }
float NormalizeAngle(float) { return 0; }
float AngleDifference(float, float) { return 0; }

} // namespace ostrel

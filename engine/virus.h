// Virus shots: a robot copies one of its genes into a shot, holds it, then releases it; a robot
// hit by it gets the gene inserted after one of its own.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Prepares a held virus carrying gene `gene` of robot n; robot n's virusShot takes the slot, or
// -1 when the gene cannot be copied. True on success.
bool MakeVirus(World& w, int n, int gene);
// Copies gene `gene` of the shot's shooter into shot s. False, copying nothing, for a gene
// outside 1..genes or one that ends before it starts.
bool CopyGeneToShot(World& w, int32_t s, int gene);
// Releases the virus held in slot s by robot n, charging n for its strength and reach.
void LaunchVirus(World& w, int n, int32_t s);
// The effect of virus shot s on the robot it hits.
void VirusHit(World& w, int target, int32_t s);
// Frees the virus robot n holds, when its slot still holds that virus: an absorbed virus's slot
// may since carry another shot, which stays. Clears n's virusShot either way.
void DropHeldVirus(World& w, int n);

} // namespace ostrel

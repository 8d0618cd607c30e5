// How a robot's matter leaves it as shots: a corpse's decay, a dump of surplus waste, and the
// particles of a robot that is removed.
#pragma once

namespace ostrel {

struct World;

// One cycle of a corpse that still has body: every DecayPeriod cycles it turns at random,
// sheds a tenth of DecaySize of body and, by DecayType, fires it off as waste or energy.
void DecayCorpse(World& w, int n);
// Twenty decorative particles flying out of robot n (already out of use).
void DeathBurst(World& w, int n);
// A robot with waste above 32000 dumps 500 of it as a waste shot and pays for the shot.
void ExpelWaste(World& w, int n);

} // namespace ostrel

// The robot pass: the part of a cycle that applies the world's rules to every robot, then
// carries out the births and removals they asked for and decides on a restart.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

void RobotsCycle(World& w);
void ProcessBirthsAndDeaths(World& w);
void CountRobot(World& w, int n);
void RemoveEmptySpecies(World& w);
void RemoveSpecies(World& w, int k);

// Appends robot n to the death queue, with its uniqueId.
void QueueDeath(World& w, int n);

// The share of an asexual birth asked for by robot n: `.repro` or `.mrepro`, a draw deciding
// when both are positive.
float BirthPercentage(World& w, int n);

// The static-friction step: a push that does not overcome the resting robot's threshold is held.
void ApplyStaticFriction(World& w, int n);

} // namespace ostrel

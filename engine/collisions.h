// Field edges that wrap or bound, and the response to two touching robots.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Keeps robot n in the field: a wrapping axis moves its organism to the far side, a wall
// holds it inside, slows it and sets `.edge`.
void ApplyFieldEdges(World& w, int n);
// Two overlapping robots, a < b: separation at rest, exchange of the normal velocities with
// the restitution `Elasticity`, and the touch senses of both.
void CollidePair(World& w, int a, int b);

} // namespace ostrel

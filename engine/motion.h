// Radius, turning and motion: the per-robot steps that turn a robot, integrate its motion and
// keep the movement cells current.
#pragma once

#include <cstdint>

#include "engine/vector.h"

namespace ostrel {

struct World;

// Puts robot n at `pos`. Every write of a robot's position goes through here, so whatever the
// engine keeps beside the records (the position copies and the bucket boxes of engine/spots.h)
// stays true to them. Filing in a new bucket stays with the callers that refile (RebucketRobot).
void MoveRobotTo(World& w, int n, Vector pos);

// The radius of a robot of `body`; 60 whatever the body when the radius is fixed.
float RadiusFromBody(const World& w, float body);
// A real held to -32000..32000 and rounded half to even.
int16_t ClampToSysvar(double v);
// `fixed` follows the DNA's `.fixpos`.
void FixedStep(World& w, int n);
void TurnRobot(World& w, int n);
void MoveRobot(World& w, int n);
void BuoyancyStep(World& w, int n);

} // namespace ostrel

// Radius, turning and motion: the per-robot steps that turn a robot, integrate its motion and
// keep the movement cells current.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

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

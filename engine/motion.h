// Radius, turning and motion: the per-robot steps that turn a robot, integrate its motion and
// keep the movement cells current.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/robot.h"
#include "engine/vector.h"

namespace ostrel {

struct World;

// std::cos and std::sin of the robot's aim in double. Motion and the senses of the seen robot
// turn velocities by the same aim in one cycle, and most robots keep their aim from cycle to
// cycle: the pair is taken again only when the aim's bits changed.
inline void AimCosSin(Robot& r, double& c, double& s) {
    if (std::bit_cast<uint32_t>(r.aim) != std::bit_cast<uint32_t>(r.aimTrigOf)) {
        r.aimTrigOf = r.aim;
        r.aimCos = std::cos(double(r.aim));
        r.aimSin = std::sin(double(r.aim));
    }
    c = r.aimCos;
    s = r.aimSin;
}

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

// Shapes in motion: drift, the trash compactor, and robots and shots meeting shapes.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

void MoveObstacles(World& w);
void DriftObstacles(World& w);
void StepTrashCompactor(World& w);
void StopVerticalDrift(World& w);
void StopHorizontalDrift(World& w);
// The robot's bounding square overlaps shape k (strict on every side).
bool RobotOverlapsObstacle(const World& w, int n, int k);
void RobotObstacleContact(World& w, int n);
// Absorbs or reflects a shot inside a shape; true when the shot met one.
bool ShotObstacleContact(World& w, int32_t s);
// The highest-numbered shape in use covering the point (edges included), or 0.
int WhichObstacleAt(const World& w, float x, float y);

} // namespace ostrel

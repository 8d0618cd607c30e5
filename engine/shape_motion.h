#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void MoveObstacles(World& w);
void RobotObstacleContact(World& w, int n);
bool ShotObstacleContact(World& w, int32_t s);
int WhichObstacleAt(const World& w, float x, float y);

} // namespace ostrel

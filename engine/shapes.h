#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int AddObstacle(World& w, float x, float y, float width, float height);
void DeleteObstacle(World& w, int i);
void DeleteAllObstacles(World& w);
void ClearObstacleTable(World& w);
void DeleteTenRandomObstacles(World& w);
int AddRandomObstacles(World& w, int& n);
void ChangeAllObstacleColors(World& w, int32_t c);

} // namespace ostrel

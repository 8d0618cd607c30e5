#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int32_t FindFreeShotSlot(World& w);
void CompactShots(World& w);
int32_t FireShot(World& w, int n, int kind, float value, float strength);
int32_t SpawnShotAt(World& w, int32_t x, int32_t y, int16_t vx, int16_t vy, int kind, int shooter, float value, float range, int32_t color);
void ShotsCycle(World& w);
void ResetShotTable(World& w);

} // namespace ostrel

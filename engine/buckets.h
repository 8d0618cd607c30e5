#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void BuildBucketGrid(World& w);
void RebucketRobot(World& w, int n);
void BucketCollisions(World& w, int n);

} // namespace ostrel

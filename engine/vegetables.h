#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void RepopulateVegs(World& w);
void FeedVegetables(World& w, int32_t allotment);

} // namespace ostrel

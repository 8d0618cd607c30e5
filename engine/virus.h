#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int32_t MakeVirus(World& w, int n, int gene);
void LaunchVirus(World& w, int n, int32_t s);

} // namespace ostrel

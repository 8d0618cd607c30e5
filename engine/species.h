#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void CheckSpeciation(World& w, int maxGenetic, int maxGenerational, int minPopulation);

} // namespace ostrel

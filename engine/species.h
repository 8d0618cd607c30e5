#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void CheckSpeciation(World& w, int maxGenetic, int maxGenerational, int minPopulation);
// The fittest robot that is not a vegetable (most children and grandchildren), 0 for none.
int fittest(World& w);

} // namespace ostrel

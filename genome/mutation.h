#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void MutateRobot(World& w, int n, bool reproducing);

} // namespace ostrel

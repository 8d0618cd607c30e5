#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void ComputeVision(World& w, int n);

} // namespace ostrel

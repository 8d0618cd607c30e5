#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void ApplyFieldEdges(World& w, int n);
void CollidePair(World& w, int a, int b);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void ExecuteAllRobots(World& w);
void InterpretDna(World& w, int n);

} // namespace ostrel

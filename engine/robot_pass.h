#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void RobotsCycle(World& w);
void ProcessBirthsAndDeaths(World& w);
void CountRobot(World& w, int n);
void RemoveEmptySpecies(World& w);
void RemoveSpecies(World& w, int k);

} // namespace ostrel

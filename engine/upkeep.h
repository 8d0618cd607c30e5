#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void PayUpkeep(World& w, int n);
void ApplyToxins(World& w, int n);
void AgeRobot(World& w, int n);
void DeathTest(World& w, int n);
void EnergyDropRule(World& w, int n);

} // namespace ostrel

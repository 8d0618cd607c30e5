#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void StartSimul(World& w);
void startloaded(World& w);
void PlaceInitialRobots(World& w);
int AddRobotFromSpecies(World& w, int species, float x, float y);
float xDivisor(const World& w);
float yDivisor(const World& w);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void MutateRobot(World& w, int n, bool reproducing);
std::string MutationTypeName(int type);
bool InsertBlankBlocks(Dna& dna, int after, int n, int16_t& length);
bool DeleteRun(Dna& dna, int start, int n, int16_t& length);
bool DeleteRobotGene(World& w, int robot, int n);
int16_t NextSubSpeciesNumber(World& w, int n);

} // namespace ostrel

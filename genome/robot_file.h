#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int CreateRobotFromDnaFile(World& w, const std::string& path);
bool SetUpRobotFromFile(World& w, int n, const std::string& path);
int16_t DnaLength(const Dna& dna);
void InitReadCells(World& w, int n);
void AddReadCells(World& w, int n);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

bool SaveOrganismFile(World& w, const std::string& path, int n);
int LoadOrganismFile(World& w, const std::string& path, float x, float y);
int AddSpeciesForRobot(World& w, int n, bool native);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

bool SaveSimulationFile(World& w, const std::string& path);
bool LoadSimulationFile(World& w, const std::string& path);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

bool LoadDnaText(World& w, std::string& path, int robot);
std::string DnaToText(const World& w, int robot, int32_t noBeginMarkers);
std::string DnaHeaderText(const World& w, int robot);
std::string DnaHash(std::string& text, int length);

} // namespace ostrel

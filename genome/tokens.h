#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

bool ConvertToken(const World& w, std::string& text, DnaToken& token, int robot, bool useNames);
std::string TokenTypeName(int kind);

} // namespace ostrel

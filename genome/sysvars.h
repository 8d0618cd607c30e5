#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void BuildSysvarTable();
int16_t ParseNumberOrSysvar(const World& w, const std::string& text, int robot);
std::string NumberToSysvarText(const World& w, int16_t value, int robot);

} // namespace ostrel

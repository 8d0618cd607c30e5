#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int16_t GeneCount(const Dna& dna);

} // namespace ostrel

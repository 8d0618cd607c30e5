#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int16_t GeneCount(const Dna& dna);
int16_t GeneStart(const Dna& dna, int n);
int16_t GeneEndPosition(const Dna& dna, int p);
void ShowActivations(World& w, int n);

} // namespace ostrel

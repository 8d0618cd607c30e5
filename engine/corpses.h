#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void DecayCorpse(World& w, int n);
void DeathBurst(World& w, int n);
void ExpelWaste(World& w, int n);

} // namespace ostrel

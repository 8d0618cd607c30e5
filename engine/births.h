#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void BirthAsexual(World& w, int parent, float percent);
void BirthSexual(World& w, int mother);
void InheritBirthMemory(World& w, int n);

} // namespace ostrel

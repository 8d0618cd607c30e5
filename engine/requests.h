#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void ShootStep(World& w, int n);
void VirusStep(World& w, int n);
void ReproductionRequest(World& w, int n);
void TieRequest(World& w, int n);

} // namespace ostrel

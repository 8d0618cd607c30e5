#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int CollectOrganismCells(World& w, int n, std::vector<int>& cells);
void MoveOrganism(World& w, int n, float x, float y);
void KillOrganism(World& w, int n);
void HighlightOrganism(World& w, int n);

} // namespace ostrel

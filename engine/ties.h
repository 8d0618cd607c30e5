#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

bool MakeTie(World& w, int a, int b, int length, int lifetime, int number);
bool DeleteTie(World& w, int a, int b);
void RemoveAllTies(World& w, int n);
int FindTieTo(const World& w, int n, int target);
void HardenTie(World& w, int n, int slot);
void UpdateTies(World& w, int n);
void TieSprings(World& w, int n);
void TieAngles(World& w, int n);
void WriteMemoryThroughTies(World& w, int n);
void ReadSelectedTie(World& w, int n);
void UpdateTieSenses(World& w, int n);

} // namespace ostrel

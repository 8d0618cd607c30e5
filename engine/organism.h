// Multi-cell organisms: the robots reachable through the ties of multi-cell robots.
#pragma once

#include <vector>

namespace ostrel {

struct World;

constexpr int kOrganismListTop = 50; // cell lists have entries 0..50; at most 50 cells

// Fills `cells` (entries 0..50) breadth-first from robot n in entry 0; the first 0 ends the
// list and entry 50 is always 0. Returns the number of cells found.
int CollectOrganismCells(World& w, int n, std::vector<int>& cells);
void MoveOrganism(World& w, int n, float x, float y);
void KillOrganism(World& w, int n);
void HighlightOrganism(World& w, int n);

} // namespace ostrel

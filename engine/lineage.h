// Family questions answered from the parent links of the robots in use.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Descendants of robot t; `disce` is shared by the whole recursion (callers pass 0).
int16_t discendenti(const World& w, int t, int& disce);
// The fittest robot that is not a vegetable (most children and grandchildren), 0 for none.
int fittest(World& w);
// Descendants of r from generation reclev down to maxrec; tipo 1 highlights them, 2 draws the
// family tree first, 3 draws the lines from each descendant to its parent.
float score(World& w, int r, int reclev, int maxrec, int tipo);
float InvestedEnergy(const World& w, int n);
// The last robot in use whose uniqueId is r's parentId, 0 for none.
int parent(const World& w, int r);
void DrawFamilyTree(World& w, int r);

} // namespace ostrel

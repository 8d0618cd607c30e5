// Vegetables: repopulation, the sun, and light turned into energy and body.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Adds vegetables every RepopCooldown calls; the cycle calls it while too few are left.
void RepopulateVegs(World& w);
// Decides whether the sun is up this cycle, then feeds every vegetable with energy.
void FeedVegetables(World& w, int32_t allotment);
// A vegetable burns half its waste into energy when the result stays below 32000.
void VegWasteToEnergy(World& w, int n);

} // namespace ostrel

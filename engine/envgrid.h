// The environment grid: square cells each with its own random strength of friction,
// buoyancy and Brownian motion, used by the forces while the grid is on.
#pragma once

#include <cstdint>

#include "engine/world.h"

namespace ostrel {

// Builds the grid anew from the active settings, or, when it is off, clears its menu mark.
void InitEgrid(World& w);
// The cell indices of a position: pos / EGridSize rounded, halves to even. A size of 0
// counts as 4000.
int32_t EnvCellColumn(const World& w, Vector pos);
int32_t EnvCellRow(const World& w, Vector pos);
// The cell under a position, held inside the grid; null when no grid has been built.
const World::EnvCell* EnvCellAt(const World& w, Vector pos);

} // namespace ostrel

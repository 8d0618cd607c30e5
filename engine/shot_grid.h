// A grid of the robots' positions for the shot pass: each shot's hit test visits only the robots
// whose cells lie within ShotHitRange of it, in ascending slot order, so it finds exactly what
// a scan of every slot would find.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

struct World;

// Files every robot in use with a finite position; robots elsewhere can never be hit. Leaves
// the grid unbuilt when ShotHitRange is not a positive number.
void BuildShotGrid(World& w);
void ClearShotGrid(World& w);
// The robots that lie within ShotHitRange of (x, y) on both axes, as the hit test measures it
// on the positions of the grid's building, ascending. False when the
// grid cannot answer (not built, or the point not finite): the caller then scans every slot.
bool ShotGridCandidates(World& w, float x, float y, std::vector<int16_t>& out);

} // namespace ostrel

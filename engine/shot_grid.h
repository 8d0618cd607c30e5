// A grid of the robots for the shot pass: each shot's hit test visits only the robots whose
// cells lie within ShotHitRange of it, reading the copies the grid keeps of what the test needs
// (position, motion, radius, uniqueId) instead of the robot records.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

struct World;

// Files every robot in use with a finite position; robots elsewhere can never be hit. Leaves
// the grid unbuilt when ShotHitRange is not a positive number.
void BuildShotGrid(World& w);
void ClearShotGrid(World& w);
// Copies robot n's radius into its entry again after a write, while the grid is built.
void RefreshShotGridRadius(World& w, int n);

// The cells a point's reach of ShotHitRange on both axes can touch.
struct ShotGridWindow {
    int cx0 = 0, cx1 = -1, cy0 = 0, cy1 = -1;
};
// A second bound on the robots a point can reach: within (bx, by) of (px, py) on the two axes.
struct ShotGridBound {
    double px, py, bx, by;
};
// False when the grid cannot answer (not built, or the point not finite): the caller then scans
// every slot. Every filed robot within ShotHitRange of (x, y) on both axes, as the hit test
// measures it on the copied positions, and within the bound when one is given (its numbers all
// finite), lies in a cell of the window.
bool ShotGridWindowOf(const World& w, float x, float y, const ShotGridBound* bound, ShotGridWindow& out);

} // namespace ostrel

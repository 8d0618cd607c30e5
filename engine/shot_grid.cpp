/*
 * Sorts the robots into a grid of cells so that a shot need look only at those near it.
 * BuildShotGrid copies the robots, picks a cell size and packs the copies cell by cell;
 * ShotGridWindowOf then turns a shot's position into a range of cells. Between builds,
 * RefreshShotGridRadius keeps a copied radius current. Until a build has finished, and after
 * ClearShotGrid, the built flag is false and look-ups report failure.
 */
#include "engine/shot_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace ostrel {

namespace {

// Monotone in v, so a point inside an interval falls in a cell between those of its ends.
// Truncation is the floor here: below 0 (or not a number) the cell is 0.
int CellOf(double v, double origin, double cell, int count) {
    const double c = (v - origin) / cell;
    if (!(c >= 0)) return 0;
    // Capping before the cast keeps a huge or infinite value from overflowing int.
    if (c >= count - 1) return count - 1;
    return static_cast<int>(c);
}

} // namespace

void ClearShotGrid(World& w) {
    w.ShotGrid.built = false;
}

void BuildShotGrid(World& w) {
    auto& g = w.ShotGrid;
    g.built = false;
    const double range = w.ShotHitRange;
    if (!(range > 0) || !std::isfinite(range)) return;

    // One walk over the records: everything later reads the gathered copies.
    g.gathered.clear();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int highest = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = 1; i <= highest; ++i) {
        const Robot& r = w.RobotTable[i];
        // A position that is not finite has no cell and would spoil the bounds.
        if (!r.inuse || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
        if (g.gathered.empty()) {
            x0 = x1 = r.pos.x;
            y0 = y1 = r.pos.y;
        } else {
            x0 = std::min<double>(x0, r.pos.x);
            x1 = std::max<double>(x1, r.pos.x);
            y0 = std::min<double>(y0, r.pos.y);
            y1 = std::max<double>(y1, r.pos.y);
        }
        g.gathered.push_back({r.pos.x, r.pos.y, r.vel.x, r.vel.y, r.radius, r.uniqueId, i});
    }
    // What is not a number meets no shot, so it bounds nothing.
    g.maxRadius = g.maxVx = g.maxVy = 0;
    for (const auto& e : g.gathered) {
        // std::max returns its first argument when a comparison with NaN fails, so the running
        // maximum has to stand first.
        g.maxRadius = std::max(g.maxRadius, std::fabs(double(e.radius)));
        g.maxVx = std::max(g.maxVx, std::fabs(double(e.vx)));
        g.maxVy = std::max(g.maxVy, std::fabs(double(e.vy)));
    }
    const size_t count = g.gathered.size();

    // Cells no smaller than the range, and not many more of them than robots.
    const double maxCells = 4.0 * double(count) + 64;
    double cell = range;
    double nx = std::floor((x1 - x0) / cell) + 1, ny = std::floor((y1 - y0) / cell) + 1;
    while (nx * ny > maxCells) {
        // Ten robots allow 104 cells. Spread over 10000 by 10000 at range 100 they would need 101
        // × 101; two rounds bring the cell to about 1068 and the grid to 10 × 10. The floor of
        // 1.05 keeps a small excess from stalling the loop.
        cell *= std::max(1.05, std::sqrt(nx * ny / maxCells));
        nx = std::floor((x1 - x0) / cell) + 1;
        ny = std::floor((y1 - y0) / cell) + 1;
    }
    g.x0 = x0;
    g.y0 = y0;
    g.cell = cell;
    g.nx = static_cast<int>(nx);
    g.ny = static_cast<int>(ny);

    const size_t cells = static_cast<size_t>(g.nx) * static_cast<size_t>(g.ny);
    // Counts go one place up, so that summing makes start[c] the first entry of cell c and start[c
    // + 1] its end. Counts 2, 0, 3 give 0, 2, 2, 5.
    g.start.assign(cells + 1, 0);
    g.cellOf.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const auto& e = g.gathered[k];
        const uint32_t c = static_cast<uint32_t>(static_cast<size_t>(CellOf(e.y, g.y0, g.cell, g.ny)) *
                                                     static_cast<size_t>(g.nx) +
                                                 static_cast<size_t>(CellOf(e.x, g.x0, g.cell, g.nx)));
        g.cellOf[k] = c;
        g.start[c + 1] += 1;
    }
    for (size_t c = 0; c < cells; ++c)
        g.start[c + 1] += g.start[c];
    // A moving copy of the starts, so that start itself survives for look-ups.
    g.fill.assign(g.start.begin(), g.start.end() - 1);
    g.entries.resize(count);
    // Robots left out of this build keep an old or zero index; RefreshShotGridRadius detects that
    // by comparing the robot number.
    if (g.entryOf.size() < w.RobotTable.size()) g.entryOf.resize(w.RobotTable.size(), 0);
    for (size_t k = 0; k < count; ++k) {
        const int32_t at = g.fill[g.cellOf[k]]++;
        g.entries[static_cast<size_t>(at)] = g.gathered[k];
        g.entryOf[static_cast<size_t>(g.gathered[k].robot)] = at;
    }
    g.built = true;
}

void RefreshShotGridRadius(World& w, int n) {
    auto& g = w.ShotGrid;
    if (!g.built || n < 1 || static_cast<size_t>(n) >= g.entryOf.size() || n > w.RobotTableTop()) return;
    const size_t at = static_cast<size_t>(g.entryOf[static_cast<size_t>(n)]);
    if (at < g.entries.size() && g.entries[at].robot == n) {
        g.entries[at].radius = w.RobotTable[n].radius;
        // Grows but does not shrink until the next build, so it stays an upper bound.
        g.maxRadius = std::max(g.maxRadius, std::fabs(double(g.entries[at].radius)));
    }
}

bool ShotGridWindowOf(const World& w, float x, float y, const ShotGridBound* bound, ShotGridWindow& out) {
    const auto& g = w.ShotGrid;
    if (!g.built || !std::isfinite(x) || !std::isfinite(y)) return false;
    // Having no robots is a valid answer, unlike a missing grid: true with a default window.
    if (g.entries.empty()) {
        out = ShotGridWindow{};
        return true;
    }
    const double range = w.ShotHitRange;
    double x0 = double(x) - range, x1 = double(x) + range;
    double y0 = double(y) - range, y1 = double(y) + range;
    // The cell of the larger end is the larger cell: one look-up for both bounds.
    if (bound) {
        // Cuts the square of ±range down to px ± bx and py ± by where those are tighter.
        x0 = std::max(x0, bound->px - bound->bx);
        x1 = std::min(x1, bound->px + bound->bx);
        y0 = std::max(y0, bound->py - bound->by);
        y1 = std::min(y1, bound->py + bound->by);
    }
    // Ends outside the grid fall into its edge cells, so the window can hold robots out of range;
    // it narrows the search and decides no hit.
    out.cx0 = CellOf(x0, g.x0, g.cell, g.nx);
    out.cx1 = CellOf(x1, g.x0, g.cell, g.nx);
    out.cy0 = CellOf(y0, g.y0, g.cell, g.ny);
    out.cy1 = CellOf(y1, g.y0, g.cell, g.ny);
    return true;
}

} // namespace ostrel

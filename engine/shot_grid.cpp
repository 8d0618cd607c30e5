#include "engine/shot_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace ostrel {

namespace {

// Monotone in v, so a point inside an interval falls in a cell between those of its ends.
int CellOf(double v, double origin, double cell, int count) {
    double c = std::floor((v - origin) / cell);
    if (!(c >= 0)) return 0;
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

    int count = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int highest = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = 1; i <= highest; ++i) {
        const Robot& r = w.RobotTable[i];
        if (!r.inuse || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
        if (count == 0) {
            x0 = x1 = r.pos.x;
            y0 = y1 = r.pos.y;
        } else {
            x0 = std::min<double>(x0, r.pos.x);
            x1 = std::max<double>(x1, r.pos.x);
            y0 = std::min<double>(y0, r.pos.y);
            y1 = std::max<double>(y1, r.pos.y);
        }
        ++count;
    }

    // Cells no smaller than the range, and not many more of them than robots.
    const double maxCells = 4.0 * count + 64;
    double cell = range;
    double nx = std::floor((x1 - x0) / cell) + 1, ny = std::floor((y1 - y0) / cell) + 1;
    while (nx * ny > maxCells) {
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
    g.start.assign(cells + 1, 0);
    g.robots.resize(static_cast<size_t>(count));
    g.xs.resize(static_cast<size_t>(count));
    g.ys.resize(static_cast<size_t>(count));
    g.scratch.clear();
    auto cellIndex = [&](const Robot& r) {
        return static_cast<size_t>(CellOf(r.pos.y, g.y0, g.cell, g.ny)) * g.nx +
               static_cast<size_t>(CellOf(r.pos.x, g.x0, g.cell, g.nx));
    };
    for (int i = 1; i <= highest; ++i) {
        const Robot& r = w.RobotTable[i];
        if (!r.inuse || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
        g.start[cellIndex(r) + 1] += 1;
    }
    for (size_t c = 0; c < cells; ++c)
        g.start[c + 1] += g.start[c];
    std::vector<int32_t> fill(g.start.begin(), g.start.end() - 1);
    for (int i = 1; i <= highest; ++i) {
        const Robot& r = w.RobotTable[i];
        if (!r.inuse || !std::isfinite(r.pos.x) || !std::isfinite(r.pos.y)) continue;
        const size_t at = static_cast<size_t>(fill[cellIndex(r)]++);
        g.robots[at] = static_cast<int16_t>(i);
        g.xs[at] = r.pos.x;
        g.ys[at] = r.pos.y;
    }
    g.built = true;
}

bool ShotGridCandidates(World& w, float x, float y, std::vector<int16_t>& out) {
    const auto& g = w.ShotGrid;
    out.clear();
    if (!g.built || !std::isfinite(x) || !std::isfinite(y)) return false;
    if (g.robots.empty()) return true;
    const double range = w.ShotHitRange;
    const float rangeF = w.ShotHitRange;
    const int cx0 = CellOf(double(x) - range, g.x0, g.cell, g.nx);
    const int cx1 = CellOf(double(x) + range, g.x0, g.cell, g.nx);
    const int cy0 = CellOf(double(y) - range, g.y0, g.cell, g.ny);
    const int cy1 = CellOf(double(y) + range, g.y0, g.cell, g.ny);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const size_t c = static_cast<size_t>(cy) * g.nx + static_cast<size_t>(cx);
            // The hit test's own first reach test, on the positions the grid was built from
            // (nothing in the shot pass moves a robot): the records of the others go unread.
            for (int32_t e = g.start[c]; e < g.start[c + 1]; ++e)
                if (!(std::fabs(x - g.xs[static_cast<size_t>(e)]) >= rangeF ||
                      std::fabs(y - g.ys[static_cast<size_t>(e)]) >= rangeF))
                    out.push_back(g.robots[static_cast<size_t>(e)]);
        }
    }
    std::sort(out.begin(), out.end());
    return true;
}

} // namespace ostrel

#include "engine/spots.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/buckets.h"
#include "engine/motion.h"
#include "engine/world.h"

namespace ostrel {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr size_t kCopyAhead = 8;

void Widen(World& w, size_t cell, int n) {
    if (cell >= w.SpotBoxes.size()) return;
    World::SpotBox& box = w.SpotBoxes[cell];
    if (n < 1 || static_cast<size_t>(n) >= w.Spots.size()) {
        box = World::SpotBox{-kInf, -kInf, kInf, kInf}; // a stray index: keep the bucket
        return;
    }
    const World::Spot s = w.Spots[static_cast<size_t>(n)];
    if (std::isnan(s.x) || std::isnan(s.y)) {
        box = World::SpotBox{-kInf, -kInf, kInf, kInf};
        return;
    }
    box.minX = std::min(box.minX, s.x);
    box.maxX = std::max(box.maxX, s.x);
    box.minY = std::min(box.minY, s.y);
    box.maxY = std::max(box.maxY, s.y);
}

} // namespace

void RefreshSpots(World& w) {
    w.RowsLive = false;
    const size_t slots = w.RobotTable.size();
    w.Spots.resize(slots);
    // Every radius written inside a pass comes from a body held to 32000 or from a smaller
    // body; the largest present radius and body cover whatever came from elsewhere.
    double ceiling = RadiusFromBody(w, 32000);
    bool odd = false;
    for (size_t i = 1; i < slots; ++i) {
        // Only the head of each record is read, kilobytes apart: it is asked for ahead.
        if (i + kCopyAhead < slots) {
            PrefetchLine(&w.RobotTable[i + kCopyAhead]);
            PrefetchLine(&w.RobotTable[i + kCopyAhead].body);
        }
        const Robot& r = w.RobotTable[i];
        w.Spots[i] = World::Spot{r.pos.x, r.pos.y, r.radius, r.inuse};
        if (!r.inuse) continue;
        odd = odd || std::isnan(r.radius) || std::isnan(r.body);
        if (odd) continue;
        ceiling = std::max(ceiling, std::fabs(double(r.radius)));
        // The radius grows with the body, and two bodies a float apart give radii further apart
        // than the formula's rounding: a body up to 32000 stays under the starting ceiling.
        if (r.body > 32000) ceiling = std::max(ceiling, double(RadiusFromBody(w, r.body)));
    }
    // A margin over any rounding of the radius formula; a radius or body that is not a number
    // makes the ceiling one too, and every comparison with it keeps the robot.
    w.RadiusCeiling = odd ? std::numeric_limits<double>::quiet_NaN() : ceiling * 1.001 + 1;
    w.SpotsLive = w.UseSpots;
    w.SpotBoxes.assign(w.BucketGrid.size(), World::SpotBox{kInf, kInf, -kInf, -kInf});
    for (size_t cell = 0; cell < w.BucketGrid.size(); ++cell) {
        const World::Bucket& b = w.BucketGrid[cell];
        const int count = std::min<int>(b.count, static_cast<int>(b.members.size()) - 1);
        for (int p = 1; p <= count; ++p)
            Widen(w, cell, b.members[p]);
    }
}

void RefreshSpot(World& w, int n) {
    if (!w.SpotsLive || n < 1 || static_cast<size_t>(n) >= w.Spots.size() || n > w.RobotTableTop()) return;
    const Robot& r = w.R(n);
    w.Spots[static_cast<size_t>(n)] = World::Spot{r.pos.x, r.pos.y, r.radius, r.inuse};
    w.RowsLive = false;
    ExpandSpotBox(w, FiledCoord(r.bucketPos.x), FiledCoord(r.bucketPos.y), n);
}

void RefreshSpotBody(World& w, const Robot& r) {
    if (!w.SpotsLive || w.RobotTable.empty()) return;
    const auto at = reinterpret_cast<uintptr_t>(&r);
    const auto first = reinterpret_cast<uintptr_t>(w.RobotTable.data());
    if (at < first) return;
    const size_t n = (at - first) / sizeof(Robot);
    if (n >= w.RobotTable.size() || n >= w.Spots.size() || &w.RobotTable[n] != &r) return;
    w.Spots[n].radius = r.radius;
    w.Spots[n].inuse = r.inuse;
}

void LayOutSpotRows(World& w) {
    w.RowsLive = false;
    if (!w.SpotsLive) return;
    const size_t cells = w.BucketGrid.size();
    w.RowStart.assign(cells + 1, 0);
    w.RowX.clear();
    w.RowY.clear();
    w.RowRobot.clear();
    const float odd = std::numeric_limits<float>::quiet_NaN(); // a copy no distance test drops
    for (size_t c = 0; c < cells; ++c) {
        w.RowStart[c] = static_cast<uint32_t>(w.RowRobot.size());
        const World::Bucket& b = w.BucketGrid[c];
        const int last = std::min<int>(b.slots, static_cast<int>(b.members.size()) - 1);
        for (int i = 1; i <= last; ++i) {
            const int m = b.members[i];
            if (m == -1) break;
            const bool copied = m >= 1 && static_cast<size_t>(m) < w.Spots.size();
            w.RowX.push_back(copied ? w.Spots[static_cast<size_t>(m)].x : odd);
            w.RowY.push_back(copied ? w.Spots[static_cast<size_t>(m)].y : odd);
            w.RowRobot.push_back(static_cast<int16_t>(m));
        }
    }
    w.RowStart[cells] = static_cast<uint32_t>(w.RowRobot.size());
    w.RowsLive = true;
    ++w.RowsLayout;
}

void ExpandSpotBox(World& w, int bx, int by, int n) {
    if (!w.SpotsLive || w.SpotBoxes.size() != w.BucketGrid.size() || !CellInGrid(w, bx, by)) return;
    Widen(w, static_cast<size_t>(bx) + static_cast<size_t>(by) * static_cast<size_t>(w.BucketsX), n);
}

namespace {

bool SameCopy(World::Spot s, Vector p) {
    const auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(s.x, p.x) && same(s.y, p.y);
}

bool BoxHolds(const World::SpotBox& b, World::Spot s) {
    if (std::isnan(s.x) || std::isnan(s.y))
        return b.minX == -kInf && b.minY == -kInf && b.maxX == kInf && b.maxY == kInf;
    return b.minX <= s.x && s.x <= b.maxX && b.minY <= s.y && s.y <= b.maxY;
}

} // namespace

bool SpotMatchesRecord(const World& w, int n) {
    const World::Spot* s = SpotOf(w, n);
    if (!s) return true;
    const Robot& r = w.R(n);
    if (s->inuse != r.inuse) return false;
    return !r.inuse ||
           (SameCopy(*s, r.pos) && std::bit_cast<uint32_t>(s->radius) == std::bit_cast<uint32_t>(r.radius));
}

bool SpotsMatchRecords(const World& w) {
    if (!w.SpotsLive) return true;
    const int top = std::min<int>(w.RobotTableTop(), static_cast<int>(w.Spots.size()) - 1);
    for (int i = 1; i <= top; ++i) {
        const Robot& r = w.RobotTable[i];
        const World::Spot& s = w.Spots[static_cast<size_t>(i)];
        if (s.inuse != r.inuse) return false;
        if (r.inuse &&
            (!SameCopy(s, r.pos) || std::bit_cast<uint32_t>(s.radius) != std::bit_cast<uint32_t>(r.radius)))
            return false;
    }
    if (w.SpotBoxes.size() == w.BucketGrid.size()) {
        for (size_t cell = 0; cell < w.BucketGrid.size(); ++cell) {
            const World::Bucket& b = w.BucketGrid[cell];
            const int count = std::min<int>(b.count, static_cast<int>(b.members.size()) - 1);
            for (int p = 1; p <= count; ++p) {
                const int m = b.members[p];
                if (m < 1 || static_cast<size_t>(m) >= w.Spots.size()) continue; // boxes keep strays whole
                if (!BoxHolds(w.SpotBoxes[cell], w.Spots[static_cast<size_t>(m)])) return false;
            }
        }
    }
    if (w.RowsLive) {
        for (size_t k = 0; k < w.RowRobot.size(); ++k) {
            const int m = w.RowRobot[k];
            if (m < 1 || static_cast<size_t>(m) >= w.Spots.size()) continue;
            const World::Spot s = w.Spots[static_cast<size_t>(m)];
            if (!SameCopy(s, VecMake(w.RowX[k], w.RowY[k]))) return false;
        }
    }
    return true;
}

void DropSpots(World& w) {
    // A host that may move robots in a yield writes their positions itself (a drag in the
    // field); the copies are taken anew after each such yield, so only then may they be stale.
    assert(w.host->YieldMayMoveRobots() || SpotsMatchRecords(w));
    w.SpotsLive = false;
    w.RowsLive = false;
}

} // namespace ostrel

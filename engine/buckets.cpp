#include "engine/buckets.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/collisions.h"
#include "engine/numeric.h"
#include "engine/spots.h"
#include "engine/world.h"

namespace ostrel {

namespace {

// Int(v / 4000) held to 0..count-1; a position off the field lands in the border bucket.
int BucketIndex(float v, int count) {
    double b = std::floor(double(v) / kBucketSize);
    if (!(b >= 0)) return 0; // negative or NaN
    if (b >= count - 1) return count - 1;
    return static_cast<int>(b);
}

int16_t BucketCount(int32_t fieldSize) {
    // A field narrower than one bucket still gets one bucket on that axis.
    double b = std::floor(double(fieldSize) / kBucketSize);
    return static_cast<int16_t>(std::clamp(b, 1.0, 32767.0));
}

} // namespace

bool CellInGrid(const World& w, int bx, int by) {
    return bx >= 0 && by >= 0 && bx < w.BucketsX && by < w.BucketsY;
}

int FiledCoord(float v) {
    if (!(v >= -2 && v <= 32767)) return -2;
    return static_cast<int>(v);
}

void BuildBucketGrid(World& w) {
    w.SpotBoxes.clear(); // the boxes and rows belong to the old grid
    w.RowsLive = false;
    w.BucketsX = BucketCount(w.A().FieldWidth);
    w.BucketsY = BucketCount(w.A().FieldHeight);
    w.BucketGrid.assign(static_cast<size_t>(w.BucketsX) * static_cast<size_t>(w.BucketsY), World::Bucket{});
    w.BucketMembersBySlot.clear(); // their filings counts start again
    static constexpr int kOffsets[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                           {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int y = 0; y < w.BucketsY; ++y) {
        for (int x = 0; x < w.BucketsX; ++x) {
            World::Bucket& b = w.BucketAt(x, y);
            int k = 1;
            for (const auto& o : kOffsets) {
                int nx = x + o[0], ny = y + o[1];
                if (!CellInGrid(w, nx, ny)) continue;
                b.neighbours[k].x = static_cast<int16_t>(nx);
                b.neighbours[k].y = static_cast<int16_t>(ny);
                ++k;
            }
        }
    }
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int n = 1; n <= top; ++n) {
        if (!w.R(n).inuse) continue;
        w.R(n).bucketPos = VecMake(-2, -2);
        RebucketRobot(w, n);
    }
}

void RebucketRobot(World& w, int n) {
    if (n < 1 || n > w.RobotTableTop() || w.BucketGrid.empty()) return;
    Robot& r = w.R(n);
    const int oldX = FiledCoord(r.bucketPos.x), oldY = FiledCoord(r.bucketPos.y);
    if (!r.inuse) {
        RemoveFromBucket(w, n, oldX, oldY);
        return;
    }
    const int bx = BucketIndex(r.pos.x, w.BucketsX);
    const int by = BucketIndex(r.pos.y, w.BucketsY);
    RefreshSpot(w, n); // every move ends here
    if (float(bx) == r.bucketPos.x && float(by) == r.bucketPos.y) return;
    RemoveFromBucket(w, n, oldX, oldY);
    AddToBucket(w, n, bx, by);
    w.R(n).bucketPos = VecMake(float(bx), float(by));
}

void AddToBucket(World& w, int n, int bx, int by) {
    if (!CellInGrid(w, bx, by)) return;
    w.RowsLive = false;
    World::Bucket& b = w.BucketAt(bx, by);
    ++b.filings;
    // The robots are packed, so the first free place follows the last robot.
    if (b.count < b.slots) {
        b.members[static_cast<size_t>(b.count) + 1] = static_cast<int16_t>(n);
    } else {
        b.members.resize(static_cast<size_t>(b.slots) + 6, -1);
        b.members[static_cast<size_t>(b.slots) + 1] = static_cast<int16_t>(n);
        b.slots = static_cast<int16_t>(b.slots + 5);
    }
    ++b.count;
    ExpandSpotBox(w, bx, by, n);
}

void RemoveFromBucket(World& w, int n, int bx, int by) {
    if (!CellInGrid(w, bx, by)) return; // never filed, or no grid
    w.RowsLive = false;
    World::Bucket& b = w.BucketAt(bx, by);
    if (b.slots == 0) return;
    int i = 1;
    while (i <= b.count && b.members[i] != n)
        ++i;
    if (i > b.count) return;
    ++b.filings;
    while (b.members[i] != -1 && i < b.slots) {
        b.members[i] = b.members[i + 1];
        ++i;
    }
    b.members[i] = -1;
    --b.count;
    // Shrink only with a wide margin, so a robot crossing back and forth never reallocates.
    if (b.slots - i >= 51 && b.slots >= 56) {
        b.slots = static_cast<int16_t>(b.slots - 50);
        b.members.resize(static_cast<size_t>(b.slots) + 1);
    }
}

void BucketCollisions(World& w, int n) {
    if (!w.InUse(n) || w.BucketGrid.empty()) return;
    const int bx = FiledCoord(w.R(n).bucketPos.x), by = FiledCoord(w.R(n).bucketPos.y);
    if (!CellInGrid(w, bx, by)) return;
    CollideWithBucket(w, n, bx, by);
    for (int k = 1; k <= 8; ++k) {
        // Read anew: the response may change positions, never the grid.
        const World::BucketCoord c = w.BucketAt(bx, by).neighbours[k];
        if (c.x == -1) break;
        CollideWithBucket(w, n, c.x, c.y);
    }
}

namespace {

// Whether a robot whose copy is s touches the circle (ax, ay, ar): the contact test on the
// copy's numbers, which are the record's.
inline bool CopyTouches(const World::Spot& s, double ax, double ay, double ar) {
    const double dx = double(s.x) - ax, dy = double(s.y) - ay;
    const double reach = ar + s.radius;
    return dx * dx + dy * dy < reach * reach;
}

// From place p on, the first member of a bucket above robot n whose copy touches the circle
// (ax, ay, ar), or the first one without a copy; count + 1 when none. The same test on the
// same numbers as on the records.
int NextTouching(const int16_t* members, int p, int count, int n, const std::vector<World::Spot>& copies,
                 double ax, double ay, double ar) {
    const World::Spot* spots = copies.data();
    const size_t size = copies.size();
    for (; p <= count; ++p) {
        const int m = members[p];
        if (m <= n) continue;
        if (static_cast<size_t>(m) >= size || CopyTouches(spots[m], ax, ay, ar)) break;
    }
    return p;
}

// The first place of bucket `cell` that NextTouching(members, 1, ...) would stop at, found
// from the members above n by slot, so that those below are not visited.
int FirstTouchingPlace(World& w, size_t cell, int n, double ax, double ay, double ar) {
    const World::Bucket& b = w.BucketGrid[cell];
    if (w.BucketMembersBySlot.size() != w.BucketGrid.size())
        w.BucketMembersBySlot.assign(w.BucketGrid.size(), {});
    World::MembersBySlot& order = w.BucketMembersBySlot[cell];
    if (!order.made || order.filings != b.filings) {
        order.entries.clear();
        for (int p = 1; p <= b.count; ++p) {
            const int m = b.members[static_cast<size_t>(p)];
            if (m >= 1) order.entries.push_back(static_cast<uint32_t>(m) << 16 | static_cast<uint32_t>(p));
        }
        std::sort(order.entries.begin(), order.entries.end());
        order.made = true;
        order.filings = b.filings;
    }
    const World::Spot* spots = w.Spots.data();
    const size_t size = w.Spots.size();
    int first = b.count + 1;
    auto it =
        std::lower_bound(order.entries.begin(), order.entries.end(), static_cast<uint32_t>(n + 1) << 16);
    for (; it != order.entries.end(); ++it) {
        const size_t m = *it >> 16;
        const int p = static_cast<int>(*it & 0xffff);
        if (p >= first) continue;
        if (m >= size) { // no copy: the place is where the sweep would stop
            first = p;
            continue;
        }
        if (CopyTouches(spots[m], ax, ay, ar)) first = p;
    }
    return first;
}

} // namespace

void CollideWithBucket(World& w, int n, int bx, int by) {
    if (!CellInGrid(w, bx, by)) return;
    const size_t cell = static_cast<size_t>(bx + by * w.BucketsX);
    // With the copies on, a member farther than this robot's radius and the largest radius
    // is no contact; its record is not read. A response moves this robot: read it anew then.
    const bool spots = w.SpotsLive;
    double ax = 0, ay = 0, ar = 0, nearSq = 0;
    auto readSelf = [&] {
        const Robot& a = w.R(n);
        ax = a.pos.x;
        ay = a.pos.y;
        ar = a.radius;
        const double reach = std::fabs(double(a.radius)) + w.RadiusCeiling;
        nearSq = reach * reach * (1 + 1e-9) + 1;
    };
    if (spots) {
        readSelf();
        if (SpotBoxOutOfReach(w, cell, ax, ay, nearSq)) return;
    }
    for (int p = 1; p <= w.BucketGrid[cell].count; ++p) {
        // Copies of the whole table: the members that miss are passed over in one sweep, the
        // first one on the members above n alone. A response may refile robots and so regrow
        // this bucket: everything is read anew after.
        if (SpotOf(w, n) != nullptr) {
            const World::Bucket& b = w.BucketGrid[cell];
            p = p == 1 ? FirstTouchingPlace(w, cell, n, ax, ay, ar)
                       : NextTouching(b.members.data(), p, b.count, n, w.Spots, ax, ay, ar);
            if (p > b.count) break;
        }
        const int m = w.BucketGrid[cell].members[p];
        if (m <= n) continue;
        if (const World::Spot* s = SpotOf(w, m)) {
            // The copy holds the record's position and radius: the contact test below, on the
            // same numbers, without reading the record.
            assert(SpotMatchesRecord(w, m));
            if (!CopyTouches(*s, ax, ay, ar)) continue;
            // A contact: its response and senses read much of the other record, asked for at once.
            PrefetchRecord(w.RobotTable[static_cast<size_t>(m)]);
        } else if (spots && static_cast<size_t>(m) < w.Spots.size()) {
            const World::Spot s = w.Spots[static_cast<size_t>(m)];
            const double dx = double(s.x) - ax, dy = double(s.y) - ay;
            if (dx * dx + dy * dy > nearSq) continue;
        }
        const Robot& a = w.R(n);
        const Robot& b = w.R(m);
        const double dx = double(b.pos.x) - a.pos.x, dy = double(b.pos.y) - a.pos.y;
        const double reach = double(a.radius) + b.radius;
        if (dx * dx + dy * dy < reach * reach) {
            CollidePair(w, n, m);
            if (spots) readSelf();
        }
    }
}

} // namespace ostrel

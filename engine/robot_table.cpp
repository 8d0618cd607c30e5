// The robot table: slots, unique ids, removal and the spawn-point test.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/buckets.h"
#include "engine/corpses.h"
#include "engine/spots.h"
#include "engine/ties.h"
#include "engine/virus.h"
#include "engine/world.h"
#include "storage/database.h"

namespace ostrel {

EngineHost& NullHost() {
    // Its yields do nothing.
    struct Null : EngineHost {
        bool YieldMayMoveRobots() const override { return false; }
    };
    static Null host;
    return host;
}

World::World() : host(&NullHost()) {
    ResetRobotTable(*this, 500);
    ShotTable.assign(51, Shot{});
    ShotTableTop = 50;
    ShotCursor = 1;
    ReproQueue.assign(2, QueuedRobot{});
    DeathQueue.assign(2, QueuedRobot{});
}

void ResetRobotTable(World& w, int slots) {
    w.RobotTable.clear();
    w.RobotTable.shrink_to_fit();
    w.RobotTable.resize(static_cast<size_t>(slots) + 1);
    w.HighestRobot = 0;
    w.FocusRobot = 0;
    w.FreedSlotsKnown = false;
}

PlacingScope::PlacingScope(World& w) : w_(w) {
    // Slots may have been freed and robots moved in any way since the last scope.
    if (w_.PlacingScopes++ == 0) {
        w_.FreedSlotsKnown = false;
        w_.Spawn.tests = 0;
        w_.Spawn.live = false;
    }
}

PlacingScope::~PlacingScope() {
    if (--w_.PlacingScopes == 0) {
        w_.FreedSlotsKnown = false;
        w_.PlacingDnaTexts.clear();
        w_.Spawn.live = false;
        w_.Spawn.moved.clear();
    }
}

namespace {

// The first free slot of 1..HighestRobot by reading every record, 0 when all are in use.
int ScanForFreeSlot(const World& w) {
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = 1; i <= top; ++i)
        if (!w.RobotTable[i].inuse) return i;
    return 0;
}

bool FreeSlotsCurrent(const World& w) {
    return w.PlacingScopes > 0 && w.FreedSlotsKnown && w.FreedSlotsHighest == w.HighestRobot &&
           w.FreedSlotsTableSize == w.RobotTable.size();
}

void NoteTable(World& w) {
    w.FreedSlotsHighest = w.HighestRobot;
    w.FreedSlotsTableSize = w.RobotTable.size();
}

void MarkFreed(World& w, int n) {
    const size_t word = static_cast<size_t>(n) / 64;
    if (word >= w.FreedSlots.size()) w.FreedSlots.resize(word + 1, 0);
    w.FreedSlots[word] |= uint64_t{1} << (n % 64);
    w.FreedSlotsFrom = std::min(w.FreedSlotsFrom, word);
}

// Forgets what was known; the records are read again as far as allocations need.
void RestartFreeSlots(World& w) {
    w.FreedSlots.assign(static_cast<size_t>(std::max<int>(w.HighestRobot, 0)) / 64 + 1, 0);
    w.FreedSlotsFrom = w.FreedSlots.size();
    w.FreedSlotsScanned = 0;
    w.SlotHandedLast = 0;
    w.FreedSlotsKnown = true;
    NoteTable(w);
}

// The lowest slot whose bit is set and whose record is free, at most `top`; 0 when none.
int LowestFreedSlot(World& w, int top) {
    for (size_t k = w.FreedSlotsFrom; k < w.FreedSlots.size(); ++k) {
        uint64_t& bits = w.FreedSlots[k];
        while (bits != 0) {
            const int s = static_cast<int>(k * 64) + std::countr_zero(bits);
            if (s > top) return 0;
            if (!w.RobotTable[s].inuse) return s;
            bits &= bits - 1; // in use again
        }
        if (k == w.FreedSlotsFrom) w.FreedSlotsFrom = k + 1;
    }
    return 0;
}

// The first free slot of 1..HighestRobot, 0 when all are in use: what ScanForFreeSlot finds.
// Inside a scope each record is read at most once past the slots already scanned; below them
// only the slots the bits and the last handed slot name.
int LowestFreeSlot(World& w) {
    if (w.PlacingScopes <= 0) return ScanForFreeSlot(w);
    if (!FreeSlotsCurrent(w)) RestartFreeSlots(w);
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    const int last = w.SlotHandedLast;
    if (last >= 1 && last <= top && !w.RobotTable[last].inuse) MarkFreed(w, last);
    w.SlotHandedLast = 0;
    const int freed = LowestFreedSlot(w, top);
    // Slots not yet scanned below the freed one may be free too.
    const int limit = freed != 0 ? freed - 1 : top;
    for (int i = w.FreedSlotsScanned + 1; i <= limit; ++i) {
        if (!w.RobotTable[i].inuse) {
            w.FreedSlotsScanned = i;
            return i;
        }
    }
    w.FreedSlotsScanned = std::max(w.FreedSlotsScanned, limit);
    return freed;
}

} // namespace

void AssignRobotId(World& w, int n) {
    Robot& r = w.R(n);
    if (r.uniqueId == 0) {
        w.A().LastRobotId += 1;
        r.uniqueId = w.A().LastRobotId;
    }
}

int AllocateRobotSlot(World& w) {
    int slot = LowestFreeSlot(w);
    assert(slot == ScanForFreeSlot(w));
    if (slot == 0) {
        // Slot indices are 16-bit: the table never holds more than 32767 robots.
        if (w.HighestRobot >= 32767) return 0;
        slot = w.HighestRobot + 1;
        w.HighestRobot = static_cast<int16_t>(slot);
        // Every slot below was found in use or is named by a bit.
        if (w.FreedSlotsScanned == slot - 1) w.FreedSlotsScanned = slot;
    }
    if (w.RobotTableTop() < w.HighestRobot) w.RobotTable.resize(w.RobotTable.size() + 100);
    const size_t word = static_cast<size_t>(slot) / 64;
    if (word < w.FreedSlots.size()) w.FreedSlots[word] &= ~(uint64_t{1} << (slot % 64));
    w.SlotHandedLast = static_cast<int16_t>(slot);
    NoteTable(w);
    w.RobotTable[slot] = Robot{};
    RefreshSpotBody(w, w.RobotTable[slot]);
    AssignRobotId(w, slot);
    return slot;
}

void RemoveRobot(World& w, int& n) {
    if (n == -1) n = w.FocusRobot;
    if (!w.InUse(n)) return;
    const SimSettings& s = w.A();
    {
        Robot& r = w.R(n);
        if (s.DatabaseEnabled && (!r.veg || !s.DatabaseExcludeVegs)) AppendDatabaseRecord(w, n);
    }
    {
        Robot& r = w.R(n);
        r.fixed = 0;
        r.veg = 0;
        r.eyesNeeded = 0;
        r.newMove = 0;
        r.lastOwner.clear();
        r.offspring = 0;
        r.age = 0;
    }
    RemoveAllTies(w, n);
    const bool tracked = FreeSlotsCurrent(w);
    w.R(n).inuse = 0;
    RefreshSpotBody(w, w.R(n));
    if (tracked) MarkFreed(w, n);
    RebucketRobot(w, n);
    if (!w.nopoff) DeathBurst(w, n);
    if (w.R(n).console) w.host->ConsoleWrite(w.R(n).console, "Robot has died.");
    if (n == w.FocusRobot) {
        w.FocusRobot = 0;
        w.host->RobotMenusEnabled(false);
    }
    DropHeldVirus(w, n);
    {
        Robot& r = w.R(n);
        r.spermLen = 0;
        r.spermDna.assign(1, DnaToken{});
    }
    if (n == w.HighestRobot) {
        int h = w.HighestRobot - 1;
        while (h > 1 && !w.RobotTable[h].inuse) --h;
        w.HighestRobot = static_cast<int16_t>(std::max(h, 0));
        if (w.HighestRobot + 250 < w.RobotTableTop() && w.HighestRobot > 500)
            w.RobotTable.resize(w.RobotTable.size() - 250);
    }
    if (tracked) NoteTable(w);
}

namespace {

constexpr double kSpawnCell = 1000;
// Past this many cells around the point, the index is no quicker than reading every record.
constexpr int kSpawnCellsMost = 64;
// The first tests of a scope read every record; a scope with more births builds the index.
constexpr int kSpawnTestsBeforeIndex = 3;

// Robot i blocks the point for a newborn of radius r: a square test, strict on both axes.
bool RobotBlocks(const World& w, int i, int n, float x, float y, float r) {
    if (i == n || i > w.HighestRobot || i > w.RobotTableTop() || !w.RobotTable[i].inuse) return false;
    const Robot& o = w.RobotTable[i];
    const float reach = o.radius + r;
    return std::fabs(o.pos.x - x) < reach && std::fabs(o.pos.y - y) < reach;
}

bool AnyRobotBlocks(const World& w, int32_t x, int32_t y, int n) {
    const float r = w.R(n).radius;
    for (int i = 1; i <= w.HighestRobot; ++i)
        if (RobotBlocks(w, i, n, float(x), float(y), r)) return true;
    return false;
}

// The cell of a coordinate, held to the grid; a coordinate off the field lands in a border cell.
int SpawnCell(double v, int count) {
    const double c = std::floor(v / kSpawnCell);
    if (!(c >= 0)) return 0;
    if (c >= count - 1) return count - 1;
    return static_cast<int>(c);
}

int32_t SpawnCellOf(const World& w, Vector p) {
    return SpawnCell(p.x, w.Spawn.cols) + SpawnCell(p.y, w.Spawn.rows) * w.Spawn.cols;
}

void BuildSpawnIndex(World& w) {
    World::SpawnIndex& s = w.Spawn;
    s.cols = std::max(1, static_cast<int>(std::ceil(double(w.A().FieldWidth) / kSpawnCell)));
    s.rows = std::max(1, static_cast<int>(std::ceil(double(w.A().FieldHeight) / kSpawnCell)));
    s.radiusTop = -std::numeric_limits<float>::infinity();
    s.moved.clear();
    std::vector<std::pair<int32_t, int16_t>> filed;
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = 1; i <= top; ++i) {
        const Robot& o = w.RobotTable[i];
        if (!o.inuse) continue;
        if (o.radius > s.radiusTop) s.radiusTop = o.radius; // a radius that is not a number never blocks
        filed.emplace_back(SpawnCellOf(w, o.pos), static_cast<int16_t>(i));
    }
    const size_t cells = static_cast<size_t>(s.cols) * static_cast<size_t>(s.rows);
    s.start.assign(cells + 1, 0);
    for (const auto& f : filed)
        ++s.start[static_cast<size_t>(f.first) + 1];
    for (size_t c = 0; c < cells; ++c)
        s.start[c + 1] += s.start[c];
    s.robots.resize(filed.size());
    std::vector<uint32_t> next(s.start.begin(), s.start.end() - 1);
    for (const auto& f : filed)
        s.robots[next[static_cast<size_t>(f.first)]++] = f.second;
    s.live = true;
}

// The robot part of the spawn test through the index; false in `answered` when the reach is too
// large for it.
bool IndexedRobotBlocks(const World& w, int32_t x, int32_t y, int n, bool& answered) {
    const World::SpawnIndex& s = w.Spawn;
    const float r = w.R(n).radius;
    const float fx = float(x), fy = float(y);
    answered = true;
    // Every reach o.radius + r rounds to at most this; past it no robot can block.
    const float bound = s.radiusTop + r;
    if (std::isnan(r) || !(bound > 0)) return false;
    answered = std::isfinite(bound);
    if (!answered) return false;
    // A float difference below the bound leaves the true one below this.
    const double d = double(bound) * (1 + 1e-6) + 1;
    const int x0 = SpawnCell(fx - d, s.cols), x1 = SpawnCell(fx + d, s.cols);
    const int y0 = SpawnCell(fy - d, s.rows), y1 = SpawnCell(fy + d, s.rows);
    answered = (x1 - x0 + 1) * (y1 - y0 + 1) <= kSpawnCellsMost;
    if (!answered) return false;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = static_cast<size_t>(cx + cy * s.cols);
            for (uint32_t k = s.start[c]; k < s.start[c + 1]; ++k)
                if (RobotBlocks(w, s.robots[k], n, fx, fy, r)) return true;
        }
    }
    for (const auto& [cell, i] : s.moved) {
        const int cx = cell % s.cols, cy = cell / s.cols;
        if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && RobotBlocks(w, i, n, fx, fy, r)) return true;
    }
    return false;
}

} // namespace

void NoteSpawnMove(World& w, int n) {
    if (w.Spawn.live) w.Spawn.moved.emplace_back(SpawnCellOf(w, w.R(n).pos), static_cast<int16_t>(n));
}

void NoteSpawnRadius(World& w, int n) {
    if (w.Spawn.live && w.R(n).radius > w.Spawn.radiusTop) w.Spawn.radiusTop = w.R(n).radius;
}

bool SpawnPointBlocked(World& w, int32_t x, int32_t y, int n) {
    const Robot& me = w.R(n);
    const float r = me.radius;
    bool answered = false;
    if (w.PlacingScopes > 0 && !w.Spawn.live && ++w.Spawn.tests > kSpawnTestsBeforeIndex &&
        w.HighestRobot >= 64)
        BuildSpawnIndex(w);
    if (w.Spawn.live) {
        const bool blocked = IndexedRobotBlocks(w, x, y, n, answered);
        assert(!answered || blocked == AnyRobotBlocks(w, x, y, n));
        if (answered && blocked) return true;
    }
    if (!answered && AnyRobotBlocks(w, x, y, n)) return true;
    const float bx0 = std::min(me.pos.x, float(x)), bx1 = std::max(me.pos.x, float(x));
    const float by0 = std::min(me.pos.y, float(y)), by1 = std::max(me.pos.y, float(y));
    for (int k = 1; k <= w.ObstacleCount; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (o.pos.x <= bx1 && o.pos.x + o.width >= bx0 && o.pos.y <= by1 && o.pos.y + o.height >= by0) return true;
    }
    const SimSettings& s = w.A();
    if (!s.WrapLeftRight && (float(x) < r + 50 || float(x) + r + 50 > float(s.FieldWidth))) return true;
    if (!s.WrapTopDown && (float(y) < r + 50 || float(y) + r + 50 > float(s.FieldHeight))) return true;
    return false;
}

} // namespace ostrel

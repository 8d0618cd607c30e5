// Compact copies of the robots' positions for the two passes that look at many robots per
// robot: the collisions of pass B and the eyes of pass D. A robot record is kilobytes long,
// so reading a neighbour's position from it costs a cache miss; the copies sit 8 bytes apart.
//
// Each bucket also keeps a box around its members' copies, so a bucket out of reach is skipped
// without reading its members.
//
// The copies only ever reject: a neighbour whose copied position lies further than any reach
// the exact test could allow (RadiusCeiling stands for its radius) is skipped, and every other
// one goes through the exact test on its record. They are live only inside a pass, copied
// anew after any yield of a host that may move robots, and every move the pass makes is copied
// at once (MoveRobotTo, RebucketRobot): so a skipped robot is one the exact test drops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/world.h"

namespace ostrel {

// Copies every slot's position and works out the radius ceiling; turns the copies on unless
// w.UseSpots is off.
void RefreshSpots(World& w);
// Copies robot n's position again after a move, while the copies are on.
void RefreshSpot(World& w, int n);
// Copies robot r's radius and presence again after a write of either, while the copies are on;
// a record outside w's table is left alone.
void RefreshSpotBody(World& w, const Robot& r);
// The copy of robot n while the copies are on and cover the whole table, else null. Its radius
// and presence are those of the record; its position too, in a pass that moves nothing.
// Inline: the collisions and the eyes ask for it for every neighbour.
inline const World::Spot* SpotOf(const World& w, int n) {
    if (!w.SpotsLive || w.Spots.size() != w.RobotTable.size() || n < 1 ||
        static_cast<size_t>(n) >= w.Spots.size())
        return nullptr;
    return &w.Spots[static_cast<size_t>(n)];
}
// Whether robot n's copy, where SpotOf gives one, holds its record's presence and radius, and
// its position unless the pass may move it (for the debug checks at each read).
bool SpotMatchesRecord(const World& w, int n);
// Turns the copies off. Builds without NDEBUG first check that they were still true, unless the
// host may move robots in its yields.
void DropSpots(World& w);
// While the copies are on: every robot in use has its copy equal to its record's position,
// every box holds the copies of its bucket's members, and the laid-out rows hold the copies.
// Always true while they are off. A position written around MoveRobotTo breaks it.
bool SpotsMatchRecords(const World& w);
// Lays out the members of every bucket with their copies (World::RowStart ...), while the
// copies are on; anything that files or moves a robot turns the rows off again.
void LayOutSpotRows(World& w);
// Widens the box of bucket (bx, by) to robot n's copied position, while the copies are on.
void ExpandSpotBox(World& w, int bx, int by, int n);
// True when no robot filed in bucket `cell` can lie within sqrt(nearSq) of (px, py): the
// whole bucket may be skipped. False whenever the boxes are not live.
inline bool SpotBoxOutOfReach(const World& w, size_t cell, double px, double py, double nearSq) {
    if (!w.SpotsLive || w.SpotBoxes.size() != w.BucketGrid.size() || cell >= w.SpotBoxes.size()) return false;
    const World::SpotBox& b = w.SpotBoxes[cell];
    // An empty box is out of reach of everything; a viewer that is not a number never is.
    if (b.minX > b.maxX) return true;
    const double dx = std::max({double(b.minX) - px, 0.0, px - double(b.maxX)});
    const double dy = std::max({double(b.minY) - py, 0.0, py - double(b.maxY)});
    return dx * dx + dy * dy > nearSq;
}

// Asks the memory for the cache line holding p. An asm statement: the compiler drops a run of
// its own prefetches it finds to have no effect.
inline void PrefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
    __builtin_prefetch(p);
#endif
}

// Asks the memory for every cache line holding a byte from `first` to `last`, both included,
// at most `most` of them from the first on.
inline void PrefetchSpan(const void* first, const void* last, size_t most = SIZE_MAX) {
    uintptr_t line = reinterpret_cast<uintptr_t>(first) & ~uintptr_t{63};
    const uintptr_t end = reinterpret_cast<uintptr_t>(last);
    for (; line <= end && most > 0; line += 64, --most)
        PrefetchLine(reinterpret_cast<const void*>(line));
}

// Asks the memory for one row of a grid's cells: their starts, starts[lo] to starts[hi + 1],
// or with `held` the entries those cells hold, at most 16 lines of them (their starts must have
// been asked for before).
template <class Start, class Entry>
void FetchGridRow(const Start* starts, size_t lo, size_t hi, const Entry* entries, bool held) {
    const Start* first = starts + lo;
    const Start* last = starts + hi + 1;
    if (!held) {
        PrefetchSpan(first, reinterpret_cast<const char*>(last + 1) - 1);
        return;
    }
    if (*last > *first)
        PrefetchSpan(entries + *first, reinterpret_cast<const char*>(entries + *last) - 1, 16);
}

// Asks the memory for the parts of robot r's record that the per-robot steps and the contact
// senses read: its head through the first ties, its species name (held in the record when
// short), and the runs of memory cells the senses and commands use. A record is kilobytes
// long, and the records a pass visits lie too far apart for the hardware to fetch them ahead.
inline void PrefetchRecord(const Robot& r) {
    static constexpr int kCellRuns[][2] = {{1, 19},    {194, 221}, {300, 341}, {400, 487},
                                           {501, 539}, {685, 731}, {800, 838}, {900, 901}};
    PrefetchSpan(&r, reinterpret_cast<const char*>(&r.ties[2]) - 1);
    PrefetchSpan(&r.speciesName, reinterpret_cast<const char*>(&r.speciesName + 1) - 1);
    for (const auto& run : kCellRuns)
        PrefetchSpan(&r.mem[static_cast<size_t>(run[0])],
                     reinterpret_cast<const char*>(&r.mem[static_cast<size_t>(run[1])] + 1) - 1);
}

// Keeps the copies on for one pass: refreshed at its start, dropped however it ends.
class SpotsScope {
  public:
    explicit SpotsScope(World& w) : w_(w) { RefreshSpots(w_); }
    ~SpotsScope() { DropSpots(w_); }
    SpotsScope(const SpotsScope&) = delete;
    SpotsScope& operator=(const SpotsScope&) = delete;

  private:
    World& w_;
};

} // namespace ostrel

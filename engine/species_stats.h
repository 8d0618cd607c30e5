// Per-species figures for the graph windows: counts, averages, totals, sub-species diversity,
// the largest lineage distances, the dynamic-cost state and the internet populations. They
// are read from the robot table in place; nothing in the simulation changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct World;

constexpr int kGraphKinds = 15;
constexpr int kGraphNameSlots = 501; // slots 0..500; slot 0 is never given out
// Only the names in slots 1..76 are ever fed to a window.
constexpr int kGraphFedNames = 76;
// Distinct sub-species recorded per name; further numbers are not counted.
constexpr int kSubSpeciesSeen = 10001;

using GraphNames = std::vector<std::string>;
// values[i][k]: the statistic of name slot i for kind k.
using GraphValues = std::vector<std::array<float, kGraphKinds + 1>>;

inline GraphNames EmptyGraphNames() {
    return GraphNames(kGraphNameSlots);
}
inline GraphValues EmptyGraphValues() {
    return GraphValues(kGraphNameSlots);
}

// The slot of `name` in a list used from slot 1, filling the first empty slot when it is
// absent; 0 when there is no room (the last slot never receives a new name).
int16_t FindOrAddName(const std::string& name, GraphNames& list);
// Filled slots from slot 1 up to the first empty one, at most 76.
int16_t CountNames(const GraphNames& list);

// The figures of kind n (1..15), or of every kind in one pass for n = 0, into two empty lists.
void CalcGraphData(World& w, GraphNames& names, GraphValues& values, int n);

// Rounds to `decimals` places, a half going to the even digit.
double RoundDecimals(double v, int decimals);

} // namespace ostrel

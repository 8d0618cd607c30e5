// The DNA interpreter: one pass over every robot per cycle, and one robot's run from its first
// token to its end token with the two stacks, the genes, the stores and their costs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

// Both stacks hold at most this many values; a push onto a full stack drops the oldest.
constexpr int kStackCells = 101;
// The interpreter runs DNA positions 1..kMaxDnaPositions only.
constexpr int kMaxDnaPositions = 32000;

// The integer and truth-value stacks of the robot whose DNA runs. Each stack is a window of
// at most 101 values sliding up a longer array: dropping the oldest value on a push onto a full
// stack moves the window by one, and only an exhausted array is moved back to its start.
constexpr int kStackSlack = 1024;
struct DnaStacks {
    std::array<int32_t, kStackCells + kStackSlack> numCells;
    std::array<int16_t, kStackCells + kStackSlack> flagCells;
    int numBase = 0;
    int numTop = 0; // number of values held
    int flagBase = 0;
    int flagTop = 0;
    // Oldest value first.
    int32_t* num() { return numCells.data() + numBase; }
    const int32_t* num() const { return numCells.data() + numBase; }
    int16_t* flag() { return flagCells.data() + flagBase; }
    const int16_t* flag() const { return flagCells.data() + flagBase; }
    // A full stack drops its oldest value to make room for one more.
    void DropOldestNum();
    void DropOldestFlag();
};

// Runs the DNA of every robot that should run, yielding to the host every 250 robots.
void ExecuteAllRobots(World& w);
// Runs robot n's DNA once with fresh, empty stacks.
void InterpretDna(World& w, int n);
// InterpretDna on stacks the caller provides: they are not emptied first, and hold what the run
// left on them when it returns. Tests read the stacks through it.
void RunDna(World& w, int n, DnaStacks& stacks);

// The memory cell 1..1000 that a DNA value addresses: |v| mod 1000, and 0 means cell 1000.
inline int MemAddress(int32_t v) {
    uint32_t a = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    if (a - 1u < 999u) return static_cast<int>(a); // 1..999, the usual case, needs no division
    a %= 1000u;
    return a == 0 ? 1000 : static_cast<int>(a);
}

} // namespace ostrel

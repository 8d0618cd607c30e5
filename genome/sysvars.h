// The sysvar table: the 247 names of robot memory cells, and the lookups between a word of DNA
// text and a 16-bit number that also see a robot's own `def` names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "genome/dna_token.h"

namespace ostrel {

struct Robot;

struct World;

constexpr int kSysvarSlots = 1000; // entries 1..1000; 0 unused
constexpr int kSysvarCount = 247;  // entries 1..247 hold names
constexpr int kMaxDefs = 1000;     // a robot's defs use entries 1..1000

using SysvarTableType = std::array<LabelNumber, kSysvarSlots + 1>;

// The process-wide table, built on first use and read-only afterwards (safe from any thread).
const SysvarTableType& SysvarTable();
// Builds the table now; every lookup builds it on first use anyway.
void BuildSysvarTable();

// The value of a DNA word: a number as the run-time reads it, rounded half to even, or a name
// with a leading dot (sysvars without regard to case, then the robot's defs exactly; the last
// match wins). `robot` 0 or less: no defs. A number outside 16 bits gives 0 and sets *overflow.
int16_t ParseNumberOrSysvar(const World& w, std::string_view text, int robot, bool* overflow = nullptr);

// How many def entries (1..n) the robot has filled, within its table and the table's bound.
int DefsInUse(const Robot& r);

// ".name" when the address of `value` (|value| mod MemSize) has a name, else its digits.
std::string NumberToSysvarText(const World& w, int16_t value, int robot);

} // namespace ostrel

// The named cells, and the unnamed ones that the tie, organism, birth and request routines use.
#pragma once

#include "genome/cells.h"

namespace ostrel::tiecell {

using namespace cell;

// Inherited from the parent at a birth, and filled through the birth tie
constexpr int kInheritedFirst = 971, kInheritedLast = 975;
constexpr int kBirthMemoryFirst = 976;

// "No request" marker of the angle cells
constexpr int kUnset = 32000;

} // namespace ostrel::tiecell

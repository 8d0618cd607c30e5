// Building a robot from a DNA text file: the provisional set-up, the reading of the DNA and what
// follows from it (length, gene count, the cells the DNA reads, its own command counts).
#pragma once

#include <cstdint>
#include <string>

#include "genome/dna_token.h"

namespace ostrel {

struct Robot;
struct World;

// The new robot's index, or -1 when the file cannot be read (or no slot is free). `path` may be
// replaced when the user picks the file anew.
int CreateRobotFromDnaFile(World& w, std::string& path);
// Provisional placement, heading, colour and energy of a new robot; draws x, y, aim, blue, green,
// red in that order.
void SetUpRobotFromFile(World& w, int n, const std::string& path);
// The position of the first end token counting from 1; gives up after 32001, which it returns.
int16_t DnaLength(const Dna& dna);
// The DNA's length and gene count, kept in the robot and in the cells its DNA reads them from.
void RefreshDnaLengths(Robot& r);
// The read cells: every sysvar address in table order, then each further *number value.
void InitReadCells(World& w, int n);
void AddReadCells(World& w, int n);

} // namespace ostrel

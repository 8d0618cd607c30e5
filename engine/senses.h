// The senses: the cells the engine writes into a robot's memory for its DNA to read on the next
// run. Contact senses are written as contacts happen; the rest in the robot pass's sense step.
#pragma once

#include <cstdint>

#include "genome/cells.h"

namespace ostrel {

struct World;

// Memory cells of the senses.
namespace sensecell {
using namespace cell;
} // namespace sensecell

void ClearContactSenses(World& w, int n);
void ClearSeenSenses(World& w, int n);
// x, y: the other's centre in whole twips (the caller rounds).
void TouchSense(World& w, int n, float x, float y);
// Robot n takes the view of robot m.
void RobotRefSenses(World& w, int n, int m);
// Asks the memory for the lines of robot m's record that RobotRefSenses and the eyes read of
// a robot seen, without waiting for them.
void FetchSeenRecord(const World& w, int m);
void ShotSense(World& w, int n, float x, float y, int value);
void SunSense(World& w, int n);
void UpdateRobotSenses(World& w, int n);
void ShapeRefSenses(World& w, int n, int k);
void CountOwnCommands(World& w, int n);
int FindSpeciesIndex(const World& w, int n);

// The quadrant cell offset (0 front, 1 back, 2 right, 3 left) of a contact at (x, y), or -1
// when the contact lies exactly on a bound; `f` receives the angle clockwise from the heading.
int ContactQuadrant(const World& w, int n, double x, double y, double* f = nullptr);
// A position in DNA units: coordinate / divisor, brought into 0..31999.
int16_t DnaPosition(double coordinate, double divisor);

} // namespace ostrel

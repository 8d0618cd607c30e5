#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void ClearContactSenses(World& w, int n);
void ClearSeenSenses(World& w, int n);
void TouchSense(World& w, int n, float x, float y);
// Robot n takes the view of robot m.
void RobotRefSenses(World& w, int n, int m);
void ShotSense(World& w, int n, float x, float y, int value);
void UpdateRobotSenses(World& w, int n);
void CountOwnCommands(World& w, int n);
int FindSpeciesIndex(const World& w, int n);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

float RadiusFromBody(const World& w, float body);
int16_t ClampToSysvar(double v);
void FixedStep(World& w, int n);
void TurnRobot(World& w, int n);
void MoveRobot(World& w, int n);
void BuoyancyStep(World& w, int n);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void UpdateMass(World& w, int n);
void UpdateAddedMass(World& w, int n);
void ApplyForces(World& w, int n);
float AngleTo(float x1, float y1, float x2, float y2);
float NormalizeAngle(float a);
float AngleDifference(float a, float b);

} // namespace ostrel

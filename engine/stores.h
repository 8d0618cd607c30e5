#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void RobotDefences(World& w, int n);
void WasteStep(World& w, int n);
void BodyStep(World& w, int n);

} // namespace ostrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void UpdateTeleporters(World& w);
void TeleportRobot(World& w, int n);
void DeleteTeleporter(World& w, int k);

} // namespace ostrel

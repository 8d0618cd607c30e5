#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void AppendDatabaseRecord(World& w, int n);
void CloseDatabaseFile(World& w);

} // namespace ostrel

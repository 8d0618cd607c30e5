#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

void AppendDatabaseRecord(World& w, int n);
void CloseDatabaseFile(World& w);
void CreateDatabaseFile(World& w, const std::string& path);
void OpenDatabaseForAppend(World& w, const std::string& path);

} // namespace ostrel

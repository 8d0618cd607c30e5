// Small helpers for tests: a fresh world with defaults, paths to shipped data.
#pragma once

#include <string>

#include "engine/world.h"

namespace ostrel::test {

// Where the source tree lies (the shipped robots are under data/).
std::string SourceDir();
// A temporary folder, removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A world with the built-in default settings active, seeded.
void UseDefaults(World& w, uint32_t seed = 1);

} // namespace ostrel::test

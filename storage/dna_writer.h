// DNA text files (*.txt) written from a robot: header lines, the robot's defs, its `use` and
// `shp` directives, the DNA, an empty line and the hash line.
#pragma once

#include <string>

namespace ostrel {

struct World;

// The file's text for robot n, without writing it.
std::string DnaFileText(World& w, int n);
// Writes robot n's DNA to `path`, replacing the file. Unless `quiet`, asks whether the
// robot's species should take the file's name. False, with the reason in w.StorageError,
// when the file could not be written.
bool SaveDnaTextFile(World& w, int n, const std::string& path, bool quiet);

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "genome/robot_file.h"

#include "engine/world.h"

namespace ostrel {

int CreateRobotFromDnaFile(World&, const std::string&) { return 0; }
bool SetUpRobotFromFile(World&, int, const std::string&) { return false; }
int16_t DnaLength(const Dna&) { return 0; }
void InitReadCells(World&, int) { }
void AddReadCells(World&, int) { }

} // namespace ostrel

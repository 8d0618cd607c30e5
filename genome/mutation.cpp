// Stand-in: these routines do nothing until their own code lands.
#include "genome/mutation.h"

#include "engine/world.h"

namespace ostrel {

void MutateRobot(World&, int, bool) { }
std::string MutationTypeName(int) { return {}; }
bool InsertBlankBlocks(Dna&, int, int, int16_t&) { return false; }
bool DeleteRun(Dna&, int, int, int16_t&) { return false; }
bool DeleteRobotGene(World&, int, int) { return false; }
int16_t NextSubSpeciesNumber(World&, int) { return 0; }

} // namespace ostrel

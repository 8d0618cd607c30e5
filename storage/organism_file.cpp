// Stand-in: these routines do nothing until their own code lands.
#include "storage/organism_file.h"

#include "engine/world.h"

namespace ostrel {

bool SaveOrganismFile(World&, const std::string&, int) { return false; }
int LoadOrganismFile(World&, const std::string&, float, float) { return 0; }
int AddSpeciesForRobot(World&, int, bool) { return 0; }

} // namespace ostrel

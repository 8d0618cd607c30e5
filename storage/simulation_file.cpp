// Stand-in: these routines do nothing until their own code lands.
#include "storage/simulation_file.h"

#include "engine/world.h"

namespace ostrel {

bool SaveSimulationFile(World&, const std::string&) { return false; }
bool LoadSimulationFile(World&, const std::string&) { return false; }

} // namespace ostrel

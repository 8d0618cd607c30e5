// Stand-in: these routines do nothing until their own code lands.
#include "genome/sysvars.h"

#include "engine/world.h"

namespace ostrel {

void BuildSysvarTable() { }
int16_t ParseNumberOrSysvar(const World&, const std::string&, int) { return 0; }
std::string NumberToSysvarText(const World&, int16_t, int) { return {}; }

} // namespace ostrel

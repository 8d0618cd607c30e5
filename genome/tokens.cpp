// Stand-in: these routines do nothing until their own code lands.
#include "genome/tokens.h"

#include "engine/world.h"

namespace ostrel {

bool ConvertToken(const World&, std::string&, DnaToken&, int, bool) { return false; }
std::string TokenTypeName(int) { return {}; }

} // namespace ostrel

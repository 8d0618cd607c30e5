// Stand-in: these routines do nothing until their own code lands.
#include "genome/dna_text.h"

#include "engine/world.h"

namespace ostrel {

bool LoadDnaText(World&, std::string&, int) { return false; }
std::string DnaToText(const World&, int, int32_t) { return {}; }
std::string DnaHeaderText(const World&, int) { return {}; }
std::string DnaHash(std::string&, int) { return {}; }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "genome/genes.h"

#include "engine/world.h"

namespace ostrel {

int16_t GeneCount(const Dna&) { return 0; }
int16_t GeneStart(const Dna&, int) { return 0; }
int16_t GeneEndPosition(const Dna&, int) { return 0; }
void ShowActivations(World&, int) { }

} // namespace ostrel

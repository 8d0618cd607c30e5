// Stand-in: these routines do nothing until their own code lands.
#include "genome/interpreter.h"

#include "engine/world.h"

namespace ostrel {

void ExecuteAllRobots(World&) { }
void InterpretDna(World&, int) { }

} // namespace ostrel

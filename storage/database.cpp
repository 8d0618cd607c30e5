// Stand-in: these routines do nothing until their own code lands.
#include "storage/database.h"

#include "engine/world.h"

namespace ostrel {

void AppendDatabaseRecord(World&, int) { }
void CloseDatabaseFile(World&) { }

} // namespace ostrel

// Stand-in: these routines do nothing until their own code lands.
#include "storage/database.h"

#include "engine/world.h"

namespace ostrel {

void AppendDatabaseRecord(World&, int) { }
void CloseDatabaseFile(World&) { }
void CreateDatabaseFile(World&, const std::string&) { }
void OpenDatabaseForAppend(World&, const std::string&) { }

} // namespace ostrel

// Population reports: a simulation's nickname and, for each species with living robots,
// its name, population, vegetable flag and colour.
#pragma once

#include <string>

namespace ostrel {

struct World;

constexpr int kNetSpeciesSlots = 501;
constexpr int kNetSimSlots = 101;

// Writes this simulation's report; false, with the reason in w.StorageError, on failure.
bool WritePopulationFile(World& w, const std::string& path);
// Appends one report's species to NetSpeciesTable and sets the total of entry NetSimCount
// of NetSimTable. A report that cannot be read whole, or that would not fit the tables,
// changes nothing and gives false.
bool ReadPopulationFile(World& w, const std::string& path);
bool ReadPopulationData(World& w, std::string data, const std::string& name);

} // namespace ostrel

// Setting up a world without windows: species from DNA files, and robots made by hand for
// runs that need no DNA. Used by the headless runner and the tests.
#pragma once

#include <string>
#include <vector>

namespace ostrel {

struct World;

// Fills the active settings' species from `files` (at most 76), `quantity` robots each, placed
// over the whole field; an entry written "veg:path" is a vegetable species. Returns the number
// of species entered.
int SetUpSpeciesFromFiles(World& w, const std::vector<std::string>& files, int quantity);
// The DNA files (*.txt) of a folder, sorted by name. Our shipped robots say what they are in
// their first line; one that calls itself "a vegetable" comes back as "veg:path".
std::vector<std::string> DnaFilesIn(const std::string& folder);
// Places `count` robots with an empty DNA at random points of the field.
void PlaceBlankRobots(World& w, int count);
// Counts the robots in use.
int RobotsInUse(const World& w);

} // namespace ostrel

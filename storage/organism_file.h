// Organism files: the robot records of one organism (at most 50 cells), and inserting one
// into the running simulation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct World;

constexpr int kMaxOrganismCells = 50;

// Writes the organism of robot n, n first. Each saved cell's `lastOwner` becomes the
// internet nickname. False, with the reason in w.StorageError, when nothing was written.
bool SaveOrganismFile(World& w, const std::string& path, int n);
// Reads an organism into free slots; when x and y are both above -1 it is moved there.
// Returns the slot of the last cell, or -1 when the file could not be read whole (then
// nothing was added and w.StorageError holds the reason).
int LoadOrganismFile(World& w, const std::string& path, float x, float y);
int LoadOrganismData(World& w, std::string data, const std::string& name, float x, float y);
// LoadOrganismFile at a random point of the visible part of the field, with its result.
int InsertOrganismInView(World& w, const std::string& path);
// Gives robot n's species an entry; returns its index, or 0 when none was added.
int AddSpeciesForRobot(World& w, int n, bool native);
// The two steps after reading; `cells` holds the new slots in file order.
void PlaceOrganismAt(World& w, const std::vector<int>& cells, float x, float y);
void RelinkOrganismTies(World& w, const std::vector<int>& cells, int n);

} // namespace ostrel

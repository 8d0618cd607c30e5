// Ties between robots: making, finding, hardening and removing them; the springs and angle
// constraints they carry; the per-cycle tie update with its commands and sharing; the tie
// senses and memory read and written through ties.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// --- making and removing (ties.cpp)
// Draws once on every call when `a` is in use; true when a tie was made.
bool MakeTie(World& w, int a, int b, int length, int lifetime, int number);
// True when an entry was removed from either side.
bool DeleteTie(World& w, int a, int b);
void RemoveAllTies(World& w, int n);
// First slot of n tied to target whose lifeCount is below 1; 0 for none.
int FindTieTo(const World& w, int n, int target);
void HardenTie(World& w, int n, int slot);
// A tie is live when its other robot is in use and still holds the partner entry; an entry
// whose robot is gone or was replaced is dropped, never followed.
bool TieIsLive(const World& w, int n, int slot);
void DropDeadTies(World& w, int n);
// Number of used slots, counted from slot 1 to the first empty one.
int CountTies(const World& w, int n);

// --- springs and angles (tie_springs.cpp)
void TieSprings(World& w, int n);
void TieAngles(World& w, int n);

// --- per-cycle update and commands (tie_commands.cpp)
void UpdateTies(World& w, int n);
void ShareEnergy(World& w, int n, int slot);
void ShareWaste(World& w, int n, int slot);
void ShareShell(World& w, int n, int slot);
void ShareSlime(World& w, int n, int slot);

// --- senses and memory through ties (tie_senses.cpp)
void WriteMemoryThroughTies(World& w, int n);
void ReadSelectedTie(World& w, int n);
void ReadTie(World& w, int n, int slot);
void ClearTieReadCells(World& w, int n);
void UpdateTieSenses(World& w, int n);

} // namespace ostrel

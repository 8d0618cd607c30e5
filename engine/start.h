// Setting a simulation going: the simulation window's load, a new start from the active
// settings, the start of a loaded simulation, and the placing of the species' robots.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// What started a run loop; it decides what a restart request does (see run_loop.h).
enum class RunOrigin : int8_t { StartNew = 0, StartUp = 1, Load = 2 };

// The engine's part of the simulation window's first load.
void SimWindowLoad(World& w);
// A new simulation from the active settings; then enters the run loop for `origin`. Asked for
// while a cycle runs, it waits until the cycle ends.
void StartSimul(World& w, RunOrigin origin = RunOrigin::StartNew);
// The start of a simulation that a file has just filled; enters the run loop as a load. The
// load command reads the file inside RunWhenIdle (cycle.h), so it too waits for a cycle to end.
void startloaded(World& w);
void PlaceInitialRobots(World& w);
// Adds one robot of species `species` at (x, y); -1 picks a native vegetable species and a
// point in its placement rectangle. Returns the new robot, 0 when none was added.
int AddRobotFromSpecies(World& w, int species, float x, float y);
// Field units per DNA unit: the field size / 32000 above 32000 twips, else 1. Every start and
// the settings' "Change" fix the field size, so the divisors follow it.
float xDivisor(const World& w);
float yDivisor(const World& w);
// The seed a start uses: the user's seed when enabled, otherwise the clock.
uint32_t StartSeed(const World& w);

} // namespace ostrel

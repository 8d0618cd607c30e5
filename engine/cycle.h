// The cycle driver: one cycle of the world in its fixed order.
#pragma once

#include <functional>

namespace ostrel {

struct World;

// One cycle. Asked for while a cycle runs (from a yield inside it), it waits until that ends.
void SimulationCycle(World& w);

// Runs `command` now, or, while a cycle runs, right after it ends. Starts and loads go through
// here, so that no command replaces the world under a cycle that is suspended in a yield.
void RunWhenIdle(World& w, std::function<void(World&)> command);
// Runs the commands that waited for the cycle to end, in the order they were asked for.
void RunDeferred(World& w);

} // namespace ostrel

// The graph slots and their feed: one slot per graph kind 1..15, each holding the state of
// at most one graph window. A slot, once filled, keeps its graph to the end of the program,
// so a closed window goes on collecting points.
#pragma once

#include "engine/graph_model.h"
#include <array>

namespace ostrel {

struct World;

// Slot k holds the graph of kind k; entry 0 is never used. The windows own the graphs.
using GraphSlots = std::array<GraphModel*, 16>;

// Adds one point to the graph of kind n, or with n = 0 to the graphs of every kind; n
// outside 0..15 does nothing. Kind 12 also writes this simulation's population report and
// reads all reports for the next feed, whether or not its slot holds a graph.
void FeedGraph(World& w, GraphSlots& slots, int n);
// The run loop's feed: every slot that holds a graph, one call per slot in slot order.
void FeedHeldGraphs(World& w, GraphSlots& slots);

} // namespace ostrel

// A digest of a world's state, to tell whether two runs went the same way.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Hashes every robot in use (its fields, memory, ties and DNA), the shots in use, the shapes,
// the teleporters, the species, the counters and the random generator's state.
uint64_t WorldDigest(const World& w);

} // namespace ostrel

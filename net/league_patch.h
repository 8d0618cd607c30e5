// The league's DNA patch: in league mode the defenders in robot slots 16..20 whose number of eye
// reads equals that of the challenger in slot 11 get a short fixed tail of tokens.
#pragma once

#include <cstdint>

namespace ostrel {

struct World;

// Stores the eye-read count of the robot in slot 11 as the league reference.
void SetReferenceEyeReadCount(World& w, int16_t count);
// When robot n's eye-read count (commandCounts entry 8) equals the reference, writes the patch
// from position p (its end token) on, with the new end token at p + 6, and counts the added read.
void PatchLeagueBotDna(World& w, int n, int p);

} // namespace ostrel

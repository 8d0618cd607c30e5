// Defences and stores: shell, slime, venom and poison made on request, waste handling, and
// energy stored as body or fed back from it.
#pragma once

namespace ostrel {

struct World;

void RobotDefences(World& w, int n);
void MakeShell(World& w, int n);
void MakeSlime(World& w, int n);
void MakeVenom(World& w, int n);
void MakePoison(World& w, int n);
void WasteStep(World& w, int n);
void BadWasteScramble(World& w, int n);
void BodyStep(World& w, int n);
void StoreBody(World& w, int n);
void FeedBody(World& w, int n);

} // namespace ostrel

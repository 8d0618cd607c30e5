#include "net/league_patch.h"

#include "engine/world.h"

namespace ostrel {

void SetReferenceEyeReadCount(World& w, int16_t count) {
    w.LeaguePatchCount = count;
}

void PatchLeagueBotDna(World& w, int n, int p) {
    if (n < 1 || n > w.RobotTableTop() || p < 1) return;
    Robot& r = w.R(n);
    if (r.commandCounts[8] != w.LeaguePatchCount) return;
    static constexpr DnaToken kPatch[7] = {
        {kTokBit, 1},          // ~
        {kTokStarNumber, 505}, // *.eye5
        {kTokBasic, 23},       // a basic command without a keyword
        {kTokAdvanced, 4},     // floor
        {kTokBit, 2},          // &
        {kTokBit, 3},          // |
        {kTokEnd, 1},
    };
    // Six more places; never fewer than the patch needs, whatever the array held before.
    size_t size = r.dna.size() + 6;
    if (size < static_cast<size_t>(p) + 7) size = static_cast<size_t>(p) + 7;
    r.dna.resize(size);
    for (int i = 0; i < 7; ++i)
        r.dna[static_cast<size_t>(p) + i] = kPatch[i];
    r.commandCounts[8] += 1;
}

} // namespace ostrel

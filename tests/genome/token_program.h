// DNA built from tokens for the genome tests, so they do not depend on the text reader.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/world.h"
#include "genome/dna_token.h"

namespace ostrel::test {

inline DnaToken Num(int v) {
    return {kTokNumber, static_cast<int16_t>(v)};
}
inline DnaToken Read(int v) {
    return {kTokStarNumber, static_cast<int16_t>(v)};
}
inline DnaToken Basic(int c) {
    return {kTokBasic, static_cast<int16_t>(c)};
}
inline DnaToken Adv(int c) {
    return {kTokAdvanced, static_cast<int16_t>(c)};
}
inline DnaToken Bit(int c) {
    return {kTokBit, static_cast<int16_t>(c)};
}
inline DnaToken Cnd(int c) {
    return {kTokCondition, static_cast<int16_t>(c)};
}
inline DnaToken Logic(int c) {
    return {kTokLogic, static_cast<int16_t>(c)};
}
inline DnaToken Store(int c) {
    return {kTokStore, static_cast<int16_t>(c)};
}
inline DnaToken Flow(int c) {
    return {kTokFlow, static_cast<int16_t>(c)};
}
inline const DnaToken kCondTok{kTokFlow, 1};
inline const DnaToken kStartTok{kTokFlow, 2};
inline const DnaToken kElseTok{kTokFlow, 3};
inline const DnaToken kStopTok{kTokFlow, 4};
inline const DnaToken kStoreTok{kTokStore, 1};

// Positions 1..n hold the tokens, n + 1 the end token; dnalen is set to match.
inline void SetDna(World& w, int n, const std::vector<DnaToken>& tokens) {
    Robot& r = w.R(n);
    r.dna.assign(1, DnaToken{});
    r.dna.insert(r.dna.end(), tokens.begin(), tokens.end());
    r.dna.push_back(kEndToken);
    r.dnalen = static_cast<int16_t>(r.dna.size() - 1);
}

// A robot in use in the next free slot.
inline int AddRobot(World& w) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    return n;
}

} // namespace ostrel::test

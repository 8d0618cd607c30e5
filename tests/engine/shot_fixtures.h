// Small worlds of robots and shots for the shot tests.
#pragma once

#include <initializer_list>

#include "engine/forces.h"
#include "engine/numeric.h"
#include "engine/records.h"
#include "engine/senses.h"
#include "engine/shots.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/mutation.h"
#include "genome/robot_file.h"
#include "support/test_support.h"

namespace ostrel::test {

// A world with defaults, a plain field and costs that are easy to count.
inline void ShotWorld(World& w, uint32_t seed = 1) {
    UseDefaults(w, seed);
    ResetShotTable(w);
    SimSettings& s = w.A();
    s.FieldWidth = 16000;
    s.FieldHeight = 12000;
    s.WrapLeftRight = 0;
    s.WrapTopDown = 0;
    s.DontDecayNrgShots = 0;
    s.ShotExchangeProportional = 0;
    s.ShotExchangeFixed = 10;
    s.ShotExchangeProportion = 1;
    s.Costs[CostShot] = 2;
    s.Costs[CostMultiplier] = 1;
    w.ShotHitRange = 1000;
}

// A robot standing still at (x, y).
inline int AddBot(World& w, float x, float y, float radius = 100, const char* species = "alpha") {
    const int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = kTrue;
    r.pos = VecMake(x, y);
    r.radius = radius;
    r.body = 1000;
    r.nrg = 1000;
    r.speciesName = species;
    r.dna = {DnaToken{}, kEndToken};
    r.dnalen = 1;
    r.age = 10;
    return n;
}

// A live shot in a chosen slot, named after its shooter.
inline int32_t PutShot(World& w, int32_t slot, Vector pos, Vector vel, int kind, int shooter = 0,
                       float nrg = 100, float reach = 10, int16_t payload = 0) {
    while (w.ShotTableTop < slot) {
        w.ShotTableTop += 1;
        w.ShotTable.resize(static_cast<size_t>(w.ShotTableTop) + 1);
    }
    Shot& sh = w.ShotTable[slot];
    sh = Shot{};
    sh.inuse = kTrue;
    sh.pos = pos;
    sh.vel = vel;
    sh.lastPos = VecSub(pos, vel);
    sh.kind = static_cast<int16_t>(kind);
    sh.shooter = static_cast<int16_t>(shooter);
    if (w.InUse(shooter)) {
        sh.shooterId = w.R(shooter).uniqueId;
        sh.shooterSpecies = w.R(shooter).speciesName;
    }
    sh.nrg = nrg;
    sh.reach = reach;
    sh.payload = payload;
    return slot;
}

inline int LiveShots(const World& w) {
    int c = 0;
    for (int32_t s = 1; s <= w.ShotTableTop; ++s)
        c += w.ShotTable[s].inuse ? 1 : 0;
    return c;
}

// The live shots of one kind, in slot order.
inline std::vector<int32_t> ShotsOfKind(const World& w, int kind) {
    std::vector<int32_t> out;
    for (int32_t s = 1; s <= w.ShotTableTop; ++s)
        if (w.ShotTable[s].inuse && w.ShotTable[s].kind == kind) out.push_back(s);
    return out;
}

// Tokens: the flow words and numbers that make genes.
inline DnaToken Num(int v) {
    return DnaToken{kTokNumber, static_cast<int16_t>(v)};
}
inline DnaToken Cond() {
    return DnaToken{kTokFlow, 1};
}
inline DnaToken Start() {
    return DnaToken{kTokFlow, 2};
}
inline DnaToken Stop() {
    return DnaToken{kTokFlow, 4};
}
// A DNA used from index 1 and closed by the end token.
inline Dna MakeDna(std::initializer_list<DnaToken> tokens) {
    Dna d{DnaToken{}};
    d.insert(d.end(), tokens.begin(), tokens.end());
    d.push_back(kEndToken);
    return d;
}


} // namespace ostrel::test

/*
 * Carries one robot's gene into another's DNA by way of a shot that is first held by its maker.
 * The maker keeps the slot number in virusShot, but a slot can pass to another shot, so launching
 * and dropping first match the shooter and its uniqueId. On launch the maker pays energy and the
 * shot gets its strength, reach and velocity. A hit wears down the target's slime, and only a dose
 * that gets through opens a gap in the DNA and fills it with the cargo.
 */
#include "engine/virus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/senses.h"
#include "engine/shot_effects.h"
#include "engine/shots.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/genes.h"
#include "genome/mutation.h"
#include "genome/robot_file.h"

namespace ostrel {

bool MakeVirus(World& w, int n, int gene) {
    if (!w.InUse(n)) return false;
    const int32_t s = FireShot(w, n, kShotVirus, static_cast<float>(gene), 1);
    // Stored even when firing fails: launching and dropping both ignore a slot below 1.
    w.R(n).virusShot = s;
    return s >= 1;
}

bool CopyGeneToShot(World& w, int32_t s, int gene) {
    if (s < 1 || s > w.ShotTableTop) return false;
    Shot& sh = w.ShotTable[s];
    if (!ShotShooterValid(w, sh)) return false;
    const Robot& m = w.R(sh.shooter);
    if (gene > m.genes || gene <= 0) return false;
    const int a = GeneStart(m.dna, gene);
    const int b = GeneEndPosition(m.dna, a);
    // A gene that ends before it starts wraps to a huge length here.
    if (static_cast<uint16_t>(b - a) >= 32767) return false;
    if (a < 1 || b >= static_cast<int>(m.dna.size())) return false;
    sh.dnaCargo.assign(m.dna.begin() + a, m.dna.begin() + b + 1);
    // Both ends are included, so 5..9 makes five cells; the limit above keeps the count within
    // 32767.
    sh.cargoLen = static_cast<int16_t>(b - a + 1);
    return true;
}

void LaunchVirus(World& w, int n, int32_t s) {
    if (!w.InUse(n) || s < 1 || s > w.ShotTableTop) return;
    Shot& sh = w.ShotTable[s];
    if (!sh.inuse || !sh.held) return;
    // The slot may since hold another robot's virus.
    if (sh.shooter != n || sh.shooterId != w.R(n).uniqueId) return;

    const SimSettings& st = w.A();
    const float base = st.Costs[CostMultiplier] * st.Costs[CostShot];
    Robot& r = w.R(n);
    const int v = r.mem[cell::kVShoot];
    sh.nrg = ClampRange(20.0f * v, 0.0f, 32000.0f);
    // Strength and reach are charged separately: v = 100 with base 2 costs 102 twice, for strength
    // 2000 and reach 61. A negative v pays base once and gets strength 0 and reach 11.
    r.nrg -= sh.nrg / 20 + base;
    if (v < 0) {
        sh.reach = 11;
    } else {
        sh.reach = static_cast<float>(RoundEven(0.5 * v) + 11);
        r.nrg -= v + base;
    }
    const double a = RandomInRange(w.rng, 1, 1256) / 200;
    const Vector d = VecMake(static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)));
    sh.held = 0;
    sh.pos = VecAdd(r.pos, VecScale(d, r.radius));
    sh.vel = VecAdd(r.vel, VecScale(d, 40));
    // Set one step of velocity behind pos, as if the shot had already flown a cycle.
    sh.lastPos = VecSub(sh.pos, sh.vel);
}

void VirusHit(World& w, int target, int32_t s) {
    {
        Robot& t = w.R(target);
        if (t.corpse) return;
        if (t.virusImmune && !w.NetModeOn) return;
        const float dose = ShotDose(w.ShotTable[s]);
        const float before = t.slime;
        t.slime -= dose / 20;
        // With slime 10, a dose of 150 leaves 2.5 and stops here, while 200 gets through.
        if (!(dose >= 20 * before)) return; // the slime stopped it
        if (t.slime < 0.5f) t.slime = 0;
    }

    int p = 0;
    {
        Robot& t = w.R(target);
        const int g = static_cast<int>(RandomInRange(w.rng, 0, t.genes));
        // A pick of 0 leaves p at 0, so the cargo then starts at cell 1.
        if (g > 0) p = GeneEndPosition(t.dna, GeneStart(t.dna, g));
    }
    const Shot& sh = w.ShotTable[s];
    const int cargo = sh.cargoLen;
    if (cargo < 1 || cargo > static_cast<int>(sh.dnaCargo.size())) return;
    {
        Robot& t = w.R(target);
        int16_t length = DnaLength(t.dna);
        // A refused insertion leaves the DNA as it was: no infection to count or log.
        if (!InsertBlankBlocks(t.dna, p, cargo, length)) return;
        // p = 12 with 5 cells fills 13..17, so cell 17 must exist before the copy.
        if (p + cargo >= static_cast<int>(t.dna.size())) return;
        std::copy(sh.dnaCargo.begin(), sh.dnaCargo.begin() + cargo, t.dna.begin() + p + 1);
    }

    CountOwnCommands(w, target);
    Robot& t = w.R(target);
    RefreshDnaLengths(t);
    t.subSpecies = NextSubSpeciesNumber(w, target);
    t.mutationLog = "Infected with virus of length " + SignedNumberText(cargo) + " during cycle " +
                    SignedNumberText(w.A().TotalCycles) + " at pos " + SignedNumberText(p) + "\r\n" +
                    t.mutationLog;
    CountMutation(t);
}

void DropHeldVirus(World& w, int n) {
    Robot& r = w.R(n);
    const int32_t s = r.virusShot;
    // Cleared before the checks, so the early returns leave no slot number behind either.
    r.virusShot = 0;
    if (s < 1 || s > w.ShotTableTop) return;
    Shot& sh = w.ShotTable[s];
    // The maker may already be marked free: match the shot by its slot and id, not by InUse.
    if (!sh.inuse || !sh.held || sh.shooter != n || sh.shooterId != r.uniqueId) return;
    sh.inuse = 0;
    sh.held = 0;
    sh.cargoLen = 0;
}

} // namespace ostrel

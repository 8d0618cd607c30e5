/*
 * Reduces a world to one 64-bit number by feeding its values, one after another, into a running
 * hash. Hasher has an overload for each kind of value, and the compound ones break down into
 * arithmetic values or text bytes. The Hash functions list the fields of one tie, robot, shot or
 * species, and WorldDigest walks the tables and calls them. The result depends on the order of
 * feeding, so adding, dropping or moving a field makes digests incomparable with earlier ones.
 */
#include "engine/digest.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "engine/world.h"

namespace ostrel {

namespace {
// FNV-1a over the values fed, field by field (never whole structs: padding is not state).
class Hasher {
  public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // The multiplication after each byte makes position matter: the same bytes in another
        // order give another hash.
        for (size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001B3ull;
        }
    }
    // Hashes the value as it lies in memory, so its type counts: a 1 held in 16 bits and a 1 held
    // in 32 bits feed different bytes, and 0.0 differs from -0.0.
    template <typename T> void operator()(T v) {
        // Rejects a struct at compile time, which would otherwise bring its padding bytes into the
        // hash.
        static_assert(std::is_arithmetic_v<T>);
        Bytes(&v, sizeof v);
    }
    // The length goes first to mark where the text ends; without it "ab" then "c" would hash the
    // same as "a" then "bc".
    void operator()(const std::string& s) {
        (*this)(uint64_t(s.size()));
        Bytes(s.data(), s.size());
    }
    void operator()(const Vector& v) {
        (*this)(v.x);
        (*this)(v.y);
    }
    // The size is part of the type, so no length is needed, unlike for strings and DNA.
    template <typename T, size_t N> void operator()(const std::array<T, N>& a) {
        for (const T& v : a)
            (*this)(v);
    }
    template <typename T, size_t N> void operator()(const HeapArray<T, N>& a) {
        for (const T& v : a)
            (*this)(v);
    }
    void operator()(const Dna& d) {
        (*this)(uint64_t(d.size()));
        for (const DnaToken& t : d) {
            (*this)(t.kind);
            (*this)(t.code);
        }
    }
    void operator()(const MutationSettings& m) {
        (*this)(m.Enabled);
        (*this)(m.Rate);
        (*this)(m.Mean);
        (*this)(m.StdDev);
        (*this)(m.PointValueChangePercent);
        (*this)(m.CopyErrorValueChangePercent);
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

void HashTie(Hasher& h, const Tie& t) {
    // The comma operator evaluates from left to right, so the fields are hashed in the order
    // written.
    h(t.num), h(t.other), h(t.otherSlot), h(t.tieAngle), h(t.angleDelta), h(t.angleFixed);
    h(t.lengthSet), h(t.spare1), h(t.spare2), h(t.lifeCount), h(t.spare3), h(t.receiver);
    h(t.flashTransfer), h(t.flashMemory), h(t.flashShare), h(t.restLength), h(t.stiffness);
    h(t.damping), h(t.kind);
}

void HashRobot(Hasher& h, const Robot& r) {
    h(r.inuse), h(r.veg), h(r.corpse), h(r.fixed), h(r.dead), h(r.disableVision), h(r.disableDNA);
    h(r.disableMovementSysvars), h(r.disableReproduction), h(r.virusImmune), h(r.multi), h(r.newMove);
    h(r.eyesNeeded), h(r.paralyzed), h(r.poisoned), h(r.highlight), h(r.shape), h(r.spare1), h(r.radius);
    h(r.pos), h(r.bucketPos), h(r.vel), h(r.impulse), h(r.resistImpulse), h(r.staticFriction);
    h(r.addedMass), h(r.aim), h(r.aimVector), h(r.spin), h(r.spare2);
    h(r.nrg), h(r.lastNrg), h(r.body), h(r.lastBody), h(r.organismBody), h(r.mass), h(r.shell);
    h(r.slime), h(r.waste), h(r.pwaste), h(r.poison), h(r.venom), h(r.paralyzeCount), h(r.numties);
    h(r.poisonCount), h(r.buoyancy), h(r.decayTimer), h(r.kills), h(r.poisonLoc), h(r.venomLoc);
    h(r.venomVal), h(r.vtimer);
    h(r.uniqueId), h(r.simId), h(r.parentId), h(r.age), h(r.birthCycle), h(r.offspring), h(r.mutations);
    h(r.newMutations), h(r.genes), h(r.generation), h(r.dnalen), h(r.subSpecies), h(r.condCount);
    h(r.nextMutAge), h(r.nextMutPos);
    h(r.color), h(r.lastUp), h(r.lastDn), h(r.lastDx), h(r.lastSx), h(r.virusShot), h(r.savedIndex);
    h(r.ancestorHead), h(r.fertilized), h(r.spermLen), h(r.nextDef), h(r.readCellCount);
    h(r.lastSeen), h(r.lastSeenKind), h(r.lastSeenPoint), h(r.console);
    for (const Tie& t : r.ties)
        HashTie(h, t);
    // skinAim and skinCache are left out: the field drawing fills them, and a world must hash
    // the same with or without a window.
    h(r.commandCounts), h(r.skin);
    h(r.Mutables);
    h(r.lastOwner), h(r.speciesName), h(r.mutationLog);
    h(r.dna), h(r.spermDna);
    // The vector's length can differ between robots, so it precedes the entries and keeps them
    // apart from the fields that follow.
    h(uint64_t(r.geneActive.size()));
    for (int16_t g : r.geneActive)
        h(g);
    // Empty def entries after the last one in use are room, not state: a loaded robot holds
    // all 50 stored entries, a robot read from its DNA file only as many as it defined.
    size_t lastDef = r.defs.size();
    // Trims from the end only; a blank entry between used ones still counts. Entry 0 is left out
    // throughout. With 51 entries of which 1 to 3 are filled, lastDef falls from 51 to 4, so the
    // count 3 and those three entries are hashed.
    while (lastDef > 1 && r.defs[lastDef - 1].label.empty() && r.defs[lastDef - 1].number == 0)
        --lastDef;
    h(uint64_t(lastDef > 1 ? lastDef - 1 : 0));
    for (size_t i = 1; i < lastDef; ++i)
        h(r.defs[i].label), h(r.defs[i].number);
    h(r.mem), h(r.readCells);
    for (const Ancestor& a : r.ancestors)
        h(a.id), h(a.newMutations), h(a.simId);
}

// Called only for shots in use; the caller hashes the slot number just before.
void HashShot(Hasher& h, const Shot& s) {
    h(s.inuse), h(s.pos), h(s.lastPos), h(s.vel), h(s.shooter), h(s.shooterId), h(s.age), h(s.nrg);
    h(s.reach), h(s.payload), h(s.color), h(s.kind), h(s.byVeg), h(s.shooterSpecies), h(s.targetCell);
    h(s.targetValue), h(s.dnaCargo), h(s.cargoLen), h(s.cargoGene), h(s.held), h(s.impact);
}

void HashSpecies(Hasher& h, const SpeciesEntry& e) {
    h(e.Skin), h(e.Path), h(e.Name), h(e.StartEnergy), h(e.IsVeg), h(e.Fixed), h(e.Color);
    h(e.PlaceTop), h(e.PlaceLeft), h(e.PlaceBottom), h(e.PlaceRight), h(e.Quantity);
    h(e.Mutables), h(e.Population), h(e.SubSpeciesCounter), h(e.Native);
}
} // namespace

uint64_t WorldDigest(const World& w) {
    Hasher h;
    const SimSettings& s = w.A();
    h(s.TotalCycles), h(s.TotalBorn), h(s.LastRobotId), h(s.SimRunId), h(s.SavedCostMultiplier);
    h(s.Costs), h(s.VegEnergyPerCycle), h(s.DayNightCounter), h(s.Daytime), h(s.MutationMultiplier);
    h(s.SpeciesCount);
    // Entry 0 and the entry at SpeciesCount are both included. The second bound stops a count
    // larger than the table from reading past its end.
    for (int k = 0; k <= s.SpeciesCount && k < kSpeciesSlots; ++k)
        HashSpecies(h, s.Specie[k]);

    h(w.TotalPop), h(w.TotalPopLast), h(w.RobsPop), h(w.RobsPopLast), h(w.VegsPop), h(w.VegsPopLast);
    h(w.EnergyRing), h(w.EnergyRingSlot), h(w.TotalEnergy), h(w.PopHistory), h(w.CostSettle);
    h(w.CostsParked), h(w.MutCyc), h(w.RestartPending), h(w.RestartCount), h(w.RoundCycles);
    h(w.VegRepopTimer);

    // Two worlds alike in all else would part at the next random draw if these differed. The spare
    // Gaussian value belongs here because it is held outside the generator's state.
    h(w.rng.State()), h(w.rng.Draws()), h(w.rng.gaussSpareValid), h(w.rng.gaussSpare);

    // The table's size is hashed as well, so the same robots in a longer table give another
    // digest.
    h(w.HighestRobot), h(int32_t(w.RobotTableTop()));
    for (int i = 1; i <= w.RobotTableTop(); ++i) {
        // Skipped slots may hold remains of earlier robots, which must not influence the result.
        if (!w.RobotTable[i].inuse) continue;
        // The slot number counts as state: the same robot in another slot gives a different
        // digest. The cast fixes the width of what is hashed.
        h(int32_t(i));
        HashRobot(h, w.RobotTable[i]);
    }
    h(w.ShotTableTop), h(w.ShotCursor);
    // Runs to the table's real size rather than to ShotTableTop, so a shot in use above that mark
    // is still found.
    for (size_t i = 1; i < w.ShotTable.size(); ++i) {
        if (!w.ShotTable[i].inuse) continue;
        h(uint64_t(i));
        HashShot(h, w.ShotTable[i]);
    }
    h(w.ObstacleCount);
    // Shapes are hashed by count, with inuse as an ordinary field, so a slot within the count
    // contributes even when it is not in use.
    for (int k = 1; k <= w.ObstacleCount && k < int(w.ObstacleTable.size()); ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        h(o.inuse), h(o.pos), h(o.width), h(o.height), h(o.color), h(o.vel);
    }
    h(w.TeleporterCount);
    // Slots are numbered from 1, so kMaxTeleporters itself is a valid index and the bound includes
    // it.
    for (int k = 1; k <= w.TeleporterCount && k <= kMaxTeleporters; ++k) {
        const Teleporter& t = w.TeleporterTable[k];
        h(t.inuse), h(t.pos), h(t.width), h(t.height), h(t.vel), h(t.numTeleported), h(t.numReceived);
        h(t.pollCountdown);
    }
    return h.value();
}

} // namespace ostrel

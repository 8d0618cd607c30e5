// Asexual and sexual births. Both make the child in the same steps; the sexual birth crosses
// the mother's DNA with her sperm DNA in place of the plain copy.
#include "engine/births.h"

#include <cmath>
#include <string>

#include "engine/buckets.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/senses.h"
#include "engine/spots.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/mutation.h"
#include "genome/robot_file.h"

namespace ostrel {

using namespace tiecell;

namespace {

struct BirthPlan {
    int16_t share = 0; // percentage s, 1..99
    int16_t bodyShare = 0;
    int32_t distance = 0; // the radii parent and child will have, summed
    float x = 0, y = 0;   // the spawn point ahead of the parent
    float energyShare = 0, wasteShare = 0, pwasteShare = 0;
};

// The vegetable cap: true when the birth may go on. Draws once for every parent that gets to
// the draw, vegetable or not.
bool PassesVegetableTests(World& w, const Robot& parent, double drawTop) {
    const int16_t last = w.VegsPopLast;
    const int16_t cap = w.A().MaxVegPopulation;
    if (parent.veg && (last > cap || last < 0)) return false;
    const bool crowded = double(last) > 0.9 * double(cap);
    const double r = RandomInRange(w.rng, 0, drawTop);
    if (r != 5 && parent.veg && crowded) return false;
    return last != -1;
}

// Body share, birth distance, energy test and spawn point, then the slot. 0 when refused.
int PlaceChild(World& w, int parent, int16_t share, BirthPlan& plan) {
    {
        const Robot& p = w.R(parent);
        plan.share = share;
        plan.bodyShare = RoundToInt16(p.body / 100 * share);
        plan.distance = RoundToInt32(RadiusFromBody(w, p.body * float(100 - share) / 100) +
                                     RadiusFromBody(w, p.body * float(share) / 100));
        if (!(p.nrg > 0)) return 0;
        const float d = float(ClampRange<int32_t>(plan.distance, -32000, 32000));
        plan.x = p.pos.x + std::cos(p.aim) * d;
        plan.y = p.pos.y - std::sin(p.aim) * d;
        if (SpawnPointBlocked(w, RoundToInt32(plan.x), RoundToInt32(plan.y), parent)) return 0;
        plan.energyShare = p.nrg / 100 * share;
        plan.wasteShare = p.waste / 100 * share;
        plan.pwasteShare = p.pwaste / 100 * share;
    }
    // May grow the table: no reference into it survives this call.
    const int child = AllocateRobotSlot(w);
    if (child == 0) return 0;
    w.A().TotalBorn += 1;
    if (w.R(parent).veg) w.VegsPop = static_cast<int16_t>(w.VegsPop + 1);
    return child;
}

// What the child takes over from the parent, and the shares the parent gives up.
void InheritFromParent(World& w, int parent, int child, const BirthPlan& plan) {
    Robot& p = w.R(parent);
    Robot& c = w.R(child);

    c.Mutables = p.Mutables;
    c.mutations = p.mutations;
    c.newMutations = 0;
    c.mutationLog = p.mutationLog;
    const int cells = ClampRange<int>(p.readCellCount, 0, kMemCells);
    for (int i = 1; i <= cells; ++i)
        c.readCells[i] = p.readCells[i];
    for (int i = 0; i <= 12; ++i)
        c.skin[i] = p.skin[i];
    c.readCellCount = p.readCellCount;
    c.mem.fill(0);
    c.ties.fill(Tie{});

    MoveRobotTo(w, child, VecMake(plan.x, plan.y));
    c.inuse = kTrue;
    RefreshSpotBody(w, c);
    c.bucketPos = VecMake(-2, -2);
    RebucketRobot(w, child);

    Robot& pp = w.R(parent);
    Robot& cc = w.R(child);
    cc.vel = pp.vel;
    cc.color = pp.color;
    // The child faces back toward the parent.
    cc.aim = pp.aim + kPiF;
    if (cc.aim > 6.28f) cc.aim -= kTwoPiF;
    cc.aimVector = VecMake(std::cos(cc.aim), std::sin(cc.aim));
    cc.mem[kSetAim] = RoundToInt16(double(cc.aim) * 200);
    cc.mem[kFixAng] = kUnset;
    for (int k = 0; k < 4; ++k)
        cc.mem[kTieAng1 + k] = kUnset;

    cc.corpse = kFalse;
    cc.dead = kFalse;
    cc.newMove = pp.newMove;
    // Held at the 16-bit top rather than wrapping to a negative generation.
    cc.generation = static_cast<int16_t>(pp.generation < 32767 ? pp.generation + 1 : 32767);
    cc.birthCycle = w.A().TotalCycles;
    cc.nextDef = 1;

    pp.nrg -= plan.energyShare * 1.001f;
    pp.waste -= plan.wasteShare;
    pp.pwaste -= plan.pwasteShare;
    pp.body -= plan.bodyShare;
    pp.radius = RadiusFromBody(w, pp.body);
    RefreshSpotBody(w, pp);

    cc.body = plan.bodyShare;
    cc.radius = RadiusFromBody(w, plan.bodyShare);
    RefreshSpotBody(w, cc);
    NoteSpawnRadius(w, parent);
    NoteSpawnRadius(w, child);
    cc.waste = plan.wasteShare;
    cc.pwaste = plan.pwasteShare;

    pp.mem[kNrg] = RoundToInt16(pp.nrg);
    pp.mem[kBody] = RoundToInt16(pp.body);
    if (pp.offspring < 32000) pp.offspring = static_cast<int16_t>(pp.offspring + 1);

    cc.nrg = plan.energyShare * 0.999f;
    cc.lastNrg = cc.nrg;
    cc.mem[kNrg] = RoundToInt16(cc.nrg);
    cc.poisoned = kFalse;

    cc.parentId = pp.uniqueId;
    cc.speciesName = pp.speciesName;
    cc.lastOwner = pp.lastOwner;
    cc.veg = pp.veg;
    cc.fixed = pp.fixed;
    cc.disableVision = pp.disableVision;
    cc.disableDNA = pp.disableDNA;
    cc.disableMovementSysvars = pp.disableMovementSysvars;
    cc.disableReproduction = pp.disableReproduction;
    cc.virusImmune = pp.virusImmune;
    if (cc.fixed) cc.mem[kFixPos] = 1;
    cc.shape = pp.shape;
    cc.subSpecies = pp.subSpecies;

    cc.ancestors = pp.ancestors;
    int head = pp.ancestorHead + 1;
    if (head > kAncestorSlots || head < 0) head = 0;
    cc.ancestorHead = static_cast<int16_t>(head);
    cc.ancestors[head] = Ancestor{pp.uniqueId, pp.newMutations, w.A().SimRunId};

    cc.vtimer = 0;
    cc.virusShot = 0;
    for (int i = kInheritedFirst; i <= kInheritedLast; ++i)
        cc.mem[i] = pp.mem[i];
}

// Counts, the birth tie, and the last touches on both robots.
void FinishBirth(World& w, int parent, int child, const BirthPlan& plan) {
    CountOwnCommands(w, child);
    {
        Robot& c = w.R(child);
        c.dnalen = DnaLength(c.dna);
        c.genes = GeneCount(c.dna);
        c.mem[kDnaLen] = c.dnalen;
        c.mem[kGenes] = c.genes;
    }
    // The parent pays the tie cost even when it has no slot left for the birth tie.
    MakeTie(w, parent, child, plan.distance, 100, 0);
    Robot& p = w.R(parent);
    Robot& c = w.R(child);
    p.lastNrg = p.nrg;
    c.mass = c.shell / 200 + float(plan.bodyShare) / 1000;
    c.mem[kTimer] = p.mem[kTimer];
}

} // namespace

void BirthAsexual(World& w, int parent, int percent) {
    if (parent == -1) parent = w.FocusRobot;
    if (!w.InUse(parent)) return;
    {
        const Robot& p = w.R(parent);
        if (!(p.body > 2)) return;
        if (p.disableReproduction) return;
        if (!PassesVegetableTests(w, p, 10)) return;
    }
    const int16_t share = static_cast<int16_t>(Wrap16(percent) % 100);
    if (share < 1) return;
    BirthPlan plan;
    const int child = PlaceChild(w, parent, share, plan);
    if (child == 0) return;
    {
        const Robot& p = w.R(parent);
        Robot& c = w.R(child);
        c.dna = p.dna;
        if (!c.dna.empty()) c.dna[0] = DnaToken{};
        c.dnalen = p.dnalen;
        c.genes = p.genes;
    }
    InheritFromParent(w, parent, child, plan);

    if (w.R(parent).mem[kMRepro] > 0) {
        // A .mrepro birth mutates at a tenth of the rates even when the inherited settings are
        // switched off; the child keeps the parent's settings afterwards.
        const MutationSettings kept = w.R(child).Mutables;
        MutationSettings& m = w.R(child).Mutables;
        m.Enabled = kTrue;
        for (float& rate : m.Rate) {
            rate /= 10;
            if (rate == 0) rate = 1000;
        }
        MutateRobot(w, child, true);
        w.R(child).Mutables = kept;
    } else {
        MutateRobot(w, child, true);
    }

    FinishBirth(w, parent, child, plan);
    w.R(parent).mem[kRepro] = 0;
    w.R(parent).mem[kMRepro] = 0;
}

void BirthSexual(World& w, int mother) {
    if (!w.InUse(mother)) return;
    {
        const Robot& m = w.R(mother);
        if (m.corpse || m.disableReproduction || !(m.body > 2) || m.spermDna.empty()) return;
        if (!PassesVegetableTests(w, m, 9)) return;
    }
    const int16_t share = static_cast<int16_t>(w.R(mother).mem[kSexRepro] % 100);
    if (share < 1) return;
    BirthPlan plan;
    const int child = PlaceChild(w, mother, share, plan);
    if (child == 0) return;

    CrossoverDna(w, mother, child);
    {
        Robot& c = w.R(child);
        c.dnalen = DnaLength(c.dna);
        c.genes = GeneCount(c.dna);
    }
    InheritFromParent(w, mother, child, plan);
    {
        const Robot& m = w.R(mother);
        Robot& c = w.R(child);
        c.mutationLog = "Female DNA len " + std::to_string(m.dnalen) + " and male DNA len " +
                        std::to_string(int(m.spermDna.size()) - 1) + " had offspring DNA len " +
                        std::to_string(c.dnalen) + " during cycle " + std::to_string(w.A().TotalCycles) +
                        "\r\n" + c.mutationLog;
    }
    MutateRobot(w, child, true);
    FinishBirth(w, mother, child, plan);

    Robot& m = w.R(mother);
    m.mem[kSexRepro] = 0;
    m.fertilized = -1;
    m.mem[kFertilized] = 0;
}

void InheritBirthMemory(World& w, int n) {
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    const Robot& r = w.R(n);
    if (!(r.numties > 0) || r.age < 0 || r.age >= 15) return;
    const Tie& t = r.ties[1];
    if (!w.InUse(t.other) || !t.receiver) return;
    // The birth tie is recognised by the number the parent gave it, 0, on its own side.
    const Robot& parent = w.R(t.other);
    int ps = 1;
    while (ps <= kMaxTies && parent.ties[ps].other > 0 && parent.ties[ps].other != n)
        ++ps;
    if (ps > kMaxTies || parent.ties[ps].other != n || parent.ties[ps].num != 0) return;
    const int cell = kBirthMemoryFirst + r.age;
    if (r.mem[cell] == 0 && parent.mem[cell] != 0) w.R(n).mem[cell] = parent.mem[cell];
}

} // namespace ostrel

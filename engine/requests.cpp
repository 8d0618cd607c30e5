// Shooting, virus, reproduction and tie requests of the robot pass.
#include "engine/requests.h"

#include <cmath>

#include "engine/numeric.h"
#include "engine/shots.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "engine/virus.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/mutation.h"

namespace ostrel {

using namespace tiecell;

namespace {

// QueueBirth fills indices up to this one; births asked for past it are dropped.
constexpr int kReproQueueTop = 32000;

float Round(float v) {
    return float(RoundEven(v));
}

} // namespace

// With .shoot at 0 nothing runs, so a value waiting in .shootval stays there; ShootRequest clears
// it only after a shot was asked for.
void ShootStep(World& w, int n) {
    if (!w.InUse(n)) return;
    if (w.R(n).mem[kShoot] != 0) ShootRequest(w, n);
    w.R(n).mem[kShoot] = 0;
}

// A kind with no branch below, or a robot without positive energy, returns an order with fire
// false and pays nothing.
ShotOrder ChargeShot(World& w, int n) {
    ShotOrder order;
    if (!w.InUse(n)) return order;
    const SimSettings& s = w.A();
    Robot& r = w.R(n);
    const int k = r.mem[kShoot];
    const float v = r.mem[kShootVal];
    const float b = s.Costs[CostMultiplier] * s.Costs[CostShot];
    const float ties = r.numties;
    if (!(r.nrg > 0)) return order;

    // Reach multiplier p, value multiplier q and cost for the shots that take.
    float p = 1, q = 1, cost = 0;
    // Only kinds -1 and -6 use the p, q and cost worked out here; the other branches price
    // themselves.
    if (k >= -1 || k == -6) {
        if (std::fabs(v) <= 4) {
            cost = Round(b / (ties + 1));
        } else if (v < -4) {
            // A negative value buys reach, a positive one buys power: -16 costs 16 times the base
            // price and gives p = log2(8) = 3, while +16 gives q = 3. At 4 the logarithm is 1, so
            // the multiplier joins the small-value case without a jump.
            cost = Round(s.Costs[CostShot] * std::fabs(v) * s.Costs[CostMultiplier]);
            p = float(std::log2(std::fabs(v) / 2));
        } else {
            cost = Round(s.Costs[CostShot] * v * s.Costs[CostMultiplier]);
            q = float(std::log2(v / 2));
        }
        // Energy cap: a robot short of energy fires what it can pay for.
        if (r.nrg < cost && cost > 2 && r.nrg > 2) {
            cost = Round(r.nrg);
            // The multiplier follows the energy really spent: with b = 2, nrg = 16 and v = 32, the
            // cost falls from 64 to 16 and q from 4 to 3.
            const float m = float(std::log2(r.nrg / b));
            if (v > 0)
                q = m;
            else
                p = m;
        }
    }
    auto fire = [&](int kind, float value, float strength) {
        order.fire = true;
        order.kind = kind;
        order.value = value;
        order.strength = strength;
    };
    // The flat part of a giving shot's cost, paid out of what is left.
    auto payFlat = [&](float c) {
        if (c > r.nrg)
            r.nrg = 0;
        else
            r.nrg -= c;
    };
    if (k > 0) {
        cost = Round(b);
        if (cost > r.nrg) cost = Round(r.nrg);
        r.nrg -= cost;
        fire(static_cast<int>(ModSign(k, w.MemSize)), v, 1);
    } else if (k == -1) {
        // Body 1000 gives a value of 220 before q; a multibot with 3 ties counts 4 shares and
        // gives 820.
        float e = r.body / 5;
        if (r.multi) e *= ties + 1;
        if (cost > r.nrg) cost = Round(r.nrg);
        r.nrg -= cost;
        fire(-1, q * (e + 20), p);
    } else if (k == -2) {
        float a = std::fabs(v);
        if (a > r.nrg) a = r.nrg;
        // A zero request gives a hundredth of the energy: 5 out of 500.
        if (a == 0) a = r.nrg / 100;
        payFlat(b / (ties + 1) + a);
        fire(-2, a, 1);
    } else if (k == -3) {
        float a = std::fabs(v);
        if (a > r.venom) a = r.venom;
        if (a == 0) a = r.venom / 20;
        r.venom -= a;
        // The cell is rewritten here so that it matches the venom left after the shot.
        r.mem[kVenom] = RoundToInt16(r.venom);
        payFlat(b / (ties + 1));
        fire(-3, a, 1);
    } else if (k == -4) {
        // Unlike energy and venom, a zero request has no default share: the shot carries 0 and
        // still costs the flat part.
        float a = std::fabs(v);
        if (a > r.waste) a = r.waste;
        r.waste -= a;
        r.pwaste += a / 100;
        payFlat(b / (ties + 1));
        fire(-4, a, 1);
    } else if (k == -6) {
        const float e = r.multi ? (ties + 1) * r.body / 2 + 10 : std::fabs(r.body) / 2 + 10;
        if (cost > r.nrg) cost = Round(r.nrg);
        r.nrg -= cost;
        fire(-6, q * e, p);
    } else if (k == -8) {
        cost = Round(b);
        if (cost > Round(r.nrg)) cost = Round(r.nrg);
        r.nrg -= cost;
        fire(-8, v, 1);
    }
    return order;
}

// Both cells are cleared even when nothing was fired, so a request that could not be met is not
// repeated.
void ShootRequest(World& w, int n) {
    if (!w.InUse(n)) return;
    const ShotOrder order = ChargeShot(w, n);
    // FireShot may grow the shot table; only indices are kept across it.
    if (order.fire) FireShot(w, n, order.kind, order.value, order.strength);
    w.R(n).mem[kShoot] = 0;
    w.R(n).mem[kShootVal] = 0;
}

int16_t GeneLength(const World& w, int n, int g) {
    const Dna& dna = w.R(n).dna;
    const int16_t start = GeneStart(dna, g);
    // Both ends count: a gene at 10 to 14 has length 5.
    return static_cast<int16_t>(GeneEndPosition(dna, start) - start + 1);
}

// vtimer holds the state: 0 means no virus is held, above 1 one is in the making, and 1 means it
// is ready and waits for .vshoot.
void VirusStep(World& w, int n) {
    if (!w.InUse(n)) return;
    {
        Robot& r = w.R(n);
        if (r.vtimer > 1) r.vtimer -= 1;
        r.mem[kVTimer] = static_cast<int16_t>(ClampRange<int32_t>(r.vtimer, -32000, 32000));
    }
    const int16_t gene = w.R(n).mem[kMkVirus];
    if (gene > 0 && w.R(n).vtimer == 0) {
        // May add a shot: the shot table can move, the robot table does not.
        MakeVirus(w, n, gene);
        Robot& r = w.R(n);
        if (r.virusShot >= 1) {
            // A gene of 30 tokens sets 60, which the countdown above brings to 1 after 59 more
            // calls.
            const int32_t t = 2 * int32_t(GeneLength(w, n, gene));
            r.vtimer = t > 32000 ? 32000 : t;
        } else {
            r.vtimer = 0;
            r.virusShot = 0;
        }
    }
    // An early .vshoot is not cleared here, so it can still take effect once the timer reaches 1.
    if (w.R(n).mem[kVShoot] > 0 && w.R(n).vtimer == 1) {
        const int32_t s = w.R(n).virusShot;
        if (s >= 1 && s <= w.ShotTableTop) LaunchVirus(w, n, s);
        Robot& r = w.R(n);
        r.mem[kVShoot] = 0;
        r.mem[kVTimer] = 0;
        r.mem[kMkVirus] = 0;
        r.vtimer = 0;
        r.virusShot = 0;
    }
    // Deletion follows the virus steps, so .mkvirus and .delgene of one turn number the same
    // genes, and precedes the length and gene cells written below.
    if (w.R(n).mem[kDelGene] > 0) {
        DeleteRobotGene(w, n, w.R(n).mem[kDelGene]);
        w.R(n).mem[kDelGene] = 0;
    }
    Robot& r = w.R(n);
    r.mem[kDnaLen] = r.dnalen;
    r.mem[kGenes] = r.genes;
}

// Index 0 stays unused. The id lets ProcessBirthsAndDeaths skip a slot that has since passed to
// another robot.
void QueueBirth(World& w, int entry, int32_t id) {
    if (w.ReproQueueNext < 1) w.ReproQueueNext = 1;
    if (w.ReproQueueNext > kReproQueueTop) return;
    if (int(w.ReproQueue.size()) <= w.ReproQueueNext) w.ReproQueue.resize(size_t(w.ReproQueueNext) + 1);
    w.ReproQueue[w.ReproQueueNext] = QueuedRobot{static_cast<int16_t>(entry), id};
    w.ReproQueueNext += 1;
}

void ReproductionRequest(World& w, int n) {
    if (!w.InUse(n)) return;
    Robot& r = w.R(n);
    if (r.fertilized < 0) {
        // The sperm is dropped one call after the count reaches -1, and -2 then keeps this from
        // running again. Births are carried out after the pass, so a birth queued at 0 still finds
        // its sperm.
        if (r.fertilized == -1) {
            r.spermDna.clear();
            r.spermLen = 0;
        }
        r.fertilized = -2;
    } else {
        r.fertilized = static_cast<int16_t>(r.fertilized - 1);
        r.mem[kFertilized] = r.fertilized < 0 ? int16_t(0) : r.fertilized;
    }
    const int32_t id = r.uniqueId;
    const bool mayBreed = !r.disableReproduction;
    // Both cells together queue one birth; BirthPercentage later picks between them.
    const bool asexual = r.mem[kMRepro] > 0 || r.mem[kRepro] > 0;
    const bool sexual = r.mem[kSexRepro] > 0 && r.fertilized >= 0;
    if (asexual && mayBreed) QueueBirth(w, n, id);
    if (sexual && mayBreed) QueueBirth(w, -n, id);
}

void TieRequest(World& w, int n) {
    if (!w.InUse(n)) return;
    const int16_t number = w.R(n).mem[kTie];
    if (number == 0) return;
    const Robot& r = w.R(n);
    const int32_t seen = r.lastSeen;
    if (seen > 0 && r.lastSeenKind == 0 && !w.A().DisableTies && seen != n && w.InUse(seen)) {
        const Robot& o = w.R(seen);
        const float dx = r.pos.x - o.pos.x, dy = r.pos.y - o.pos.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        const float reach = o.radius + r.radius;
        // With two radii of 60, a tie forms up to 600 between centres and MakeTie is given 360.
        if (dist <= reach + 480) MakeTie(w, n, seen, RoundToInt32(reach + 240), -20, number);
    }
    // The request is spent even when no tie could be made.
    w.R(n).mem[kTie] = 0;
}

} // namespace ostrel

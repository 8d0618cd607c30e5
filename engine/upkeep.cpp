/*
 * Charges a robot for staying alive, runs down its toxins, advances its age and decides when it
 * dies. The functions don't call one another; they meet in the robot's fields, chiefly energy,
 * body and age. PayUpkeep and EnergyDropRule can leave energy at or below zero, and DeathTest acts
 * on that only when it runs afterwards. Several results are also copied into memory cells.
 */
#include "engine/upkeep.h"

#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/robot_pass.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {
using namespace cell;

bool IsCell(int loc) {
    return loc >= 1 && loc <= kMemCells;
}
} // namespace

void PayUpkeep(World& w, int n) {
    const SimSettings& s = w.A();
    Robot& r = w.R(n);
    const double m = s.Costs[CostMultiplier];
    // Rounding the start makes this a whole number, so the logarithm below is taken of 1 or more
    // and can't turn the cost negative. With a start of 100, age 101 costs log(1) = 0.
    const double o = double(r.age) - RoundEven(s.Costs[CostAgeStart]);
    if (o > 0 && r.age > 0) {
        double cost;
        if (s.Costs[CostAgeLogFlag] == 1)
            cost = double(s.Costs[CostAge]) * std::log(o);
        else if (s.Costs[CostAgeLinearFlag] == 1)
            cost = double(s.Costs[CostAge]) + o * double(s.Costs[CostAgeIncrease]);
        else
            cost = s.Costs[CostAge];
        r.nrg = static_cast<float>(double(r.nrg) - m * cost);
    }
    r.nrg = static_cast<float>(double(r.nrg) - double(s.Costs[CostBodyUpkeep]) * double(r.body) * m);
    // The first unit of length is free. Energy has no floor here and may go negative.
    r.nrg = static_cast<float>(double(r.nrg) - (double(r.dnalen) - 1) * double(s.Costs[CostDnaUpkeep]) * m);
    r.slime = r.slime * 0.98f;
    // Shrinking by 2 percent alone would leave a long tail of tiny values, so anything under 0.5
    // becomes 0.
    if (r.slime < 0.5f) r.slime = 0;
    r.mem[kSlime] = RoundToInt16(r.slime);
}

void ApplyToxins(World& w, int n) {
    Robot& r = w.R(n);
    if (r.paralyzed) {
        // The forced cell comes from a shot: only a real memory cell is written.
        if (IsCell(r.venomLoc)) r.mem[r.venomLoc] = r.venomVal;
        // Counted down after the write, so a count of 3 forces the cell on three calls.
        r.paralyzeCount -= 1;
        if (r.paralyzeCount < 1) {
            r.paralyzed = 0;
            r.venomLoc = 0;
            r.venomVal = 0;
        }
    }
    r.mem[kParalyzed] = RoundToInt16(r.paralyzeCount);
    if (r.poisoned) {
        if (IsCell(r.poisonLoc)) r.mem[r.poisonLoc] = 0;
        r.poisonCount -= 1;
        if (r.poisonCount < 1) {
            r.poisoned = 0;
            r.poisonLoc = 0;
            r.poisonCount = 0;
        }
    }
    r.mem[kPoisoned] = RoundToInt16(r.poisonCount);
}

void AgeRobot(World& w, int n) {
    Robot& r = w.R(n);
    if (r.age < INT32_MAX) r.age += 1;
    r.mem[kRobAge] = static_cast<int16_t>(r.age > 32000 ? 32000 : r.age);
    int t = int(r.mem[kTimer]) + 1;
    // The timer wraps from 32000 to -32000, staying within 16 bits.
    if (t > 32000) t = -32000;
    r.mem[kTimer] = static_cast<int16_t>(t);
}

void EnergyDropRule(World& w, int n) {
    Robot& r = w.R(n);
    if (r.veg) return;
    // Fires when over half of lastNrg is gone yet more than 3000 remains: 10000 falling to 4000
    // adds 400 to body and zeroes energy.
    if (r.nrg > 3000 && r.lastNrg - r.nrg > r.lastNrg / 2) {
        r.body = r.body + r.nrg / 10;
        r.nrg = 0;
        if (r.body > 32000) r.body = 32000;
        r.radius = RadiusFromBody(w, r.body);
        RefreshSpotBody(w, r);
    }
}

void DeathTest(World& w, int n) {
    const SimSettings& s = w.A();
    Robot& r = w.R(n);
    const bool empty = r.nrg < 0.5f || r.body < 0.5f;
    if (s.CorpseMode) {
        // A robot of age 0 is spared in corpse mode.
        if (empty && r.age > 0) {
            r.corpse = kTrue;
            r.speciesName = "Corpse";
            r.commandCounts.fill(0);
            r.color = 0xFFFFFF;
            r.veg = 0;
            r.fixed = 0;
            r.nrg = 0;
            r.disableDNA = kTrue;
            r.disableMovementSysvars = kTrue;
            r.disableVision = kTrue;
            r.virusImmune = kTrue;
            for (int c = kEye1; c <= kEye9; ++c)
                r.mem[c] = 0;
            if (s.BuoyancyOn) r.buoyancy = -1.5f;
        }
    } else if (empty) {
        r.dead = kTrue;
    }
    // Outside the branches, so a robot already marked dead is queued in corpse mode too.
    if (w.R(n).dead) QueueDeath(w, n);
}

} // namespace ostrel

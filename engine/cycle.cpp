/*
 * Drives one cycle and holds back commands that would disturb it. SimulationCycle updates
 * counters, population history and costs first, so that the robots' pass already runs with the new
 * cost multiplier, then calls the other subsystems in a fixed order. CycleRunning marks the world
 * as busy: while it is set, new cycles and commands queue in Deferred, and RunDeferred works
 * through them once it is cleared.
 */
#include "engine/cycle.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/numeric.h"
#include "engine/robot_pass.h"
#include "engine/shape_motion.h"
#include "engine/shots.h"
#include "engine/species.h"
#include "engine/teleporters.h"
#include "engine/vegetables.h"
#include "engine/world.h"
#include "genome/interpreter.h"

namespace ostrel {

namespace {
// Clears CycleRunning however the cycle ends, an error included.
struct CycleGuard {
    World& w;
    explicit CycleGuard(World& world) : w(world) { w.CycleRunning = kTrue; }
    ~CycleGuard() { w.CycleRunning = kFalse; }
};

// Steers the cost multiplier towards a target population, with a band around the target in which
// nothing changes. It compares the population p with the oldest history sample, 90 to 99 cycles
// old once the history has filled, to see whether p is already heading back.
void DynamicCosts(World& w, int16_t p) {
    SimSettings& s = w.A();
    auto& c = s.Costs;
    const double h = w.PopHistory[10];
    const double t = c[CostTargetPop];
    const double d = double(p) - t;
    const double upper = double(c[CostUpperRange]) * 0.01 * t;
    const double lower = double(c[CostLowerRange]) * 0.01 * t;
    // Counts down while the population equals the old sample. Ten such cycles in a row bring it to
    // 0, which allows a change even though the population is flat.
    if (double(p) == h)
        w.CostSettle = Hold16(int64_t(w.CostSettle) - 1);
    else
        w.CostSettle = 10;
    const bool raise = d > upper && (h < p || w.CostSettle <= 0);
    const bool drop = d < -lower && (h > p || w.CostSettle <= 0);
    if (!raise && !drop) return;
    // Only the part outside the band counts. With target 100 and ranges of 10 percent, a
    // population of 130 gives 20 and raises the multiplier; 70 also gives 20 and lowers it.
    const double e = d > upper ? d - upper : std::fabs(d) - lower;
    const double sign = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
    c[CostMultiplier] =
        static_cast<float>(double(c[CostMultiplier]) + sign * e * 1e-7 * double(c[CostSensitivity]));
    if (c[CostAllowNegativeFlag] != 1 && c[CostMultiplier] < 0) c[CostMultiplier] = 0;
    w.CostSettle = 10;
}

void ParkCosts(World& w, int16_t p) {
    SimSettings& s = w.A();
    auto& c = s.Costs;
    // The test for a nonzero multiplier keeps a second pass from overwriting the saved value with
    // 0. Between the two thresholds nothing happens: with 40 and 60, 39 parks the costs, 50 leaves
    // them and 61 restores them.
    if (p < c[CostZeroBelowPop] && c[CostMultiplier] != 0) {
        w.CostsParked = kTrue;
        s.SavedCostMultiplier = c[CostMultiplier];
        c[CostMultiplier] = 0;
    } else if (p > c[CostReinstatePop] && w.CostsParked) {
        c[CostMultiplier] = s.SavedCostMultiplier;
        w.CostsParked = kFalse;
    }
}
} // namespace

void RunWhenIdle(World& w, std::function<void(World&)> command) {
    if (w.CycleRunning) {
        w.Deferred.push_back(std::move(command));
        return;
    }
    command(w);
}

void RunDeferred(World& w) {
    // Only the outermost caller drains, so a deferred cycle that ends does not nest a drain.
    if (w.CycleRunning || w.DrainingDeferred) return;
    w.DrainingDeferred = kTrue;
    // Clears the flag on the way out even if a command throws; otherwise later calls would return
    // at once and the queue would stay stuck.
    struct Done {
        World& w;
        ~Done() { w.DrainingDeferred = kFalse; }
    } done{w};
    while (!w.Deferred.empty() && !w.CycleRunning) {
        // Taken off the queue before it runs, because the command may itself add to the queue.
        // Such additions run in this same loop.
        auto command = std::move(w.Deferred.front());
        w.Deferred.pop_front();
        command(w);
    }
}

void SimulationCycle(World& w) {
    if (w.CycleRunning) {
        w.Deferred.push_back([](World& world) { SimulationCycle(world); });
        return;
    }
    {
        // The inner block ends the guard's life before RunDeferred, which would do nothing while
        // CycleRunning is still set.
        CycleGuard guard(w);
        SimSettings& s = w.A();
        auto step = [&](const char* name) { w.host->CycleStep(name); };

        // 1-2. Counters and the energy ring.
        if (s.TotalCycles < INT32_MAX) s.TotalCycles += 1;
        if (w.MutCyc < INT32_MAX) w.MutCyc += 1;
        const int slot = w.EnergyRingSlot >= 0 && w.EnergyRingSlot <= 100 ? w.EnergyRingSlot : 0;
        // Picks up the previous cycle's slot before the ring moves on and the new slot is cleared.
        w.TotalEnergy = w.EnergyRing[slot];
        // A negative count (from a file) must not index before the ring.
        w.EnergyRingSlot = static_cast<int16_t>(((s.TotalCycles % 100) + 100) % 100);
        w.EnergyRing[w.EnergyRingSlot] = 0;

        // 3-4. The population and its history.
        int64_t sum = w.RobsPopLast;
        if (s.Costs[CostIncludeVegsFlag] != 0) sum += w.VegsPopLast;
        const int16_t p = Hold16(sum);
        if (s.TotalCycles % 10 == 0) {
            // Copies from the oldest end, so that no sample is overwritten before it has moved.
            for (int k = 10; k >= 2; --k)
                w.PopHistory[k] = w.PopHistory[k - 1];
            w.PopHistory[1] = p;
        }

        // 5-6. Dynamic costs and parking; in the first cycle after a load the counters still
        // hold the load's marks and say nothing about the population.
        if (w.RobsPopLast != -1) {
            if (s.Costs[CostDynamicFlag] != 0) DynamicCosts(w, p);
            // Parking follows the dynamic step, so a population below the threshold ends with
            // multiplier 0 whatever that step chose.
            ParkCosts(w, p);
        }

        step("dna");
        ExecuteAllRobots(w);
        step("details-early");
        w.host->RefreshDetails(w.FocusRobot, true);
        step("shots");
        ShotsCycle(w);
        step("robots");
        RobotsCycle(w);
        if (w.ObstacleCount > 0) {
            step("shapes");
            MoveObstacles(w);
        }
        if (w.TeleporterCount > 0) {
            step("teleporters");
            UpdateTeleporters(w);
        }
        const SimSettings& a = w.A();
        // The mark -1 would pass as a population below the threshold, so it is excluded here too.
        if (w.VegsPopLast < a.RepopThreshold && w.VegsPopLast != -1) {
            step("repopulate");
            RepopulateVegs(w);
        }
        step("feed-vegs");
        FeedVegetables(w, a.VegEnergyPerCycle);
        if (a.AutoSpeciation && a.TotalCycles % 100 == 0) {
            step("speciation");
            CheckSpeciation(w, a.MaxGeneticDistance, a.MaxGenerationalDistance, a.SpeciationMinPopulation);
        }
    }
    RunDeferred(w);
}

} // namespace ostrel

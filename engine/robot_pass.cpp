#include "engine/robot_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/births.h"
#include "engine/buckets.h"
#include "engine/collisions.h"
#include "engine/corpses.h"
#include "engine/forces.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/requests.h"
#include "engine/senses.h"
#include "engine/shape_motion.h"
#include "engine/species.h"
#include "engine/spots.h"
#include "engine/stores.h"
#include "engine/teleporters.h"
#include "engine/ties.h"
#include "engine/upkeep.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/mutation.h"
#include "net/contest.h"
#include "storage/organism_file.h"

namespace ostrel {

namespace {
using namespace cell;

void Append(std::vector<QueuedRobot>& queue, int32_t& next, int slot, int32_t id) {
    if (next < 1) next = 1;
    if (static_cast<size_t>(next) >= queue.size()) queue.resize(static_cast<size_t>(next) * 2 + 2);
    queue[next] = QueuedRobot{static_cast<int16_t>(slot), id};
    ++next;
}

// A queued robot is still the one that was queued.
bool StillThere(const World& w, int slot, int32_t id) {
    return w.InUse(slot) && w.R(slot).uniqueId == id;
}

// The passes walk the table in slot order: each step asks a few slots ahead for the parts of
// the record its turn will read (see PrefetchRecord), and for the mutation settings' switch
// and rates that the mutation step reads of every robot: records are not line-aligned, so
// the first and the last of them may lie on two lines.
constexpr int kFetchAhead = 2;

void FetchAhead(const World& w, int i) {
    if (i < 1 || i > w.RobotTableTop()) return;
    const Robot& r = w.RobotTable[static_cast<size_t>(i)];
    PrefetchRecord(r);
    PrefetchLine(&r.Mutables.Enabled);
    PrefetchLine(&r.Mutables.Rate[kMutDelta]);
}

void Step(World& w, const char* name) {
    w.host->CycleStep(name);
}

// Pass A: clear the contact senses and run the teleporters on every robot.
void PassA(World& w) {
    const int hr = w.HighestRobot;
    for (int i = 1; i <= hr; ++i) {
        if (!w.InUse(i)) continue;
        if (!w.R(i).disableDNA) ClearContactSenses(w, i);
        if (w.TeleporterCount > 0 && w.InUse(i)) TeleportRobot(w, i);
    }
}

// Pass B: upkeep, physics and counting.
void PassB(World& w) {
    const int hr = w.HighestRobot;
    SpotsScope spots(w);
    for (int i = 1; i <= hr; ++i) {
        FetchAhead(w, i + kFetchAhead);
        if (i % 250 == 0) {
            // The host may have moved, added or removed robots.
            w.host->Yield();
            if (w.host->YieldMayMoveRobots()) RefreshSpots(w);
        }
        // Every step re-reads the table: a yield or a call may have removed the robot.
        auto live = [&] { return w.InUse(i); };
        auto acts = [&] { return live() && !w.R(i).corpse && !w.R(i).disableDNA; };
        if (!live()) continue;
        if (!w.R(i).corpse) PayUpkeep(w, i);
        if (acts()) ApplyToxins(w, i);
        if (live()) FixedStep(w, i);
        if (live()) UpdateMass(w, i);
        if (live() && w.ObstacleCount > 0) RobotObstacleContact(w, i);
        if (live()) ApplyFieldEdges(w, i);
        if (live()) TieSprings(w, i);
        if (acts()) TieAngles(w, i);
        if (live() && !w.R(i).fixed) ApplyForces(w, i);
        // Every step above that moves the robot or changes its radius keeps its copy true.
        if (live()) BucketCollisions(w, i);
        if (live()) ApplyStaticFriction(w, i);
        if (live()) {
            Robot& r = w.R(i);
            r.impulse = VecSub(r.impulse, r.resistImpulse);
        }
        if (acts()) WriteMemoryThroughTies(w, i);
        if (acts()) ReadSelectedTie(w, i);
        if (live()) CountRobot(w, i);
    }
    w.host->Yield();
}

// Pass C: ties, turning and motion.
void PassC(World& w) {
    const int hr = w.HighestRobot;
    for (int i = 1; i <= hr; ++i) {
        FetchAhead(w, i + kFetchAhead);
        if (i % 250 == 0) w.host->Yield();
        auto live = [&] { return w.InUse(i); };
        auto acts = [&] { return live() && !w.R(i).corpse && !w.R(i).disableDNA; };
        if (!live()) continue;
        UpdateTies(w, i);
        if (live() && w.R(i).age < 15) InheritBirthMemory(w, i);
        if (acts()) TurnRobot(w, i);
        if (acts()) VirusStep(w, i);
        if (live()) MoveRobot(w, i);
        if (live()) {
            Robot& r = w.R(i);
            r.nrg = Clamp32000(r.nrg);
            r.poison = ClampRange(r.poison, 0.0f, 32000.0f);
            r.venom = ClampRange(r.venom, 0.0f, 32000.0f);
            r.waste = ClampRange(r.waste, 0.0f, 32000.0f);
        }
    }
    w.host->Yield();
}

// Pass D: actions, senses, ageing and death, and the energy total.
void PassD(World& w) {
    const int hr = w.HighestRobot;
    // Nothing in this pass moves a robot: the copies stay true to the records.
    SpotsScope spots(w);
    // The looks taken beside the pass end with it, however it ends; a worker's error reaches
    // the caller from the pause at its end.
    struct SightScope {
        World& w;
        ~SightScope() {
            try {
                PauseSight(w);
            } catch (...) {
                // Already leaving the pass by an error of its own.
            }
        }
    } sight{w};
    LayOutSpotRows(w);
    PrepareSight(w, 1, hr);
    for (int i = 1; i <= hr; ++i) {
        FetchAhead(w, i + kFetchAhead);
        FetchSightAhead(w, i + kFetchAhead);
        if (i % 250 == 0) {
            PauseSight(w);
            w.host->Yield();
            if (w.host->YieldMayMoveRobots()) {
                RefreshSpots(w);
                LayOutSpotRows(w);
                PrepareSight(w, i, hr);
            } else {
                ResumeSight(w, i, hr);
            }
        }
        // Slots past the table's bound count as free.
        if (i > w.RobotTableTop()) continue;
        UpdateTieSenses(w, i);
        auto live = [&] { return w.InUse(i); };
        auto acts = [&] { return live() && !w.R(i).corpse && !w.R(i).disableDNA; };
        if (acts()) MutateRobot(w, i, false);
        if (acts()) RobotDefences(w, i);
        if (acts()) WasteStep(w, i);
        if (acts()) ShootStep(w, i);
        if (acts()) BodyStep(w, i);
        if (acts()) EnergyDropRule(w, i);
        if (acts()) BuoyancyStep(w, i);
        if (acts()) ReproductionRequest(w, i);
        if (acts()) UpdateRobotSenses(w, i);
        if (acts()) TieRequest(w, i);
        if (live() && !w.R(i).corpse) AgeRobot(w, i);
        if (live() && !w.R(i).corpse) DeathTest(w, i);
        if (live()) {
            const Robot& r = w.R(i);
            int32_t& slot = w.EnergyRing[w.EnergyRingSlot];
            const double total = double(slot) + double(r.nrg) + 10.0 * double(r.body);
            slot = RoundToInt32(total);
        }
    }
    PauseSight(w);
}
} // namespace

void QueueDeath(World& w, int n) {
    if (!w.InUse(n)) return;
    Append(w.DeathQueue, w.DeathQueueNext, n, w.R(n).uniqueId);
}

void ApplyStaticFriction(World& w, int n) {
    Robot& r = w.R(n);
    if (r.staticFriction <= 0) return;
    // At rest, a push no stronger than the threshold does not start the robot moving.
    if (VecLengthOf(r.impulse) <= r.staticFriction) r.impulse = Vector{};
}

void RobotsCycle(World& w) {
    // 1. Reset the queues and the counters.
    w.ReproQueueNext = 1;
    w.DeathQueueNext = 1;
    if (w.ReproQueue.size() < 2) w.ReproQueue.resize(2);
    if (w.DeathQueue.size() < 2) w.DeathQueue.resize(2);
    w.ReproQueue[1] = QueuedRobot{};
    w.DeathQueue[1] = QueuedRobot{};
    w.TotalPopLast = w.TotalPop;
    w.RobsPopLast = w.RobsPop;
    w.VegsPopLast = w.VegsPop;
    w.TotalPop = 0;
    w.RobsPop = 0;
    w.VegsPop = 0;

    // 2. Contest rounds.
    Step(w, "contest");
    if (w.ContestMode) {
        w.RoundCycles += 1;
        if (w.RoundCycles == float(w.RoundInterval) && w.ContestRound <= w.ContestRounds)
            EvaluateContestRound(w);
    }

    Step(w, "pass-a");
    PassA(w);

    SimSettings& s = w.A();
    const int species = std::min<int>(s.SpeciesCount, kSpeciesSlots);
    for (int k = 0; k < species; ++k)
        s.Specie[k].Population = 0;

    if (w.A().Density != 0) {
        Step(w, "added-mass");
        const int hr = w.HighestRobot;
        for (int i = 1; i <= hr; ++i)
            if (w.InUse(i)) UpdateAddedMass(w, i);
    }

    Step(w, "pass-b");
    PassB(w);
    Step(w, "pass-c");
    PassC(w);
    Step(w, "pass-d");
    PassD(w);

    Step(w, "births-deaths");
    ProcessBirthsAndDeaths(w);
    Step(w, "empty-species");
    RemoveEmptySpecies(w);

    Step(w, "restart");
    if (w.RobsPop == 0 && w.AutoRestart && !w.LeagueMode) {
        w.RestartPending = kTrue;
        if (w.RestartCount < INT32_MAX) w.RestartCount += 1;
    }
}

void CountRobot(World& w, int n) {
    w.TotalPop = HoldTo<int16_t>(int64_t(w.TotalPop) + 1);
    SimSettings& s = w.A();
    const int count = ClampRange<int>(s.SpeciesCount, 0, kSpeciesSlots - 1);
    int k = 0;
    while (k <= count && !SameSpeciesName(s.Specie[k].Name, w.R(n).speciesName))
        ++k;
    if (k > count) k = count; // no entry matched: the search ends on entry SpeciesCount
    const bool found = k < count;

    if (!w.R(n).corpse) {
        if (!found) {
            // Only a new species needs room in the table.
            if (s.SpeciesCount < kMaxSpeciesCount) AddSpeciesForRobot(w, n, false);
        } else {
            s.Specie[k].Population = HoldTo<int16_t>(int64_t(s.Specie[k].Population) + 1);
        }
    }
    if (s.Specie[k].Population > 32000) s.Specie[k].Population = 32000;

    const Robot& r = w.R(n);
    if (r.veg) {
        w.VegsPop = HoldTo<int16_t>(int64_t(w.VegsPop) + 1);
    } else if (r.corpse) {
        if (r.body > 0)
            DecayCorpse(w, n);
        else
            RemoveRobot(w, n);
    } else {
        w.RobsPop = HoldTo<int16_t>(int64_t(w.RobsPop) + 1);
    }
}

float BirthPercentage(World& w, int n) {
    const int16_t repro = w.R(n).mem[kRepro];
    const int16_t mrepro = w.R(n).mem[kMRepro];
    if (repro > 0 && mrepro > 0) return w.rng.Next() > 0.5f ? repro : mrepro;
    return mrepro > 0 ? mrepro : repro;
}

void ProcessBirthsAndDeaths(World& w) {
    // Births first: a robot that died in this cycle still gives birth if it asked to. The
    // bound is re-read every time, since a birth or a yield may change the queues.
    PlacingScope placing(w);
    for (int32_t e = 1; e < w.ReproQueueNext && static_cast<size_t>(e) < w.ReproQueue.size(); ++e) {
        const QueuedRobot q = w.ReproQueue[e];
        const int slot = q.slot < 0 ? -int(q.slot) : int(q.slot);
        if (q.slot == 0 || !StillThere(w, slot, q.id)) continue;
        if (q.slot > 0) {
            const float percent = BirthPercentage(w, slot);
            BirthAsexual(w, slot, percent);
        } else {
            BirthSexual(w, slot);
        }
    }
    for (int32_t e = 1; e < w.DeathQueueNext && static_cast<size_t>(e) < w.DeathQueue.size(); ++e) {
        const QueuedRobot q = w.DeathQueue[e];
        if (!StillThere(w, q.slot, q.id)) continue;
        RemoveRobot(w, int(q.slot));
    }
}

void RemoveEmptySpecies(World& w) {
    SimSettings& s = w.A();
    int k = 0;
    while (k < s.SpeciesCount && k < kSpeciesSlots) {
        if (s.Specie[k].Population == 0 && !s.Specie[k].Native)
            RemoveSpecies(w, k);
        else
            ++k;
    }
}

void RemoveSpecies(World& w, int k) {
    SimSettings& s = w.A();
    if (k < 0 || k >= s.SpeciesCount) return;
    const int last = std::min<int>(s.SpeciesCount, kSpeciesSlots - 1);
    for (int j = k; j < last; ++j)
        s.Specie[j] = s.Specie[j + 1];
    s.SpeciesCount -= 1;
}

} // namespace ostrel

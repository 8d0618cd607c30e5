/*
 * Brings a world to the point where the run loop takes over, from the active settings or from
 * state already loaded, and makes robots out of species entries. A new start reseeds the
 * generator, resets the tables and places the robots; a loaded start reseeds too but does not
 * reset the robot table. Both put themselves off while a cycle runs and end in EnterRunLoop. A
 * robot is created from its species' DNA file, then given the species' fields, a position, a
 * bucket and its DNA lengths. The random draws share the world's one generator, so the order of
 * the drawing steps decides what a seed produces.
 */
#include "engine/start.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/buckets.h"
#include "engine/cycle.h"
#include "engine/envgrid.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/run_loop.h"
#include "engine/senses.h"
#include "engine/shapes.h"
#include "engine/shots.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/genes.h"
#include "genome/robot_file.h"
#include "genome/sysvars.h"
#include "net/contest.h"
#include "storage/database.h"
#include "storage/paths.h"

namespace ostrel {

namespace {
using namespace cell;

// The species' DNA file as stored: folder, a backslash, file name. The reader maps it.
std::string SpeciesFile(const World& w, const SpeciesEntry& sp) {
    // Works on a copy, so that the path rewriting does not touch the species entry itself.
    std::string folder = sp.Path;
    FromMainDirRelative(folder, w.MainDir);
    return folder + "\\" + sp.Name;
}

void TakeSwitches(Robot& r, const SpeciesEntry& sp) {
    r.disableVision = sp.NoVision;
    r.disableDNA = sp.NoDNA;
    r.disableMovementSysvars = sp.NoMovement;
    r.disableReproduction = sp.NoReproduction;
    r.virusImmune = sp.VirusImmune;
}

// Both counts are taken from the DNA and mirrored into memory cells, so this must run after the
// DNA is in place and after any clearing of the memory.
void TakeLengths(Robot& r) {
    r.genes = GeneCount(r.dna);
    r.dnalen = DnaLength(r.dna);
    r.mem[kDnaLen] = r.dnalen;
    r.mem[kGenes] = r.genes;
}

void SetHeadingCells(Robot& r) {
    r.mem[kFixAng] = 32000;
    // The cell holds the aim in steps of 1/200: an aim of 1.5 is stored as 300.
    r.mem[kSetAim] = RoundToInt16(double(r.aim) * 200.0);
    for (int c = kTieAng1; c <= kTieAng4; ++c)
        r.mem[c] = 32000;
}

// The window's scale becomes the whole field. A robot read from a DNA file is first placed
// inside this extent, so it must be set before any robot is made, or a seeded start would
// draw differently the first time than the next.
void SetFieldExtent(World& w) {
    const SimSettings& s = w.A();
    w.ScaleWidth = float(s.FieldWidth);
    w.ScaleHeight = float(s.FieldHeight);
    w.visiblew = float(s.FieldWidth);
    w.visibleh = float(s.FieldHeight);
}

// Steps 1-22 of a new start; the caller enters the run loop.
void StartSimulSteps(World& w) {
    SimSettings& s = w.A();
    w.RestartPending = kFalse;
    w.rng.Reset(StartSeed(w));
    // This draw directly follows the reseeding. Adding or dropping one here shifts every later
    // draw of the start, and with it the world a given seed yields.
    s.SimRunId = static_cast<int32_t>(RoundEven(w.rng.Next()));
    w.ContestOver = kFalse;
    w.host->FillScriptChoices();

    SetFieldExtent(w);
    s.TotalBorn = 0;
    // A new simulation numbers its robots afresh, so that one seed gives one world.
    s.LastRobotId = 0;
    w.host->ResetGraph();
    w.MemSize = 1000;
    w.FocusRobot = 0;
    w.host->RobotMenusEnabled(false);
    w.ShotHitRange = ComputeShotHitRange(w);

    ResetRobotTable(w, 500);
    BuildBucketGrid(w);
    ResetShotTable(w);
    ClearObstacleTable(w);
    w.ObstacleCount = 0;
    w.RandomShapeWidth = 0.2f;
    w.RandomShapeHeight = 0.2f;
    InitEgrid(w);

    // Must be zero before the placing, which starts its estimate of the table size from it.
    w.HighestRobot = 0;
    PlaceInitialRobots(w);
    if (w.Active) {
        w.SecTimerOn = kTrue;
        w.AutoSaveTimerOn = kTrue;
    }
    s.RunSeconds = 0;
    w.host->SimulationStarted(false);
    if (w.visualize) w.host->Redraw();
    StartDatabaseRecording(w);
    if (w.ContestMode) {
        SetupContestRound(w);
        w.RoundCycles = 0;
    }
    if (w.LeagueMode) w.A().TotalCycles = -1;
    // Exactly 5000 passes without a question, and any answer but Yes keeps the high value.
    if (w.A().VegEnergyPerCycle > 5000) {
        const std::string q =
            "Your nrg allotment is set to" + SignedNumberText(w.A().VegEnergyPerCycle) +
            ".  A correct value " +
            "is in the neighborhood of about 10 or so.  Do you want to change your energy allotment " +
            "to 10?";
        if (w.host->Message(q, Buttons::YesNo, "Energy allotment suspicously high.") == Answer::Yes)
            w.A().VegEnergyPerCycle = 10;
    }
}
} // namespace

// UserSeedEnabled counts as on at -1; any other value leads to the clock. The clock seed is the
// local time in seconds since midnight: 13:02:05 gives 46800 + 120 + 5 = 46925, so a start at the
// same time on another day gets the same seed.
uint32_t StartSeed(const World& w) {
    const SimSettings& s = w.A();
    if (s.UserSeedEnabled == -1) return static_cast<uint32_t>(s.UserSeedNumber);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// A width of 64000 gives 2, while 32000 and anything below give 1.
float xDivisor(const World& w) {
    const int32_t f = w.A().FieldWidth;
    return f > 32000 ? float(f) / 32000.0f : 1.0f;
}

float yDivisor(const World& w) {
    const int32_t f = w.A().FieldHeight;
    return f > 32000 ? float(f) / 32000.0f : 1.0f;
}

void SimWindowLoad(World& w) {
    SimSettings& s = w.A();
    BuildSysvarTable();
    w.visiblew = float(s.FieldWidth);
    w.visibleh = float(s.FieldHeight);
    w.visualize = kTrue;
    w.MemSize = 1000;
    w.TotalPop = 0;
    w.FocusRobot = 0;
    w.host->RobotMenusEnabled(false);
    w.ShotTableTop = 50;
    w.ShotCursor = 1;
    // 51 entries make index 50, the ShotTableTop set above, the last valid one.
    w.ShotTable.assign(51, Shot{});
    w.dispskin = kTrue;
    w.Active = kTrue;
    FillShotKindColours(w);
    ClearObstacleTable(w);
    w.ContestMode = kFalse;
    s.ChartInterval = 200;
    s.MutationMultiplier = 1.0f;
}

void StartSimul(World& w, RunOrigin origin) {
    if (w.CycleRunning) {
        // The origin is captured by value because the queued call runs after this one has
        // returned.
        RunWhenIdle(w, [origin](World& world) { StartSimul(world, origin); });
        return;
    }
    StartSimulSteps(w);
    EnterRunLoop(w, origin);
}

void startloaded(World& w) {
    if (w.CycleRunning) {
        RunWhenIdle(w, [](World& world) { startloaded(world); });
        return;
    }
    SimSettings& s = w.A();
    w.RestartPending = kFalse;
    w.rng.Reset(StartSeed(w));
    // The robot and shot tables are not reset here as they are in a new start, since they belong
    // to the loaded state.
    BuildBucketGrid(w);
    SetFieldExtent(w);
    w.visualize = kTrue;
    w.Active = kTrue;
    w.MemSize = 1000;
    w.FocusRobot = 0;
    w.host->RobotMenusEnabled(false);
    w.ShotCursor = 1;
    w.RandomShapeWidth = 0.2f;
    w.RandomShapeHeight = 0.2f;
    w.ShotHitRange = ComputeShotHitRange(w);
    w.SecTimerOn = kTrue;
    w.AutoSaveTimerOn = kTrue;
    w.host->SimulationStarted(true);
    if (w.visualize) w.host->Redraw();
    InitEgrid(w);
    // The first cycle skips the vegetable repopulation; the second cycle's dynamic costs see
    // the target population.
    w.VegRepopTimer = -int32_t(s.RepopCooldown);
    w.RobsPopLast = -1;
    w.VegsPop = -1;
    w.RobsPop = RoundToInt16(s.Costs[CostTargetPop]);
    EnterRunLoop(w, RunOrigin::Load);
}

void PlaceInitialRobots(World& w) {
    PlacingScope placing(w);
    const int count = ClampRange<int>(w.A().SpeciesCount, 0, kMaxSpeciesCount);
    // Room for every robot at once, so the table is not moved again and again while it grows.
    int total = w.HighestRobot;
    // A negative quantity adds nothing, so it cannot eat into the room counted for other species.
    for (int k = 0; k < count; ++k)
        total += std::max<int>(w.A().Specie[k].Quantity, 0);
    // Three species of 50 robots in an empty table reserve 150 + 101 = 251 records.
    w.RobotTable.reserve(static_cast<size_t>(std::min(total, 32767)) + 101);
    for (int k = 0; k < count; ++k) {
        for (int j = 1; j <= w.A().Specie[k].Quantity; ++j) {
            std::string file = SpeciesFile(w, w.A().Specie[k]);
            const int n = CreateRobotFromDnaFile(w, file);
            SpeciesEntry& sp = w.A().Specie[k];
            // One failure ends this species' placing and the loop goes on with the next species.
            // Copies placed before the failure stay, though the species is then marked as not
            // native.
            if (n <= 0 || !w.InUse(n)) {
                sp.Native = kFalse;
                break;
            }
            sp.Native = kTrue;
            const SimSettings& s = w.A();
            {
                // The reference is taken after the creation, because a growing table can move its
                // records.
                Robot& r = w.R(n);
                r.veg = sp.IsVeg;
                r.fixed = sp.Fixed;
                if (r.fixed) r.mem[kFixPos] = 1;
                // The placement bounds are fractions of the field less 60: a width of 16000 with
                // bounds 0.25 and 0.75 draws x between 3985 and 11955. x is drawn before y, and
                // swapping them would change seeded worlds.
                const float fw = float(s.FieldWidth - 60), fh = float(s.FieldHeight - 60);
                const double x = RandomInRange(w.rng, fw * sp.PlaceLeft, fw * sp.PlaceRight);
                const double y = RandomInRange(w.rng, fh * sp.PlaceTop, fh * sp.PlaceBottom);
                MoveRobotTo(w, n, VecMake(float(x), float(y)));
            }
            RebucketRobot(w, n);
            Robot& r = w.R(n);
            r.nrg = sp.StartEnergy;
            r.body = 1000;
            r.radius = RadiusFromBody(w, 1000);
            // Comes after the radius is written, since it copies the radius from the record; it
            // does nothing while the copies are off.
            RefreshSpotBody(w, r);
            SetHeadingCells(r);
            r.dead = kFalse;
            // A shape that is already set is kept and costs no draw.
            if (r.shape == 0) r.shape = static_cast<int16_t>(RandomInRange(w.rng, 3, 5));
            r.Mutables = sp.Mutables;
            r.skin = sp.Skin;
            r.color = sp.Color;
            r.mem[kTimer] = static_cast<int16_t>(RandomInRange(w.rng, -32000, 32000));
            TakeSwitches(r, sp);
            r.virusShot = 0;
            r.vtimer = 0;
            TakeLengths(r);
        }
    }
}

int AddRobotFromSpecies(World& w, int species, float x, float y) {
    SimSettings& s = w.A();
    const int count = ClampRange<int>(s.SpeciesCount, 0, kMaxSpeciesCount);
    if (species == -1) {
        if (count == 0) return 0;
        // The draw only sets where the search begins. From there it walks round the list to the
        // first native vegetable: with 4 species and a start at 2 it looks at 2, 3, 0, 1 and 2
        // again.
        int k = static_cast<int>(RandomInRange(w.rng, 0, count - 1));
        bool found = false;
        for (int tries = 0; tries < count + 1; ++tries) {
            if (s.Specie[k].IsVeg && s.Specie[k].Native) {
                found = true;
                break;
            }
            k = k + 1 >= count ? 0 : k + 1;
        }
        if (!found) return 0;
        species = k;
        const SpeciesEntry& sp = s.Specie[k];
        const float fw = float(s.FieldWidth - 60), fh = float(s.FieldHeight - 60);
        // The caller's x and y are replaced when the species was picked here.
        x = float(
            RandomRoundedInRange(w.rng, RoundToInt32(sp.PlaceLeft * fw), RoundToInt32(sp.PlaceRight * fw)));
        y = float(
            RandomRoundedInRange(w.rng, RoundToInt32(sp.PlaceTop * fh), RoundToInt32(sp.PlaceBottom * fh)));
    }
    if (species < 0 || species >= kSpeciesSlots) return 0;
    // The marker path is written further down when a creation leaves no robot in use, so later
    // calls for that species stop here before reading the file again.
    if (s.Specie[species].Path == "Invalid Path" || s.Specie[species].Name.empty()) return 0;

    std::string file = SpeciesFile(w, w.A().Specie[species]);
    const int n = CreateRobotFromDnaFile(w, file);
    SpeciesEntry& sp = w.A().Specie[species];
    // Clearing Native takes the species out of the -1 pick, but a call that names it still tries
    // the file.
    if (n < 0) {
        sp.Native = kFalse;
        return 0;
    }
    if (!w.InUse(n)) {
        sp.Path = "Invalid Path";
        return 0;
    }
    {
        Robot& r = w.R(n);
        r.veg = sp.IsVeg;
        r.fixed = sp.Fixed;
        TakeSwitches(r, sp);
        r.corpse = kFalse;
        r.dead = kFalse;
        r.body = 1000;
        r.radius = RadiusFromBody(w, r.body);
        RefreshSpotBody(w, r);
        r.mutations = r.newMutations = r.generation = r.offspring = 0;
        r.parentId = 0;
        // Wipes whatever the creation left in memory, so the heading, fixed-position and length
        // cells have to be written after it.
        r.mem.fill(0);
        SetHeadingCells(r);
        if (r.shape == 0) r.shape = static_cast<int16_t>(RandomInRange(w.rng, 3, 5));
        if (r.fixed) r.mem[kFixPos] = 1;
        MoveRobotTo(w, n, VecMake(x, y));
    }
    // Files the robot under the position just set; the record is then looked up afresh for the
    // remaining fields.
    RebucketRobot(w, n);
    {
        Robot& r = w.R(n);
        r.nrg = sp.StartEnergy;
        r.Mutables = sp.Mutables;
        r.vtimer = 0;
        r.virusShot = 0;
        TakeLengths(r);
        r.skin = sp.Skin;
        r.color = sp.Color;
    }
    CountOwnCommands(w, n);
    return n;
}

} // namespace ostrel

// A simulation file keeps everything a run depends on that its records hold: a world saved and
// loaded runs on exactly like the same world restarted in memory, once the world in memory has
// lost what the file does not keep.
#include <gtest/gtest.h>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/motion.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/robot_record.h"
#include "storage/simulation_file.h"
#include "storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

void SeededWorld(World& w) {
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = test::SourceDir();
    w.A().UserSeedEnabled = -1;
    w.A().UserSeedNumber = 4242;
    w.A().Costs[CostMultiplier] = 1;
    w.Active = -1;
    SetUpSpeciesFromFiles(w, DnaFilesIn(test::SourceDir() + "/data/robots"), 8);
    StartSimul(w, RunOrigin::StartUp);
}

void FreshWorld(World& w) {
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = test::SourceDir();
}

// Takes from a world in memory what saving and loading takes away, by the record tables: the
// robot fields a record does not store (zero, or recomputed as a load recomputes them), what
// the reader puts in place of what it reads, the shots' `impact` and unstored cargo, and the
// program's own counters, which a load leaves as the program held them: here a program that
// has run nothing yet, like the world the file is loaded into.
void ForgetWhatTheFileDoesNotKeep(World& w) {
    // A load packs the robots into slots 1..n; only a packed table keeps its indices.
    ASSERT_EQ(RobotsInUse(w), w.HighestRobot);
    for (int n = 1; n <= w.HighestRobot; ++n) {
        Robot& r = w.R(n);
        r.radius = RadiusFromBody(w, r.body);
        r.mass = r.staticFriction = r.addedMass = 0;
        r.impulse = r.resistImpulse = r.bucketPos = r.aimVector = Vector{};
        r.lastNrg = r.lastBody = r.organismBody = r.numties = 0;
        r.multi = 0;
        r.paralyzed = r.poisoned = 0;
        r.paralyzeCount = r.poisonCount = 0;
        r.poisonLoc = r.venomLoc = r.venomVal = 0;
        r.kills = 0;
        r.decayTimer = 0;
        r.vtimer = 0;
        r.virusShot = 0; // given back below by the held virus
        r.condCount = 0;
        r.console = 0;
        r.lastSeen = 0;
        r.lastSeenKind = 0;
        r.lastSeenPoint = Vector{};
        r.nextMutAge = r.nextMutPos = 0;
        r.highlight = 0;
        r.skinCache = {};
        r.skinAim = 0;
        r.geneActive.clear();
        r.lastUp = r.lastDn = r.lastDx = r.lastSx = 0;
        for (Tie& t : r.ties) {
            t.restLength = t.stiffness = t.damping = 0;
            t.kind = 0;
        }
        for (size_t d = kStoredDefs + 1; d < r.defs.size(); ++d)
            r.defs[d] = LabelNumber{};
        // The record holds the tokens up to the end token, and sperm tokens 1..spermLen in an
        // array sized to spermLen.
        r.dna.resize(size_t(EndTokenPosition(r.dna)) + 1);
        Dna sperm(size_t(r.spermLen) + 1);
        for (int p = 1; p <= r.spermLen && p < int(r.spermDna.size()); ++p)
            sperm[size_t(p)] = r.spermDna[size_t(p)];
        r.spermDna = std::move(sperm);
        if (r.lastOwner.empty()) r.lastOwner = "Local";
        r.savedIndex = int16_t(n); // the record stores the index at writing
        PrepareLoadedRobot(w, n);
    }
    for (int32_t k = 1; k <= w.ShotTableTop; ++k) {
        Shot& sh = w.ShotTable[k];
        sh.impact = 0;
        const bool cargo = sh.inuse && sh.cargoLen > 0;
        if (cargo && sh.kind == kShotVirus) {
            sh.dnaCargo.resize(size_t(sh.cargoLen));
        } else if (cargo && sh.kind == kShotSperm) {
            sh.dnaCargo.resize(size_t(sh.cargoLen) + 1);
        } else {
            sh.cargoLen = 0;
            sh.dnaCargo.clear();
        }
        // A shot names its shooter by slot only; one whose shooter was not saved has none.
        if (!sh.inuse || !w.InUse(sh.shooter)) {
            sh.held = 0;
            if (sh.inuse) sh.shooter = 0;
            sh.shooterId = 0;
            continue;
        }
        sh.shooterId = w.R(sh.shooter).uniqueId;
        if (sh.held) w.R(sh.shooter).virusShot = k;
    }
    const World fresh;
    w.TotalPop = fresh.TotalPop;
    w.TotalPopLast = fresh.TotalPopLast;
    w.VegsPopLast = fresh.VegsPopLast;
    w.EnergyRing = fresh.EnergyRing;
    w.EnergyRingSlot = fresh.EnergyRingSlot;
    w.TotalEnergy = fresh.TotalEnergy;
    w.PopHistory = fresh.PopHistory;
    w.CostSettle = fresh.CostSettle;
    w.CostsParked = fresh.CostsParked;
    w.MutCyc = fresh.MutCyc;
    w.LastSeenId.clear();
}

TEST(SimulationRun, SavedAndLoadedRunsOnToTheSameDigest) {
    test::TempDir dir;
    const std::string file = dir.path() + "/run.sim";
    World kept;
    SeededWorld(kept);
    for (int i = 0; i < 150; ++i)
        SimulationCycle(kept);
    ASSERT_GT(kept.TotalPop, 0);
    ASSERT_TRUE(SaveSimulationFile(kept, file));

    World loaded;
    FreshWorld(loaded);
    ASSERT_TRUE(LoadSimulationFile(loaded, file));
    startloaded(loaded);
    // The world that was never saved starts again in memory the way a loaded one does.
    ASSERT_NO_FATAL_FAILURE(ForgetWhatTheFileDoesNotKeep(kept));
    const std::string keptFile = dir.path() + "/kept.sim";
    ASSERT_TRUE(SaveSimulationFile(kept, keptFile));
    startloaded(kept);
    EXPECT_EQ(WorldDigest(loaded), WorldDigest(kept));
    for (int i = 0; i < 150; ++i) {
        SimulationCycle(kept);
        SimulationCycle(loaded);
    }
    EXPECT_GT(kept.TotalPop, 0);
    EXPECT_EQ(WorldDigest(loaded), WorldDigest(kept));

    // The file written from the loaded world is the one the kept world writes once it holds
    // what a file keeps (the reader names an empty `lastOwner` "Local", so a robot made here
    // is written with that name after a load).
    const std::string again = dir.path() + "/again.sim";
    World reread;
    FreshWorld(reread);
    ASSERT_TRUE(LoadSimulationFile(reread, file));
    ASSERT_TRUE(SaveSimulationFile(reread, again));
    EXPECT_TRUE(test::ReadBytes(keptFile) == test::ReadBytes(again)) << "the files differ";
}

} // namespace
} // namespace ostrel

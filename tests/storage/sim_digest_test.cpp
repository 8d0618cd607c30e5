// A simulation file keeps everything a run depends on: a world saved and loaded runs on exactly
// like the same world restarted in memory.
#include <gtest/gtest.h>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/start.h"
#include "engine/world.h"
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

TEST(SimulationRun, SavedAndLoadedRunsOnToTheSameDigest) {
    test::TempDir dir;
    const std::string file = dir.path() + "/run.sim";
    World kept;
    SeededWorld(kept);
    for (int i = 0; i < 150; ++i) SimulationCycle(kept);
    ASSERT_GT(kept.TotalPop, 0);
    ASSERT_TRUE(SaveSimulationFile(kept, file));

    World loaded;
    SetBuiltInDefaults(loaded.settings.pending);
    loaded.settings.CommitAll();
    loaded.MainDir = test::SourceDir();
    ASSERT_TRUE(LoadSimulationFile(loaded, file));
    startloaded(loaded);
    // The world that was never saved starts again in memory the way a loaded one does.
    startloaded(kept);
    EXPECT_EQ(WorldDigest(loaded), WorldDigest(kept));
    for (int i = 0; i < 150; ++i) {
        SimulationCycle(kept);
        SimulationCycle(loaded);
    }
    EXPECT_GT(kept.TotalPop, 0);
    EXPECT_EQ(WorldDigest(loaded), WorldDigest(kept));

    // And the file written from the loaded world is the same file.
    const std::string again = dir.path() + "/again.sim";
    World reread;
    SetBuiltInDefaults(reread.settings.pending);
    reread.settings.CommitAll();
    reread.MainDir = test::SourceDir();
    ASSERT_TRUE(LoadSimulationFile(reread, file));
    ASSERT_TRUE(SaveSimulationFile(reread, again));
    EXPECT_TRUE(test::ReadBytes(file) == test::ReadBytes(again)) << "the files differ";
}

} // namespace
} // namespace ostrel

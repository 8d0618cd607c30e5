#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/thread_pool.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A robot that uses everything the robots share in one cycle: it turns to and ties onto what
// it sees, writes into its partner's memory and takes energy through the tie, fires at what is
// in front, drops ties and wanders at random, and reproduces when fed.
constexpr const char* kBinder = R"(' Binder: a test robot that ties, shoots, wanders and breeds.
cond
 *.eye5 0 >
start
 1 .tie store
 -1 .shoot store
 8 .up store
stop

cond
 *.eye5 0 =
start
 60 rnd 30 sub .aimsx store
 12 .up store
stop

cond
 *.numties 0 >
start
 1 .tienum store
 20 rnd 101 add .tieloc store
 100 rnd .tieval store
stop

cond
 *.numties 0 >
 10 rnd 0 =
start
 -1 .tieloc store
 -50 .tieval store
stop

cond
 *.numties 1 >
start
 1 .deltie store
stop

cond
 *.nrg 5000 >
start
 40 .repro store
stop
end
)";

struct Outcome {
    uint64_t digest = 0;
    int tiedRobots = 0; // robots with a tie at some cycle, summed over the cycles
    int shots = 0;      // shots in flight, summed over the cycles
    int32_t born = 0;   // robots made beyond the first ones
};

// The test's world: four species on a 9000 x 7000 field, or with `large` two species at the
// same density in numbers past those where the passes start asking for memory ahead.
Outcome RunWorld(const std::string& folder, int threads, int cycles, bool large = false) {
    ThreadPool pool(threads);
    World w;
    w.pool = &pool;
    test::UseDefaults(w);
    w.MainDir = folder;
    SimSettings& s = w.A();
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = 2027;
    s.Costs[CostMultiplier] = 1;
    s.FieldWidth = large ? 42000 : 9000;
    s.FieldHeight = large ? 33000 : 7000;
    s.MaxVegPopulation = large ? 9000 : s.MaxVegPopulation;
    w.Active = -1;
    std::vector<std::string> files = {"veg:" + test::SourceDir() + "/data/robots/Sprout.txt",
                                      test::SourceDir() + "/data/robots/Grazer.txt"};
    // Enough robots that the DNA pass spans several yields and each block many chunks.
    std::vector<int16_t> quantities = {4600, 4600};
    if (!large) {
        files.push_back(folder + "/Binder.txt");
        files.push_back(test::SourceDir() + "/bench/robots/Gunner.txt");
        quantities = {150, 120, 120, 30};
    }
    SetUpSpeciesFromFiles(w, files, 0);
    for (size_t k = 0; k < quantities.size(); ++k)
        s.Specie[k].Quantity = quantities[k];
    StartSimul(w, RunOrigin::StartUp);
    Outcome o;
    int32_t firstId = 0;
    for (int i = 1; i <= w.HighestRobot; ++i)
        if (w.InUse(i)) firstId = std::max(firstId, w.R(i).uniqueId);
    int32_t lastId = firstId;
    for (int c = 0; c < cycles && !w.RestartPending; ++c) {
        SimulationCycle(w);
        for (int i = 1; i <= w.HighestRobot; ++i) {
            if (!w.InUse(i)) continue;
            o.tiedRobots += w.R(i).numties > 0 ? 1 : 0;
            lastId = std::max(lastId, w.R(i).uniqueId);
        }
        for (size_t k = 1; k < w.ShotTable.size(); ++k)
            o.shots += w.ShotTable[k].inuse ? 1 : 0;
    }
    o.born = lastId - firstId;
    o.digest = WorldDigest(w);
    return o;
}

// The whole world comes out the same whatever the number of threads the passes use.
TEST(ThreadCount, TheWorldIsTheSameForAnyNumberOfThreads) {
    test::TempDir dir;
    std::ofstream(dir.path() + "/Binder.txt") << kBinder;
    const Outcome one = RunWorld(dir.path(), 1, 200);
    // The world does what the comparison is about: ties, shots and births.
    EXPECT_GT(one.tiedRobots, 0);
    EXPECT_GT(one.shots, 0);
    EXPECT_GT(one.born, 0);
    for (int threads : {2, 4, 8}) {
        const Outcome o = RunWorld(dir.path(), threads, 200);
        EXPECT_EQ(o.digest, one.digest) << threads << " threads";
        EXPECT_EQ(o.tiedRobots, one.tiedRobots) << threads << " threads";
        EXPECT_EQ(o.shots, one.shots) << threads << " threads";
    }
}

// Past some thousands of robots, one thread asks for the eyes' and the shots' memory ahead,
// and those fetches must leave the world as the threads make it.
TEST(ThreadCount, ALargeWorldIsTheSameOnOneThreadAsOnFour) {
    test::TempDir dir;
    const Outcome one = RunWorld(dir.path(), 1, 3, true);
    EXPECT_GT(one.shots, 0);
    const Outcome four = RunWorld(dir.path(), 4, 3, true);
    EXPECT_EQ(four.digest, one.digest);
    EXPECT_EQ(four.shots, one.shots);
}

} // namespace
} // namespace ostrel

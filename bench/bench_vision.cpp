// The eyes of every robot of a crowded field, once per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "engine/buckets.h"
#include "engine/spots.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "storage/settings.h"

namespace {

using namespace ostrel;

// Robots and optional obstacles get seeded random places, the robots are filed in the bucket grid
// once, and the timed loop then runs ComputeVision over the robot slots. The grid is built after
// the positions are set and before the clock starts. With the third argument at 1, the position
// copies are made inside the timed loop, so their cost counts.
void FileRobots(World& w) {
    BuildBucketGrid(w);
}

void BM_VisionPass(benchmark::State& state) {
    World w;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.A().FieldWidth = 32000;
    w.A().FieldHeight = 24000;
    w.A().ShapesVisible = -1;
    const int robots = static_cast<int>(state.range(0));
    const int shapes = static_cast<int>(state.range(1));
    std::mt19937 g(7);
    std::uniform_real_distribution<float> fx(0, 32000), fy(0, 24000), turn(0, 6.28f);
    // Robots are numbered from 1, so 1000 of them need 1001 entries.
    w.RobotTable.resize(robots + 1);
    for (int n = 1; n <= robots; ++n) {
        Robot& r = w.R(n);
        r.inuse = -1;
        r.pos = VecMake(fx(g), fy(g));
        r.aim = turn(g);
        r.radius = 60;
    }
    // The 16-bit field limits the robots argument to 32767.
    w.HighestRobot = static_cast<int16_t>(robots);
    for (int k = 1; k <= shapes; ++k) {
        Obstacle& o = w.ObstacleTable[k];
        o.inuse = -1;
        o.pos = VecMake(fx(g), fy(g));
        o.width = 400;
        o.height = 400;
    }
    w.ObstacleCount = static_cast<int16_t>(shapes);
    FileRobots(w);
    // Third argument 1: as the eyes' pass of the cycle runs them, through the position copies
    // laid out in rows and the neighbours gathered ahead.
    const bool pass = state.range(2) != 0;
    for (auto _ : state) {
        // Declared outside the if so the copies last through the eye loop below. They end with the
        // iteration, and the next one makes them anew.
        std::optional<SpotsScope> copies;
        if (pass) {
            copies.emplace(w);
            LayOutSpotRows(w);
            PrepareSight(w, 1, robots);
        }
        for (int n = 1; n <= robots; ++n)
            benchmark::DoNotOptimize(ComputeVision(w, n));
    }
    // Counts one item per robot, so the reported rate is robots per second.
    state.SetItemsProcessed(state.iterations() * robots);
}
BENCHMARK(BM_VisionPass)
    ->Args({1000, 0, 0})
    ->Args({1000, 20, 0})
    ->Args({5000, 0, 0})
    ->Args({5000, 20, 0})
    ->Args({1000, 0, 1})
    ->Args({5000, 0, 1})
    ->Args({5000, 20, 1});

} // namespace

BENCHMARK_MAIN();

// The eyes of every robot of a crowded field, once per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/vision.h"
#include "engine/world.h"
#include "storage/settings.h"

namespace {

using namespace ostrel;

// Files every robot the way the bucket grid does; kept local so the benchmark stands alone.
void FileRobots(World& w) {
    w.BucketsX = static_cast<int16_t>(w.A().FieldWidth / 4000);
    w.BucketsY = static_cast<int16_t>(w.A().FieldHeight / 4000);
    w.BucketGrid.assign(static_cast<size_t>(w.BucketsX) * w.BucketsY, World::Bucket{});
    for (int y = 0; y < w.BucketsY; ++y)
        for (int x = 0; x < w.BucketsX; ++x) {
            World::Bucket& b = w.BucketGrid[x + y * w.BucketsX];
            for (auto& v : b.neighbours)
                v = VecMake(-1, -1);
            const int around[8][2] = {{x - 1, y},     {x + 1, y},     {x, y - 1},     {x, y + 1},
                                      {x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y - 1}, {x + 1, y + 1}};
            int k = 1;
            for (const auto& c : around)
                if (c[0] >= 0 && c[0] < w.BucketsX && c[1] >= 0 && c[1] < w.BucketsY)
                    b.neighbours[k++] = VecMake(float(c[0]), float(c[1]));
        }
    for (int n = 1; n <= w.HighestRobot; ++n) {
        Robot& r = w.R(n);
        int bx = std::clamp(int(std::floor(r.pos.x / 4000)), 0, w.BucketsX - 1);
        int by = std::clamp(int(std::floor(r.pos.y / 4000)), 0, w.BucketsY - 1);
        r.bucketPos = VecMake(float(bx), float(by));
        World::Bucket& b = w.BucketGrid[bx + by * w.BucketsX];
        b.members.push_back(int16_t(n));
        b.slots = int16_t(b.members.size() - 1);
    }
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
    w.RobotTable.resize(robots + 1);
    for (int n = 1; n <= robots; ++n) {
        Robot& r = w.R(n);
        r.inuse = -1;
        r.pos = VecMake(fx(g), fy(g));
        r.aim = turn(g);
        r.radius = 60;
    }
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
    for (auto _ : state) {
        for (int n = 1; n <= robots; ++n)
            benchmark::DoNotOptimize(ComputeVision(w, n));
    }
    state.SetItemsProcessed(state.iterations() * robots);
}
BENCHMARK(BM_VisionPass)->Args({1000, 0})->Args({1000, 20})->Args({5000, 0})->Args({5000, 20});

} // namespace

BENCHMARK_MAIN();

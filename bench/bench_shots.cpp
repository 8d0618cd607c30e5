// The shot pass on a crowded field, with the robot grid and with the plain scan of every slot.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/shots.h"
#include "engine/world.h"
#include "storage/settings.h"

namespace {

using namespace ostrel;

// Robots and shots are scattered from fixed seeds, so the runs with and without the grid start
// from the same field. The filled shot table is then copied, and the copy is put back with the
// clock paused before each timed ShotsCycle, because the pass works on the table in place.
void Populate(World& w, int robots, int shots) {
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.rng.Reset(7);
    ResetShotTable(w);
    w.A().FieldWidth = 32000;
    w.A().FieldHeight = 32000;
    w.A().MaxVelocity = 60;
    w.ShotHitRange = std::sqrt(160.0f * 160 + 415.0f * 415);
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> x(0, 32000), a(0, 6.28f);
    for (int i = 0; i < robots; ++i) {
        const int n = AllocateRobotSlot(w);
        Robot& r = w.R(n);
        r.inuse = -1;
        r.pos = VecMake(x(gen), x(gen));
        r.radius = 120;
        r.body = 1000;
        r.nrg = 1000;
    }
    for (int k = 0; k < shots; ++k) {
        // A result above ShotTableTop means no slot is free, which 0 stands for here. The table
        // then grows by one: a top of 5 becomes 6 with 7 entries, since the top is itself an
        // index.
        const int32_t s = FindFreeShotSlot(w) <= w.ShotTableTop ? FindFreeShotSlot(w) : 0;
        if (s == 0) {
            w.ShotTableTop += 1;
            w.ShotTable.resize(static_cast<size_t>(w.ShotTableTop) + 1);
        }
        // Bound after the resize, which may move the entries and would leave an earlier reference
        // dangling.
        Shot& sh = w.ShotTable[s ? s : w.ShotTableTop];
        const float t = a(gen);
        sh.inuse = -1;
        sh.pos = VecMake(x(gen), x(gen));
        sh.vel = VecMake(40 * std::cos(t), -40 * std::sin(t));
        // One step of velocity behind, as if the shot had just flown a cycle.
        sh.lastPos = VecSub(sh.pos, sh.vel);
        sh.kind = 50;
        sh.reach = 1000;
        sh.nrg = 100;
    }
}

void BM_ShotPass(benchmark::State& state) {
    World w;
    Populate(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    w.UseShotGrid = state.range(2) != 0;
    const std::vector<Shot> saved = w.ShotTable;
    const int32_t top = w.ShotTableTop;
    for (auto _ : state) {
        state.PauseTiming();
        w.ShotTable = saved;
        w.ShotTableTop = top;
        state.ResumeTiming();
        ShotsCycle(w);
        benchmark::DoNotOptimize(w.ShotsCounted);
    }
}
BENCHMARK(BM_ShotPass)
    ->ArgsProduct({{500, 5000}, {2000}, {0, 1}})
    ->ArgNames({"robots", "shots", "grid"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

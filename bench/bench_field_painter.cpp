// One frame of the field view: 1,000 robots with gauges, skins, eye marks and movement arrows,
// their ties and a few thousand shots, drawn on a 1280 x 800 view into an offscreen image.
// Reports milliseconds per frame (the "ms_per_frame" counter); the field is the whole default
// field, as a start shows it, or a close view of its middle.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/random.h"
#include "engine/start.h"
#include "engine/world.h"
#include "ui/main/field_painter.h"
#include "ui/main/field_view.h"

using namespace ostrel;

namespace {

constexpr int kRobots = 1000;
constexpr int kShots = 3000;

struct Scene {
    World w;
    FieldView view;
    DisplaySwitches sw;
    FieldPainter painter;
    QImage image{1280, 800, QImage::Format_RGB32};

    // Robots, ties and shots spread over the field, the same for every run.
    Scene() {
        SetBuiltInDefaults(w.settings.pending);
        w.settings.CommitAll();
        SimWindowLoad(w);
        w.dispskin = -1;
        const float fw = w.A().FieldWidth, fh = w.A().FieldHeight;
        ResetRobotTable(w, kRobots + 10);
        uint32_t seed = 12345;
        auto next = [&seed](double lo, double hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
        };
        for (int k = 0; k < kRobots; ++k) {
            const int n = AllocateRobotSlot(w);
            Robot& r = w.R(n);
            r.inuse = -1;
            r.pos = VecMake(float(next(0, fw)), float(next(0, fh)));
            r.radius = float(next(40, 140));
            r.color = int32_t(next(0, 0xFFFFFF));
            r.veg = k % 3 == 0 ? -1 : 0;
            r.aim = float(next(0, 6.28));
            r.aimVector = VecMake(std::cos(r.aim), std::sin(r.aim));
            r.nrg = float(next(100, 32000));
            r.body = float(next(100, 10000));
            r.waste = float(next(0, 3000));
            r.venom = float(next(0, 2000));
            r.shell = float(next(0, 2000));
            r.slime = float(next(0, 2000));
            r.poison = float(next(0, 2000));
            r.vtimer = int16_t(k % 5 == 0 ? 40 : 0);
            for (int s = 0; s < 8; s += 2) {
                r.skin[s] = int16_t(next(20, 60));
                r.skin[s + 1] = int16_t(next(0, 628));
            }
            r.skinAim = r.aim + 1; // worked out at the first frame
            if (!r.veg) {
                r.lastUp = int16_t(next(0, 60));
                r.lastDx = int16_t(next(-30, 30));
            }
            r.highlight = k % 50 == 0 ? -1 : 0;
        }
        // Pairs tied together, the lower slot the maker; every tenth tie still counting down.
        for (int n = 1; n + 1 <= kRobots; n += 2) {
            Tie& a = w.R(n).ties[1];
            a.other = int16_t(n + 1);
            a.otherSlot = 1;
            a.lifeCount = n % 20 == 1 ? 10 : 0;
            Tie& b = w.R(n + 1).ties[1];
            b.other = int16_t(n);
            b.otherSlot = 1;
            b.receiver = -1;
            w.R(n + 1).pos = VecAdd(w.R(n).pos, VecMake(float(next(-400, 400)), float(next(-400, 400))));
        }
        w.FocusRobot = 2;
        w.ShotTable.assign(kShots + 1, Shot{});
        w.ShotTableTop = kShots;
        for (int k = 1; k <= kShots; ++k) {
            Shot& s = w.ShotTable[k];
            s.inuse = -1;
            s.pos = VecMake(float(next(0, fw)), float(next(0, fh)));
            s.lastPos = s.pos;
            s.kind = int16_t(-1 - k % 7);
            s.color = int32_t(next(0, 0xFFFFFF));
            s.impact = k % 40 == 0 ? -1 : 0;
        }
        w.A().TotalCycles = 100;
        view.SetSurface(image.width(), image.height());
        view.ShowWholeField(fw, fh);
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void Run(benchmark::State& state, float viewWidth) {
    Scene& s = TheScene();
    const float fw = s.w.A().FieldWidth, fh = s.w.A().FieldHeight;
    s.view.ShowWholeField(fw, fh);
    if (viewWidth < fw) {
        // A close view of the middle of the field, in the surface's proportions.
        s.view.ShowWholeField(viewWidth, viewWidth * 800 / 1280);
        s.view.ScaleLeft = (fw - viewWidth) / 2;
        s.view.ScaleTop = (fh - s.view.ScaleHeight) / 2;
    }
    s.painter.Redraw(s.w, s.view, s.sw, s.image); // the sprites and caches are made once
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.painter.Redraw(s.w, s.view, s.sw, s.image);
        benchmark::DoNotOptimize(s.image.constBits());
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ms_per_frame"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

void BM_FieldFrameWholeField(benchmark::State& state) {
    Run(state, 1e9f);
}
void BM_FieldFrameCloseView(benchmark::State& state) {
    Run(state, 4000);
}
BENCHMARK(BM_FieldFrameWholeField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldFrameCloseView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The painter needs no screen.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The window against its own engine: a world of Sprouts and Grazers is saved, then run for a
// fixed time by the core alone and by the real program (its main window, the field shown), and
// the two cycle rates are printed side by side with their ratio. Timings are printed, never
// checked. Run it under a real X server or Xvfb (QT_QPA_PLATFORM=xcb) for the true costs of a
// screen; offscreen works too.
//
//   run_window [--smoke] [--seconds S] [--robots N] [--graphs K] [--details] [--rounds R]
//
//   --robots   the world's size (default: 300, then 1000)
//   --graphs   K graph windows open beside the field (populations, mutations, ...)
//   --details  the robot details window open on a robot
//   --rounds   turns of window and core, each side counting its fastest (default 3)
// It prints the longest time a timer due every 20 ms waited past its time, which is how long a
// click or a key can wait.
// --smoke runs a small world for a moment.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/program.h"
#include "ui/main/windows.h"

using namespace ostrel;

namespace {

const std::string kSource =
    std::getenv("OSTREL_SOURCE_DIR") ? std::getenv("OSTREL_SOURCE_DIR") : OSTREL_SOURCE_DIR;

// Unattended: no internet mode, every other box its first button, no files.
class Unattended : public Prompter {
  public:
    Answer Ask(const std::string&, Buttons buttons, const std::string&, MessageIcon) override {
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }
    std::string OpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string SaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
};

// The shipped robots on a field grown with the size asked for (the default field at 300), run
// until they are that many (at most `warmUp` cycles), and saved as saves/world.sim with the exit
// settings beside it.
bool MakeWorld(const std::string& root, int robots, int warmUp) {
    World w;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = root;
    SimWindowLoad(w);
    SimSettings& s = w.A();
    const double grow = std::sqrt(robots / 300.0);
    s.FieldWidth = static_cast<int32_t>(std::lround(s.FieldWidth * grow));
    s.FieldHeight = static_cast<int32_t>(std::lround(s.FieldHeight * grow));
    s.MaxVegPopulation = static_cast<int16_t>(std::lround(s.MaxVegPopulation * robots / 300.0));
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = 7;
    const int each = std::max(1, int(std::lround(8.0 * robots / 300)));
    if (SetUpSpeciesFromFiles(w, DnaFilesIn(kSource + "/data/robots"), each) == 0) return false;
    StartSimul(w, RunOrigin::StartUp);
    for (int k = 0; k < warmUp && RobotsInUse(w) < robots; ++k)
        SimulationCycle(w);
    w.settings.PullFromActive();
    return savesett(w, root + "/settings/lastexit.set") && SaveSimulationFile(w, root + "/saves/world.sim");
}

struct Rate {
    long cycles = 0;
    double seconds = 0;
    int start = 0;
    int population = 0;
    long frames = 0;
    double cpuSeconds = 0;
    double longestWaitMs = 0;
    int32_t firstCycle = 0;
    int16_t focus = 0;
    uint64_t digest = 0;
    double PerSecond() const { return seconds > 0 ? cycles / seconds : 0; }
};

// Runs the saved world up to cycle `from` untimed, then, with the window's selection,
// `cycles` cycles timed.
Rate RunCore(const std::string& root, int32_t from, long cycles, int16_t focus) {
    World w;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = root;
    SimWindowLoad(w);
    Rate r;
    if (!LoadSimulationFile(w, root + "/saves/world.sim")) return r;
    startloaded(w);
    while (w.A().TotalCycles < from)
        SimulationCycle(w);
    w.FocusRobot = focus; // the selected robot's gene activity is recorded
    r.start = RobotsInUse(w);
    const auto t0 = std::chrono::steady_clock::now();
    for (; r.cycles < cycles; ++r.cycles)
        SimulationCycle(w);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.population = RobotsInUse(w);
    r.digest = WorldDigest(w);
    return r;
}

Rate RunWindow(const std::string& root, double seconds, int graphs, bool details) {
    Program p(std::make_unique<Unattended>());
    bool ended = false;
    p.endProcess = [&ended](int) { ended = true; };
    p.StartUp("world.sim", root);
    World& w = p.world();
    Rate r;
    // The load runs at the first pass; then the window settles before the clock starts.
    QElapsedTimer wait;
    wait.start();
    int32_t loadedAt = -1;
    while (!ended && wait.elapsed() < 20000) {
        if (loadedAt < 0 && p.simulationExists()) loadedAt = w.A().TotalCycles;
        if (loadedAt >= 0 && w.A().TotalCycles > loadedAt + 5) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (ended || !RunLoopActive(w)) return r;
    for (const GraphEntrySpec& e : GraphEntries()) {
        if (graphs <= 0) break;
        if (e.kind <= 0) continue;
        NewGraph(p, e.kind, e.title);
        --graphs;
    }
    if (details) {
        for (int n = 1; n <= w.HighestRobot; ++n)
            if (w.InUse(n) && !w.R(n).veg) {
                w.FocusRobot = static_cast<int16_t>(n);
                ShowRobotDetails(p, n);
                break;
            }
    }
    p.window().activateWindow();
    const int32_t c0 = w.A().TotalCycles;
    r.firstCycle = c0;
    r.focus = w.FocusRobot;
    r.start = RobotsInUse(w);
    const int64_t f0 = p.framesDrawn();
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu0 = std::clock();
    // How long input waits: a timer due every 20 ms, and the longest it was late.
    QTimer probe;
    QElapsedTimer sinceProbe;
    sinceProbe.start();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        r.longestWaitMs = std::max(r.longestWaitMs, double(sinceProbe.elapsed() - 20));
        sinceProbe.start();
    });
    probe.start(20);
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    probe.stop();
    r.seconds = t.nsecsElapsed() * 1e-9;
    r.cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    r.cycles = w.A().TotalCycles - c0;
    r.frames = long(p.framesDrawn() - f0);
    r.population = RobotsInUse(w);
    // The cycle the clock stopped in ends before the digest is taken.
    r.digest = w.CycleRunning ? 0 : WorldDigest(w);
    return r;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: run_window [--smoke] [--seconds S] [--robots N] [--graphs K] [--details] [--rounds R]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    std::vector<int> sizes = {300, 1000};
    int graphs = 0;
    int rounds = 3;
    bool details = false, smoke = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--smoke") {
            smoke = true;
        } else if (a == "--seconds" && more) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--robots" && more) {
            sizes = {std::atoi(argv[++i])};
        } else if (a == "--graphs" && more) {
            graphs = std::atoi(argv[++i]);
        } else if (a == "--rounds" && more) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--details") {
            details = true;
        } else {
            return Usage();
        }
    }
    if (smoke) {
        seconds = 0.3;
        sizes = {60};
    }
    for (int n : sizes)
        if (n < 2 || n > 30000) return Usage();
    QApplication app(argc, argv);
    for (int n : sizes) {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        for (const char* f : {"saves", "settings", "Robots"})
            QDir(dir.path()).mkpath(f);
        if (!MakeWorld(root, n, smoke ? 20 : 20000)) {
            std::fprintf(stderr, "the world of %d robots could not be made\n", n);
            return 1;
        }
        // The core runs the very cycles the window ran, from the same file: the same work, and
        // the same world at the end.
        // The two sides take turns, `rounds` times, and each counts its fastest run: other work
        // on the machine slows either now and then, and taking turns spreads a slow spell over
        // both. Each core run runs the cycles of the window run before it; the digests compare
        // the window's fastest run with its own core run.
        Rate win, core, coreOfWin;
        for (int round = 0; round < (smoke ? 1 : rounds); ++round) {
            const Rate w2 = RunWindow(root, seconds, graphs, details);
            const Rate c2 = RunCore(root, w2.firstCycle, w2.cycles, w2.focus);
            if (round == 0 || w2.PerSecond() > win.PerSecond()) {
                win = w2;
                coreOfWin = c2;
            }
            if (round == 0 || c2.PerSecond() > core.PerSecond()) core = c2;
        }
        if (win.cycles == 0) {
            std::fprintf(stderr, "the window ran no cycles\n");
            return 1;
        }
        std::printf("%d robots asked: %ld cycles from %d robots to %d%s%s\n", n, win.cycles, win.start,
                    win.population, graphs > 0 ? ", graphs open" : "", details ? ", details open" : "");
        std::printf("    core:   %8.1f cycles per second\n", core.PerSecond());
        std::printf("    window: %8.1f cycles per second, %.1f frames per second, processor %.0f%% busy\n",
                    win.PerSecond(), win.frames / std::max(1e-9, win.seconds),
                    100 * win.cpuSeconds / std::max(1e-9, win.seconds));
        std::printf("    longest wait of an event: %.0f ms\n", win.longestWaitMs);
        std::printf("    window / core: %.2f\n", win.PerSecond() / std::max(1e-9, core.PerSecond()));
        std::printf("    digests: window %016" PRIx64 ", core %016" PRIx64 "%s\n", win.digest,
                    coreOfWin.digest, win.digest == coreOfWin.digest ? " (the same world)" : "");
    }
    return 0;
}

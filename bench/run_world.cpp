// Whole-world benchmarks on one core, each ending with the digest of the world's state, so a
// faster build is seen to compute the same world. Timings are printed, never checked.
//
//   run_world [--smoke] [--cycles N] [--robots N] [--steps] [--threads N]
//             [default] [scaling] [shots] [memory]
//
//   default  the default field, 16000 x 12000 twips, 500 robots: Sprout (a vegetable) and
//            Grazer, half each; cycles per second.
//   scaling  1,000 to 32,000 robots (doubling) on a field grown to keep robots per area as in
//            the default world; nanoseconds per robot-cycle at each size.
//   shots    the default field with Gunners, predators that fire every cycle, among Sprouts and
//            Grazers; cycles per second and shots in flight.
//   memory   peak resident memory per robot of a 32,000-robot world while it runs, with and
//            without its DNA.
// Without a scenario all four run. --smoke runs small worlds a few cycles; --robots picks one
// size of the scaling run; --steps prints the time of each step of the cycle; --threads gives the
// worlds a pool of N threads (1, the default, runs on the calling thread alone).
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/start.h"
#include "engine/thread_pool.h"
#include "engine/world.h"

using namespace ostrel;

namespace {

// The digest hashes the species' folders: OSTREL_SOURCE_DIR in the environment lets two
// builds in different places run the same DNA files from the same folder.
const std::string kSource =
    std::getenv("OSTREL_SOURCE_DIR") ? std::getenv("OSTREL_SOURCE_DIR") : OSTREL_SOURCE_DIR;

struct Species {
    std::string file; // "veg:" in front for a vegetable
    int quantity;
};

struct Field {
    int32_t width = 16000, height = 12000;
    int16_t maxVegs = 100; // the vegetable cap, grown with the field
};

ThreadPool* gPool = nullptr; // --threads

void Build(World& w, const Field& f, const std::vector<Species>& species, uint32_t seed) {
    w.pool = gPool;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = kSource;
    SimSettings& s = w.A();
    s.FieldWidth = f.width;
    s.FieldHeight = f.height;
    s.MaxVegPopulation = f.maxVegs;
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = static_cast<int32_t>(seed);
    s.Costs[CostMultiplier] = 1;
    s.TotalCycles = -1;
    w.Active = -1;
    std::vector<std::string> files;
    for (const Species& sp : species)
        files.push_back(sp.file);
    SetUpSpeciesFromFiles(w, files, 0);
    for (size_t k = 0; k < species.size(); ++k)
        w.A().Specie[k].Quantity = static_cast<int16_t>(species[k].quantity);
    StartSimul(w, RunOrigin::StartUp);
}

std::string RobotFile(const char* name) {
    return kSource + "/data/robots/" + name;
}
std::string VegFile(const char* name) {
    return "veg:" + RobotFile(name);
}

int ShotsInFlight(const World& w) {
    int k = 0;
    for (size_t i = 1; i < w.ShotTable.size(); ++i)
        k += w.ShotTable[i].inuse ? 1 : 0;
    return k;
}

// Times the steps of the cycle by the host's step notices: each step runs until the next notice
// or the end of the cycle.
class StepTimer : public EngineHost {
  public:
    bool YieldMayMoveRobots() const override { return false; } // its yields do nothing
    void CycleStep(const char* step) override {
        Stop();
        current_ = step;
        since_ = std::chrono::steady_clock::now();
    }
    void Stop() {
        if (current_.empty()) return;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count();
        for (auto& e : totals_)
            if (e.first == current_) {
                e.second += s;
                current_.clear();
                return;
            }
        totals_.emplace_back(current_, s);
        current_.clear();
    }
    void Print(double robotCycles) const {
        for (const auto& e : totals_)
            if (e.second * 1e9 / robotCycles >= 50)
                std::printf("      %-16s %7.0f ns per robot-cycle\n", e.first.c_str(),
                            e.second * 1e9 / robotCycles);
    }

  private:
    std::string current_;
    std::chrono::steady_clock::time_point since_;
    std::vector<std::pair<std::string, double>> totals_;
};
bool gSteps = false; // --steps: print where the time of each run went

struct RunResult {
    long cycles = 0;
    double seconds = 0;
    double robotCycles = 0; // robots in use at the start of each cycle, summed
};

RunResult Run(World& w, long cycles) {
    RunResult r;
    StepTimer timer;
    EngineHost* host = w.host;
    if (gSteps) w.host = &timer;
    for (; r.cycles < cycles && !w.RestartPending; ++r.cycles) {
        r.robotCycles += RobotsInUse(w);
        const auto t0 = std::chrono::steady_clock::now();
        SimulationCycle(w);
        timer.Stop();
        r.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    w.host = host;
    if (gSteps) timer.Print(std::max(1.0, r.robotCycles));
    return r;
}

void PrintWorld(const World& w) {
    std::printf("    population %d (robots %d, vegetables %d), shots %d, digest %016" PRIx64 "\n",
                int(w.TotalPop), int(w.RobsPop), int(w.VegsPop), ShotsInFlight(w), WorldDigest(w));
}

// A field of the default shape holding `robots` at the default world's density.
Field FieldFor(int robots) {
    const double grow = std::sqrt(robots / 500.0);
    Field f;
    f.width = static_cast<int32_t>(std::lround(16000 * grow));
    f.height = static_cast<int32_t>(std::lround(12000 * grow));
    f.maxVegs = static_cast<int16_t>(std::min(32000L, std::lround(100.0 * robots / 500)));
    return f;
}

void DefaultWorld(bool smoke, long cycles) {
    if (cycles == 0) cycles = smoke ? 10 : 100;
    World w;
    Build(w, Field{}, {{VegFile("Sprout.txt"), 250}, {RobotFile("Grazer.txt"), 250}}, 7);
    std::printf("default: 16000 x 12000, %d robots, seed 7\n", RobotsInUse(w));
    const RunResult r = Run(w, cycles);
    std::printf("    %ld cycles in %.3f s: %.1f cycles per second (%.0f ns per robot-cycle)\n", r.cycles,
                r.seconds, r.cycles / r.seconds, 1e9 * r.seconds / std::max(1.0, r.robotCycles));
    PrintWorld(w);
}

void Scaling(bool smoke, long cycles, int only) {
    if (cycles == 0) cycles = smoke ? 2 : 20;
    const int top = smoke ? 2000 : 32000;
    std::printf("scaling: robots per area as in the default world, %ld cycles, seed 7\n", cycles);
    double first = 0;
    for (int robots = 1000; robots <= top; robots *= 2) {
        if (only && robots != only) continue;
        const Field f = FieldFor(robots);
        World w;
        const auto t0 = std::chrono::steady_clock::now();
        Build(w, f, {{VegFile("Sprout.txt"), robots / 2}, {RobotFile("Grazer.txt"), robots / 2}}, 7);
        const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const RunResult r = Run(w, cycles);
        const double ns = 1e9 * r.seconds / std::max(1.0, r.robotCycles);
        if (first == 0) first = ns;
        std::printf("  %6d robots on %6d x %6d: %7.0f ns per robot-cycle (%.2f x the first), set-up %.2f s\n",
                    robots, int(f.width), int(f.height), ns, ns / first, setup);
        PrintWorld(w);
    }
}

void ShotWorld(bool smoke, long cycles) {
    if (cycles == 0) cycles = smoke ? 10 : 200;
    World w;
    Build(w, Field{},
          {{VegFile("Sprout.txt"), 200},
           {RobotFile("Grazer.txt"), 150},
           {kSource + "/bench/robots/Gunner.txt", 150}},
          7);
    std::printf("shots: 16000 x 12000, %d robots (150 Gunners fire every cycle), seed 7\n", RobotsInUse(w));
    const RunResult r = Run(w, cycles);
    std::printf("    %ld cycles in %.3f s: %.1f cycles per second (%.0f ns per robot-cycle)\n", r.cycles,
                r.seconds, r.cycles / r.seconds, 1e9 * r.seconds / std::max(1.0, r.robotCycles));
    PrintWorld(w);
}

// Kilobytes from /proc/self/status ("VmRSS", "VmHWM"); 0 where it cannot be read.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
    return 0;
}

// Restarts the peak-RSS count from the present RSS.
bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return bool(out);
}

void Memory(bool smoke, long cycles) {
    if (cycles == 0) cycles = smoke ? 2 : 20;
    const int robots = smoke ? 1000 : 32000;
    // Freed memory of earlier worlds goes back first, so that it is not counted as reused.
    malloc_trim(0);
    const bool peakReset = ResetPeak();
    const long before = StatusKb("VmRSS");
    long peak = 0, dnaBytes = 0;
    int atPeak = 0;
    {
        World w;
        Build(w, FieldFor(robots),
              {{VegFile("Sprout.txt"), robots / 2}, {RobotFile("Grazer.txt"), robots / 2}}, 7);
        Run(w, cycles);
        peak = StatusKb("VmHWM");
        atPeak = RobotsInUse(w);
        for (int i = 1; i <= w.RobotTableTop(); ++i) {
            const ostrel::Robot& r = w.R(i);
            dnaBytes += long((r.dna.capacity() + r.spermDna.capacity()) * sizeof(DnaToken));
        }
        std::printf("memory: %d robots at start, %d after %ld cycles%s\n", robots, atPeak, cycles,
                    peakReset ? "" : " (peak not reset: counts the whole process)");
        PrintWorld(w);
    }
    const double perRobot = 1024.0 * double(peak - (peakReset ? before : 0)) / std::max(1, atPeak);
    const double dnaPerRobot = double(dnaBytes) / std::max(1, atPeak);
    std::printf("    peak %.1f MB: %.0f bytes per robot, %.0f besides its DNA (%.0f); record %zu bytes\n",
                (peak - before) / 1024.0, perRobot, perRobot - dnaPerRobot, dnaPerRobot,
                sizeof(ostrel::Robot));
}

int Usage() {
    std::fprintf(stderr,
                 "usage: run_world [--smoke] [--cycles N] [--robots N] [--steps] [--threads N] [default] "
                 "[scaling] [shots] [memory]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool smoke = false;
    long cycles = 0;
    int only = 0; // one size of the scaling run
    int threads = 1;
    std::vector<std::string> runs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--smoke") {
            smoke = true;
        } else if (a == "--cycles" && i + 1 < argc) {
            char* end = nullptr;
            cycles = std::strtol(argv[++i], &end, 10);
            if (!end || *end || cycles <= 0) return Usage();
        } else if (a == "--steps") {
            gSteps = true;
        } else if (a == "--robots" && i + 1 < argc) {
            only = std::atoi(argv[++i]);
        } else if (a == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
            if (threads < 1 || threads > 1024) return Usage();
        } else if (a == "default" || a == "scaling" || a == "shots" || a == "memory") {
            runs.push_back(a);
        } else {
            return Usage();
        }
    }
    if (runs.empty()) runs = {"default", "scaling", "shots", "memory"};
    ThreadPool pool(threads);
    gPool = &pool;
    for (const std::string& r : runs) {
        if (r == "default") DefaultWorld(smoke, cycles);
        if (r == "scaling") Scaling(smoke, cycles, only);
        if (r == "shots") ShotWorld(smoke, cycles);
        if (r == "memory") Memory(smoke, cycles);
        std::fflush(stdout);
    }
    return 0;
}

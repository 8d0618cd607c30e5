// The headless runner: sets up species from DNA files, runs a seeded world for a number of
// cycles without windows, and prints the cycle rate and a digest of the final state.
//
//   run_headless [--cycles N] [--seed S] [--quantity Q] [--threads N] [--smoke] [DNA files...]
//
// Without files it takes the robots shipped in data/robots. --smoke runs a small world a few
// cycles; when no DNA file can be built yet it falls back to robots made without DNA. --threads
// gives the world a pool of N threads; 1, the default, runs on the calling thread alone.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
int Usage() {
    std::fprintf(stderr, "usage: run_headless [--cycles N] [--seed S] [--quantity Q] [--threads N] [--smoke] "
                         "[DNA files...]\n");
    return 2;
}

bool ReadNumber(int argc, char** argv, int& i, long& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    out = std::strtol(argv[++i], &end, 10);
    return end && *end == '\0' && out >= 0;
}
} // namespace

int main(int argc, char** argv) {
    long cycles = 1000, seed = 1, quantity = 10, threads = 1;
    bool smoke = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--cycles") {
            if (!ReadNumber(argc, argv, i, cycles)) return Usage();
        } else if (a == "--seed") {
            if (!ReadNumber(argc, argv, i, seed)) return Usage();
        } else if (a == "--quantity") {
            if (!ReadNumber(argc, argv, i, quantity) || quantity > 1000) return Usage();
        } else if (a == "--threads") {
            if (!ReadNumber(argc, argv, i, threads) || threads < 1 || threads > 1024) return Usage();
        } else if (a == "--smoke") {
            smoke = true;
        } else if (a.rfind("--", 0) == 0) {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (smoke) {
        cycles = 20;
        quantity = 3;
    }
    // The digest hashes the species' folders: OSTREL_SOURCE_DIR in the environment lets two
    // builds in different places run the same DNA files from the same folder.
    const std::string source =
        std::getenv("OSTREL_SOURCE_DIR") ? std::getenv("OSTREL_SOURCE_DIR") : OSTREL_SOURCE_DIR;
    if (files.empty()) files = DnaFilesIn(source + "/data/robots");

    ThreadPool pool(static_cast<int>(threads));
    World w;
    w.pool = &pool;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = source;
    SimSettings& s = w.A();
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = static_cast<int32_t>(seed);
    s.Costs[CostMultiplier] = 1;
    s.TotalCycles = -1;
    w.Active = -1;
    SetUpSpeciesFromFiles(w, files, static_cast<int>(quantity));
    StartSimul(w, RunOrigin::StartUp);

    int robots = RobotsInUse(w);
    if (robots == 0) {
        if (!smoke) {
            std::fprintf(stderr, "run_headless: no robot could be built from %zu DNA file(s)%s\n",
                         files.size(), files.empty() ? " (none given, none in data/robots)" : "");
            for (const auto& f : files)
                std::fprintf(stderr, "  %s\n", f.c_str());
            return 1;
        }
        std::fprintf(stderr, "run_headless: no DNA file could be built; smoke run with robots without DNA\n");
        PlaceBlankRobots(w, 12);
        robots = RobotsInUse(w);
    }

    const auto t0 = std::chrono::steady_clock::now();
    long done = 0;
    for (; done < cycles && !w.RestartPending; ++done)
        SimulationCycle(w);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("robots at start %d, species %d\n", robots, int(w.A().SpeciesCount));
    std::printf("cycles %ld in %.3f s: %.1f cycles per second\n", done, secs, secs > 0 ? done / secs : 0.0);
    std::printf("population %d (robots %d, vegetables %d), shots %d\n", int(w.TotalPop), int(w.RobsPop),
                int(w.VegsPop), [&] {
                    int k = 0;
                    for (size_t i = 1; i < w.ShotTable.size(); ++i)
                        k += w.ShotTable[i].inuse ? 1 : 0;
                    return k;
                }());
    for (int k = 0; k < w.A().SpeciesCount; ++k)
        std::printf("  %-24s %5d\n", w.A().Specie[k].Name.c_str(), int(w.A().Specie[k].Population));
    std::printf("digest %016" PRIx64 "\n", WorldDigest(w));
    return 0;
}

// Writes a small running simulation for the window smoke test: the shipped robots placed on
// the default field, a few cycles run, saved by the program's own simulation writer.
//
//   ui_smoke_sim <MainDir> <file.sim> [cycles]
//   ui_smoke_sim --cycles-of <MainDir> <file.sim>     prints the file's cycle count
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/cycle.h"
#include "engine/headless.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/settings.h"
#include "storage/simulation_file.h"

using namespace ostrel;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ui_smoke_sim <MainDir> <file.sim> [cycles]\n");
        return 2;
    }
    if (std::string(argv[1]) == "--cycles-of" && argc == 4) {
        World w;
        SetBuiltInDefaults(w.settings.pending);
        w.settings.CommitAll();
        w.MainDir = argv[2];
        if (!LoadSimulationFile(w, argv[3])) return 1;
        std::printf("%d\n", w.A().TotalCycles);
        return 0;
    }
    const std::string mainDir = argv[1];
    const int cycles = argc > 3 ? std::atoi(argv[3]) : 20;
    World w;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.MainDir = mainDir;
    SimWindowLoad(w);
    w.A().UserSeedEnabled = -1;
    w.A().UserSeedNumber = 7;
    if (SetUpSpeciesFromFiles(w, DnaFilesIn(mainDir + "/Robots"), 8) == 0) {
        std::fprintf(stderr, "no robots in %s/Robots\n", mainDir.c_str());
        return 1;
    }
    StartSimul(w, RunOrigin::StartUp);
    for (int k = 0; k < cycles; ++k)
        SimulationCycle(w);
    if (!SaveSimulationFile(w, argv[2])) {
        std::fprintf(stderr, "saving failed: %s\n", w.StorageError.c_str());
        return 1;
    }
    std::printf("%d robots after %d cycles\n", RobotsInUse(w), cycles);
    return 0;
}

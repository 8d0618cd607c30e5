#include <gtest/gtest.h>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A small world with costs, corpses and moving robots, seeded.
void BlankWorld(World& w, uint32_t seed) {
    test::UseDefaults(w);
    SimSettings& s = w.A();
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = static_cast<int32_t>(seed);
    s.CorpseMode = -1;
    s.Costs[CostMultiplier] = 1;
    s.Costs[CostBodyUpkeep] = 0.01f;
    s.Costs[CostAge] = 0.5f;
    s.Costs[CostTurn] = 1;
    s.Costs[CostZeroBelowPop] = 5;
    s.Costs[CostReinstatePop] = 8;
    w.Active = -1;
    StartSimul(w, RunOrigin::StartUp);
    PlaceBlankRobots(w, 40);
}

uint64_t RunBlank(uint32_t seed, int cycles) {
    World w;
    BlankWorld(w, seed);
    for (int k = 0; k < cycles; ++k)
        SimulationCycle(w);
    return WorldDigest(w);
}

TEST(Determinism, SameSeedSameWorld) {
    const uint64_t a = RunBlank(11, 300);
    EXPECT_EQ(RunBlank(11, 300), a);
    EXPECT_NE(RunBlank(12, 300), a); // the digest sees where the robots went
}

TEST(Determinism, DigestSeesRobotState) {
    World w;
    BlankWorld(w, 3);
    const uint64_t a = WorldDigest(w);
    w.R(1).mem[700] += 1;
    const uint64_t b = WorldDigest(w);
    EXPECT_NE(a, b);
    w.R(1).mem[700] -= 1;
    EXPECT_EQ(WorldDigest(w), a);
    w.R(1).dna.push_back(kEndToken);
    EXPECT_NE(WorldDigest(w), a);
}

TEST(Determinism, BlankWorldAges) {
    World w;
    BlankWorld(w, 5);
    for (int k = 0; k < 300; ++k)
        SimulationCycle(w);
    EXPECT_EQ(w.A().TotalCycles, 300);
    // Upkeep of 10 a cycle and the age cost turn every robot into a corpse that decays.
    EXPECT_EQ(w.RobsPop, 0);
}

// Our shipped robots, once the DNA reader and the files are in the tree.
TEST(Determinism, ShippedRobotsRunTheSameTwice) {
    const auto files = DnaFilesIn(test::SourceDir() + "/data/robots");
    ASSERT_FALSE(files.empty()) << "no robots shipped";
    auto run = [&](int cycles, int* alive) {
        World w;
        test::UseDefaults(w);
        w.MainDir = test::SourceDir();
        w.A().UserSeedEnabled = -1;
        w.A().UserSeedNumber = 2024;
        w.A().Costs[CostMultiplier] = 1;
        w.Active = -1;
        SetUpSpeciesFromFiles(w, files, 5);
        StartSimul(w, RunOrigin::StartUp);
        *alive = RobotsInUse(w);
        for (int k = 0; k < cycles && !w.RestartPending; ++k)
            SimulationCycle(w);
        return WorldDigest(w);
    };
    int alive = 0;
    const uint64_t a = run(300, &alive);
    ASSERT_GT(alive, 0) << "no robot could be built from the shipped files";
    int again = 0;
    EXPECT_EQ(run(300, &again), a);
    EXPECT_EQ(again, alive);
}

} // namespace
} // namespace ostrel

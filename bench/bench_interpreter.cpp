// DNA interpreter throughput on one core, in tokens per second (every DNA position walked,
// skipped ones included). Runs the shipped robots' DNA when the text reader can load them,
// otherwise a representative genome built from tokens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/thread_pool.h"
#include "engine/world.h"
#include "genome/dna_commands.h"
#include "genome/dna_text.h"
#include "genome/interpreter.h"
#include "storage/settings.h"

namespace ostrel {
namespace {

DnaToken N(int v) {
    return {kTokNumber, static_cast<int16_t>(v)};
}
DnaToken R(int v) {
    return {kTokStarNumber, static_cast<int16_t>(v)};
}
DnaToken B(int c) {
    return {kTokBasic, static_cast<int16_t>(c)};
}
DnaToken C(int c) {
    return {kTokCondition, static_cast<int16_t>(c)};
}
DnaToken L(int c) {
    return {kTokLogic, static_cast<int16_t>(c)};
}
DnaToken S(int c) {
    return {kTokStore, static_cast<int16_t>(c)};
}
DnaToken F(int c) {
    return {kTokFlow, static_cast<int16_t>(c)};
}

// A genome shaped like a hand-written robot: genes reading the senses, comparing, and storing
// movement, aim, shooting and reproduction orders; some genes run and some do not.
Dna RepresentativeDna() {
    std::vector<DnaToken> t = {
        // eat what is in front
        F(kCond),
        R(505),
        N(0),
        C(kGreater),
        R(711),
        R(712),
        C(kNotEqual),
        F(kStart),
        N(-1),
        N(7),
        S(kStore),
        R(514),
        N(3),
        S(kStore),
        F(kStop),
        // reproduce when rich
        F(kCond),
        R(310),
        N(5000),
        C(kGreater),
        R(301),
        N(10),
        C(kLess),
        L(kAnd),
        F(kStart),
        N(50),
        N(300),
        S(kStore),
        F(kStop),
        // turn when nothing is seen
        F(kCond),
        R(505),
        N(0),
        C(kEqual),
        F(kStart),
        N(314),
        B(kRnd),
        N(5),
        S(kStore),
        N(20),
        N(1),
        S(kStore),
        F(kStop),
        // follow: speed from the seen robot's velocity
        F(kCond),
        R(505),
        N(30),
        C(kGreaterEq),
        F(kStart),
        R(720),
        R(721),
        B(kSub),
        N(2),
        B(kDiv),
        N(3),
        S(kStore),
        R(505),
        N(10),
        B(kMult),
        N(1),
        B(kAdd),
        N(1),
        S(kStore),
        F(kStop),
        // keep a counter
        F(kStart),
        N(971),
        S(kInc),
        R(971),
        N(100),
        B(kMod),
        N(972),
        S(kStore),
        F(kStop),
        // near-equality tests and a shell order
        F(kCond),
        R(310),
        R(972),
        N(10),
        C(kNearPct),
        R(411),
        N(50),
        C(kLess),
        L(kOr),
        F(kStart),
        N(10),
        N(823),
        S(kStore),
        F(kElse),
        N(0),
        N(823),
        S(kStore),
        F(kStop),
        // else branch on a failing condition
        F(kCond),
        R(1),
        N(32000),
        C(kGreater),
        F(kElse),
        R(8),
        B(kDup),
        B(kAdd),
        N(8),
        S(kStore),
        F(kStop),
        // shoot when a target is close
        F(kCond),
        R(505),
        N(40),
        C(kGreater),
        R(406),
        N(0),
        C(kEqual),
        F(kStart),
        N(-6),
        N(7),
        S(kStore),
        N(16),
        B(kAbs),
        N(2),
        S(kStore),
        F(kStop),
    };
    Dna dna(1, DnaToken{});
    dna.insert(dna.end(), t.begin(), t.end());
    dna.push_back(kEndToken);
    return dna;
}

struct Population {
    World w;
    int64_t tokensPerPass = 0;
    std::string label;
};

void Populate(Population& p, int robots) {
    World& w = p.w;
    SetBuiltInDefaults(w.settings.pending);
    w.settings.CommitAll();
    w.rng.Reset(1);
    w.A().Costs[CostMultiplier] = 1;
    w.A().Costs[CostCondition] = 0.001f;
    w.A().Costs[CostStores] = 0.04f;

    std::vector<Dna> genomes;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(OSTREL_SOURCE_DIR) / "data" / "robots";
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".txt") continue;
        int k = AllocateRobotSlot(w);
        w.R(k).inuse = -1;
        std::string path = e.path().string();
        if (LoadDnaText(w, path, k) && w.R(k).dna.size() > 2) genomes.push_back(w.R(k).dna);
        w.R(k).inuse = 0;
    }
    ResetRobotTable(w, robots);
    p.label =
        genomes.empty() ? "representative token genome" : std::to_string(genomes.size()) + " shipped robots";
    if (genomes.empty()) genomes.push_back(RepresentativeDna());

    for (int i = 0; i < robots; ++i) {
        int k = AllocateRobotSlot(w);
        Robot& r = w.R(k);
        r.inuse = -1;
        r.nrg = 10000;
        r.dna = genomes[i % genomes.size()];
        int len = 1;
        while (len < static_cast<int>(r.dna.size()) && !(r.dna[len] == kEndToken))
            ++len;
        r.dnalen = static_cast<int16_t>(len);
        p.tokensPerPass += std::min(len - 1, kMaxDnaPositions);
        for (int c = 1; c <= 1000; ++c)
            r.mem[c] = static_cast<int16_t>((c * 37 + i * 11) % 200 - 50);
    }
}

void BM_ExecuteAllRobots(benchmark::State& state) {
    Population p;
    Populate(p, static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExecuteAllRobots(p.w);
    state.counters["tokens/s"] =
        benchmark::Counter(double(p.tokensPerPass) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(p.label);
}
BENCHMARK(BM_ExecuteAllRobots)->Arg(500)->Arg(2000);

// The same pass on a pool: robots, threads. Wall time, since the work is on other threads.
void BM_ExecuteAllRobotsOnThreads(benchmark::State& state) {
    Population p;
    Populate(p, static_cast<int>(state.range(0)));
    ThreadPool pool(static_cast<int>(state.range(1)));
    p.w.pool = &pool;
    for (auto _ : state)
        ExecuteAllRobots(p.w);
    state.counters["tokens/s"] =
        benchmark::Counter(double(p.tokensPerPass) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(p.label);
}
BENCHMARK(BM_ExecuteAllRobotsOnThreads)->ArgsProduct({{500, 4000, 32000}, {1, 2, 4, 8}})->UseRealTime();

void BM_InterpretOneRobot(benchmark::State& state) {
    Population p;
    Populate(p, 1);
    for (auto _ : state)
        InterpretDna(p.w, 1);
    state.counters["tokens/s"] =
        benchmark::Counter(double(p.tokensPerPass) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(p.label);
}
BENCHMARK(BM_InterpretOneRobot);

} // namespace
} // namespace ostrel

BENCHMARK_MAIN();

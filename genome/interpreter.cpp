// The interpreter: one tight loop over a robot's tokens, dispatching on the class and then on
// the code. Numbers, reads and commands run inside a gene part only; stores only in a body
// whose store gate is open; flow tokens always.
#include "genome/interpreter.h"

#include <algorithm>
#include <cstring>

#include "engine/spots.h"
#include "engine/thread_pool.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/dna_commands.h"
#include "genome/genes.h"

namespace ostrel {

// A memory cell a run overwrote and what it held before, so that the run can be taken back.
struct MemUndo {
    int16_t cell;
    int16_t old;
};

namespace {

enum FlowState : uint8_t { kFlowClear = 0, kFlowConditions = 1, kFlowBody = 2, kFlowElseBody = 3 };

// A stored value reduced into -32000..32000; a non-zero multiple of 32000 keeps its size.
inline int16_t ReduceForStore(int32_t v) {
    if (v > 0) {
        int32_t r = v % kMemLimit;
        return static_cast<int16_t>(r == 0 ? kMemLimit : r);
    }
    if (v < 0) {
        int32_t r = v % kMemLimit;
        return static_cast<int16_t>(r == 0 ? -kMemLimit : r);
    }
    return 0;
}

// The token loop is threaded: every handler ends in its own jump through a table indexed by
// class and code, as fast interpreters do, so each dispatch is predicted on its own. The stack
// tops live in locals and are written back around the out-of-line commands.
// Cross-jumping would merge the handlers' dispatch jumps back into one.
// On trial (kUndo) `rnd` draws from `trialRng` and every store-family write is first noted in
// `undo`; otherwise `rnd` draws from the world's generator. When `memLines` is given, it
// receives which 64-byte lines of the memory array the run read or wrote (bit k: the k-th line
// from the one holding cell 0), for the pass to fetch ahead of the robot's next run.
template <bool kUndo>
__attribute__((optimize("no-crossjumping", "no-gcse"))) void
RunTokens(World& w, int n, DnaStacks& st, Rng* trialRng, std::vector<MemUndo>* undo, uint64_t* memLines) {
    Robot& r = w.R(n);
    const SimSettings& set = w.A();
    // The products are the same every time they are charged, so they are formed once.
    const float condCost = set.Costs[CostMultiplier] * set.Costs[CostCondition];
    const float storeCost = set.Costs[CostMultiplier] * set.Costs[CostStores];
    const float stepCost = set.Costs[CostMultiplier] * set.Costs[CostStores] / 10.0f;

    const bool watched = n == w.FocusRobot || r.console != 0;
    const int genes = std::max<int>(r.genes, 0);
    if (watched) r.geneActive.assign(static_cast<size_t>(genes) + 1, kFalse);
    int16_t* const geneActive = watched ? r.geneActive.data() : nullptr;

    int16_t* const mem = r.mem.data();
    const unsigned memOffset = static_cast<unsigned>(reinterpret_cast<uintptr_t>(mem) & 63u);
    uint64_t lines = 0;
    auto touch = [&](int i) { lines |= uint64_t{1} << ((memOffset + 2u * static_cast<unsigned>(i)) >> 6); };
    // A DNA without its end token stops at the end of its array.
    const int last = std::min<int>(static_cast<int>(r.dna.size()) - 1, kMaxDnaPositions);
    const DnaToken* tp = r.dna.data() + 1;
    const DnaToken* const stop = r.dna.data() + std::max(last, 0) + 1;

    int32_t* ns = st.num();
    int16_t* fs = st.flag();
    int nt = st.numTop;
    int ft = st.flagTop;

    float nrg = r.nrg;
    int32_t gene = 0;
    int condCount = 0;
    bool condResult = true;
    bool condPending = false;
    uint8_t flow = kFlowClear;
    int32_t a, b;
    DnaToken t{};

    auto pushN = [&](int32_t v) {
        if (nt == kStackCells) {
            st.numTop = nt;
            st.DropOldestNum();
            nt = st.numTop;
            ns = st.num();
        }
        ns[nt++] = v;
    };
    auto popN = [&]() -> int32_t { return nt > 0 ? ns[--nt] : 0; };
    auto pushF = [&](bool v) {
        if (ft == kStackCells) {
            st.flagTop = ft;
            st.DropOldestFlag();
            ft = st.flagTop;
            fs = st.flag();
        }
        fs[ft++] = Truth(v);
    };
    auto markActive = [&] {
        if (geneActive && gene <= genes) geneActive[gene] = kTrue;
    };
    auto sync = [&] {
        st.numTop = nt;
        st.flagTop = ft;
    };
    auto reload = [&] {
        nt = st.numTop;
        ft = st.flagTop;
        ns = st.num();
        fs = st.flag();
    };

    // Rows are the classes 0..10 and a row for any other class; columns the codes 0..14 and one
    // for every other code. Outside a gene part only the flow and end rows act, so the loop
    // switches tables when the flow state changes instead of testing it at every token.
    // clang-format off
#define ROW16(op) &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op, &&op
#define FLOW_AND_END_ROWS                                                                                    \
        /* 8 */  ROW16(opSkip),                                                                              \
        /* 9 */  &&opFlowOther, &&opCond, &&opStart, &&opElse, &&opStop, &&opFlowOther, &&opFlowOther,       \
                 &&opFlowOther, &&opFlowOther, &&opFlowOther, &&opFlowOther, &&opFlowOther, &&opFlowOther,   \
                 &&opFlowOther, &&opFlowOther, &&opFlowOther,                                                \
        /* 10 */ &&opSkip, &&opEnd, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip,    \
                 &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip,                       \
        /* other */ ROW16(opSkip)
    static void* const kRunning[12 * 16] = {
        /* 0 */ ROW16(opNumber),
        /* 1 */ ROW16(opRead),
        /* 2 */ &&opSkip, &&opAdd, &&opSub, &&opMult, &&opBasic, &&opBasic, &&opBasic, &&opBasic, &&opBasic,
                &&opBasic, &&opBasic, &&opBasic, &&opBasic, &&opBasic, &&opBasic, &&opSkip,
        /* 3 */ ROW16(opAdvanced),
        /* 4 */ ROW16(opBit),
        /* 5 */ &&opCondition, &&opLess, &&opGreater, &&opEqual, &&opNotEqual, &&opCondition, &&opCondition,
                &&opCondition, &&opCondition, &&opGreaterEq, &&opLessEq, &&opCondition, &&opCondition,
                &&opCondition, &&opCondition, &&opCondition,
        /* 6 */ ROW16(opLogic),
        /* 7 */ &&opSkip, &&opStore, &&opInc, &&opDec, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip,
                &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip, &&opSkip,
        FLOW_AND_END_ROWS,
    };
    static void* const kClear[12 * 16] = {
        ROW16(opClearSkip), ROW16(opClearSkip), ROW16(opClearSkip), ROW16(opClearSkip),
        ROW16(opClearSkip), ROW16(opClearSkip), ROW16(opClearSkip), ROW16(opClearSkip),
        FLOW_AND_END_ROWS,
    };
#undef FLOW_AND_END_ROWS
#undef ROW16
    // clang-format on
    void* const* ops = kClear;

#define NEXT()                                                                                               \
    do {                                                                                                     \
        if (tp == stop) goto done;                                                                           \
        t = *tp++;                                                                                           \
        unsigned k_ = static_cast<uint16_t>(t.kind), c_ = static_cast<uint16_t>(t.code);                     \
        goto* ops[(k_ <= 10 ? k_ : 11u) * 16 + (c_ < 15 ? c_ : 15u)];                                        \
    } while (0)
#define COMPARE(op)                                                                                          \
    nrg -= condCost;                                                                                         \
    a = popN();                                                                                              \
    b = popN();                                                                                              \
    pushF(b op a);                                                                                           \
    NEXT()

    NEXT();

opSkip:
    NEXT();
opClearSkip: // outside a gene part only flow and end tokens act: run past the rest
    while (tp != stop && static_cast<uint16_t>(tp->kind - kTokFlow) > 1u)
        ++tp;
    NEXT();
opNumber:
    pushN(t.code);
    NEXT();
opRead:
    a = MemAddress(t.code);
    touch(a);
    pushN(mem[a]);
    NEXT();
opAdd:
    a = popN();
    b = popN();
    pushN(AddValues(b, a));
    NEXT();
opSub:
    a = popN();
    b = popN();
    pushN(SubValues(b, a));
    NEXT();
opMult:
    a = popN();
    b = popN();
    pushN(MultValues(b, a));
    NEXT();
opBasic:
    sync();
    BasicCommand(r, kUndo ? *trialRng : w.rng, st, t.code);
    reload();
    NEXT();
opAdvanced:
    sync();
    AdvancedCommand(w, n, st, t.code);
    reload();
    NEXT();
opBit:
    sync();
    BitCommand(st, t.code);
    reload();
    NEXT();
opLess:
    COMPARE(<);
opGreater:
    COMPARE(>);
opEqual:
    COMPARE(==);
opNotEqual:
    COMPARE(!=);
opGreaterEq:
    COMPARE(>=);
opLessEq:
    COMPARE(<=);
opCondition: // the rest, and codes the class does not hold: those pay and do nothing else
    nrg -= condCost;
    sync();
    ConditionCommand(st, t.code);
    reload();
    NEXT();
opLogic:
    sync();
    LogicCommand(st, t.code);
    reload();
    NEXT();

opStore:
opInc:
opDec:
    if (flow < kFlowBody) NEXT();
    // The store gate reads the top truth value and leaves it, cleaned, in place.
    if (ft > 0) {
        bool open = fs[ft - 1] != 0;
        fs[ft - 1] = Truth(open);
        if (!open) NEXT();
    }
    a = popN();
    if (a != 0) {
        int i = MemAddress(a);
        touch(i);
        if constexpr (kUndo) undo->push_back({static_cast<int16_t>(i), mem[i]});
        if (t.code == kStore) {
            mem[i] = ReduceForStore(popN());
            nrg -= storeCost;
        } else {
            int32_t v = int32_t(mem[i]) + (t.code == kInc ? 1 : -1);
            mem[i] = static_cast<int16_t>(v % kMemLimit);
            nrg -= stepCost;
        }
    }
    markActive();
    NEXT();

opCond:
    ++gene;
    flow = kFlowConditions;
    ft = 0;
    condPending = true;
    ++condCount;
    mem[cell::kThisGene] = static_cast<int16_t>(gene);
    ops = kRunning;
    NEXT();
opStart:
opElse:
opStop : {
    if (flow == kFlowConditions) {
        condResult = AllTrue(fs, ft);
        ft = 0;
    }
    if (!condPending) condResult = true;
    if (flow != kFlowClear && (!condPending || condResult)) markActive();
    flow = kFlowClear;
    if (t.code == kStart) {
        if (!condPending) ++gene;
        condPending = false;
        if (condResult) flow = kFlowBody;
    } else if (t.code == kElse) {
        if (!condResult) flow = kFlowElseBody;
        if (!condPending) ++gene;
        condPending = false;
    } else {
        condPending = false;
    }
    mem[cell::kThisGene] = static_cast<int16_t>(gene);
    ops = flow ? kRunning : kClear;
    NEXT();
}
opFlowOther:
    ++condCount;
    mem[cell::kThisGene] = static_cast<int16_t>(gene);
    NEXT();
opEnd:
done:
#undef COMPARE
#undef NEXT
    sync();
    r.nrg = nrg;
    r.condCount = static_cast<int16_t>(std::min(condCount, 32767));
    if (memLines) *memLines = lines;
}

} // namespace

void RunDna(World& w, int n, DnaStacks& st) {
    RunTokens<false>(w, n, st, nullptr, nullptr, nullptr);
}

void InterpretDna(World& w, int n) {
    DnaStacks st;
    RunDna(w, n, st);
}

// --- the pass over all robots
//
// A robot's DNA reads and writes only its own record (memory, energy, condition count, gene
// marks); everything else it reads stays still during the pass. The one thing the robots share
// is the random generator: every `rnd` that runs takes the next draw, so which numbers a robot
// gets depends on how many draws the robots before it took. With worker threads the pass is
// therefore run on trial: each robot runs from a guess of where in the sequence its first draw
// lies, and the guesses are checked in robot order afterwards. A robot that drew nothing, or
// drew from the right place, got what it would have got running alone in order; the others are
// taken back and run again from the places the check found, until every place is right.

struct DnaPassScratch {
    // The memory lines each robot slot used in its last run (RunTokens' memLines).
    std::vector<uint64_t> memLinesBySlot;
    // Draws each robot slot took in its last run: the guess for its next one.
    std::vector<uint16_t> drawsBySlot;
    struct Trial {
        int16_t robot;
        uint64_t from;  // where its first draw lay (the generator's draw count)
        uint64_t draws; // draws it took
        float nrg;      // its record before the run
        int16_t condCount;
        int16_t thisGene;
        int32_t chunk; // which log holds its memory writes
        uint32_t undoBegin, undoEnd;
    };
    std::vector<Trial> trials;
    std::vector<int> job; // trials of one round, in robot order
    // One chunk's generator and log of memory writes, a cache line of their own each: they
    // change at every draw and store, and threads sharing a line would wait on one another.
    struct alignas(64) ChunkWork {
        Rng rng;
        std::vector<MemUndo> undo;
    };
    std::vector<ChunkWork> chunks;
    Rng cursor;
};

namespace {

// A round of trials rarely needs a second one; past this many the rest run one by one.
constexpr int kTrialRounds = 3;
// Fewer robots than this run one after another, in a block or left to run again after a
// round: a handful of runs costs less than handing them out to the pool and waiting for it.
constexpr int kFewestForPool = 64;
// The fewest robots worth handing to a thread of their own.
constexpr int kRobotsPerChunk = 4;
// A run is short next to a miss in memory, so the pass fetches ahead: the record of the robot
// this many places on, and the tokens and memory lines of the one this many places on.
constexpr int kFetchRecordAhead = 4;
constexpr int kFetchRunAhead = 2;
// The fetching routines are inlined always: a call of its own to a routine of nothing but
// prefetches counts as free of effects, and the compiler drops it.

// The fields of a record the pass reads around a run.
__attribute__((always_inline)) inline void FetchRecord(const World& w, int n) {
    const Robot& r = w.R(n);
    PrefetchLine(&r.inuse);
    PrefetchLine(&r.nrg);
    PrefetchLine(&r.genes);
    PrefetchLine(&r.condCount);
    PrefetchLine(&r.console);
    PrefetchLine(&r.dna);
    __builtin_prefetch(&r.mem[cell::kThisGene], 1, 3);
}

// The first tokens of a robot (the hardware follows a longer DNA by itself) and the memory
// lines its last run used.
__attribute__((always_inline)) inline void FetchRun(const Robot& r, uint64_t memLines) {
    const char* d = reinterpret_cast<const char*>(r.dna.data());
    const size_t bytes = std::min<size_t>(r.dna.size() * sizeof(DnaToken), 1024);
    if (bytes > 0) PrefetchSpan(d, d + bytes - 1);
    const char* line0 =
        reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(r.mem.data()) & ~uintptr_t{63});
    for (; memLines; memLines &= memLines - 1)
        PrefetchLine(line0 + 64 * __builtin_ctzll(memLines));
}

void TraceAndShow(World& w, int n) {
    const Robot& r = w.R(n);
    if (r.console != 0 && w.GeneTrace) {
        w.host->ConsoleWrite(r.console, "");
        w.host->ConsoleWrite(r.console, "robot genes execution: - =not executed");
        for (int i = 1; i <= r.genes; ++i) {
            bool ran = i < static_cast<int>(r.geneActive.size()) && r.geneActive[i] != 0;
            w.host->ConsoleWrite(r.console, std::to_string(i) + (ran ? " executed" : " -"));
        }
    }
    if (n == w.FocusRobot && w.host->GeneActivationsVisible()) ShowActivations(w, n);
}

bool ShouldRun(const World& w, int n) {
    if (!w.InUse(n)) return false;
    const Robot& r = w.R(n);
    return !r.corpse && !r.disableDNA;
}

void Advance(Rng& rng, uint64_t to) {
    while (rng.Draws() < to)
        rng.Next();
}

void Undo(World& w, DnaPassScratch& sc, const DnaPassScratch::Trial& t) {
    Robot& r = w.R(t.robot);
    const std::vector<MemUndo>& log = sc.chunks[static_cast<size_t>(t.chunk)].undo;
    for (uint32_t k = t.undoEnd; k > t.undoBegin; --k)
        r.mem[log[k - 1].cell] = log[k - 1].old;
    r.mem[cell::kThisGene] = t.thisGene;
    r.nrg = t.nrg;
    r.condCount = t.condCount;
}

// FetchRecord and FetchRun ahead of the j-th trial of sc.job, for trials before `end`.
__attribute__((always_inline)) inline void FetchAhead(const World& w, const DnaPassScratch& sc, int j,
                                                      int end) {
    if (j + kFetchRecordAhead < end)
        FetchRecord(w,
                    sc.trials[static_cast<size_t>(sc.job[static_cast<size_t>(j + kFetchRecordAhead)])].robot);
    if (j + kFetchRunAhead < end) {
        const int m = sc.trials[static_cast<size_t>(sc.job[static_cast<size_t>(j + kFetchRunAhead)])].robot;
        FetchRun(w.R(m), sc.memLinesBySlot[static_cast<size_t>(m)]);
    }
}

// Runs the pending trials of sc.job on the pool: each chunk starts where its first trial was
// guessed to draw and goes on from there.
void RunRound(World& w, DnaPassScratch& sc) {
    const int count = static_cast<int>(sc.job.size());
    const std::vector<int> bounds = w.pool->Split(0, count, kRobotsPerChunk);
    const int chunks = static_cast<int>(bounds.size()) - 1;
    if (static_cast<int>(sc.chunks.size()) < chunks) sc.chunks.resize(static_cast<size_t>(chunks));
    Rng& cursor = sc.cursor;
    cursor = w.rng;
    for (int c = 0; c < chunks; ++c) {
        Advance(cursor, sc.trials[static_cast<size_t>(sc.job[static_cast<size_t>(bounds[c])])].from);
        sc.chunks[static_cast<size_t>(c)].rng = cursor;
    }
    w.pool->ParallelFor(
        0, chunks,
        [&](int c) {
            Rng& rng = sc.chunks[static_cast<size_t>(c)].rng;
            std::vector<MemUndo>& log = sc.chunks[static_cast<size_t>(c)].undo;
            log.clear();
            DnaStacks st;
            for (int j = bounds[c]; j < bounds[c + 1]; ++j) {
                FetchAhead(w, sc, j, bounds[c + 1]);
                DnaPassScratch::Trial& t = sc.trials[static_cast<size_t>(sc.job[static_cast<size_t>(j)])];
                const Robot& r = w.R(t.robot);
                t.nrg = r.nrg;
                t.condCount = r.condCount;
                t.thisGene = r.mem[cell::kThisGene];
                t.chunk = c;
                t.undoBegin = static_cast<uint32_t>(log.size());
                t.from = rng.Draws();
                st.numTop = st.flagTop = st.numBase = st.flagBase = 0;
                RunTokens<true>(w, t.robot, st, &rng, &log, &sc.memLinesBySlot[static_cast<size_t>(t.robot)]);
                t.draws = rng.Draws() - t.from;
                t.undoEnd = static_cast<uint32_t>(log.size());
            }
        },
        1);
}

// Checks the trials of sc.job in robot order against the places their draws truly lie, from
// `at` on. From the first wrong one on, every trial that drew is taken back and given the place
// it would have if the draws it took are right; the new job holds them. Returns the place after
// the last draw, as far as it is known.
uint64_t CheckRound(World& w, DnaPassScratch& sc, uint64_t at) {
    bool wrong = false;
    size_t kept = 0;
    for (int k : sc.job) {
        DnaPassScratch::Trial& t = sc.trials[static_cast<size_t>(k)];
        if (t.draws == 0) continue;
        if (!wrong && t.from == at) {
            at += t.draws;
            continue;
        }
        wrong = true;
        Undo(w, sc, t);
        t.from = at;
        at += t.draws;
        sc.job[kept++] = k;
    }
    sc.job.resize(kept);
    return at;
}

// Robots first..last (no yield falls between them) with worker threads: the same records,
// the same draws and the same console lines as one after the other.
void RunBlockOnPool(World& w, int first, int last) {
    if (!w.DnaPass) w.DnaPass = std::make_shared<DnaPassScratch>();
    DnaPassScratch& sc = *w.DnaPass;
    if (sc.drawsBySlot.size() < static_cast<size_t>(last) + 1)
        sc.drawsBySlot.resize(static_cast<size_t>(last) + 1, 0);
    sc.trials.clear();
    sc.job.clear();
    uint64_t guess = w.rng.Draws();
    for (int n = first; n <= last; ++n) {
        if (!ShouldRun(w, n)) continue;
        DnaPassScratch::Trial t{};
        t.robot = static_cast<int16_t>(n);
        t.from = guess;
        guess += sc.drawsBySlot[static_cast<size_t>(n)];
        sc.job.push_back(static_cast<int>(sc.trials.size()));
        sc.trials.push_back(t);
    }

    uint64_t at = w.rng.Draws();
    for (int round = 0; round < kTrialRounds && !sc.job.empty(); ++round) {
        if (round > 0 && sc.job.size() < static_cast<size_t>(kFewestForPool)) break;
        const uint64_t start = sc.trials[static_cast<size_t>(sc.job.front())].from;
        RunRound(w, sc);
        at = CheckRound(w, sc, start);
    }
    // What is still pending was taken back: it runs in order from the true place.
    if (!sc.job.empty()) {
        Advance(w.rng, sc.trials[static_cast<size_t>(sc.job.front())].from);
        DnaStacks st;
        for (size_t j = 0; j < sc.job.size(); ++j) {
            FetchAhead(w, sc, static_cast<int>(j), static_cast<int>(sc.job.size()));
            DnaPassScratch::Trial& t = sc.trials[static_cast<size_t>(sc.job[j])];
            t.from = w.rng.Draws();
            st.numTop = st.flagTop = st.numBase = st.flagBase = 0;
            RunTokens<false>(w, t.robot, st, nullptr, nullptr,
                             &sc.memLinesBySlot[static_cast<size_t>(t.robot)]);
            t.draws = w.rng.Draws() - t.from;
        }
        at = w.rng.Draws();
    }
    Advance(w.rng, at);

    for (const DnaPassScratch::Trial& t : sc.trials) {
        sc.drawsBySlot[static_cast<size_t>(t.robot)] =
            static_cast<uint16_t>(std::min<uint64_t>(t.draws, 65535));
        TraceAndShow(w, t.robot);
    }
}

void RunBlockInOrder(World& w, int first, int last) {
    uint64_t* const lines = w.DnaPass->memLinesBySlot.data();
    DnaStacks st;
    for (int n = first; n <= last; ++n) {
        if (n + kFetchRecordAhead <= last) FetchRecord(w, n + kFetchRecordAhead);
        const int m = n + kFetchRunAhead;
        if (m <= last && ShouldRun(w, m)) FetchRun(w.R(m), lines[m]);
        if (!ShouldRun(w, n)) continue;
        st.numTop = st.flagTop = st.numBase = st.flagBase = 0;
        RunTokens<false>(w, n, st, nullptr, nullptr, &lines[n]);
        TraceAndShow(w, n);
    }
}

} // namespace

void ExecuteAllRobots(World& w) {
    const bool threads = w.pool && w.pool->Threads() > 1;
    int bound = w.HighestRobot;
    if (!w.DnaPass) w.DnaPass = std::make_shared<DnaPassScratch>();
    if (w.DnaPass->memLinesBySlot.size() < static_cast<size_t>(bound) + 1)
        w.DnaPass->memLinesBySlot.resize(static_cast<size_t>(bound) + 1, 0);
    for (int n = 1; n <= bound;) {
        if (n % 250 == 0) {
            // The host may remove robots (and shrink the table) while it runs.
            w.host->Yield();
            bound = std::min<int>(bound, w.HighestRobot);
            if (n > bound) break;
        }
        const int last = std::min(bound, (n / 250 + 1) * 250 - 1);
        if (threads && last - n + 1 >= kFewestForPool)
            RunBlockOnPool(w, n, last);
        else
            RunBlockInOrder(w, n, last);
        n = last + 1;
    }
}

} // namespace ostrel

// The interpreter: one tight loop over a robot's tokens, dispatching on the class and then on
// the code. Numbers, reads and commands run inside a gene part only; stores only in a body
// whose store gate is open; flow tokens always.
#include "genome/interpreter.h"

#include <algorithm>
#include <cstring>

#include "engine/world.h"
#include "genome/dna_commands.h"
#include "genome/genes.h"

namespace ostrel {

namespace {

enum FlowState : uint8_t { kFlowClear = 0, kFlowConditions = 1, kFlowBody = 2, kFlowElseBody = 3 };

constexpr int kThisGeneCell = 341;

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

} // namespace

// The token loop is threaded: every handler ends in its own jump through a table indexed by
// class and code, as fast interpreters do, so each dispatch is predicted on its own. The stack
// tops live in locals and are written back around the out-of-line commands.
// Cross-jumping would merge the handlers' dispatch jumps back into one.
__attribute__((optimize("no-crossjumping", "no-gcse"))) void RunDna(World& w, int n, DnaStacks& st) {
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
        ROW16(opSkip), ROW16(opSkip), ROW16(opSkip), ROW16(opSkip),
        ROW16(opSkip), ROW16(opSkip), ROW16(opSkip), ROW16(opSkip),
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
opNumber:
    pushN(t.code);
    NEXT();
opRead:
    pushN(mem[MemAddress(t.code)]);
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
    BasicCommand(w, n, st, t.code);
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
    mem[kThisGeneCell] = static_cast<int16_t>(gene);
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
    mem[kThisGeneCell] = static_cast<int16_t>(gene);
    ops = flow ? kRunning : kClear;
    NEXT();
}
opFlowOther:
    ++condCount;
    mem[kThisGeneCell] = static_cast<int16_t>(gene);
    NEXT();
opEnd:
done:
#undef COMPARE
#undef NEXT
    sync();
    r.nrg = nrg;
    r.condCount = static_cast<int16_t>(std::min(condCount, 32767));
}

void InterpretDna(World& w, int n) {
    DnaStacks st;
    RunDna(w, n, st);
}

void ExecuteAllRobots(World& w) {
    int bound = w.HighestRobot;
    for (int n = 1; n <= bound; ++n) {
        if (n % 250 == 0) {
            // The host may remove robots (and shrink the table) while it runs.
            w.host->Yield();
            bound = std::min<int>(bound, w.HighestRobot);
            if (n > bound) break;
        }
        if (!w.InUse(n)) continue;
        {
            const Robot& r = w.R(n);
            if (r.corpse || r.disableDNA) continue;
        }
        InterpretDna(w, n);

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
}

} // namespace ostrel

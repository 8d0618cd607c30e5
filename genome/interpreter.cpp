// The interpreter: one tight loop over a robot's tokens, dispatching on the class and then on
// the code. Numbers, reads and commands run inside a gene part only; stores only in a body
// whose store gate is open; flow tokens always.
#include "genome/interpreter.h"

#include <algorithm>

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

void RunDna(World& w, int n, DnaStacks& st) {
    Robot& r = w.R(n);
    const SimSettings& set = w.A();
    // The products are the same every time they are charged, so they are formed once.
    const float condCost = set.Costs[CostMultiplier] * set.Costs[CostCondition];
    const float storeCost = set.Costs[CostMultiplier] * set.Costs[CostStores];
    const float stepCost = set.Costs[CostMultiplier] * set.Costs[CostStores] / 10.0f;

    const bool watched = n == w.FocusRobot || r.console != 0;
    const int genes = std::max<int>(r.genes, 0);
    if (watched) r.geneActive.assign(static_cast<size_t>(genes) + 1, kFalse);
    int16_t* geneActive = watched ? r.geneActive.data() : nullptr;

    int16_t* mem = r.mem.data();
    const DnaToken* dna = r.dna.data();
    // A DNA without its end token stops at the end of its array.
    const int last = std::min<int>(static_cast<int>(r.dna.size()) - 1, kMaxDnaPositions);

    float nrg = r.nrg;
    int32_t gene = 0;
    int condCount = 0;
    bool condResult = true;
    bool condPending = false;
    uint8_t flow = kFlowClear;

    auto markActive = [&] {
        if (geneActive && gene <= genes) geneActive[gene] = kTrue;
    };

    for (int p = 1; p <= last; ++p) {
        const DnaToken t = dna[p];
        switch (t.kind) {
        case kTokNumber:
            if (flow) PushNum(st, t.code);
            break;
        case kTokStarNumber:
            if (flow) PushNum(st, mem[MemAddress(t.code)]);
            break;
        case kTokBasic:
            if (flow) BasicCommand(w, n, st, t.code);
            break;
        case kTokAdvanced:
            if (flow) AdvancedCommand(w, n, st, t.code);
            break;
        case kTokBit:
            if (flow) BitCommand(st, t.code);
            break;
        case kTokCondition:
            if (flow) {
                nrg -= condCost;
                ConditionCommand(st, t.code);
            }
            break;
        case kTokLogic:
            if (flow) LogicCommand(st, t.code);
            break;
        case kTokStore: {
            if (flow < kFlowBody || t.code < kStore || t.code > kDec) break;
            // The store gate reads the top truth value and leaves it, cleaned, in place.
            if (st.flagTop > 0) {
                bool open = st.flag[st.flagTop - 1] != 0;
                st.flag[st.flagTop - 1] = Truth(open);
                if (!open) break;
            }
            int32_t a = PopNum(st);
            if (a != 0) {
                int i = MemAddress(a);
                if (t.code == kStore) {
                    mem[i] = ReduceForStore(PopNum(st));
                    nrg -= storeCost;
                } else {
                    int32_t v = int32_t(mem[i]) + (t.code == kInc ? 1 : -1);
                    mem[i] = static_cast<int16_t>(v % kMemLimit);
                    nrg -= stepCost;
                }
            }
            markActive();
            break;
        }
        case kTokFlow: {
            const int c = t.code;
            if (c == kCond) {
                ++gene;
                flow = kFlowConditions;
                st.flagTop = 0;
                condPending = true;
                ++condCount;
            } else if (c >= kStart && c <= kStop) {
                if (flow == kFlowConditions) condResult = AndAllFlags(st);
                if (!condPending) condResult = true;
                if (flow != kFlowClear && (!condPending || condResult)) markActive();
                flow = kFlowClear;
                if (c == kStart) {
                    if (!condPending) ++gene;
                    condPending = false;
                    if (condResult) flow = kFlowBody;
                } else if (c == kElse) {
                    if (!condResult) flow = kFlowElseBody;
                    if (!condPending) ++gene;
                    condPending = false;
                } else {
                    condPending = false;
                }
            } else {
                ++condCount;
            }
            mem[kThisGeneCell] = static_cast<int16_t>(gene);
            break;
        }
        case kTokEnd:
            if (t.code == 1) p = last;
            break;
        default: break;
        }
    }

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

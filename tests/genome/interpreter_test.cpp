// Flow of control, the store gate, stores and their addressing, the costs, the gene activity,
// and the DNA pass over the robot table with its yields and gene trace.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/thread_pool.h"
#include "engine/world.h"
#include "genome/dna_commands.h"
#include "genome/interpreter.h"
#include "genome/token_program.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using namespace test;

constexpr int kUp = 1; // .up
// Cell that receives the number of the gene a run entered last; genes whose body stays shut count
// too.
constexpr int kThisGene = 341;

// One robot with 100 energy and prices that tell the charges apart: 0.5 for a condition, 2 for a
// store. A balance of 98 therefore means one store, 99.5 one condition, and 97.5 one of each.
class Interpreter : public ::testing::Test {
  protected:
    void SetUp() override {
        UseDefaults(w);
        w.A().Costs[CostMultiplier] = 1;
        w.A().Costs[CostCondition] = 0.5f;
        w.A().Costs[CostStores] = 2;
        n = AddRobot(w);
        w.R(n).nrg = 100;
    }
    Robot& R() { return w.R(n); }
    // SetDna closes the tokens with the end token. Memory and energy carry over from one run to
    // the next, so a test that runs twice has to reset the cells and the balance it checks.
    void Run(const std::vector<DnaToken>& dna) {
        SetDna(w, n, dna);
        InterpretDna(w, n);
    }
    World w;
    int n = 0;
};

TEST_F(Interpreter, GenesRunByTheirConditions) {
    struct Case {
        const char* name;
        std::vector<DnaToken> dna;
        int16_t up;
        float nrg;
        // Expected gene number. In the case of `else` after a body it is 2 although the second
        // body never runs, because entering a gene is enough to number it.
        int16_t thisGene;
    };
    // Operands are pushed from left to right, so `1 2 >` asks whether 1 > 2 and is false, while `2
    // 1 >` is true.
    const std::vector<Case> cases = {
        {"empty conditions run the body",
         {kCondTok, kStartTok, Num(5), Num(kUp), kStoreTok, kStopTok},
         5,
         98,
         1},
        {"false condition shuts the body",
         {kCondTok, Num(1), Num(2), Cnd(kGreater), kStartTok, Num(5), Num(kUp), kStoreTok, kStopTok},
         0,
         99.5f,
         1},
        {"else runs on false",
         {kCondTok, Num(1), Num(2), Cnd(kGreater), kElseTok, Num(5), Num(kUp), kStoreTok, kStopTok},
         5,
         97.5f,
         1},
        {"else after a body opens a gene that never runs",
         {kCondTok, Num(2), Num(1), Cnd(kGreater), kStartTok, Num(5), Num(kUp), kStoreTok, kElseTok, Num(7),
          Num(kUp), kStoreTok, kStopTok},
         5,
         97.5f,
         2},
        {"no flow token: nothing runs", {Num(5), Num(kUp), kStoreTok}, 0, 100, 0},
        {"start without cond always runs", {kStopTok, kStartTok, Num(6), Num(kUp), kStoreTok}, 6, 98, 1},
        {"after stop nothing runs", {kStartTok, kStopTok, Num(6), Num(kUp), kStoreTok}, 0, 100, 1},
        {"a new cond ends the gene",
         {kCondTok, Num(1), Num(2), Cnd(kGreater), kStartTok, kCondTok, kStartTok, Num(4), Num(kUp),
          kStoreTok},
         4,
         97.5f,
         2},
        {"conditions of every value must hold",
         {kCondTok, Num(1), Num(1), Cnd(kEqual), Num(1), Num(2), Cnd(kEqual), kStartTok, Num(5), Num(kUp),
          kStoreTok},
         0,
         99,
         1},
        {"the integer stack carries over between genes",
         {kStartTok, Num(5), kStopTok, kStartTok, Num(kUp), kStoreTok, kStopTok},
         5,
         98,
         2},
    };
    for (const Case& c : cases) {
        // A value stored by the case before would look like a store of this one, so both cells and
        // the balance start afresh.
        R().mem[kUp] = 0;
        R().mem[kThisGene] = 0;
        R().nrg = 100;
        Run(c.dna);
        EXPECT_EQ(R().mem[kUp], c.up) << c.name;
        EXPECT_FLOAT_EQ(R().nrg, c.nrg) << c.name;
        EXPECT_EQ(R().mem[kThisGene], c.thisGene) << c.name;
    }
}

TEST_F(Interpreter, StoreAtAddressZeroDoesNothingAndCostsNothing) {
    SetDna(w, n, {kStartTok, Num(5), Num(0), kStoreTok, kStopTok});
    DnaStacks st;
    // RunDna works on stacks that the caller owns, which lets the test look at what the run left
    // on them; InterpretDna does not hand them out.
    RunDna(w, n, st);
    EXPECT_FLOAT_EQ(R().nrg, 100);
    // The zero address is taken off the stack, but the value 5 below it stays.
    ASSERT_EQ(st.numTop, 1);
    EXPECT_EQ(st.num()[0], 5);
    // Address 0 must not wrap round to cell 1000, the cell that 1000 and 2000 reach.
    EXPECT_EQ(R().mem[1000], 0);
    for (int code : {kInc, kDec}) {
        Run({kStartTok, Num(0), Store(code)});
        EXPECT_EQ(R().mem[1000], 0);
        EXPECT_FLOAT_EQ(R().nrg, 100);
    }
}

TEST_F(Interpreter, StoredValuesAreReducedIntoRange) {
    struct Case {
        std::vector<DnaToken> value;
        int16_t stored;
    };
    // Values past 32000 lose whole multiples of 32000, but an exact multiple gives 32000 and not
    // 0: 32001 gives 1, 64000 gives 32000, and 60000 gives 28000. Negative values mirror this, so
    // -32005 gives -5.
    const std::vector<Case> cases = {
        {{Num(32000)}, 32000},
        {{Num(32000), Num(2), Basic(kMult)}, 32000},
        {{Num(32000), Num(1), Basic(kAdd)}, 1},
        {{Num(-32000), Num(2), Basic(kMult)}, -32000},
        {{Num(-1)}, -1},
        {{Num(0)}, 0},
        {{Num(-32000), Num(-5), Basic(kAdd)}, -5},
        {{Num(20000), Num(3), Basic(kMult)}, 28000},
    };
    for (const Case& c : cases) {
        // The cell starts at 99 so that the case storing 0 shows that a store took place.
        R().mem[7] = 99;
        std::vector<DnaToken> dna{kStartTok};
        dna.insert(dna.end(), c.value.begin(), c.value.end());
        dna.insert(dna.end(), {Num(7), kStoreTok});
        Run(dna);
        EXPECT_EQ(R().mem[7], c.stored);
    }
}

TEST_F(Interpreter, IncAndDec) {
    struct Case {
        int16_t before;
        int code;
        int16_t after;
    };
    // Here the result is a plain remainder by 32000, unlike with `store`: 31999 + 1 gives 0, not
    // 32000. The sum is made in a wider type than the cell, so 32767 + 1 is 32768 and gives 768
    // instead of overflowing.
    const std::vector<Case> cases = {
        {31999, kInc, 0}, {-31999, kDec, 0},  {5, kInc, 6},         {5, kDec, 4},
        {32000, kInc, 1}, {32767, kInc, 768}, {-32768, kDec, -769}, {0, kDec, -1},
    };
    for (const Case& c : cases) {
        R().mem[9] = c.before;
        R().nrg = 100;
        Run({kStartTok, Num(9), Store(c.code)});
        EXPECT_EQ(R().mem[9], c.after) << c.before;
        // `inc` and `dec` cost a tenth of a store: 100 - 2 / 10.
        EXPECT_FLOAT_EQ(R().nrg, 99.8f);
    }
    // 1000, 2000 and -1000 all address cell 1000.
    R().mem[1000] = 10;
    Run({kStartTok, Num(1000), Store(kDec), Num(2000), Store(kDec), Num(-1000), Store(kDec)});
    // Three decrements through three different addresses reach the same cell, so 10 drops to 7.
    EXPECT_EQ(R().mem[1000], 7);
}

TEST_F(Interpreter, StoreGateReadsTheTopTruthValue) {
    SetDna(w, n,
           {kStartTok, Logic(kFalseOp), Num(5), Num(1), kStoreTok, Num(6), Num(2), kStoreTok, Logic(kTrueOp),
            Num(7), Num(3), kStoreTok, kStopTok});
    DnaStacks st;
    RunDna(w, n, st);
    EXPECT_EQ(R().mem[1], 0);
    EXPECT_EQ(R().mem[2], 0);
    EXPECT_EQ(R().mem[3], 7);
    // The shut stores popped nothing; the gate left both truth values in place.
    EXPECT_EQ(st.numTop, 4);
    ASSERT_EQ(st.flagTop, 2);
    EXPECT_EQ(st.flag()[0], kFalse);
    EXPECT_EQ(st.flag()[1], kTrue);
    // A store behind a shut gate is free, so just the third one is charged: 100 - 2.
    EXPECT_FLOAT_EQ(R().nrg, 98);
}

TEST_F(Interpreter, CondEmptiesTheTruthStackAndTheAndDecides) {
    // A false value left from outside the gene: `start` alone would find the gate shut.
    SetDna(w, n, {kStartTok, Num(3), Num(1), kStoreTok});
    DnaStacks st;
    // The false value is on the stack before the run begins, as if earlier tokens had left it
    // there.
    PushFlag(st, kFalse);
    RunDna(w, n, st);
    EXPECT_EQ(R().mem[1], 0);

    // `cond` throws the leftover false away. With no conditions in between, the AND over nothing
    // is true, so `start` opens the body and 3 reaches cell 1.
    SetDna(w, n, {kCondTok, kStartTok, Num(3), Num(1), kStoreTok});
    DnaStacks st2;
    PushFlag(st2, kFalse);
    RunDna(w, n, st2);
    EXPECT_EQ(R().mem[1], 3);
}

TEST_F(Interpreter, ConditionCostsAreChargedForEveryCondition) {
    // An empty stack, and a code the class does not hold, still pay; other tokens are free.
    Run({kCondTok, Cnd(kLess), Cnd(11), Num(1), Read(2), Basic(kAdd), Adv(kFloor), Bit(kBitNot),
         Logic(kTrueOp), kStartTok, kStopTok});
    // Two conditions at 0.5 each, one of them with a code outside the class.
    EXPECT_FLOAT_EQ(R().nrg, 99);
    // Conditions outside a gene are skipped and cost nothing.
    R().nrg = 100;
    Run({Cnd(kLess), kStopTok, Cnd(kLess)});
    EXPECT_FLOAT_EQ(R().nrg, 100);
    // The multiplier scales both costs.
    w.A().Costs[CostMultiplier] = 3;
    // The condition meets an empty stack and still leaves the gate open, since the store after it
    // is charged. With the multiplier at 3 the condition costs 1.5, the store 6 and the `inc` 0.6.
    Run({kStartTok, Cnd(kEqual), Num(1), Num(1), kStoreTok, Num(1), Store(kInc)});
    EXPECT_FLOAT_EQ(R().nrg, 100 - 1.5f - 6 - 0.6f);
}

TEST_F(Interpreter, CondCountCountsCondAndUnknownFlowCodes) {
    Run({kCondTok, kStartTok, kStopTok, kCondTok, kElseTok, Flow(7), Flow(0), kStopTok});
    // Two `cond` tokens and the unknown codes 7 and 0 make 4. The unknown codes open no gene, so
    // the gene number stays at 2.
    EXPECT_EQ(R().condCount, 4);
    EXPECT_EQ(R().mem[kThisGene], 2);
    Run({kStartTok});
    // The count starts again at 0 with each run instead of adding up.
    EXPECT_EQ(R().condCount, 0);
}

TEST_F(Interpreter, SkipsTokensOutsideTheClasses) {
    // The token of kind kTokEnd with code 2 is not equal to kEndToken, so the run passes over it
    // and still reaches the store.
    Run({kStartTok, DnaToken{8, 3}, kBlankToken, DnaToken{42, 1}, DnaToken{kTokEnd, 2}, Num(4), Num(1),
         kStoreTok});
    EXPECT_EQ(R().mem[1], 4);
}

// Between genes only flow and end tokens act; whatever stands between them is passed over,
// and the run still stops at the end token, at position 32000 and at the end of the array.
TEST_F(Interpreter, OutsideAGeneOnlyFlowAndEndTokensAct) {
    // Both attempts on cell 1 stand outside a gene, before `start` and after `stop`, and the
    // attempt on cell 3 stands behind the end token. Flow codes 7 and 9 make up the count of 2.
    Run({Num(5),   Num(1),  kStoreTok, DnaToken{8, 3}, kBlankToken, DnaToken{42, 1}, DnaToken{kTokEnd, 2},
         Flow(7),  Read(3), Cnd(1),    kStartTok,      Num(4),      Num(2),          kStoreTok,
         kStopTok, Flow(9), Num(6),    Num(1),         kStoreTok,   kEndToken,       kStartTok,
         Num(9),   Num(3),  kStoreTok});
    EXPECT_EQ(R().mem[1], 0);
    EXPECT_EQ(R().mem[2], 4);
    EXPECT_EQ(R().mem[3], 0);
    EXPECT_EQ(R().condCount, 2);
    EXPECT_EQ(R().mem[kThisGene], 1);

    // The array is filled with numbers and holds no flow token up to 32000. If the walk between
    // genes missed the limit, the `start` at 32001 would open a gene and 7 would land in cell 5.
    std::vector<DnaToken> dna(32004, DnaToken{kTokNumber, 1});
    dna[0] = DnaToken{};
    dna[32001] = kStartTok; // past the last position run
    dna[32002] = Num(7);
    dna[32003] = Num(5);
    R().dna = dna;
    R().dna.push_back(kStoreTok);
    InterpretDna(w, n);
    EXPECT_EQ(R().mem[5], 0);

    R().dna = {DnaToken{}, Num(1), Num(8), Num(6), kStoreTok, Flow(7)}; // no end token
    InterpretDna(w, n);
    EXPECT_EQ(R().mem[6], 0);
    // Flow code 7 is the last element, so a count of 1 shows that the walk reaches the end of the
    // array, and the run returning shows that it stops there.
    EXPECT_EQ(R().condCount, 1);
}

TEST_F(Interpreter, StopsAtTheEndTokenAndAfterPosition32000) {
    SetDna(w, n, {kStartTok});
    // SetDna has already put the end token in place, so these tokens come to stand behind it.
    R().dna.push_back(Num(1));
    R().dna.push_back(Num(2));
    R().dna.push_back(kStoreTok); // beyond the end token
    InterpretDna(w, n);
    EXPECT_EQ(R().mem[2], 0);

    // Positions 1..32000 run; 32001 does not.
    std::vector<DnaToken> dna(32002, DnaToken{kTokNone, 0});
    // The filler tokens do nothing, so the stack holds 7, 2, 2, 3 when position 32000 is reached.
    // The store there takes 3 as address and 2 as value, and leaves 7 and 2 for a store that must
    // not run.
    dna[1] = kStartTok;
    dna[31996] = Num(7);
    dna[31997] = Num(2);
    dna[31998] = Num(2);
    dna[31999] = Num(3);
    dna[32000] = kStoreTok; // 2 into cell 3
    dna[32001] = kStoreTok; // would store 7 into cell 2
    R().dna = dna;
    R().dna.push_back(kEndToken);
    InterpretDna(w, n);
    EXPECT_EQ(R().mem[3], 2);
    EXPECT_EQ(R().mem[2], 0);

    // A DNA that lost its end token stops at the end of its array.
    R().dna = {DnaToken{}, kStartTok, Num(8), Num(4), kStoreTok};
    InterpretDna(w, n);
    EXPECT_EQ(R().mem[4], 8);
}

TEST_F(Interpreter, GeneActivityOfWatchedRobots) {
    // Gene 1 has a false condition, gene 2 has an empty body whose conditions hold, and gene 3 is
    // opened by a bare `start`.
    const std::vector<DnaToken> dna = {kCondTok,  Num(1),    Num(2),   Cnd(kGreater), kStartTok, Num(1),
                                       Num(1),    kStoreTok, kStopTok, kCondTok,      kStartTok, kStopTok,
                                       kStartTok, Num(1),    Num(2),   kStoreTok};
    R().genes = 3;
    // A value that no run writes, so an untouched array can be told from one that was cleared and
    // filled again.
    R().geneActive = {7};
    Run(dna);
    EXPECT_EQ(R().geneActive, std::vector<int16_t>{7}) << "an unwatched robot keeps its array";

    w.FocusRobot = static_cast<int16_t>(n);
    Run(dna);
    // Gene g is marked at index g and index 0 is unused, so the array has genes + 1 places. Gene 2
    // counts as active although its body is empty.
    EXPECT_EQ(R().geneActive, (std::vector<int16_t>{0, 0, kTrue, kTrue}));

    w.FocusRobot = 0;
    // An open console makes a robot a watched one too, without the focus.
    R().console = 3;
    R().genes = 1; // stale gene count: marks beyond it are dropped
    Run(dna);
    // One gene gives two places. Genes 2 and 3 still run, but their marks have no place in the
    // array and must not be written past its end.
    EXPECT_EQ(R().geneActive, (std::vector<int16_t>{0, 0}));
}

// Counts what a pass asks of the host and keeps its console lines. Through `onYield` a test can
// change the world in the middle of a pass.
struct RecordingHost : EngineHost {
    std::vector<std::pair<int32_t, std::string>> lines;
    int yields = 0;
    bool activationsVisible = false;
    int visibleAsked = 0;
    std::function<void()> onYield;
    void Yield() override {
        ++yields;
        if (onYield) onYield();
    }
    void ConsoleWrite(int32_t console, const std::string& text) override {
        lines.emplace_back(console, text);
    }
    bool GeneActivationsVisible() override {
        ++visibleAsked;
        return activationsVisible;
    }
};

TEST_F(Interpreter, PassRunsRobotsThatShould) {
    const std::vector<DnaToken> dna = {kStartTok, Num(9), Num(5), kStoreTok};
    int a = n, b = AddRobot(w), c = AddRobot(w), d = AddRobot(w), e = AddRobot(w);
    for (int k : {a, b, c, d, e})
        SetDna(w, k, dna);
    w.R(b).corpse = -1;
    w.R(c).disableDNA = -1;
    // The freed slot lies below a robot in use, so the pass has to step over the gap and not stop
    // at it.
    w.R(d).inuse = 0;
    ExecuteAllRobots(w);
    EXPECT_EQ(w.R(a).mem[5], 9);
    EXPECT_EQ(w.R(b).mem[5], 0);
    EXPECT_EQ(w.R(c).mem[5], 0);
    EXPECT_EQ(w.R(d).mem[5], 0);
    EXPECT_EQ(w.R(e).mem[5], 9);
}

TEST_F(Interpreter, PassYieldsEvery250RobotsAndSkipsWhatTheYieldChanged) {
    RecordingHost host;
    w.host = &host;
    const std::vector<DnaToken> dna = {kStartTok, Num(9), Num(5), kStoreTok};
    // The fixture has already added robot 1.
    for (int k = 2; k <= 300; ++k)
        AddRobot(w);
    for (int k = 1; k <= 300; ++k)
        SetDna(w, k, dna);
    int added = 0;
    host.onYield = [&] {
        EXPECT_EQ(w.R(249).mem[5], 9);
        EXPECT_EQ(w.R(250).mem[5], 0) << "the yield comes before robot 250 runs";
        // The new robot is added before slot 260 is freed, so it gets slot 301, above the bound
        // with which the pass began.
        added = AddRobot(w);
        SetDna(w, added, dna);
        RemoveRobot(w, 260);
    };
    ExecuteAllRobots(w);
    EXPECT_EQ(host.yields, 1);
    EXPECT_EQ(added, 301);
    EXPECT_EQ(w.R(250).mem[5], 9);
    EXPECT_EQ(w.R(260).mem[5], 0);
    EXPECT_EQ(w.R(300).mem[5], 9);
    EXPECT_EQ(w.R(301).mem[5], 0) << "robots added during the pass wait for the next";
    // The world belongs to the fixture and outlives this local host, so the pointer has to be set
    // back before the host goes.
    w.host = &NullHost();
}

TEST_F(Interpreter, PassRereadsTheBoundAfterAYield) {
    RecordingHost host;
    w.host = &host;
    const std::vector<DnaToken> dna = {kStartTok, Num(9), Num(5), kStoreTok};
    // With 1100 robots a pass would yield at 250, 500, 750 and 1000.
    for (int k = 2; k <= 1100; ++k)
        AddRobot(w);
    for (int k = 1; k <= 1100; ++k)
        SetDna(w, k, dna);
    host.onYield = [&] {
        // The top of the table goes and the table shrinks: the pass ends at the new highest
        // robot, with no yields at 750 and 1000.
        if (host.yields == 2)
            for (int k = 1100; k >= 520; --k)
                RemoveRobot(w, k);
    };
    ExecuteAllRobots(w);
    EXPECT_EQ(w.HighestRobot, 519);
    // The table itself must be smaller now; a pass that kept its old bound of 1100 would index
    // past the top.
    EXPECT_LT(w.RobotTableTop(), 1100);
    EXPECT_EQ(host.yields, 2);
    EXPECT_EQ(w.R(519).mem[5], 9);
    w.host = &NullHost();
}

TEST_F(Interpreter, GeneTraceGoesToTheRobotsConsoleWhileOn) {
    RecordingHost host;
    w.host = &host;
    SetDna(w, n,
           {kCondTok, kStartTok, Num(1), Num(1), kStoreTok, kStopTok, kCondTok, Logic(kFalseOp), kStartTok,
            Num(1), Num(2), kStoreTok, kStopTok});
    R().genes = 2;
    R().console = 12;
    ExecuteAllRobots(w);
    // A console alone is not enough: the trace has to be switched on as well.
    EXPECT_TRUE(host.lines.empty());

    w.GeneTrace = -1;
    ExecuteAllRobots(w);
    // The trace begins with an empty line and a heading, then gives one line for each gene.
    // `false` shuts gene 2, which is therefore shown with a dash.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {12, ""}, {12, "robot genes execution: - =not executed"}, {12, "1 executed"}, {12, "2 -"}};
    EXPECT_EQ(host.lines, expected);

    // Without a console there is no trace.
    host.lines.clear();
    R().console = 0;
    ExecuteAllRobots(w);
    EXPECT_TRUE(host.lines.empty());
    w.host = &NullHost();
}

TEST_F(Interpreter, ActivationsWindowIsAskedForTheFocusRobotOnly) {
    RecordingHost host;
    w.host = &host;
    SetDna(w, n, {kStartTok});
    int other = AddRobot(w);
    SetDna(w, other, {kStartTok});
    ExecuteAllRobots(w);
    EXPECT_EQ(host.visibleAsked, 0);
    w.FocusRobot = static_cast<int16_t>(other);
    ExecuteAllRobots(w);
    // Both robots ran, but the question was put once, for the robot in focus.
    EXPECT_EQ(host.visibleAsked, 1);
    w.host = &NullHost();
}

// What the host is told during a pass, in the order it is told, and on which thread.
struct PassLog : EngineHost {
    std::vector<std::string> events;
    // Taken when the log is built, so the log has to be made on the thread that will run the
    // passes.
    std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    void Note(std::string e) {
        // Once set, the flag stays set, so a single call from another thread is still seen at the
        // end.
        elsewhere |= std::this_thread::get_id() != caller;
        events.push_back(std::move(e));
    }
    void Yield() override { Note("yield"); }
    void ConsoleWrite(int32_t console, const std::string& text) override {
        Note(std::to_string(console) + ": " + text);
    }
    bool GeneActivationsVisible() override { return true; }
    void ShowGeneActivations(const int16_t* geneActive, int count) override {
        std::string e = "activations";
        for (int i = 0; i < count; ++i)
            e += " " + std::to_string(geneActive[i]);
        Note(e);
    }
};

// Robots whose draws change from pass to pass and hang on the numbers drawn, some watched.
void DrawingWorld(World& w, PassLog& log, int robots) {
    // Both worlds are set up with the same arguments, so they begin alike, and a later difference
    // comes from the way the pass was run.
    UseDefaults(w, 5);
    w.A().Costs[CostMultiplier] = 1;
    w.A().Costs[CostCondition] = 0.5f;
    w.A().Costs[CostStores] = 2;
    w.host = &log;
    w.GeneTrace = -1;
    const std::vector<DnaToken> dna = {// every third pass one draw, into cell 50
                                       kCondTok, Read(60), Num(3), Basic(kMod), Num(0), Cnd(kEqual),
                                       kStartTok, Num(10), Basic(kRnd), Num(50), kStoreTok, kStopTok,
                                       // a second draw when the first was high
                                       kCondTok, Read(50), Num(5), Cnd(kGreater), kStartTok, Num(1000),
                                       Basic(kRnd), Num(51), kStoreTok, kStopTok,
                                       // robots of odd cells 61 draw once more, and count the passes
                                       kCondTok, Read(61), Num(2), Basic(kMod), Num(1), Cnd(kEqual),
                                       kStartTok, Num(7), Basic(kRnd), Num(52), kStoreTok, kStopTok,
                                       kStartTok, Num(60), Store(kInc), kStopTok};
    for (int k = 1; k <= robots; ++k) {
        const int n = AddRobot(w);
        SetDna(w, n, dna);
        w.R(n).nrg = 1000;
        w.R(n).genes = 4;
        // Cell 60 goes up by 1 each pass and a robot draws when it is a multiple of 3, so
        // different starting values spread the draws over the passes. Robot 4 starts at 4 and
        // first draws in the third pass, at 6.
        w.R(n).mem[60] = static_cast<int16_t>(k % 5);
        w.R(n).mem[61] = static_cast<int16_t>(k % 7);
        if (k % 97 == 0) w.R(n).console = k;
    }
    // Robot 333 exists among 640 robots but not among 260, so the smaller run has no robot in
    // focus.
    w.FocusRobot = 333;
}

// On worker threads the pass leaves every record, the random generator and what the host is
// told as they are when the robots run one after another; with 260 robots the block after the
// yield is a short one.
class InterpreterPass : public ::testing::TestWithParam<int> {};

TEST_P(InterpreterPass, OnThreadsEveryRobotGetsWhatItGetsInOrder) {
    const int robots = GetParam();
    PassLog inOrderLog, threadsLog;
    World inOrder, threaded;
    DrawingWorld(inOrder, inOrderLog, robots);
    DrawingWorld(threaded, threadsLog, robots);
    // This world alone gets a pool; the other runs its robots one after another.
    ThreadPool pool(4);
    threaded.pool = &pool;
    for (int pass = 0; pass < 6; ++pass) {
        ExecuteAllRobots(inOrder);
        ExecuteAllRobots(threaded);
        ASSERT_EQ(threaded.rng.Draws(), inOrder.rng.Draws()) << "pass " << pass;
        // Comparing the next number checks the generator's state and not just its count. It takes
        // one draw from each world, so the two stay level for the next pass.
        EXPECT_EQ(threaded.rng.Next(), inOrder.rng.Next());
        for (int n = 1; n <= inOrder.HighestRobot; ++n) {
            const Robot& a = inOrder.R(n);
            const Robot& b = threaded.R(n);
            ASSERT_EQ(a.mem, b.mem) << "robot " << n << ", pass " << pass;
            // Exact equality is meant, even for floating-point energy: charges applied in another
            // order could round differently.
            ASSERT_EQ(a.nrg, b.nrg) << "robot " << n;
            ASSERT_EQ(a.condCount, b.condCount) << "robot " << n;
            ASSERT_EQ(a.geneActive, b.geneActive) << "robot " << n;
        }
    }
    // In six passes each robot's cell 60 is a multiple of 3 twice, which gives 1280 draws for 640
    // robots. The extra draws must lift the total above that, or the worlds could agree without
    // having drawn enough.
    EXPECT_GT(inOrder.rng.Draws(), 6u * static_cast<unsigned>(robots) / 3);
    EXPECT_EQ(threadsLog.events, inOrderLog.events);
    // Whole division gives the yields of one pass: 640 / 250 is 2 and 260 / 250 is 1, so 12 and 6
    // over six passes.
    EXPECT_EQ(std::count(threadsLog.events.begin(), threadsLog.events.end(), "yield"), 6 * (robots / 250));
    EXPECT_FALSE(threadsLog.elsewhere) << "the host is called from the calling thread only";
}
INSTANTIATE_TEST_SUITE_P(Robots, InterpreterPass, ::testing::Values(640, 260));

} // namespace
} // namespace ostrel

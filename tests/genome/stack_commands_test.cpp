// The stack commands, run as DNA on stacks seeded by the test: each case gives the values
// already on the stacks, the tokens after a leading `start`, and the whole stacks afterwards.
#include <gtest/gtest.h>

#include <climits>

#include "engine/forces.h"
#include "engine/start.h"
#include "genome/dna_commands.h"
#include "genome/interpreter.h"
#include "genome/token_program.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using namespace test;

// Short names for truth-stack values, to keep the case tables below readable.
constexpr int16_t T = kTrue;
constexpr int16_t F = kFalse;

// One row of a case table. The two flag lists default to empty, so a row that omits them starts
// with an empty truth stack and also requires it to be empty afterwards.
struct StackCase {
    const char* name;
    std::vector<int32_t> nums;  // on the integer stack before, oldest first
    std::vector<DnaToken> prog; // run after `start`
    std::vector<int32_t> numsAfter;
    std::vector<int16_t> flags = {};
    std::vector<int16_t> flagsAfter = {};
};

// Runs each case on one robot in a default World. The DNA and both stacks are new for every case,
// but the robot's memory, its position and the random source last for the whole test, so values
// set before Check hold for all of its rows.
class StackCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        UseDefaults(w);
        n = AddRobot(w);
    }
    // Seeds the stacks, runs the case's DNA on them and returns what is left. It ignores the
    // expected values, so a test can also call it directly and inspect the result itself.
    DnaStacks Run(const StackCase& c) {
        std::vector<DnaToken> dna{kStartTok};
        dna.insert(dna.end(), c.prog.begin(), c.prog.end());
        SetDna(w, n, dna);
        DnaStacks st;
        // Pushing in list order leaves the last listed value on top, which makes it the right-hand
        // operand of a two-operand command.
        for (int32_t v : c.nums)
            PushNum(st, v);
        for (int16_t v : c.flags)
            PushFlag(st, v);
        RunDna(w, n, st);
        return st;
    }
    // Copies the live part of the stack, oldest first. numTop is a count, so it also marks one
    // past the last value; the braces pick the vector's range constructor because pointers do not
    // convert to integers.
    static std::vector<int32_t> Nums(const DnaStacks& st) { return {st.num(), st.num() + st.numTop}; }
    static std::vector<int16_t> Flags(const DnaStacks& st) { return {st.flag(), st.flag() + st.flagTop}; }
    // Compares both stacks in full for every row, so a command that disturbs the other stack fails
    // too. The checks are non-fatal and carry the row's name, so one bad row does not hide the
    // rest.
    void Check(const std::vector<StackCase>& cases) {
        for (const StackCase& c : cases) {
            DnaStacks st = Run(c);
            EXPECT_EQ(Nums(st), c.numsAfter) << c.name;
            EXPECT_EQ(Flags(st), c.flagsAfter) << c.name;
        }
    }
    World w;
    int n = 0;
};

// Popping an empty integer stack yields 0, which is why add on empty leaves one 0 and dup on empty
// leaves two. The stack-shuffling commands differ: over on empty pushes nothing, and over with one
// value pushes 0. Division and modulo by zero still consume both operands and push 0.
TEST_F(StackCommands, Basic) {
    // Addresses lose their sign and are reduced to 1 to 1000, with multiples of 1000 landing on
    // cell 1000. So 1001, -1 and -1001 read cell 1, while 0 and -2000 read cell 1000.
    w.R(n).mem[1] = 77;
    w.R(n).mem[1000] = -3;
    // The most negative integer has magnitude 2147483648, whose last three digits select cell 648.
    w.R(n).mem[648] = 12;
    // Add works on single-precision operands, so 16777217 (2^24 + 1) becomes 16777216, and it
    // wraps at 2e9: 3e9 becomes 1e9. INT32_MAX rounds to 2147483648 and is reduced to 147483648.
    // In the row with 1999999999, rounding gives 2000000000, and adding 1 wraps to 1. Sub wraps on
    // 32 bits instead, so 4e9 becomes -294967296, and mult clamps to plus or minus 2e9. Division
    // rounds halves to even: 3.5 gives 4 but 2.5 gives 2.
    Check({
        {"add", {3}, {Num(4), Basic(kAdd)}, {7}},
        {"add wraps past 2e9", {1500000000, 1500000000}, {Basic(kAdd)}, {1000000000}},
        {"add wraps past -2e9", {-1500000000, -1500000000}, {Basic(kAdd)}, {-1000000000}},
        {"add rounds the top to single", {0, 16777217}, {Basic(kAdd)}, {16777216}},
        {"add rounds the second to single", {16777217, 0}, {Basic(kAdd)}, {16777216}},
        {"add reduces the top after rounding", {0, INT32_MAX}, {Basic(kAdd)}, {147483648}},
        {"add: the second's rounding can pass 2e9", {1999999999, 1}, {Basic(kAdd)}, {1}},
        {"add on empty", {}, {Basic(kAdd)}, {0}},
        {"sub", {5}, {Num(7), Basic(kSub)}, {-2}},
        {"sub wraps on 32 bits",
         {2000000000, -2000000000},
         {Basic(kSub)},
         {static_cast<int32_t>(4000000000LL - (1LL << 32))}},
        {"mult", {7}, {Num(-6), Basic(kMult)}, {-42}},
        {"mult clamps", {100000}, {Num(10000), Num(10), Basic(kMult), Basic(kMult)}, {2000000000}},
        {"mult clamps negative", {-100000, 100000}, {Basic(kMult)}, {-2000000000}},
        {"div rounds 3.5 up", {7}, {Num(2), Basic(kDiv)}, {4}},
        {"div rounds 2.5 to even", {5}, {Num(2), Basic(kDiv)}, {2}},
        {"div rounds -3.5 to even", {-7}, {Num(2), Basic(kDiv)}, {-4}},
        {"div by zero", {9, 5}, {Num(0), Basic(kDiv)}, {9, 0}},
        {"div of the most negative by -1 saturates", {INT32_MIN, -1}, {Basic(kDiv)}, {INT32_MAX}},
        {"mod keeps the dividend's sign", {-7}, {Num(3), Basic(kMod)}, {-1}},
        {"mod by a negative", {7}, {Num(-3), Basic(kMod)}, {1}},
        {"mod by zero", {9, 7}, {Num(0), Basic(kMod)}, {9, 0}},
        {"mod of the most negative by -1", {INT32_MIN, -1}, {Basic(kMod)}, {0}},
        {"sgn", {-5, 0, 9}, {Basic(kSgn), Basic(kSwap), Basic(kSgn), Basic(kSwap)}, {-5, 0, 1}},
        {"sgn negative", {-5}, {Basic(kSgn)}, {-1}},
        {"abs", {-5}, {Basic(kAbs)}, {5}},
        {"abs of the most negative", {INT32_MIN}, {Basic(kAbs)}, {INT32_MIN}},
        {"dup", {3}, {Basic(kDup)}, {3, 3}},
        {"dup on empty", {}, {Basic(kDup)}, {0, 0}},
        {"drop", {1, 2}, {Basic(kDrop)}, {1}},
        {"drop on empty", {}, {Basic(kDrop)}, {}},
        {"clear", {1, 2, 3}, {Basic(kClear)}, {}},
        {"swap", {1, 2}, {Basic(kSwap)}, {2, 1}},
        {"swap with one", {1}, {Basic(kSwap)}, {1}},
        {"over on empty", {}, {Basic(kOver)}, {}},
        {"over with one", {1}, {Basic(kOver)}, {1, 0}},
        {"over", {1, 2}, {Basic(kOver)}, {1, 2, 1}},
        {"read 1001", {}, {Num(1001), Basic(kStar)}, {77}},
        {"read -1", {}, {Num(-1), Basic(kStar)}, {77}},
        {"read 0 is cell 1000", {}, {Num(0), Basic(kStar)}, {-3}},
        {"read -2000", {-2000}, {Basic(kStar)}, {-3}},
        {"read the most negative", {INT32_MIN}, {Basic(kStar)}, {12}},
        {"*number", {}, {Read(-1001), Read(1000)}, {77, -3}},
        {"unknown basic code", {4}, {Basic(15), Basic(0)}, {4}},
    });
}

TEST_F(StackCommands, RndDrawsFromTheWorld) {
    w.rng.Script({0.5f, 0.99f});
    // With 10 on the stack, a draw of 0.5 gives 5 and 0.99 gives 10, so the limit itself can come
    // out. Each rnd takes one draw.
    Check({{"rnd", {10}, {Basic(kRnd), Num(10), Basic(kRnd)}, {5, 10}}});
    EXPECT_EQ(w.rng.Draws(), 2u);
}

// Despite their names, ceil yields the smaller of two values and floor the larger, as a cap and a
// lower bound would. Precision differs between them: ceil rounds both operands to single, while
// floor keeps 16777217 exact.
TEST_F(StackCommands, Advanced) {
    // The sqr command is a square root cut to an integer, so 6 gives 2, and a negative operand
    // gives 0. Pow holds the exponent to -10 through 10, so 2^40 is computed as 2^10 = 1024, and
    // its result is clamped to 2e9 with the sign kept: (-100)^9 gives -2000000000. Pyth is the
    // hypotenuse, and rounds just its top operand to single.
    Check({
        {"ceil is the smaller", {3, 5}, {Adv(kCeil)}, {3}},
        {"ceil rounds both to single", {16777217, 16777219}, {Adv(kCeil)}, {16777216}},
        {"floor is the larger, exact", {16777217, 16777216}, {Adv(kFloor)}, {16777217}},
        {"sqr of -4", {-4}, {Adv(kSqr)}, {0}},
        {"sqr of 2", {2}, {Adv(kSqr)}, {1}},
        {"sqr of 6", {6}, {Adv(kSqr)}, {2}},
        {"sqr of 0", {0}, {Adv(kSqr)}, {0}},
        {"pow 2^10", {2, 10}, {Adv(kPow)}, {1024}},
        {"pow exponent 20 becomes 10", {2, 20}, {Adv(kPow)}, {1024}},
        {"pow exponent 40 becomes 10", {2, 40}, {Adv(kPow)}, {1024}},
        {"pow exponent -40 becomes -10", {2, -40}, {Adv(kPow)}, {0}},
        {"pow 2^-1 rounds to 0", {2, -1}, {Adv(kPow)}, {0}},
        {"pow 1^-5", {1, -5}, {Adv(kPow)}, {1}},
        {"pow (-1)^-3", {-1, -3}, {Adv(kPow)}, {-1}},
        {"pow (-3)^3", {-3, 3}, {Adv(kPow)}, {-27}},
        {"pow base 0", {0, 5}, {Adv(kPow)}, {0}},
        {"pow clamps", {10, 10}, {Adv(kPow)}, {2000000000}},
        {"pow clamps negative", {-100, 9}, {Adv(kPow)}, {-2000000000}},
        {"pyth", {3, 4}, {Adv(kPyth)}, {5}},
        {"pyth rounds the top to single", {0, 16777217}, {Adv(kPyth)}, {16777216}},
        {"pyth keeps the second exact", {16777217, 0}, {Adv(kPyth)}, {16777217}},
        {"pyth clamps", {2000000000, 2000000000}, {Adv(kPyth)}, {2000000000}},
        {"unknown advanced code", {4}, {Adv(8)}, {4}},
    });
}

// The pattern with only the sign bit set stands for 0 here, both as an operand and as a result. So
// ~ of INT32_MIN acts on 0 and gives -1, while ++ of INT32_MAX and << of 2^30 both reach that
// pattern and give 0. Negation is the exception: it returns INT32_MIN unchanged.
TEST_F(StackCommands, Bits) {
    // Other values follow two's complement: -4 & -7 is -8. Shifting down keeps the sign and rounds
    // toward negative infinity, so -3 becomes -2 where a division would give -1.
    Check({
        {"~ 5", {5}, {Bit(kBitNot)}, {-6}},
        {"~ of the most negative", {INT32_MIN}, {Bit(kBitNot)}, {-1}},
        {"~ of the largest gives the sign pattern, 0", {INT32_MAX}, {Bit(kBitNot)}, {0}},
        {"&", {12, 10}, {Bit(kBitAnd)}, {8}},
        {"& of negatives", {-4, -7}, {Bit(kBitAnd)}, {-8}},
        {"& with the most negative", {-1, INT32_MIN}, {Bit(kBitAnd)}, {0}},
        {"|", {12, 10}, {Bit(kBitOr)}, {14}},
        {"^", {12, 10}, {Bit(kBitXor)}, {6}},
        {"++", {5}, {Bit(kBitInc)}, {6}},
        {"++ of -1", {-1}, {Bit(kBitInc)}, {0}},
        {"++ of the largest", {INT32_MAX}, {Bit(kBitInc)}, {0}},
        {"-- of 0", {0}, {Bit(kBitDec)}, {-1}},
        {"-- of the most negative", {INT32_MIN}, {Bit(kBitDec)}, {-1}},
        {"-- of the most negative + 1", {INT32_MIN + 1}, {Bit(kBitDec)}, {0}},
        {"-", {5}, {Bit(kBitNeg)}, {-5}},
        {"- of the most negative", {INT32_MIN}, {Bit(kBitNeg)}, {INT32_MIN}},
        {"<< 3", {3}, {Bit(kShiftUp)}, {6}},
        {"<< -1", {-1}, {Bit(kShiftUp)}, {-2}},
        {"<< 2^30", {1073741824}, {Bit(kShiftUp)}, {0}},
        {">> -3", {-3}, {Bit(kShiftDown)}, {-2}},
        {">> 5", {5}, {Bit(kShiftDown)}, {2}},
        {">> of the most negative", {INT32_MIN}, {Bit(kShiftDown)}, {0}},
        {"bits on empty", {}, {Bit(kBitNot)}, {-1}},
        {"unknown bit code", {4}, {Bit(10)}, {4}},
    });
}

// A condition consumes its operands and pushes one truth value, leaving the integer stack empty in
// these rows. An unknown code must do neither, so its row keeps both numbers and expects no flag.
TEST_F(StackCommands, Conditions) {
    // For %= the lower value a sets a range of 10 percent either side, ends included: 100 accepts
    // 90 to 110. With a = -100 the computed low end is -90 and the high end -110, so nothing fits,
    // not even -100 itself. For ~= the top value is the percentage, so 100 with 5 accepts 95 to
    // 105.
    Check({
        {"<", {1, 2}, {Cnd(kLess)}, {}, {}, {T}},
        {"> false", {1, 2}, {Cnd(kGreater)}, {}, {}, {F}},
        {"=", {2, 2}, {Cnd(kEqual)}, {}, {}, {T}},
        {"= on empty", {}, {Cnd(kEqual)}, {}, {}, {T}},
        {"!=", {2, 3}, {Cnd(kNotEqual)}, {}, {}, {T}},
        {">=", {2, 2}, {Cnd(kGreaterEq)}, {}, {}, {T}},
        {"<= false", {3, 2}, {Cnd(kLessEq)}, {}, {}, {F}},
        {"%= low end", {100, 90}, {Cnd(kNear10)}, {}, {}, {T}},
        {"%= high end", {100, 110}, {Cnd(kNear10)}, {}, {}, {T}},
        {"%= below", {100, 89}, {Cnd(kNear10)}, {}, {}, {F}},
        {"%= above", {100, 111}, {Cnd(kNear10)}, {}, {}, {F}},
        {"%= negative b", {-100, -100}, {Cnd(kNear10)}, {}, {}, {F}},
        {"!%= negative b", {-100, -100}, {Cnd(kNotNear10)}, {}, {}, {T}},
        {"!%= inside", {100, 95}, {Cnd(kNotNear10)}, {}, {}, {F}},
        // 110000001 rounds to 110000000 in single precision, which is in range.
        {"%= rounds a to single", {100000000, 110000001}, {Cnd(kNear10)}, {}, {}, {T}},
        {"~= inside", {100, 105, 5}, {Cnd(kNearPct)}, {}, {}, {T}},
        {"~= outside", {100, 106, 5}, {Cnd(kNearPct)}, {}, {}, {F}},
        {"!~= outside", {100, 106, 5}, {Cnd(kNotNearPct)}, {}, {}, {T}},
        {"!~= inside", {100, 95, 5}, {Cnd(kNotNearPct)}, {}, {}, {F}},
        // x/100 * a is 4e16 before the clamp; held to 2e9, x - t is 0 and -1 lies below it.
        {"!~= clamps the margin", {2000000000, -1, 2000000000}, {Cnd(kNotNearPct)}, {}, {}, {T}},
        {"unknown condition code", {1, 2}, {Cnd(11)}, {1, 2}, {}, {}},
    });
}

// A missing truth value counts as true, unlike the 0 that a missing integer gives. That is why or
// with a single false yields true, xor with a single true yields false, and not on empty yields
// false.
TEST_F(StackCommands, Logic) {
    // Overbool with one value pushes true for the missing one, but overbool and dupbool on an
    // empty stack push nothing. Dupbool thus differs from dup, which leaves two zeros.
    Check({
        {"and on empty", {}, {Logic(kAnd)}, {}, {}, {T}},
        {"and with one false", {}, {Logic(kAnd)}, {}, {F}, {F}},
        {"and true true", {}, {Logic(kAnd)}, {}, {T, T}, {T}},
        {"and true false", {}, {Logic(kAnd)}, {}, {T, F}, {F}},
        {"or on empty", {}, {Logic(kOr)}, {}, {}, {T}},
        {"or with one false", {}, {Logic(kOr)}, {}, {F}, {T}},
        {"or false false", {}, {Logic(kOr)}, {}, {F, F}, {F}},
        {"or false true", {}, {Logic(kOr)}, {}, {F, T}, {T}},
        {"xor on empty", {}, {Logic(kXor)}, {}, {}, {F}},
        {"xor with one true", {}, {Logic(kXor)}, {}, {T}, {F}},
        {"xor with one false", {}, {Logic(kXor)}, {}, {F}, {T}},
        {"xor true false", {}, {Logic(kXor)}, {}, {T, F}, {T}},
        {"xor true true", {}, {Logic(kXor)}, {}, {T, T}, {F}},
        {"not on empty", {}, {Logic(kNot)}, {}, {}, {F}},
        {"not false", {}, {Logic(kNot)}, {}, {F}, {T}},
        {"not true", {}, {Logic(kNot)}, {}, {T}, {F}},
        {"true false", {}, {Logic(kTrueOp), Logic(kFalseOp)}, {}, {}, {T, F}},
        {"dropbool", {}, {Logic(kDropBool)}, {}, {T, F}, {T}},
        {"clearbool", {}, {Logic(kClearBool)}, {}, {T, F}, {}},
        {"dupbool", {}, {Logic(kDupBool)}, {}, {F}, {F, F}},
        {"dupbool on empty", {}, {Logic(kDupBool)}, {}, {}, {}},
        {"swapbool", {}, {Logic(kSwapBool)}, {}, {T, F}, {F, T}},
        {"swapbool with one", {}, {Logic(kSwapBool)}, {}, {T}, {T}},
        {"overbool on empty", {}, {Logic(kOverBool)}, {}, {}, {}},
        {"overbool with one", {}, {Logic(kOverBool)}, {}, {F}, {F, T}},
        {"overbool", {}, {Logic(kOverBool)}, {}, {T, F}, {T, F, T}},
        {"over with one pushes 0", {1}, {Basic(kOver)}, {1, 0}, {}, {}},
        {"unknown logic code", {}, {Logic(12)}, {}, {T}, {T}},
    });
}

// The stack holds 101 values. A further push succeeds by discarding the oldest, so 1 to 102 leaves
// 2 at the bottom and 102 on top.
TEST_F(StackCommands, PushOntoAFullStackDropsTheOldest) {
    DnaStacks st;
    for (int v = 1; v <= 102; ++v)
        PushNum(st, v);
    ASSERT_EQ(st.numTop, kStackCells);
    EXPECT_EQ(st.num()[0], 2);
    EXPECT_EQ(st.num()[100], 102);

    // The single false goes in first, so the 101 trues that follow must push it out.
    PushFlag(st, kFalse);
    for (int i = 0; i < 101; ++i)
        PushFlag(st, kTrue);
    ASSERT_EQ(st.flagTop, kStackCells);
    for (int i = 0; i < kStackCells; ++i)
        EXPECT_EQ(st.flag()[i], kTrue);

    // Far more pushes than the stack's storage: the newest 101 stay, in order.
    for (int v = 103; v <= 5000; ++v)
        PushNum(st, v);
    ASSERT_EQ(st.numTop, kStackCells);
    // The newest 101 of the values up to 5000 are 4900 to 5000.
    for (int i = 0; i < kStackCells; ++i)
        ASSERT_EQ(st.num()[i], 4900 + i);
}

TEST_F(StackCommands, LongRunsOfPushesInDna) {
    // 3000 numbers, a read and a comparison: the stacks keep their newest values.
    std::vector<DnaToken> prog;
    for (int v = 1; v <= 3000; ++v)
        prog.push_back(Num(v % 1000));
    // Each comparison takes two numbers, so the 101 survivors last for 51 comparisons, the final
    // one pairing a leftover with 0. The rest run on an empty stack, and their 2000 results in
    // turn overflow the truth stack.
    for (int v = 1; v <= 2000; ++v)
        prog.push_back(Cnd(kLess));
    DnaStacks st = Run({"", {}, prog, {}});
    EXPECT_EQ(st.numTop, 0);
    ASSERT_EQ(st.flagTop, kStackCells);
    // The last comparisons found an empty stack: 0 < 0 is false.
    EXPECT_EQ(st.flag()[100], kFalse);
    // Cuts the program back to its 3000 numbers. The survivors come from v = 2900 to 3000, and v %
    // 1000 makes the first 900 and the last 0.
    prog.resize(3000);
    st = Run({"", {}, prog, {}});
    ASSERT_EQ(st.numTop, kStackCells);
    EXPECT_EQ(st.num()[0], 900);
    EXPECT_EQ(st.num()[100], 0);
}

// An empty truth stack counts as true. The false sits between two trues so that looking at the top
// or bottom alone would miss it, and the whole stack is consumed even though the answer is false.
TEST_F(StackCommands, AndOfTheWholeTruthStack) {
    DnaStacks st;
    EXPECT_TRUE(AndAllFlags(st));
    PushFlag(st, kTrue);
    PushFlag(st, kFalse);
    PushFlag(st, kTrue);
    EXPECT_FALSE(AndAllFlags(st));
    EXPECT_EQ(st.flagTop, 0);
    // Popping the emptied stacks yields their defaults and does not fail.
    EXPECT_EQ(PopFlag(st), kEmptyFlag);
    EXPECT_EQ(PopNum(st), 0);
}

// Angle and distance use the field divisors and the angle helpers of the motion code.
TEST_F(StackCommands, AngleAndDistance) {
    // Both commands measure from the robot's own position to a target given as x, then y on top.
    // Smaller y counts as above.
    w.R(n).pos = VecMake(1000, 1000);
    // Angles come out at 200 units to the radian, so a quarter turn is 314, a half turn 628 and
    // three quarters 942, running from the right through above. The distance row has offsets 300
    // and 400, hence 500.
    Check({
        {"angle straight above", {1000, 500}, {Adv(kAngle)}, {314}},
        {"angle to the right", {2000, 1000}, {Adv(kAngle)}, {0}},
        {"angle to the left", {0, 1000}, {Adv(kAngle)}, {628}},
        {"angle straight below", {1000, 1500}, {Adv(kAngle)}, {942}},
        {"dist", {1300, 1400}, {Adv(kDist)}, {500}},
    });
}

} // namespace
} // namespace ostrel

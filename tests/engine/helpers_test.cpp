/*
 * Pins down exact results for the rounding, parsing, random and vector helpers, mostly at ties,
 * type limits and degenerate input. The random tests depend on a generator that is either seeded
 * with Reset or fed a fixed list through Script, so its draws can be predicted. GaussRandom also
 * keeps a spare value between calls, and several tests check when that spare is used or dropped.
 * The vector tests follow the cached len field and the 16-bit wrap in the local-to-world
 * conversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/vector.h"

namespace ostrel {
namespace {

TEST(Numeric, RoundingAndIntegerArithmetic) {
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(3.5), 4);
    EXPECT_EQ(RoundEven(-2.5), -2);
    // VbInt takes the floor, so -2.5 goes down to -3, where RoundEven sends the same tie to -2.
    EXPECT_EQ(VbInt(-2.5), -3);
    EXPECT_EQ(IntDiv(7, 2), 3);
    // The quotient is cut toward zero: -3.5 gives -3, not the floor of -4.
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntDiv(7.5, 2), 4); // 7.5 rounds to 8 first
    EXPECT_EQ(ModSign(-7, 3), -1);
    EXPECT_EQ(ModSign(7, -3), 1);
    EXPECT_EQ(Clamp32000(40000), 32000);
    EXPECT_EQ(Clamp32000(-40000.0f), -32000.0f);
    // Wrap16 keeps the low 16 bits, so one past the top returns at the bottom. RoundToInt16 below
    // saturates instead.
    EXPECT_EQ(Wrap16(32768), -32768);
    EXPECT_EQ(Wrap16(-32769), 32767);
    EXPECT_EQ(RoundToInt16(1e9), 32767);
    EXPECT_EQ(RoundToInt32(std::nan("")), 0);
}

TEST(Numeric, LeadingNumberParser) {
    // Spaces between digits are skipped, D works as an exponent letter, and an exponent without
    // digits is dropped. Hex with the top bit of 16 set is negative: &H8000 is 32768 - 65536 =
    // -32768.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},     {"  -3.5xyz", -3.5}, {".5", 0.5},  {"-.5", -0.5},   {"1E-05", 1e-05},
        {"1e3", 1000},  {"abc", 0},          {"", 0},      {"&HFF", 255},   {"&H8000", -32768},
        {"1 2 3", 123}, {"+7", 7},           {"3e", 3},    {"2.5E+2", 250}, {"&o17", 15},
        {"-0", 0},      {"4D2", 400},        {"12,5", 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
    // The consumed length tells a parsed 0 from text that holds no number, since both return 0.
    size_t used = 0;
    ParseLeadingNumber("42abc", &used);
    EXPECT_EQ(used, 2u);
    ParseLeadingNumber("abc", &used);
    EXPECT_EQ(used, 0u);
}

TEST(Numeric, HoldKeepsAValueInsideItsType) {
    EXPECT_EQ(Hold16(40000), 32767);
    EXPECT_EQ(Hold16(-40000), -32768);
    EXPECT_EQ(Hold16(-7), -7);
    // The low 32 bits of 1 << 40 are all zero, so plain truncation would give 0 here instead of
    // the limit.
    EXPECT_EQ(HoldTo<int32_t>(int64_t(1) << 40), INT32_MAX);
    EXPECT_EQ(HoldTo<int32_t>(-(int64_t(1) << 40)), INT32_MIN);
    EXPECT_EQ(HoldTo<int8_t>(100), 100);
}

TEST(Numeric, SignedNumberTextLeavesASpaceForTheSign) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{5, " 5"},
                 {0, " 0"},
                 {-0.0, " 0"},
                 {-17, "-17"},
                 {2000000000, " 2000000000"},
                 {-2147483648.0, "-2147483648"},
                 {523.4567f, " 523.4567"},
                 {0.5, " 0.5"},
                 {-2.25, "-2.25"}};
    for (const auto& c : cases)
        EXPECT_EQ(SignedNumberText(c.v), c.text) << c.v;
}

TEST(Random, SameSeedSameSequenceIncludingGaussSpare) {
    Rng a, b;
    a.Reset(77);
    // If Reset kept this spare, the first value from a below would be the leftover and the two
    // sequences would run out of step.
    GaussRandom(a); // leaves a spare behind
    a.Reset(77);
    b.Reset(77);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GaussRandom(a), GaussRandom(b));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Next(), b.Next());
    Rng c;
    c.Reset(78);
    bool differs = false;
    for (int i = 0; i < 10; ++i)
        differs |= a.Next() != c.Next();
    EXPECT_TRUE(differs);
}

TEST(Random, DrawsLieInUnitInterval) {
    Rng r;
    r.Reset(5);
    for (int i = 0; i < 100000; ++i) {
        float u = r.Next();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(Random, RangeEdges) {
    Rng r;
    r.Reset(3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomInRange(r, 1, 1), 1);
        EXPECT_EQ(RandomInRange(r, 0, 0), 0);
        EXPECT_EQ(RandomInRange(r, 5, 0), 0);
    }
    // 0.99999994f is the largest float below 1, so these two draws must reach both ends of the
    // range.
    r.Script({0.0f, 0.99999994f});
    EXPECT_EQ(RandomInRange(r, -32000, 32000), -32000);
    EXPECT_EQ(RandomInRange(r, -32000, 32000), 32000);
    r.Script({0.99999994f, 0.0f, 0.5f});
    // The draw spans 11 units before rounding: 10 + 0.99999994 * 11 is almost 21, so the result
    // can be one above the upper bound.
    EXPECT_EQ(RandomRoundedInRange(r, 10, 20), 21);
    EXPECT_EQ(RandomRoundedInRange(r, 10, 20), 10);
    EXPECT_EQ(RandomRoundedInRange(r, 10, 20), 16); // 15.5 to even
}

TEST(Random, GaussPolarMethodUsesItsSpare) {
    Rng r;
    r.Reset(1);
    // u1 = 2*0.75-1 = 0.5, u2 = 2*0.25-1 = -0.5: s = 0.5.
    r.Script({0.75f, 0.25f});
    // f is about 1.665. The first call returns u2 * f and keeps u1 * f, which the second call
    // hands out without drawing.
    float f = std::sqrt(-2.0f * std::log(0.5f) / 0.5f);
    EXPECT_FLOAT_EQ(GaussRandom(r), f * -0.5f);
    EXPECT_FLOAT_EQ(GaussRandom(r), f * 0.5f);
    // A pair outside the unit circle is drawn again.
    r.Script({0.99f, 0.99f, 0.75f, 0.25f});
    // 0.99 maps to 0.98, so s = 1.9208 is rejected and the next two scripted values are used.
    EXPECT_FLOAT_EQ(GaussRandom(r), f * -0.5f);
}

TEST(Random, ClampedGaussEdges) {
    Rng r;
    r.Reset(9);
    EXPECT_EQ(ClampedGauss(r, 0, 40000), 32000);
    EXPECT_EQ(ClampedGauss(r, 0, -40000), -32000);
    EXPECT_EQ(ClampedGauss(r, 0, 12), 12);
    // A deviation above 32000 behaves as a deviation of 1.
    Rng a, b;
    a.Reset(4);
    b.Reset(4);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ClampedGauss(a, 50000, 0), ClampedGauss(b, 1, 0));
}

TEST(Vectors, Routines) {
    Vector v = VecMake(3, 4);
    // VecLengthOf leaves len alone, while VecLength stores its result there. A len of 0 therefore
    // can mean that no length has been worked out yet.
    EXPECT_EQ(v.len, 0);
    EXPECT_EQ(VecLengthOf(v), 5);
    EXPECT_EQ(v.len, 0);
    EXPECT_EQ(VecLength(v), 5);
    EXPECT_EQ(v.len, 5);
    Vector z = VecUnit(VecMake(0, 0));
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    // A real inverse length is never negative, so -1 can mark the zero vector.
    EXPECT_EQ(VecInvLength(VecMake(0, 0)), -1);
    Vector u = VecUnit(VecMake(0, 2));
    EXPECT_FLOAT_EQ(u.y, 1);
    EXPECT_EQ(VecAdd(v, v).len, 0);
    EXPECT_EQ(VecCross(VecMake(1, 0), VecMake(0, 1)), 1);
    EXPECT_EQ(VecDot(VecMake(1, 2), VecMake(3, 4)), 11);
    EXPECT_EQ(VecMax(VecMake(1, 5), VecMake(3, 2)).x, 3);
    EXPECT_EQ(VecMin(VecMake(1, 5), VecMake(3, 2)).y, 2);
    EXPECT_EQ(MinOf(2, 2), 2);
}

TEST(Vectors, LocalToWorld) {
    EXPECT_FLOAT_EQ(LocalToWorldX(0, 100, 0, 0, 0), 100);
    EXPECT_FLOAT_EQ(LocalToWorldY(0, 100, 0, 0, 0), 0);
    const float half = static_cast<float>(std::numbers::pi / 2);
    EXPECT_NEAR(LocalToWorldX(half, 100, 0, 0, 0), 0, 1e-4);
    EXPECT_NEAR(LocalToWorldY(half, 100, 0, 0, 0), -100, 1e-4);
    // Differences wrap in 16 bits before the clamp: 32767 - (-32768) wraps to -1.
    EXPECT_FLOAT_EQ(LocalToWorldX(0, 32767, -32768, 0, 0), -1);
    // 32000 - (-1000) wraps to -32536, then is held to -32000.
    EXPECT_FLOAT_EQ(LocalToWorldX(0, 32000, -1000, 0, 0), -32000);
}

} // namespace
} // namespace ostrel

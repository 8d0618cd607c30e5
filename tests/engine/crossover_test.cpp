/*
 * Checks sexual reproduction from the bottom up: finding a common run of tokens in two DNA
 * sequences, listing where it occurs, aligning the sequences, exchanging aligned tokens, and
 * finally the birth itself. The stages share scratch state in World: CrossDna[1] and CrossDna[2]
 * hold the two sequences, CrossLen their lengths, and CrossMap gives, for a position in sequence
 * 1, its partner in sequence 2 or 0 for none. Positions count from 1 throughout. Random draws are
 * scripted or counted, because the number of draws is part of the expected behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/births.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;
using namespace tiecell;

// Number tokens 1..n of a sequence; index 0 unused. With `end`, the end token follows.
Dna Seq(const std::vector<int>& v, bool end = false) {
    Dna d(1);
    for (int x : v)
        d.push_back(DnaToken{kTokNumber, int16_t(x)});
    if (end) d.push_back(kEndToken);
    return d;
}

// Both ends are inclusive, so a call with to below from returns an empty list, as happens for the
// case with nothing in common.
std::vector<int> Values(const Dna& d, int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(d[i].code);
    return out;
}

// The expected runs are those of a particular scan, which is not always the longest possible. In
// the second case 1 1 2 is common to both, but after matching 1 1 the scan meets B's third 1
// against A's 2, moves past that 1, and so never tries a run starting at B's second position.
TEST(LongestCommonRunTest, TheScanAsWritten) {
    struct Case {
        const char* name;
        std::vector<int> a, b;
        std::vector<int> run;
    };
    const Case cases[] = {
        {"plain run", {1, 2, 3, 4}, {9, 1, 2, 3}, {1, 2, 3}},
        {"a mismatch does not look at B(j) again", {1, 1, 2}, {1, 1, 1, 2}, {1, 1}},
        {"nothing in common", {1, 2}, {3, 4}, {}},
        {"a run that reaches the end of A stops the search", {5, 6}, {5, 6, 7}, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dna run;
        const Dna a = Seq(c.a), b = Seq(c.b);
        const int len = LongestCommonRun(a, 0, int(c.a.size()), b, 0, int(c.b.size()), run);
        EXPECT_EQ(len, int(c.run.size()));
        ASSERT_EQ(run.size(), c.run.size() + 1);
        EXPECT_EQ(Values(run, 1, len), c.run);
    }
    // Within segments: positions 3..5 of A against 2..4 of B.
    Dna run;
    // Each segment is given as the number of tokens before it and its length, so (2, 3) means
    // positions 3 to 5. Moving A's segment to (3, 3) cuts off the 1, and only 2 3 remains in
    // common.
    const Dna a = Seq({7, 7, 1, 2, 3, 7}), b = Seq({8, 1, 2, 3, 8});
    EXPECT_EQ(LongestCommonRun(a, 2, 3, b, 1, 3, run), 3);
    EXPECT_EQ(LongestCommonRun(a, 3, 3, b, 1, 3, run), 2);
}

// The return value is the count, and the starts are filled from index 1. Occurrences may overlap:
// 1 1 is found three times in 1 1 1 1.
TEST(FindRunOccurrencesTest, OverlappingStartsInOrder) {
    std::vector<int16_t> starts;
    const Dna seq = Seq({1, 1, 1, 1, 2}), run = Seq({1, 1});
    EXPECT_EQ(FindRunOccurrences(seq, 0, 5, run, 2, starts), 3);
    EXPECT_EQ(starts[1], 1);
    EXPECT_EQ(starts[2], 2);
    EXPECT_EQ(starts[3], 3);
    // Starts are relative to the segment, not the sequence: the match at position 3 is reported as
    // 1.
    EXPECT_EQ(FindRunOccurrences(seq, 2, 3, run, 2, starts), 1); // positions 3..5
    EXPECT_EQ(starts[1], 1);
    EXPECT_EQ(FindRunOccurrences(seq, 0, 5, Seq({2, 2}), 2, starts), 0);
}

class AlignTest : public ::testing::Test {
  protected:
    // Prepares by hand the scratch state that AlignRuns reads. The map is sized by sequence 2
    // although its index is a position in sequence 1, which matters when sequence 1 is the longer
    // one.
    void Load(const std::vector<int>& s1, const std::vector<int>& s2) {
        w.CrossDna[1] = Seq(s1);
        w.CrossDna[2] = Seq(s2);
        w.CrossLen[1] = int16_t(s1.size());
        w.CrossLen[2] = int16_t(s2.size());
        w.CrossMap.assign(s2.size() + 1, 0);
        AlignRuns(w, 0, w.CrossLen[1], 0, w.CrossLen[2]);
    }
    std::vector<int> Map() { return std::vector<int>(w.CrossMap.begin(), w.CrossMap.end()); }
    World w;
};

// Position 4 stays 0 and alignment resumes at position 5, so the second 1 2 3 is still found
// whole.
TEST_F(AlignTest, RunsBeforeAndAfterAreAlignedTooButNotTheTokenAfter) {
    Load({1, 2, 3, 5, 1, 2, 3}, {1, 2, 3, 6, 1, 2, 3});
    EXPECT_EQ(Map(), std::vector<int>({0, 1, 2, 3, 0, 5, 6, 7}));
}

// The shared 1 2 is too short to be recorded; the runs of three in the neighbouring tests are.
TEST_F(AlignTest, ARunOfTwoAddsNothing) {
    Load({1, 2, 9, 9, 8, 8}, {1, 2, 7, 7, 6});
    EXPECT_EQ(Map(), std::vector<int>(6, 0));
}

TEST_F(AlignTest, EqualCostsKeepTheFirstPair) {
    // Both occurrences in sequence 1 cost 3; the first is used.
    Load({1, 2, 3, 1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(Map(), std::vector<int>({0, 1, 2, 3}));
}

// The run matches positions 4 to 6 of sequence 1, but the map ends at index 3, so the matches are
// dropped rather than written past its end.
TEST_F(AlignTest, PositionsBeyondTheMapAreNotRecorded) {
    Load({9, 9, 9, 1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(Map(), std::vector<int>({0, 0, 0, 0}));
}

TEST_F(AlignTest, ShiftedCopyMatchesByCost) {
    // The run 4 5 6 7 sits one place later in sequence 2; the heads 1 2 3 stay aligned.
    Load({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 0, 4, 5, 6, 7});
    EXPECT_EQ(Map(), std::vector<int>({0, 1, 2, 3, 5, 6, 7, 8, 0}));
}

// An exchange swaps every matched pair from the chosen point to the end. Starting at 3, it trades
// 13 with 23 and 14 with 24; the pair at position 1 lies before the point, and 15 has no partner.
TEST(CrossoverStepTest, SwapsAlignedTailsFromARandomPoint) {
    World w;
    test::UseDefaults(w);
    w.CrossDna[1] = Seq({11, 12, 13, 14, 15});
    w.CrossDna[2] = Seq({21, 22, 23, 24});
    w.CrossLen = {0, 5, 4};
    w.CrossMap = {0, 2, 0, 3, 4};
    w.rng.Script({0.3f}); // a = 2: no match there, so the step moves on to 3
    CrossoverStep(w);
    EXPECT_EQ(Values(w.CrossDna[1], 1, 5), std::vector<int>({11, 12, 23, 24, 15}));
    EXPECT_EQ(Values(w.CrossDna[2], 1, 4), std::vector<int>({21, 22, 13, 14}));
    // The same point again cancels.
    w.rng.Script({0.3f});
    CrossoverStep(w);
    EXPECT_EQ(Values(w.CrossDna[1], 1, 5), std::vector<int>({11, 12, 13, 14, 15}));
    // Without matches there is no draw.
    w.CrossMap.assign(5, 0);
    const uint64_t before = w.rng.Draws();
    CrossoverStep(w);
    EXPECT_EQ(w.rng.Draws(), before);
}

// Position 4 has no partner, so the search continues from position 1 and finds the only match
// there, which swaps 11 with 21.
TEST(CrossoverStepTest, TheSearchWrapsAround) {
    World w;
    test::UseDefaults(w);
    w.CrossDna[1] = Seq({11, 12, 13, 14});
    w.CrossDna[2] = Seq({21, 22, 23, 24});
    w.CrossLen = {0, 4, 4};
    w.CrossMap = {0, 1, 0, 0, 0};
    w.rng.Script({0.9f}); // a = 4, then 1
    CrossoverStep(w);
    EXPECT_EQ(Values(w.CrossDna[1], 1, 4), std::vector<int>({21, 12, 13, 14}));
}

class SexualTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
        m = AddRobot(w, 5000, 5000, 60, 1000, 1000, "mother.txt");
    }
    // Both lengths include the end token, hence the + 1. A positive fertilized value marks the
    // sperm as present and not yet used.
    void Give(const std::vector<int>& own, const std::vector<int>& sperm) {
        Robot& r = w.R(m);
        r.dna = Seq(own, true);
        r.dnalen = int16_t(own.size() + 1);
        r.spermDna = Seq(sperm, true);
        r.spermLen = int16_t(sperm.size() + 1);
        r.fertilized = 5;
    }
    static std::vector<int> Count(int n, int from = 1) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(from + i);
        return v;
    }
    World w;
    int m = 0;
};

// Every position maps to itself, so each exchange swaps equal tokens and the child's DNA is the
// same whichever sequence is drawn.
TEST_F(SexualTest, IdenticalParentsGiveTheSameDna) {
    Give(Count(100), Count(100));
    const int child = AddRobot(w, 9000, 9000);
    const uint64_t before = w.rng.Draws();
    CrossoverDna(w, m, child);
    EXPECT_EQ(w.R(child).dna, w.R(m).dna);
    EXPECT_EQ(w.R(m).spermDna, w.R(m).dna);
    for (int k = 1; k <= 100; ++k)
        ASSERT_EQ(w.CrossMap[k], k);
    // Ten steps (101 / 10 rounded) and the choice of a sequence.
    EXPECT_EQ(w.rng.Draws(), before + 10 + 1);
}

// The longer sequence becomes sequence 1, and the mother's own leads on a tie. Lengths with the
// end token are divided by ten and halves go to the even number: 24 tokens give 25 / 10 = 2.5 and
// 2 steps, while 34 give 3.5 and 4 steps.
TEST_F(SexualTest, StepsAndWhichSequenceLeads) {
    struct Case {
        int ownTokens, spermTokens;
        bool spermFirst;
        uint64_t steps;
    };
    const Case cases[] = {{24, 25, true, 3}, {24, 24, false, 2}, {34, 34, false, 4}, {30, 20, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownTokens);
        World v;
        MakeWorld(v);
        const int mother = AddRobot(v, 5000, 5000);
        const int child = AddRobot(v, 9000, 9000);
        Robot& r = v.R(mother);
        r.dna = Seq(Count(c.ownTokens), true);
        r.dnalen = int16_t(c.ownTokens + 1);
        r.spermDna = Seq(Count(c.spermTokens, 1), true);
        r.spermLen = int16_t(c.spermTokens + 1);
        const uint64_t before = v.rng.Draws();
        CrossoverDna(v, mother, child);
        EXPECT_EQ(v.CrossLen[1], c.spermFirst ? c.spermTokens : c.ownTokens);
        EXPECT_EQ(v.CrossLen[2], c.spermFirst ? c.ownTokens : c.spermTokens);
        // The end token is left out of the working sequences; the extra element is the unused
        // index 0.
        EXPECT_EQ(v.CrossDna[1].size(), size_t(v.CrossLen[1]) + 1);
        EXPECT_EQ(v.rng.Draws(), before + c.steps + 1);
    }
}

// Without matches the steps draw nothing, which leaves a single draw to pick the parent. The
// second call works from the same mother because the first leaves her sequences unchanged.
TEST_F(SexualTest, UnalignedSequencesPassWholeToTheChild) {
    Give({1, 2}, {7, 8});
    const int child = AddRobot(w, 9000, 9000);
    w.rng.Script({0.7f}); // the only draw: the sperm's sequence
    CrossoverDna(w, m, child);
    EXPECT_EQ(w.R(child).dna, Seq({7, 8}, true));
    w.rng.Script({0.2f});
    CrossoverDna(w, m, child);
    EXPECT_EQ(w.R(child).dna, Seq({1, 2}, true));
    EXPECT_EQ(w.R(m).spermDna, Seq({7, 8}, true));
}

TEST_F(SexualTest, AlignedTokensAreEqualSoTheChildIsOneParent) {
    // Shared runs 1 2 3, 10 11 12 13 and 20 21 22 in different places, and unshared tokens.
    Give({1, 2, 3, 4, 5, 10, 11, 12, 13, 6, 20, 21, 22, 7},
         {9, 1, 2, 3, 8, 10, 11, 12, 13, 20, 21, 22, 8, 8, 8});
    const int child = AddRobot(w, 9000, 9000);
    // These are copies, so the final checks can show that twenty crossovers left the mother's
    // stored sequences alone.
    const Dna own = w.R(m).dna, sperm = w.R(m).spermDna;
    for (int round = 0; round < 20; ++round) {
        CrossoverDna(w, m, child);
        // Every match pairs equal tokens, so the exchanges leave both sequences as they were.
        for (int k = 1; k < int(w.CrossMap.size()); ++k)
            if (w.CrossMap[k] != 0) {
                ASSERT_EQ(w.CrossDna[1][k], w.CrossDna[2][w.CrossMap[k]]);
            }
        const Dna& c = w.R(child).dna;
        EXPECT_TRUE(c == own || c == sperm);
    }
    // The sperm is longer and leads: 10 11 12 13 aligns first, then 1 2 3 before it. After it
    // the parts start one token past the run, so only 21 22 of the last run remain: too short.
    EXPECT_EQ(std::vector<int>(w.CrossMap.begin(), w.CrossMap.end()),
              std::vector<int>({0, 0, 1, 2, 3, 0, 6, 7, 8, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.R(m).dna, own);
    EXPECT_EQ(w.R(m).spermDna, sperm);
}

// The child receives 500 of the mother's 1000 body, which fits 250 being taken as 50 percent. The
// kRepro request must survive, since only the sexual request is consumed.
TEST_F(SexualTest, BirthFromTheMother) {
    Give(Count(10), Count(10));
    w.R(m).mem[kSexRepro] = 250;
    w.R(m).mem[kRepro] = 30;
    w.R(m).mutationLog = "old\r\n";
    w.A().TotalCycles = 77;
    const int before = w.HighestRobot;
    BirthSexual(w, m);
    // The child's index is read from HighestRobot, so the test must stop here if no robot was
    // added; otherwise c would name the mother.
    ASSERT_GT(w.HighestRobot, before);
    const int c = w.HighestRobot;
    EXPECT_FLOAT_EQ(w.R(c).body, 500);
    EXPECT_EQ(w.R(c).dna, w.R(m).dna);
    EXPECT_EQ(w.R(c).parentId, w.R(m).uniqueId);
    // Searching at position 0 only makes this a prefix test: the new line must come first,
    // followed by the mother's old log.
    EXPECT_EQ(w.R(c).mutationLog.rfind("Female DNA len 11 and male DNA len 11 had offspring DNA len " +
                                           std::to_string(w.R(c).dnalen) + " during cycle 77\r\nold\r\n",
                                       0),
              0u);
    EXPECT_EQ(w.R(m).ties[1].other, c);
    EXPECT_EQ(w.R(m).ties[1].lifeCount, 100);
    EXPECT_EQ(w.R(m).mem[kSexRepro], 0);
    EXPECT_EQ(w.R(m).fertilized, -1);
    EXPECT_EQ(w.R(m).mem[kFertilized], 0);
    EXPECT_EQ(w.R(m).mem[kRepro], 30);
}

// Each case breaks one condition and keeps the others valid, so a refusal can be traced to it.
// Refusal means no new robot and a mother whose body is untouched.
TEST_F(SexualTest, RefusedMothers) {
    struct Case {
        const char* name;
        int16_t sexrepro;
        bool corpse, sperm, inUse;
    };
    const Case cases[] = {
        {"100 percent", 100, false, true, true}, {"negative", -20, false, true, true},
        {"a corpse", 50, true, true, true},      {"no sperm", 50, false, false, true},
        {"not in use", 50, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int mother = AddRobot(v, 5000, 5000);
        Robot& r = v.R(mother);
        r.dna = Seq(Count(10), true);
        r.dnalen = 11;
        if (c.sperm) {
            r.spermDna = r.dna;
            r.spermLen = 11;
        }
        r.corpse = c.corpse ? -1 : 0;
        r.inuse = c.inUse ? -1 : 0;
        r.mem[kSexRepro] = c.sexrepro;
        BirthSexual(v, mother);
        EXPECT_EQ(v.HighestRobot, mother);
        EXPECT_FLOAT_EQ(v.R(mother).body, 1000);
    }
}

// Ten times the draw, cut to a whole number, decides the birth: 0.5 and 0.59 both give 5 and
// succeed, while 0.6 gives 6 and 0.45 gives 4 and both fail. Being close to 5 is not enough.
TEST_F(SexualTest, CrowdedVegetableMotherDrawsFromZeroToNine) {
    struct Case {
        float draw;
        bool born;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.59f, true}, Case{0.6f, false}, Case{0.45f, false}}) {
        SCOPED_TRACE(c.draw);
        World v;
        MakeWorld(v);
        v.A().MaxVegPopulation = 100;
        v.VegsPopLast = 95;
        const int mother = AddRobot(v, 5000, 5000);
        Robot& r = v.R(mother);
        r.veg = -1;
        r.dna = Seq(Count(2), true);
        r.dnalen = 3;
        r.spermDna = r.dna;
        r.spermLen = 3;
        r.mem[kSexRepro] = 50;
        v.rng.Script({c.draw});
        BirthSexual(v, mother);
        EXPECT_EQ(v.HighestRobot > mother, c.born);
    }
}

// A birth marks the sperm as used by setting fertilized to -1. The test then empties spermDna by
// hand in place of the countdown, and a fresh request must produce no second child.
TEST_F(SexualTest, OneSpermGivesOneChild) {
    Give(Count(5), Count(5));
    w.R(m).mem[kSexRepro] = 50;
    BirthSexual(w, m);
    ASSERT_EQ(w.R(m).fertilized, -1);
    const int afterFirst = w.HighestRobot;
    w.R(m).mem[kSexRepro] = 50;
    // The next fertilisation countdown drops the sperm.
    w.R(m).spermDna.clear();
    BirthSexual(w, m);
    EXPECT_EQ(w.HighestRobot, afterFirst);
}

} // namespace
} // namespace ostrel

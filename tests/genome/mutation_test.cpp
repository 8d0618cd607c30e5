// Mutation: the schedule, each operator on small DNA with scripted draws and its exact log line,
// the delta mutation, colour drift, sub-species numbers and disabled mutations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/mutation.h"
#include "genome/robot_file.h"
#include "genome/token_program.h"
#include "genome/tokens.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using namespace test;

// The Gaussian deviate that the draws 0.5, 0.75 give: u1 = 0, u2 = 0.5, s = 0.25, and
// sqrt(-2 ln s / s) * u2 = 1.66511; the spare (times u1) is 0.
constexpr float kGaussA = 0.5f, kGaussB = 0.75f;

// Splits a log at its line breaks. New entries are put in front of old ones, so element 0 is the
// newest. A break at the very end adds no empty element, and a last line without a break is kept.
std::vector<std::string> Lines(const std::string& log) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(log.substr(at));
            break;
        }
        out.push_back(log.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

bool WordsAvailable() {
    World w;
    std::string text;
    DnaToken t{kTokStore, 1};
    // Here the conversion has to fill the text from the token.
    ConvertToken(w, text, t, 0, true);
    return text == "store";
}
bool LengthAvailable() {
    Dna d{DnaToken{}, Num(1), kEndToken};
    // The length counts the end token but not the placeholder at index 0: one number and the end
    // token make 2. The lengths in the tests below follow this rule.
    return DnaLength(d) == 2;
}
// These are macros because a failed ASSERT returns from the function it stands in; inside a helper
// function the test itself would go on to its exact checks.
#define REQUIRE_WORDS() ASSERT_TRUE(WordsAvailable())
#define REQUIRE_LENGTH() ASSERT_TRUE(LengthAvailable())

// One robot with mutations enabled and default rates. Operators take their chances from scripted
// draws, so a test states both the change it expects and the number of draws used.
class Mutation : public ::testing::Test {
  protected:
    void SetUp() override {
        UseDefaults(w);
        // The source of "during cycle 77" in the expected log lines.
        w.A().TotalCycles = 77;
        n = AddRobot(w);
        Robot& r = w.R(n);
        r.Mutables.Enabled = -1;
        SetDefaultMutationRates(r.Mutables);
        // The robot's species name matches entry 0, the entry whose sub-species counter the tests
        // set and read.
        r.speciesName = "alpha.txt";
        w.A().Specie[0].Name = "alpha.txt";
        w.A().SpeciesCount = 1;
    }
    Robot& R() { return w.R(n); }
    MutationSettings& M() { return w.R(n).Mutables; }
    // Queues the draws in order. Scripted draws count in Draws() too, so comparing that count with
    // the script's size shows that an operator took exactly as many as it was given.
    void Script(const std::vector<float>& draws) {
        for (float d : draws)
            w.rng.Script({d});
    }
    // Draws that trigger an operator at the positions listed and at no other of 1..last.
    std::vector<float> Hits(int last, std::initializer_list<int> at) {
        // A draw of 0.0 falls below the chance of a hit, while 0.9 is far above the default of 1
        // in 5000.
        std::vector<float> d;
        for (int i = 1; i <= last; ++i)
            d.push_back(std::find(at.begin(), at.end(), i) != at.end() ? 0.0f : 0.9f);
        return d;
    }
    std::vector<DnaToken> Numbers(int count) {
        std::vector<DnaToken> t;
        for (int i = 1; i <= count; ++i)
            t.push_back(Num(i));
        return t;
    }
    // The codes of the tokens before the end token, which stands at index dnalen.
    std::vector<int> Codes() {
        std::vector<int> c;
        for (int p = 1; p < R().dnalen; ++p)
            c.push_back(R().dna[p].code);
        return c;
    }
    World w;
    int n = 0;
};

TEST_F(Mutation, TypeNames) {
    const char* names[] = {"Point Mutation", "Minor Deletion", "Reversal",   "Insertion",
                           "Amplification",  "Major Deletion", "Copy Error", "Delta Mutation"};
    for (int k = 0; k <= 7; ++k)
        EXPECT_EQ(MutationTypeName(k), names[k]);
    EXPECT_EQ(MutationTypeName(8), "");
    EXPECT_EQ(MutationTypeName(-1), "");
}

TEST_F(Mutation, ValueChangeOfANumber) {
    struct Case {
        int16_t before;
        std::vector<float> draws;
        int16_t after;
        // A number that is not negative is written with a blank in the place of the sign, hence
        // "to 22" but "to-17".
        const char* line;
    };
    // In each case the first draw, 0.5, is held against the 100 percent and selects a change of
    // value. The pair after it gives the deviate 1.66511, which is multiplied by the deviation.
    const std::vector<Case> cases = {
        // deviation 10: 5 + 16.65 rounds to 22
        {5,
         {0.5f, kGaussA, kGaussB},
         22,
         "Point Mutation changed number from 5 to 22 at position 1 during cycle 77"},
        // a random sign for 0; 0.0 picks minus
        {0,
         {0.5f, 0.0f, kGaussA, kGaussB},
         -17,
         "Point Mutation changed number from 0 to-17 at position 1 during cycle 77"},
        // deviation v / 10 from 100 up: 500 + 83.26
        {500,
         {0.5f, kGaussA, kGaussB},
         583,
         "Point Mutation changed number from 500 to 583 at position 1 during cycle 77"},
        {-500,
         {0.5f, kGaussA, kGaussB},
         -583,
         "Point Mutation changed number from-500 to-583 at position 1 during cycle 77"},
        // the first deviate is 0 and gives the same value: the cached spare is drawn next
        {5,
         {0.5f, 0.75f, 0.5f},
         22,
         "Point Mutation changed number from 5 to 22 at position 1 during cycle 77"},
    };
    for (const Case& c : cases) {
        SetDna(w, n, {Num(c.before), Num(9)});
        // The older entry shows that a new line goes in front of the log.
        R().mutationLog = "old\r\n";
        R().mutations = 3;
        R().newMutations = 0;
        // Each pair of draws leaves a second deviate cached. One left by the case before would be
        // used in place of a new pair and shift the rest of the script.
        w.rng.gaussSpareValid = false;
        Script(c.draws);
        const uint64_t before = w.rng.Draws();
        ChangeTokens(w, n, 1, 1, 100, kMutPoint);
        EXPECT_EQ(w.rng.Draws() - before, c.draws.size()) << c.line;
        EXPECT_EQ(R().dna[1], Num(c.after)) << c.line;
        EXPECT_EQ(R().dna[2], Num(9));
        EXPECT_EQ(R().mutationLog, std::string(c.line) + "\r\nold\r\n");
        EXPECT_EQ(R().mutations, 4);
        EXPECT_EQ(R().newMutations, 1);
    }
}

TEST_F(Mutation, ValueChangeOfACommand) {
    SetDna(w, n, {kStoreTok});
    // 1 is the old code and is drawn again; 2 is `inc`.
    Script({0.3f, 0.0f, 0.5f});
    // The draw 0.3 is below 80 percent, so the code changes and not the class. With three store
    // commands, floor(3 * 0.0) + 1 is 1 and floor(3 * 0.5) + 1 is 2.
    ChangeTokens(w, n, 1, 1, 80, kMutCopyError);
    EXPECT_EQ(R().dna[1], Store(2));
    EXPECT_EQ(R().newMutations, 1);
    // The token is checked before this line, so that part does not depend on the command words.
    REQUIRE_WORDS();
    EXPECT_EQ(
        R().mutationLog,
        "Copy Error changed value of store command from store to inc at position 1 during cycle 77\r\n");
}

TEST_F(Mutation, ClassChanges) {
    struct Case {
        DnaToken before;
        std::vector<float> classDraws; // RandomInRange(0, 20) = floor(21 u)
        DnaToken after;
        const char* line;
    };
    // Gives the middle of the k-th of 21 equal parts, so that rounding cannot tip the draw into a
    // neighbour: u(7) is 7.5 / 21, and floor(7.5) is 7.
    auto u = [](int k) { return (k + 0.5f) / 21.0f; };
    const std::vector<Case> cases = {
        // the same class, then the nameless 8 and 10, then 2: 1 mod 14 is 1, "add"
        {Store(1),
         {u(7), u(8), u(10), u(2)},
         Basic(1),
         "Point Mutation changed the store command: store to the basic command: add at position 1 during "
         "cycle 77"},
        {Store(3),
         {u(9)},
         Flow(3),
         "Point Mutation changed the store command: dec to the flow command: else at position 1 during cycle "
         "77"},
        // a negative remainder (-31000 mod 14 is -4) becomes 1
        {Num(-31000),
         {u(2)},
         Basic(1),
         "Point Mutation changed the number: -31000 to the basic command: add at position 1 during cycle 77"},
        {Num(30000),
         {u(3)},
         Adv(5),
         "Point Mutation changed the number: 30000 to the advanced command: sqr at position 1 during cycle "
         "77"},
        // a command becoming a number keeps its code (whose word may be a sysvar name)
        {Logic(9), {u(0)}, Num(9), nullptr},
    };
    for (const Case& c : cases) {
        SetDna(w, n, {c.before});
        R().mutationLog.clear();
        // The draw 0.99 lies above the 80 percent, which selects a change of class.
        std::vector<float> d{0.99f};
        d.insert(d.end(), c.classDraws.begin(), c.classDraws.end());
        Script(d);
        ChangeTokens(w, n, 1, 1, 80, kMutPoint);
        EXPECT_EQ(R().dna[1], c.after) << c.line;
        EXPECT_EQ(R().newMutations, 1);
        R().newMutations = 0;
        // A case without a line checks the token alone.
        if (c.line && WordsAvailable()) {
            EXPECT_EQ(R().mutationLog, std::string(c.line) + "\r\n");
        }
    }
}

TEST_F(Mutation, WordlessClassesChangeTheirClassInstead) {
    for (DnaToken t : {DnaToken{kTokNone, 3}, DnaToken{42, 1}, kBlankToken}) {
        SetDna(w, n, {t});
        R().mutationLog.clear();
        // A value change is asked for; the class draw gives 5.
        Script({0.0f, 5.5f / 21.0f});
        ChangeTokens(w, n, 1, 1, 100, kMutPoint);
        EXPECT_EQ(R().dna[1].kind, kTokCondition);
        // These tokens carry codes that may mean nothing in the new class, such as the -1 of a
        // blank, so the code is brought up to at least 1.
        EXPECT_GE(R().dna[1].code, 1);
        // Searching backwards from index 0 can match only at the start, so this is a prefix check.
        // The old class has no name, which leaves nothing between "the" and the colon.
        EXPECT_EQ(R().mutationLog.rfind("Point Mutation changed the : ", 0), 0u) << R().mutationLog;
    }
}

TEST_F(Mutation, ChangeTokensStopsAtTheEnd) {
    SetDna(w, n, {Num(1), Num(2), Num(3)});
    // How many draws a change takes depends on the classes drawn, so a seeded generator is used
    // here and not a script.
    w.rng.Reset(3);
    ChangeTokens(w, n, 2, 10, 50, kMutPoint);
    // The range asks for positions 2 to 11 or so, but the end token stands at 4, so 2 and 3 are
    // the ones changed.
    EXPECT_EQ(R().newMutations, 2);
    EXPECT_EQ(R().dna[1], Num(1));
    EXPECT_EQ(R().dna[4], kEndToken);
    EXPECT_EQ(R().dna.size(), 5u);

    SetDna(w, n, {Num(1), DnaToken{kTokEnd, 7}, Num(3)});
    R().newMutations = 0;
    ChangeTokens(w, n, 1, 3, 50, kMutPoint);
    // Another token of the end kind stops the changes just as kEndToken does: position 1 changes,
    // and position 3 is not reached.
    EXPECT_EQ(R().newMutations, 1);
    EXPECT_EQ(R().dna[3], Num(3));
}

TEST_F(Mutation, CopyErrors) {
    SetDna(w, n, {kStoreTok, kStoreTok, kStoreTok, kStoreTok});
    // A deviation of 0 fixes the length of the run at the mean, here 2, and takes no draw.
    M().StdDev[kMutCopyError] = 0;
    M().Mean[kMutCopyError] = 2;
    M().CopyErrorValueChangePercent = 100;
    // Position 2 errs over two tokens: `inc`, then `dec`; positions 3 and 4 still draw.
    Script({0.9f, 0.0f, 0.0f, 0.5f, 0.0f, 0.9f, 0.9f, 0.9f});
    CopyErrorMutation(w, n);
    EXPECT_EQ(R().dna[1], Store(1));
    EXPECT_EQ(R().dna[2], Store(2));
    EXPECT_EQ(R().dna[3], Store(3));
    EXPECT_EQ(R().dna[4], Store(1));
    EXPECT_EQ(R().newMutations, 2);
    EXPECT_EQ(Lines(R().mutationLog).size(), 2u);
    // Four draws for the positions, and two for each changed token: one for the percentage and one
    // for the new code.
    EXPECT_EQ(w.rng.Draws(), 8u);
}

TEST_F(Mutation, InsertionOfThreeTokens) {
    SetDna(w, n, Numbers(9)); // length 10
    M().StdDev[kMutInsertion] = 0;
    M().Mean[kMutInsertion] = 3;
    // Every draw of the two passes over the new tokens is 0.3: each blank becomes class 6 (one
    // draw after its percentage draw); then each gets a code from Gauss(500) (a new pair for the
    // first and third, the spare for the second) and the value floor(0.3 * 11) + 1 = 4.
    std::vector<float> d = Hits(4, {4});
    // Sixteen draws: 3 * 2 to turn the blanks into a class, then 3 percentage draws, 2 pairs for
    // the deviates and 3 draws for the codes. The class comes from floor(21 * 0.3), which is 6.
    d.insert(d.end(), 16, 0.3f);
    // The scan goes on with the old tokens behind the insertion. The new ones get no chance of
    // their own, otherwise three more draws would be needed.
    d.insert(d.end(), 5, 0.9f); // positions 5..9
    Script(d);
    InsertionMutation(w, n);
    EXPECT_EQ(w.rng.Draws(), d.size());
    EXPECT_EQ(R().dnalen, 13);
    ASSERT_EQ(R().dna.size(), 14u);
    EXPECT_EQ(R().dna[13], kEndToken);
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 3, 4, 4, 4, 4, 5, 6, 7, 8, 9}));
    for (int p = 5; p <= 7; ++p)
        EXPECT_EQ(R().dna[p], Logic(4));
    // Each new token is changed twice, once in its class and once in its code, and both changes
    // are counted and logged.
    EXPECT_EQ(R().newMutations, 6);
    std::vector<std::string> lines = Lines(R().mutationLog);
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& l : lines)
        EXPECT_EQ(l.rfind("Insertion changed ", 0), 0u) << l;
    EXPECT_NE(lines[5].find("changed the : "), std::string::npos) << "the first line is the oldest: a blank";
    EXPECT_NE(lines[0].find(" at position 7 during cycle 77"), std::string::npos);
}

TEST_F(Mutation, InsertionFloorsItsMeanAndRefusesPast32000) {
    SetDna(w, n, {Num(1)});
    M().StdDev[kMutInsertion] = 0;
    M().Mean[kMutInsertion] = 0.2f;
    M().Rate[kMutInsertion] = 1;
    // One position; with the mean raised to 1 one token is inserted (class draws follow).
    w.rng.Reset(5);
    // The scripted draw makes the one position hit; the draws for the new token then come from the
    // seeded generator.
    w.rng.Script({0.0f});
    InsertionMutation(w, n);
    EXPECT_EQ(M().Mean[kMutInsertion], 1);
    // The number and the end token made a length of 2, and one token was added.
    EXPECT_EQ(R().dnalen, 3);

    // Together with the end token these fill the limit exactly, so even one more token has to be
    // refused, without a count or a log line.
    std::vector<DnaToken> big(31999, Num(1));
    SetDna(w, n, big); // length 32000
    R().newMutations = 0;
    M().Rate[kMutInsertion] = 1e-6f; // every position hits
    InsertionMutation(w, n);
    EXPECT_EQ(R().dnalen, 32000);
    EXPECT_EQ(R().newMutations, 0);
}

TEST_F(Mutation, Reversals) {
    struct Case {
        int at;
        float mean;
        std::vector<int> codes;
        const char* line;
    };
    // The reversal reaches half the mean to each side, in whole numbers: a mean of 4 gives 2, so
    // position 5 turns 3 to 7 round, 5 tokens. Near an end the reach is cut on both sides alike:
    // at position 2 it is 1. At positions 1 and 9 it is 0, and nothing is changed or logged.
    const std::vector<Case> cases = {
        {5, 4, {1, 2, 7, 6, 5, 4, 3, 8, 9}, "Reversal of 5bps centered at  5 during cycle 77"},
        {5, 5, {1, 2, 7, 6, 5, 4, 3, 8, 9}, "Reversal of 5bps centered at  5 during cycle 77"}, // 5 / 2 is 2
        {2,
         6,
         {3, 2, 1, 4, 5, 6, 7, 8, 9},
         "Reversal of 3bps centered at  2 during cycle 77"}, // held by the start
        {8,
         6,
         {1, 2, 3, 4, 5, 6, 9, 8, 7},
         "Reversal of 3bps centered at  8 during cycle 77"}, // held by the end
        {1, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9}, nullptr},
        {9, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9}, nullptr},
        {5,
         1,
         {1, 2, 3, 6, 5, 4, 7, 8, 9},
         "Reversal of 3bps centered at  5 during cycle 77"}, // mean held to 2
    };
    for (const Case& c : cases) {
        SetDna(w, n, Numbers(9));
        R().mutationLog.clear();
        R().newMutations = 0;
        M().StdDev[kMutReversal] = 0;
        M().Mean[kMutReversal] = c.mean;
        // One draw for each of the nine positions, whether or not it hits.
        Script(Hits(9, {c.at}));
        ReversalMutation(w, n);
        EXPECT_EQ(Codes(), c.codes) << c.at;
        EXPECT_EQ(R().mutationLog, c.line ? std::string(c.line) + "\r\n" : std::string()) << c.at;
        EXPECT_EQ(R().newMutations, c.line ? 1 : 0);
    }
    // The raised mean is written back to the robot's settings and not just used for the one
    // reversal.
    EXPECT_EQ(M().Mean[kMutReversal], 2);
}

TEST_F(Mutation, InsertBlankBlocks) {
    SetDna(w, n, {Num(1), Num(2), Num(3)});
    Dna before = R().dna;
    int16_t len = 4;
    // Refused are a negative position, a position not below the length, a count of 0, and a count
    // that would take the length past 32000 (31999 + 2). A refusal leaves the array and the length
    // alone.
    EXPECT_FALSE(InsertBlankBlocks(R().dna, -1, 2, len));
    EXPECT_FALSE(InsertBlankBlocks(R().dna, 4, 2, len));
    EXPECT_FALSE(InsertBlankBlocks(R().dna, 2, 0, len));
    int16_t nearLimit = 31999;
    EXPECT_FALSE(InsertBlankBlocks(R().dna, 2, 2, nearLimit));
    EXPECT_EQ(R().dna, before);
    EXPECT_EQ(len, 4);

    // More places than moved tokens: those that no token left hold (0, 0).
    ASSERT_TRUE(InsertBlankBlocks(R().dna, 2, 5, len));
    const Dna expected = {DnaToken{}, Num(1), Num(2), kBlankToken, kBlankToken,
                          Num(0),     Num(0), Num(0), Num(3),      kEndToken};
    // The last number moves from 3 to 8 and the end token from 4 to 9. The two places they left
    // become blank, while 5 to 7, added by the growth of the array, hold zeros.
    EXPECT_EQ(R().dna, expected);
    EXPECT_EQ(len, 4) << "the caller adds the count";

    DnaToken t{3, 4};
    MakeBlankToken(t);
    EXPECT_EQ(t, kBlankToken);
}

TEST_F(Mutation, Deletions) {
    REQUIRE_LENGTH();
    struct Case {
        int type;
        int at;
        float mean;
        std::vector<int> codes;
        const char* line;
    };
    // With five numbers the token at 5 is kept, so a hit there does nothing. A run of 4 from
    // position 3 is cut to positions 3 and 4 for the same reason. A mean of 0.3 is raised to 1.
    const std::vector<Case> cases = {
        {kMutMinorDeletion, 5, 1, {1, 2, 3, 4, 5}, nullptr}, // the token before the end stays
        {kMutMinorDeletion,
         4,
         1,
         {1, 2, 3, 5},
         "Minor Deletion deleted a run of 1 bps at position 4 during cycle 77"},
        {kMutMinorDeletion,
         3,
         4,
         {1, 2, 5},
         "Minor Deletion deleted a run of 2 bps at position 3 during cycle 77"},
        {kMutMajorDeletion,
         1,
         3,
         {4, 5},
         "Major Deletion deleted a run of 3 bps at position 1 during cycle 77"},
        {kMutMinorDeletion,
         1,
         0.3f,
         {2, 3, 4, 5},
         "Minor Deletion deleted a run of 1 bps at position 1 during cycle 77"},
    };
    for (const Case& c : cases) {
        SetDna(w, n, Numbers(5));
        R().mutationLog.clear();
        R().newMutations = 0;
        M().StdDev[c.type] = 0;
        M().Mean[c.type] = c.mean;
        // The script covers the length before the deletion. If a shrinking DNA took fewer draws,
        // the rest would spill over into the next case.
        Script(Hits(5, {c.at}));
        if (c.type == kMutMinorDeletion)
            MinorDeletionMutation(w, n);
        else
            MajorDeletionMutation(w, n);
        EXPECT_EQ(w.rng.Draws() % 5, 0u) << "one draw for every position of the length at the start";
        EXPECT_EQ(Codes(), c.codes) << c.at;
        EXPECT_EQ(R().dnalen, static_cast<int>(c.codes.size()) + 1);
        // The remaining tokens, the placeholder at index 0 and the end token.
        EXPECT_EQ(R().dna.size(), c.codes.size() + 2);
        EXPECT_EQ(R().mutationLog, c.line ? std::string(c.line) + "\r\n" : std::string());
        EXPECT_GE(M().Mean[c.type], 1);
    }
}

TEST_F(Mutation, DeleteRunAndGenes) {
    REQUIRE_LENGTH();
    Dna dna{DnaToken{}, Num(1), Num(2), Num(3), Num(4), kEndToken};
    // Set to a value that cannot be right, because DeleteRun has to work out the new length
    // itself.
    int16_t len = -1;
    // Index 0 is the placeholder and cannot be deleted, and a count of 0 is refused too.
    EXPECT_FALSE(DeleteRun(dna, 0, 2, len));
    EXPECT_FALSE(DeleteRun(dna, 2, 0, len));
    EXPECT_TRUE(DeleteRun(dna, 2, 2, len));
    EXPECT_EQ(len, 3);
    EXPECT_EQ(dna, (Dna{DnaToken{}, Num(1), Num(4), kEndToken}));

    // "cond 1 start 2 stop cond 3 else 4 stop": deleting gene 1 leaves gene 2.
    SetDna(w, n,
           {kCondTok, Num(1), kStartTok, Num(2), kStopTok, kCondTok, Num(3), kElseTok, Num(4), kStopTok});
    R().genes = 2;
    EXPECT_FALSE(DeleteRobotGene(w, n, 3));
    EXPECT_FALSE(DeleteRobotGene(w, n, 0));
    EXPECT_EQ(R().dnalen, 11);
    ASSERT_TRUE(DeleteRobotGene(w, n, 1));
    // Gene 1 takes up positions 1 to 5, so the length falls from 11 to 6 and the second gene moves
    // to the front.
    EXPECT_EQ(R().dna, (Dna{DnaToken{}, kCondTok, Num(3), kElseTok, Num(4), kStopTok, kEndToken}));
    EXPECT_EQ(R().dnalen, 6);
    EXPECT_EQ(R().genes, 1);
    // Cells 336 and 339 repeat the length and the gene count, so they have to be renewed whenever
    // the DNA changes, or the robot would read old values about itself.
    EXPECT_EQ(R().mem[336], 6);
    EXPECT_EQ(R().mem[339], 1);
    // Deleting a gene on request is not a mutation, so it is neither counted nor logged.
    EXPECT_EQ(R().newMutations, 0);
    EXPECT_TRUE(R().mutationLog.empty());
}

TEST_F(Mutation, SchedulePointMutation) {
    SetDna(w, n, Numbers(100)); // length 101
    R().age = 10;
    M().Rate[kMutPoint] = 0.5f;
    // ln(0.5) / ln(1 - 1/1000) = 692.80: position 693 mod 100 + 1, age 10 + 6.93
    SchedulePointMutation(w, 0.5, n);
    // A rate below 1 is raised to 1, which gives the chance of 1 in 1000 used in the working
    // above.
    EXPECT_EQ(M().Rate[kMutPoint], 1);
    EXPECT_EQ(R().nextMutPos, 94);
    // 693 positions over 100 tokens are 6.93 cycles; 10 + 6.93 is rounded to 17.
    EXPECT_EQ(R().nextMutAge, 17);

    SetDna(w, n, {});
    R().nextMutPos = 3;
    SchedulePointMutation(w, 0.5, n);
    EXPECT_EQ(R().nextMutPos, 3) << "a DNA of only the end token has nothing to hit";
}

TEST_F(Mutation, PointMutationStep) {
    SetDna(w, n, {Num(1), Num(5), Num(3)});
    M().PointValueChangePercent = 100;
    R().age = 5;
    // The mutation falls due when the age equals the planned age exactly.
    R().nextMutAge = 5;
    R().nextMutPos = 2;
    // The value change of the number 5, then the next schedule far away (rate 5000).
    Script({0.5f, kGaussA, kGaussB, 0.5f});
    PointMutationStep(w, n);
    EXPECT_EQ(w.rng.Draws(), 4u);
    EXPECT_EQ(R().dna[2], Num(22));
    EXPECT_EQ(R().mutationLog,
              "Point Mutation changed number from 5 to 22 at position 2 during cycle 77\r\n");
    // At rate 5000 the draw 0.5 gives about 3,466,000 positions, which over three tokens is more
    // than a million cycles.
    EXPECT_GT(R().nextMutAge, 1000);

    // At age 0 the schedule is drawn and nothing mutates; so when the age has passed it.
    for (int32_t age : {0, 7}) {
        R().age = age;
        R().nextMutAge = 6;
        R().newMutations = 0;
        // The one draw goes to the new schedule; a mutation would have needed more.
        Script({0.5f});
        PointMutationStep(w, n);
        EXPECT_EQ(R().newMutations, 0);
        EXPECT_GT(R().nextMutAge, 1000);
    }
}

TEST_F(Mutation, DeltaMutation) {
    M().Rate[kMutMajorDeletion] = 0;
    // The trigger; type 5 (rate 0) and then 3; a first deviate of 0 that keeps the rate, then
    // the spare 1.66511 x 500.
    Script({0.99999994f, 5.5f / 8, 3.5f / 8, 0.75f, 0.5f});
    // Here a high draw is the trigger, unlike in the other operators, where a low one hits. Type 5
    // has rate 0, which means switched off, so the type is drawn again.
    DeltaMutation(w, n);
    EXPECT_EQ(w.rng.Draws(), 5u);
    const float rate = M().Rate[kMutInsertion];
    // 5000 + 1.66511 * 500.
    EXPECT_NEAR(rate, 5832.55f, 0.01f);
    EXPECT_EQ(R().mutationLog,
              "Delta mutations changed Insertion from 1 in 5000 to 1 in" + SignedNumberText(rate) + "\r\n");
    EXPECT_EQ(R().mutations, 1);
    EXPECT_EQ(R().newMutations, 1);

    // No trigger: one draw, nothing else.
    Script({0.5f});
    DeltaMutation(w, n);
    EXPECT_EQ(w.rng.Draws(), 6u);
    EXPECT_EQ(R().newMutations, 1);

    // A zero deviation becomes a mean of 50.
    M().StdDev[kMutDelta] = 0;
    Script({0.99999994f, 0.0f, kGaussA, kGaussB});
    DeltaMutation(w, n);
    EXPECT_EQ(M().Mean[kMutDelta], 50);
    // The type draw 0.0 picks the point mutation. The spare from before has been used up, so a new
    // pair gives the deviate.
    EXPECT_NEAR(M().Rate[kMutPoint], 5000 + 50 * 1.66511f, 0.01f);
}

TEST_F(Mutation, ColorDriftClampsEachChannel) {
    // Blue lies in the high byte, green in the middle and red in the low one.
    R().color = (250 << 16) | (10 << 8) | 128;
    // blue + 20, green - 20, red + 20
    Script({0.0f, 0.9f, 0.5f, 0.0f, 0.9f, 0.9f});
    ColorDrift(w, n, 3);
    // 250 + 20 is held at 255 and 10 - 20 at 0, while 128 + 20 fits. Without the limits a channel
    // would spill into its neighbour's byte.
    EXPECT_EQ(R().color, (255 << 16) | (0 << 8) | 148);
    EXPECT_EQ(w.rng.Draws(), 6u);
}

TEST_F(Mutation, SubSpeciesCounterWraps) {
    w.A().Specie[0].SubSpeciesCounter = 31999;
    EXPECT_EQ(NextSubSpeciesNumber(w, n), 32000);
    // The numbers turn round at 32000, before the 16-bit limit of 32767 is reached.
    EXPECT_EQ(NextSubSpeciesNumber(w, n), -32000);
    EXPECT_EQ(NextSubSpeciesNumber(w, n), -31999);
    EXPECT_EQ(w.A().Specie[0].SubSpeciesCounter, -31999);
}

TEST_F(Mutation, DisabledMutationsChangeNothing) {
    SetDna(w, n, Numbers(20));
    for (int k = 0; k < kMutationTypes; ++k)
        M().Rate[k] = 1e-6f; // every chance hits
    R().color = 0x336699;
    R().age = 3;
    const Dna dna = R().dna;
    // First the robot's own switch is off, then its switch is on but the world forbids mutations;
    // either one is enough.
    for (int variant = 0; variant < 2; ++variant) {
        M().Enabled = variant == 0 ? 0 : -1;
        w.A().DisableAllMutations = variant == 0 ? 0 : -1;
        for (bool reproducing : {true, false}) {
            MutateRobot(w, n, reproducing);
            EXPECT_EQ(R().dna, dna);
            EXPECT_EQ(R().color, 0x336699);
            EXPECT_EQ(R().newMutations, 0);
            // Not even a draw may be taken, since that would shift the random sequence for
            // whatever draws next.
            EXPECT_EQ(w.rng.Draws(), 0u);
        }
    }
}

TEST_F(Mutation, CopyWithoutMutationKeepsColourAndSubSpecies) {
    SetDna(w, n, Numbers(20));
    R().color = 0x336699;
    R().subSpecies = 4;
    // The DNA holds no gene at all, so a 9 that survives shows that the count is not worked out
    // again when nothing mutated.
    R().genes = 9;
    Script(std::vector<float>(20 * 5, 0.9f)); // five operators over 20 positions, no hits
    MutateRobot(w, n, true);
    EXPECT_EQ(w.rng.Draws(), 100u);
    EXPECT_EQ(R().color, 0x336699);
    EXPECT_EQ(R().subSpecies, 4);
    EXPECT_EQ(R().genes, 9);
}

TEST_F(Mutation, AMutatedCopyDriftsAndGetsANewSubSpecies) {
    REQUIRE_LENGTH();
    SetDna(w, n, {kCondTok, Num(1), kStartTok, Num(2), kStopTok});
    R().color = (100 << 16) | (100 << 8) | 100;
    w.A().Specie[0].SubSpeciesCounter = 41;
    // A rate of 0 switches an operator off without taking draws, so the script begins with the
    // five draws of the reversal.
    for (int k = 0; k < kMutationTypes; ++k)
        M().Rate[k] = 0;
    M().Rate[kMutReversal] = 5000;
    M().StdDev[kMutReversal] = 0;
    M().Mean[kMutReversal] = 2;
    // A reversal of 3 at position 3, then one colour step: green + 20.
    std::vector<float> d = Hits(5, {3});
    d.insert(d.end(), {0.5f, 0.9f});
    Script(d);
    MutateRobot(w, n, true);
    // Positions 2 to 4 are turned round: 1, `start`, 2 becomes 2, `start`, 1.
    EXPECT_EQ(R().dna[2], Num(2));
    EXPECT_EQ(R().dna[4], Num(1));
    EXPECT_EQ(R().newMutations, 1);
    // One mutation gives one step of colour: 0.5 picks the middle channel, green, and 0.9 the
    // upward direction.
    EXPECT_EQ(R().color, (100 << 16) | (120 << 8) | 100);
    EXPECT_EQ(R().subSpecies, 42);
    EXPECT_EQ(R().dnalen, 6);
    // `cond` at 1 and `start` at 3 keep their places, so the renewed count is still 1, and the two
    // memory cells follow.
    EXPECT_EQ(R().genes, 1);
    EXPECT_EQ(R().mem[336], 6);
    EXPECT_EQ(R().mem[339], 1);
}

} // namespace
} // namespace ostrel

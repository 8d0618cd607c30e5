/*
 * Exercises the walks that count genes and find where each begins and ends, and the handing of
 * gene activations to the host. Text goes through Parse into a token array closed by the end
 * token, and the walks run over that array; odd, unclosed or very long arrays are built token by
 * token instead. Index 0 is a placeholder, so the expected positions are the 1-based places of the
 * words, and a start of 0 means that there is no such gene.
 */
#include <gtest/gtest.h>

#include "genome/genes.h"
#include "genome/tokens.h"
#include "genome_test_support.h"

namespace ostrel {
namespace {

// Words to a DNA through the token conversion, without a robot.
Dna Parse(const World& w, const std::string& text) {
    Dna dna(1);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        std::string word = text.substr(i, j - i);
        DnaToken t{};
        // Two blanks in a row give an empty word, which is skipped so that it takes up no
        // position.
        if (!word.empty()) {
            ConvertToken(w, word, t, 0, true);
            dna.push_back(t);
        }
        i = j + 1;
    }
    dna.push_back(kEndToken);
    return dna;
}

TEST(Genes, CountStartAndEnd) {
    // In the first text `start` at 3 belongs to the gene that `cond` opened at 1, so gene 2 begins
    // at 6. In the third, `else` at 5 comes after a `start`, so it opens gene 2 and gene 1 ends at
    // 4.
    struct Case {
        const char* dna;
        int genes;
        std::vector<int> starts; // of genes 1..genes
        std::vector<int> ends;   // from each start
    } cases[] = {
        {"cond 1 start 2 stop cond 3 else 4 stop", 2, {1, 6}, {5, 10}},
        {"start 1 stop start 2", 2, {1, 4}, {3, 5}},
        {"cond 1 start 2 else 3 stop", 2, {1, 5}, {4, 7}},
        {"1 2 add 3", 0, {}, {}},
        {"cond cond start", 2, {1, 2}, {1, 3}},
        {"else 5 start 6", 2, {1, 3}, {2, 4}},
        {"stop cond 1 stop stop start", 2, {2, 6}, {4, 6}},
        {"", 0, {}, {}},
    };
    World w;
    for (const Case& c : cases) {
        Dna dna = Parse(w, c.dna);
        EXPECT_EQ(GeneCount(dna), c.genes) << c.dna;
        for (int g = 1; g <= c.genes; ++g) {
            EXPECT_EQ(GeneStart(dna, g), c.starts[g - 1]) << c.dna << " gene " << g;
            EXPECT_EQ(GeneEndPosition(dna, c.starts[g - 1]), c.ends[g - 1]) << c.dna << " gene " << g;
        }
        EXPECT_EQ(GeneStart(dna, 0), 0) << c.dna;
        EXPECT_EQ(GeneStart(dna, c.genes + 1), 0) << c.dna;
    }
}

TEST(Genes, WalksStopAtTheFirstEndToken) {
    World w;
    // "end" in the middle ends the DNA for every walk.
    Dna dna = Parse(w, "cond 1 start end cond 2 start");
    EXPECT_EQ(GeneCount(dna), 1);
    EXPECT_EQ(GeneStart(dna, 2), 0);
    EXPECT_EQ(GeneEndPosition(dna, 1), 3);
    // An end token of another code ends a gene but not the count.
    Dna odd = test::MakeDna({{9, 1}, {10, 0}, {9, 2}, {9, 2}});
    EXPECT_EQ(GeneEndPosition(odd, 1), 1);
    // The first {9, 2} joins the gene opened by {9, 1}; the second opens a gene of its own.
    EXPECT_EQ(GeneCount(odd), 2);
    // Blank places are no flow tokens.
    Dna blank = test::MakeDna({{9, 1}, {-1, -1}, {9, 2}, {0, 3}});
    EXPECT_EQ(GeneCount(blank), 1);
    EXPECT_EQ(GeneEndPosition(blank, 1), 4);
}

TEST(Genes, UnclosedArraysAreWalkedSafely) {
    Dna noEnd(1);
    noEnd.push_back({9, 1});
    noEnd.push_back({0, 5});
    EXPECT_EQ(GeneCount(noEnd), 1);
    EXPECT_EQ(GeneStart(noEnd, 1), 1);
    // Without an end token the size of the array bounds the walk: index 2 is the last one.
    EXPECT_EQ(GeneEndPosition(noEnd, 1), 2);
    Dna empty;
    EXPECT_EQ(GeneCount(empty), 0);
    EXPECT_EQ(GeneStart(empty, 1), 0);
    EXPECT_EQ(GeneEndPosition(empty, 0), 0);
    EXPECT_FALSE(IsArrayAllocated(empty));
    EXPECT_TRUE(IsArrayAllocated(noEnd));
}

TEST(Genes, LongGenesEndAt32000) {
    Dna dna(1);
    dna.push_back({9, 2});
    for (int i = 0; i < 32100; ++i)
        dna.push_back({0, 1});
    dna.push_back(kEndToken);
    // The end token stands at 32102, but the walk goes no further than 32000.
    EXPECT_EQ(GeneEndPosition(dna, 1), 32000);
}

TEST(Genes, ActivationsGoToTheHost) {
    World w;
    test::GenomeHost host;
    w.host = &host;
    int n = test::NewRobot(w);
    w.R(n).geneActive = {0, -1, 0, -1};
    ShowActivations(w, n);
    EXPECT_EQ(host.activationCalls, 1);
    EXPECT_EQ(host.shownActivations, (std::vector<int16_t>{0, -1, 0, -1}));
    ShowActivations(w, 0); // no robot: nothing shown
    EXPECT_EQ(host.activationCalls, 1);
}

} // namespace
} // namespace ostrel

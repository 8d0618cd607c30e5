/*
 * Checks the translation between words of the DNA language and tokens, each a pair of kind and
 * code. ConvertToken works both ways on the same arguments: a filled text is parsed into the
 * token, an empty text is filled from it. A hand-written keyword list is the reference for
 * ConvertToken, KeywordOf, KeywordCode and KeywordCount, so a change to the keywords has to be
 * made there too. Further cases cover numbers, cell reads marked with a star, and def names, which
 * depend on the robot passed in.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "genome/tokens.h"
#include "genome_test_support.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

struct Keyword {
    int16_t kind;
    // Position of the word within its kind, counted from 1 without gaps, which is why 0 can mean
    // "no such word".
    int16_t code;
    const char* word;
};

// Every keyword of every class, as the language defines them.
const Keyword kKeywords[] = {
    {2, 1, "add"},       {2, 2, "sub"},      {2, 3, "mult"},      {2, 4, "div"},     {2, 5, "rnd"},
    {2, 6, "*"},         {2, 7, "mod"},      {2, 8, "sgn"},       {2, 9, "abs"},     {2, 10, "dup"},
    {2, 11, "drop"},     {2, 12, "clear"},   {2, 13, "swap"},     {2, 14, "over"},   {3, 1, "angle"},
    {3, 2, "dist"},      {3, 3, "ceil"},     {3, 4, "floor"},     {3, 5, "sqr"},     {3, 6, "pow"},
    {3, 7, "pyth"},      {4, 1, "~"},        {4, 2, "&"},         {4, 3, "|"},       {4, 4, "^"},
    {4, 5, "++"},        {4, 6, "--"},       {4, 7, "-"},         {4, 8, "<<"},      {4, 9, ">>"},
    {5, 1, "<"},         {5, 2, ">"},        {5, 3, "="},         {5, 4, "!="},      {5, 5, "%="},
    {5, 6, "!%="},       {5, 7, "~="},       {5, 8, "!~="},       {5, 9, ">="},      {5, 10, "<="},
    {6, 1, "and"},       {6, 2, "or"},       {6, 3, "xor"},       {6, 4, "not"},     {6, 5, "true"},
    {6, 6, "false"},     {6, 7, "dropbool"}, {6, 8, "clearbool"}, {6, 9, "dupbool"}, {6, 10, "swapbool"},
    {6, 11, "overbool"}, {7, 1, "store"},    {7, 2, "inc"},       {7, 3, "dec"},     {9, 1, "cond"},
    {9, 2, "start"},     {9, 3, "else"},     {9, 4, "stop"},      {10, 1, "end"},
};

TEST(Tokens, EveryKeywordBothWays) {
    World w;
    for (const Keyword& k : kKeywords) {
        std::string word = k.word;
        // The list uses no negative kind or code, so a token left untouched cannot pass for the
        // expected result.
        DnaToken t{-7, -7};
        ASSERT_TRUE(ConvertToken(w, word, t, 0, true)) << k.word;
        EXPECT_EQ(t, (DnaToken{k.kind, k.code})) << k.word;
        std::string back;
        DnaToken same{k.kind, k.code};
        ConvertToken(w, back, same, 0, false);
        EXPECT_EQ(back, k.word);
        EXPECT_EQ(KeywordOf(k.kind, k.code), k.word);
        EXPECT_EQ(KeywordCode(k.kind, k.word), k.code);
    }
    // Codes a table does not hold have no word; words it does not hold have code 0.
    EXPECT_EQ(KeywordOf(2, 15), "");
    // Code 11 is one past the last condition, kind 8 has no words at all, and code 0 lies below
    // the first word of kind 9.
    EXPECT_EQ(KeywordOf(5, 11), "");
    EXPECT_EQ(KeywordOf(8, 1), "");
    EXPECT_EQ(KeywordOf(9, 0), "");
    // The lookup stays within the kind given: add belongs to kind 2, so kind 3 does not know it.
    EXPECT_EQ(KeywordCode(3, "add"), 0);
}

// Keywords need their exact case, sysvar names do not: Store is no keyword, yet .NrG is cell 310.
// A word that fits nothing still converts, to the number 0, and returns true. A star is a command
// when alone and a read when something follows, so *5 is {1, 5}. Longer spellings such as dupint
// give the same code as dup.
TEST(Tokens, WordsToTokens) {
    struct Case {
        const char* word;
        DnaToken token;
    } cases[] = {
        {"*", {2, 6}},           {"-", {4, 7}},
        {"-5", {0, -5}},         {"--", {4, 6}},
        {"++", {4, 5}},          {"dupint", {2, 10}},
        {"dropint", {2, 11}},    {"clearint", {2, 12}},
        {"swapint", {2, 13}},    {"overint", {2, 14}},
        {"Store", {0, 0}},       {"COND", {0, 0}},
        {"Add", {0, 0}},         {"2.5", {0, 2}},
        {"3.5", {0, 4}},         {"-2.5", {0, -2}},
        {"*.eye5", {1, 505}},    {"*.EYE5", {1, 505}},
        {"*5", {1, 5}},          {"*.nrg", {1, 310}},
        {".up", {0, 1}},         {".NrG", {0, 310}},
        {".nosuch", {0, 0}},     {".", {0, 0}},
        {"*.", {1, 0}},          {"12abc", {0, 12}},
        {"abc", {0, 0}},         {"&H10", {0, 16}},
        {"&O17", {0, 15}},       {"1e3", {0, 1000}},
        {"32767", {0, 32767}},   {"-32768", {0, -32768}},
        {"32767.4", {0, 32767}}, {"-32768.5", {0, -32768}},
        {"cond\tstart", {0, 0}}, {"*-3", {1, -3}},
    };
    World w;
    for (const Case& c : cases) {
        std::string word = c.word;
        DnaToken t{-7, -7};
        EXPECT_TRUE(ConvertToken(w, word, t, 0, true)) << c.word;
        EXPECT_EQ(t, c.token) << c.word;
    }
}

// The range is checked after rounding: 32767.4 in the test above rounds to 32767 and fits, while
// 32767.5 goes to 32768 and fails. Read addresses obey the same limit, as *40000 shows.
TEST(Tokens, NumbersOutside16BitsOverflow) {
    World w;
    for (const char* word : {"32768", "-32769", "32767.5", "100000", "*40000", "1e400"}) {
        std::string text = word;
        DnaToken t{};
        EXPECT_FALSE(ConvertToken(w, text, t, 0, true)) << word;
    }
}

TEST(Tokens, TokensToWords) {
    struct Case {
        DnaToken token;
        // Decides between name and digits for plain numbers; reads get their name even when it is
        // false, as {1, 505} shows.
        bool useNames;
        const char* word;
    } cases[] = {
        {{0, 1}, true, ".up"},       {{0, 1}, false, "1"},       {{0, 999}, true, "999"},
        {{0, -505}, true, ".eye5"},  {{0, -505}, false, "-505"}, {{0, 0}, true, "0"},
        {{1, 505}, false, "*.eye5"}, {{1, 472}, true, "*472"},   {{1, 1001}, false, "*.up"},
        {{2, 10}, false, "dup"},     {{5, 11}, false, ""},       {{8, 1}, false, ""},
        {{10, 1}, false, "end"},     {{10, 0}, false, ""},       {{-1, -1}, false, ""},
        {{42, 1}, false, ""},
    };
    World w;
    for (const Case& c : cases) {
        std::string text;
        // The copy lets the last check prove that rendering leaves the token as it was.
        DnaToken t = c.token;
        ConvertToken(w, text, t, 0, c.useNames);
        EXPECT_EQ(text, c.word) << c.token;
        EXPECT_EQ(t, c.token);
    }
}

TEST(Tokens, KeywordCountIsTheSizeOfEachClass) {
    // The range runs past both ends, to -1 and 11, where the count has to be 0, as it is for the
    // number kinds 0 and 1 and for kind 8.
    for (int kind = -1; kind <= 11; ++kind) {
        int words = 0;
        for (const Keyword& k : kKeywords)
            words += k.kind == kind;
        EXPECT_EQ(KeywordCount(kind), words) << kind;
    }
}

TEST(Tokens, TypeNames) {
    // The index is the kind. Kind 10 has no type name although it does have a keyword, end.
    const char* names[] = {"number",
                           "*number",
                           "basic command",
                           "advanced command",
                           "bit command",
                           "condition",
                           "logic operator",
                           "store command",
                           "",
                           "flow command",
                           ""};
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(TokenTypeName(k), names[k]) << k;
    EXPECT_EQ(TokenTypeName(-1), "");
    EXPECT_EQ(TokenTypeName(11), "");
}

TEST(Tokens, DefNamesOfTheRobot) {
    World w;
    int n = test::NewRobot(w);
    std::string err;
    ASSERT_TRUE(DefDirective(w, n, "def food 50", err));
    std::string word = "*.food";
    DnaToken t{};
    ConvertToken(w, word, t, n, true);
    EXPECT_EQ(t, (DnaToken{1, 50}));
    word = ".food";
    ConvertToken(w, word, t, n, true);
    EXPECT_EQ(t, (DnaToken{0, 50}));
    // Without the robot the name is unknown.
    word = ".food";
    ConvertToken(w, word, t, 0, true);
    EXPECT_EQ(t, (DnaToken{0, 0}));
    // And rendering prefers the def name for that cell.
    std::string text;
    DnaToken fifty{1, 50};
    ConvertToken(w, text, fifty, n, false);
    EXPECT_EQ(text, "*.food");
}

} // namespace
} // namespace ostrel

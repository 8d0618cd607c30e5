/*
 * Turns DNA text into tokens and back, and checks the tokens, the header values, the hash and the
 * messages shown on failure. Most tests pass a string to ReadText, which gives the index of the
 * robot it filled, and then compare that robot's Body with the expected tokens or render it with
 * DnaToText. Messages and file questions land in the fixture's host, which keeps collecting them
 * through a test, so tests that read several bad files clear it in between. The last tests go
 * through real files in a temporary folder, including one the user has to locate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "genome/dna_text.h"
#include "genome_test_support.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using test::Body;
using test::ReadText;

// Builds the expected line after a gene. It starts with apostrophes, so the reader skips it as a
// comment. Positions count tokens from 1: "cond *.eye5 0 > start 10 .up store stop" has nine, so
// gene 1 ends at position 9.
std::string EndMarker(int gene, int pos) {
    return std::string(24, '\'') + "  Gene:  " + std::to_string(gene) + " Ends at position  " +
           std::to_string(pos) + "  " + std::string(23, '\'');
}
// Same form for the line before a gene, which DnaToText writes in mode 0 but not in mode 1.
std::string BeginMarker(int gene, int pos) {
    return std::string(24, '\'') + "  Gene:  " + std::to_string(gene) + " Begins at position  " +
           std::to_string(pos) + "  " + std::string(23, '\'');
}

// Binary mode keeps the CR LF pairs exactly as the test gives them on each platform.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Each test gets its own World and host, so robots, messages and the loaded header do not carry
// over from one test to the next.
class DnaText : public ::testing::Test {
  protected:
    DnaText() { w.host = &host; }
    World w;
    test::GenomeHost host;
};

// A space or a line end separates words, but a tab does not: "cond\tstart" is one unknown word and
// becomes the number 0. Unknown names also become 0 without a message. Halves in a def round to
// the even number, so 2.5 gives 2 and 3.5 gives 4.
TEST_F(DnaText, SmallFilesToTokens) {
    // A token is a type and a value. Type 0 is a plain number and type 1 a starred one, so .up
    // reads as {0, 1} and *.eye5 as {1, 505}.
    const DnaToken cond{9, 1}, start{9, 2}, stop{9, 4}, store{7, 1};
    struct Case {
        const char* name;
        std::string text;
        std::vector<DnaToken> tokens;
    } cases[] = {
        {"plain",
         "cond\r\n *.eye5 0 >\r\nstart\r\n 10 .up store\r\nstop\r\n",
         {cond, {1, 505}, {0, 0}, {5, 2}, start, {0, 10}, {0, 1}, store, stop}},
        {"spaces then a note", "   ' a note\r\ncond", {cond}},
        {"trailing note", "cond 'note start", {cond}},
        {"note in column 1", "'cond\r\nstart", {start}},
        {"slash comment", "//cond\r\n/ cond\r\nstop", {stop}},
        {"many spaces", "cond     start  ", {cond, start}},
        {"tab joins", "cond\tstart", {{0, 0}}},
        {"tab before a note", "\t'note", {{0, 0}}},
        {"empty", "", {}},
        {"only comments", "' one\r\n\r\n   \r\n' two\r\n", {}},
        {"header off column 1", "  '#name: Other\r\n5", {{0, 5}}},
        {"LF endings", "cond\nstart\n5\n", {cond, start, {0, 5}}},
        {"CR endings", "cond\rstart\r\r5", {cond, start, {0, 5}}},
        {"no final ending", "stop\r\nstop", {stop, stop}},
        {"def then name", "def food 50\r\n.food *.food", {{0, 50}, {1, 50}}},
        {"def rounds", "def a 2.5\r\ndef b 3.5\r\n.a .b", {{0, 2}, {0, 4}}},
        {"def after use", ".food\r\ndef food 50\r\n.food", {{0, 0}, {0, 50}}},
        {"directive lines make no tokens", "use NewMove\r\nshp 4\r\nshp\r\n1", {{0, 1}}},
        {"end word", "1 end 2", {{0, 1}}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        int n = ReadText(w, c.text, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(Body(w.R(n).dna), c.tokens) << c.name;
        // The end token closes the DNA even when the text is empty or stops early at the word
        // "end".
        EXPECT_EQ(w.R(n).dna.back(), kEndToken) << c.name;
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DnaText, HeaderLines) {
    bool ok = false;
    // A header line may start with an apostrophe or a slash, and spaces around the key and the
    // value are dropped.
    int n = ReadText(w, "'#name: Leafy\r\n/#generation: 12\r\n'# mutations :  7 \r\n'#other: 1\r\n5", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(w.LoadedHeader.name, "Leafy");
    EXPECT_EQ(w.LoadedHeader.generation, 12);
    EXPECT_EQ(w.LoadedHeader.mutations, 7);
    // The name applies at once; the counts only through a matching hash.
    EXPECT_EQ(w.R(n).speciesName, "Leafy");
    EXPECT_EQ(w.R(n).generation, 0);
    EXPECT_EQ(w.R(n).mutations, 0);
    // Each file starts from a cleared header.
    ReadText(w, "5", &ok);
    EXPECT_EQ(w.LoadedHeader.name, "");
    EXPECT_EQ(w.LoadedHeader.generation, 0);
    // Keys are case-sensitive.
    int m = ReadText(w, "'#Name: Upper\r\n5", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(w.R(m).speciesName, "");
}

TEST_F(DnaText, Directives) {
    bool ok = false;
    int a = ReadText(w, "use NewMove\r\nshp 4\r\n", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(w.R(a).newMove, kTrue);
    EXPECT_EQ(w.R(a).shape, 4);
    int b = ReadText(w, "use newmove\r\nshp 4x\r\n", &ok);
    // The word is case-sensitive, and a shape with trailing letters is ignored rather than cut to
    // 4. Neither makes the read fail.
    EXPECT_EQ(w.R(b).newMove, kFalse);
    EXPECT_EQ(w.R(b).shape, 0);
    int c = ReadText(w, "def one 1\r\ndef two  2\r\n", &ok);
    // Defs are stored from index 1 and nextDef is the next free index, so two defs leave it at 3.
    ASSERT_EQ(w.R(c).nextDef, 3);
    EXPECT_EQ(w.R(c).defs[1].label, "one");
    EXPECT_EQ(w.R(c).defs[2].label, "two");
    EXPECT_EQ(w.R(c).defs[2].number, 2);
}

// Entries 1 to 1000 are kept, so nextDef stops at 1001. The five defs beyond that are dropped
// without an error, and .d1001 then reads as 0 like any unknown name.
TEST_F(DnaText, DefsPastTheTableEndAreIgnored) {
    std::string text;
    for (int i = 1; i <= 1005; ++i)
        text += "def d" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    text += ".d1000 .d1001";
    bool ok = false;
    int n = ReadText(w, text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(w.R(n).nextDef, 1001);
    EXPECT_LE(w.R(n).defs.size(), 1001u);
    EXPECT_EQ(Body(w.R(n).dna), (std::vector<DnaToken>{{0, 1000}, {0, 0}}));
}

// Words and def values must fit 16 bits, so 40000 overflows, while a header value may use 32 bits.
// A second space after "def" makes the name empty, which fails; the extra space before a value in
// the Directives test does not.
TEST_F(DnaText, BadFilesFailWithTheMessage) {
    struct Case {
        const char* name;
        std::string text;
        const char* description;
    } cases[] = {
        {"header without colon", "'#generation 5\r\n", "Invalid procedure call or argument"},
        {"number too large", "cond 40000\r\n", "Overflow"},
        {"star number too large", "*-40000\r\n", "Overflow"},
        {"header value past 32 bits", "'#generation: 99999999999\r\n", "Overflow"},
        {"def without value", "def nrg\r\n", "Invalid procedure call or argument"},
        {"def value too large", "def nrg 70000\r\n", "Overflow"},
        {"def without a name", "def  5\r\n", "Invalid procedure call or argument"},
        {"def with an empty name", "cond\r\ndef  x 5\r\n", "Invalid procedure call or argument"},
        {"hash written with a slash", "5\r\n/#hash: abc\r\n", "Invalid procedure call or argument"},
        {"hash key spaced", "5\r\n'#hash : abc\r\n", "Invalid procedure call or argument"},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        // Starts as true so that the check below proves the reader reported the failure.
        bool ok = true;
        int n = ReadText(w, c.text, &ok, "bots/bad.txt");
        EXPECT_FALSE(ok) << c.name;
        // Stops the test here if there is no message, since the next check indexes the first one.
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.messages[0], std::string(c.description) + ".  Path: bots/bad.txt is not a valid robot")
            << c.name;
        // A refused file still leaves the robot with a properly ended DNA.
        EXPECT_EQ(w.R(n).dna.back(), kEndToken) << c.name;
    }
}

TEST_F(DnaText, AFileOfMoreThan32000WordsIsRejected) {
    std::string text;
    for (int i = 0; i < 32000; ++i)
        text += "1 ";
    bool ok = false;
    int n = ReadText(w, text, &ok);
    EXPECT_TRUE(ok);
    // 32000 words plus the unused slot at index 0 and the end token.
    EXPECT_EQ(w.R(n).dna.size(), 32002u);
    text += "\r\n2";
    // The text now has 32001 words, one over the limit; the line break before the last makes no
    // difference.
    int m = ReadText(w, text, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "More than 32000 DNA words.  Path: mem.txt is not a valid robot");
    EXPECT_EQ(w.R(m).dna.back(), kEndToken);
}

TEST_F(DnaText, RenderForAFile) {
    // Mode 1 leaves out the begin marker and the line break before it; the end marker is written
    // in both modes.
    int n = ReadText(w, "cond *.eye5 0 > start 10 .up store stop");
    EXPECT_EQ(DnaToText(w, n, 1),
              " cond\r\n *.eye5 0 >\r\n start\r\n 10 .up store\r\n stop\r\n" + EndMarker(1, 9) + "\r\n");
    EXPECT_EQ(DnaToText(w, n, 0), "\r\n" + BeginMarker(1, 1) +
                                      "\r\n cond\r\n *.eye5 0 >\r\n start\r\n 10 .up store\r\n stop\r\n" +
                                      EndMarker(1, 9) + "\r\n");
}

// A gene without a stop ends just before the next one begins. In the first text each gene has four
// tokens, so the ends are 4 and 8. In the second the start after cond belongs to the same gene,
// and the later start opens gene 2 at position 6.
TEST_F(DnaText, RenderGenesWithoutStop) {
    int a = ReadText(w, "cond 1 .up store cond 2 .up store");
    EXPECT_EQ(DnaToText(w, a, 1), " cond\r\n 1 .up store\r\n\r\n" + EndMarker(1, 4) +
                                      "\r\n cond\r\n 2 .up store\r\n" + EndMarker(2, 8) + "\r\n");
    int b = ReadText(w, "cond start 1 .up store start 2 .up store");
    EXPECT_EQ(DnaToText(w, b, 1), " cond\r\n start\r\n 1 .up store\r\n\r\n" + EndMarker(1, 5) +
                                      "\r\n start\r\n 2 .up store\r\n" + EndMarker(2, 9) + "\r\n");
    // Before the first gene nothing is marked; a last word without a line end is followed by
    // the marker on its own line's tail, which the reader cuts as a comment.
    int c = ReadText(w, "7 8 start 9");
    EXPECT_EQ(DnaToText(w, c, 0),
              " 7 8\r\n" + BeginMarker(1, 3) + "\r\n start\r\n 9" + EndMarker(1, 4) + "\r\n");
}

TEST_F(DnaText, RenderVoidAndNames) {
    int n = test::NewRobot(w);
    // The first three tokens have no word and become VOID. A number directly before a store word
    // is written by name: of the two 505s only the second becomes .eye5, and -1 before inc becomes
    // .up.
    w.R(n).dna = test::MakeDna({{-1, -1}, {8, 3}, {5, 11}, {0, 505}, {0, 505}, {7, 1}, {0, -1}, {7, 2}});
    EXPECT_EQ(DnaToText(w, n, 1), " VOID VOID VOID\r\n 505 .eye5 store\r\n .up inc\r\n");
    // VOID reads back as the number 0.
    int m = ReadText(w, DnaToText(w, n, 1));
    EXPECT_EQ(Body(w.R(m).dna)[0], (DnaToken{0, 0}));
    // A robot without a DNA renders as nothing.
    int e = test::NewRobot(w);
    EXPECT_EQ(DnaToText(w, e, 0), "");
}

// Covers genes opened by cond, start and else, words before the first gene, stops without a gene
// and an empty DNA. Tokens are compared, not text, because spacing and number names may differ
// from the source.
TEST_F(DnaText, RenderedTextReadsBackToTheSameTokens) {
    const char* dnas[] = {
        "cond *.eye5 0 > start 10 .up store stop",
        "cond 1 .up store cond 2 .up store",
        "cond start 1 .up store start 2 .up store",
        "start 5 0 store stop else 3 .aimright store",
        "cond *.nrg 5000 > *.body 100 %= and not start 50 .repro store -1 .shoot store stop",
        "7 8 start 9 rnd dup swap over drop clear ~ & | ^ ++ -- - << >> angle dist ceil floor sqr pow pyth",
        "cond 1 2 != 3 4 !~= or true false xor dupbool swapbool overbool dropbool clearbool start .up inc "
        ".dn dec stop stop else",
        "",
    };
    for (const char* text : dnas) {
        int a = ReadText(w, text);
        // Mode 0 must read back too, which works because its extra markers are comments.
        for (int32_t mode : {0, 1}) {
            std::string rendered = DnaToText(w, a, mode);
            int b = ReadText(w, rendered);
            EXPECT_EQ(Body(w.R(b).dna), Body(w.R(a).dna)) << text << " / " << mode;
        }
    }
}

TEST_F(DnaText, HeaderText) {
    int n = test::NewRobot(w);
    w.R(n).generation = 12;
    w.R(n).mutations = -3;
    EXPECT_EQ(DnaHeaderText(w, n), "'#generation: 12\r\n'#mutations: -3\r\n");
}

TEST_F(DnaText, Hash) {
    std::string a = "cond\r\n 5 .up store\r\nstop";
    // DnaHash trims the string it is given, so each call gets a copy and the original stays whole
    // for later comparisons.
    std::string copy = a;
    const std::string h = DnaHash(copy, 20);
    ASSERT_EQ(h.size(), 20u);
    for (char c : h) {
        // Visible characters without spaces let the hash stand as a single word on its header
        // line.
        EXPECT_GT(c, ' ');
        EXPECT_LT(c, 127);
    }
    std::string again = a;
    EXPECT_EQ(DnaHash(again, 20), h);
    // Spaces at the start and CR LF pairs at the end do not count, and are cut from the text.
    std::string padded = "   " + a + "\r\n\r\n";
    EXPECT_EQ(DnaHash(padded, 20), h);
    EXPECT_EQ(padded, a);
    // Every character and its position count.
    for (std::string other :
         {std::string("cond\r\n 6 .up store\r\nstop"), std::string("cond\r\n 5 .up store\r\n\r\nstop"),
          std::string("cnod\r\n 5 .up store\r\nstop"), a + "'"}) {
        // In turn: a changed digit, an added line break inside the text, two swapped letters and
        // an added last character.
        EXPECT_NE(DnaHash(other, 20), h) << other;
    }
    std::string empty;
    EXPECT_EQ(DnaHash(empty, 20).size(), 20u);
}

// A file as the program writes one: header lines, the DNA, then the hash of all that.
std::string WithHash(const std::string& body) {
    // Hashing cuts the line end from the copy; the file must keep it so that the hash line starts
    // in column 1.
    std::string copy = body;
    return body + "'#hash: " + DnaHash(copy, kDnaHashLength) + "\r\n";
}

TEST_F(DnaText, MatchingHashGivesTheCounts) {
    const std::string body =
        "'#name: Leafy\r\n'#generation: 7\r\n'#mutations: 70000\r\n cond\r\n start\r\n stop\r\n";
    bool ok = false;
    int n = ReadText(w, WithHash(body), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(w.R(n).generation, 7);
    // 70000 does not fit the robot's 16-bit field, so 4464 is stored.
    EXPECT_EQ(w.R(n).mutations, static_cast<int16_t>(70000 - 65536)); // the low 16 bits
    EXPECT_EQ(w.R(n).speciesName, "Leafy");
}

// The hash covers the text from its first character, so even an added blank line or comment, which
// yields no tokens, breaks it. The counts are then ignored, while the name and the DNA are still
// taken.
TEST_F(DnaText, ChangedTextFailsTheHash) {
    const std::string body =
        "'#name: Leafy\r\n'#generation: 7\r\n'#mutations: 3\r\n cond\r\n start\r\n stop\r\n";
    const std::string file = WithHash(body);
    const std::string changed[] = {
        "\r\n" + file,                                             // an empty line added before
        "' a note\r\n" + file,                                     // a comment added
        std::string(file).replace(file.find("stop"), 4, "stop 1"), // a word changed
    };
    for (const std::string& text : changed) {
        host.messages.clear();
        bool ok = false;
        int n = ReadText(w, text, &ok);
        EXPECT_TRUE(ok); // a wrong hash is no failure
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Leafy's dna hashing incorrect - ignoring parameters");
        EXPECT_EQ(w.R(n).generation, 0);
        EXPECT_EQ(w.R(n).mutations, 0);
        EXPECT_EQ(w.R(n).speciesName, "Leafy"); // the name line applies anyway
        EXPECT_EQ(w.R(n).dna[1], (DnaToken{9, 1}));
    }
    // Empty lines after the hash line change nothing.
    host.messages.clear();
    // The reader hashes what stands before the hash line, so what follows it does not count.
    ReadText(w, file + "\r\n\r\n");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DnaText, HashWithoutNameKeepsTheFileName) {
    int n = test::NewRobot(w);
    w.R(n).speciesName = "grazer.txt";
    const std::string text = WithHash("'#generation: 4\r\n'#mutations: 2\r\n 5\r\n");
    // The robot already has a name and the text has no name line, so a matching hash must set the
    // counts and leave the name alone.
    ASSERT_TRUE(LoadDnaText(w, std::string_view(text), "grazer.txt", n));
    EXPECT_EQ(w.R(n).speciesName, "grazer.txt");
    EXPECT_EQ(w.R(n).generation, 4);
    EXPECT_EQ(w.R(n).mutations, 2);
}

TEST_F(DnaText, WrittenFileReadsBack) {
    // Header text, DNA text and hash together, as a DNA file is written.
    int a = ReadText(w, "cond *.eye5 0 > start 10 .up store stop cond *.nrg 100 < start 1 .repro store stop");
    w.R(a).generation = 3;
    w.R(a).mutations = 9;
    // The order matters: the hash is computed over header and DNA together, so it has to come
    // last.
    const std::string file = WithHash(DnaHeaderText(w, a) + DnaToText(w, a, 1));
    bool ok = false;
    int b = ReadText(w, file, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Body(w.R(b).dna), Body(w.R(a).dna));
    EXPECT_EQ(w.R(b).generation, 3);
    EXPECT_EQ(w.R(b).mutations, 9);
}

TEST_F(DnaText, ReadsFromDisk) {
    test::TempDir dir;
    std::string path = dir.path() + "/bot.txt";
    WriteFile(path, "cond\r\nstart\r\n");
    int n = test::NewRobot(w);
    ASSERT_TRUE(LoadDnaText(w, path, n));
    EXPECT_EQ(Body(w.R(n).dna), (std::vector<DnaToken>{{9, 1}, {9, 2}}));
    // Stored forms are mapped: "&#" to the program folder, backslashes, the case of parts.
    w.MainDir = dir.path();
    std::string stored = "&#\\BOT.TXT";
    int m = test::NewRobot(w);
    ASSERT_TRUE(LoadDnaText(w, stored, m));
    // Slot 0, cond, start and the end token.
    EXPECT_EQ(w.R(m).dna.size(), 4u);
    // An empty path reads nothing and asks nothing.
    std::string none;
    // Robot m held two tokens from the read before, so this also shows that a failed read clears
    // the old DNA.
    EXPECT_FALSE(LoadDnaText(w, none, m));
    EXPECT_EQ(Body(w.R(m).dna).size(), 0u);
    EXPECT_TRUE(host.openTitles.empty());
    // A folder is no file.
    std::string folder = dir.path();
    EXPECT_FALSE(LoadDnaText(w, folder, m));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Path/File access error.  Path: " + folder + " is not a valid robot");
}

TEST_F(DnaText, MissingFileIsAskedFor) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() + "/elsewhere");
    const std::string found = dir.path() + "/elsewhere/grazer.txt";
    WriteFile(found, "stop\r\n");
    SimSettings& s = w.A();
    // One species with the robot's name is set up, so that a newly chosen folder has an entry to
    // be stored in.
    s.SpeciesCount = 1;
    s.Specie[0].Name = "grazer.txt";
    s.Specie[0].Path = "&#\\Robots";

    int n = test::NewRobot(w);
    w.R(n).speciesName = "grazer.txt";
    std::string path = dir.path() + "/gone/grazer.txt";
    // A copy, because LoadDnaText replaces the caller's path when the user picks another file.
    const std::string asked = path;

    // Cancelled, or the same path chosen: nothing read, nothing changed.
    host.openAnswer = "";
    EXPECT_FALSE(LoadDnaText(w, path, n));
    host.openAnswer = path;
    EXPECT_FALSE(LoadDnaText(w, path, n));
    // One question for each attempt, with no second one after the same path is chosen again.
    ASSERT_EQ(host.openTitles.size(), 2u);
    EXPECT_EQ(host.openTitles[0], "Cannot find " + asked);
    EXPECT_EQ(path, asked);
    EXPECT_EQ(s.Specie[0].Path, "&#\\Robots");

    host.openAnswer = found;
    EXPECT_TRUE(LoadDnaText(w, path, n));
    // The chosen file replaces the caller's path, and the species entry of that name gets its
    // folder without the file name, so later loads look there.
    EXPECT_EQ(path, found);
    EXPECT_EQ(s.Specie[0].Path, dir.path() + "/elsewhere");
    EXPECT_EQ(Body(w.R(n).dna), (std::vector<DnaToken>{{9, 4}}));
}

} // namespace
} // namespace ostrel

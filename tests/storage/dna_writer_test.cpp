/*
 * Saves a stored robot's DNA as text and reads it back to show that nothing is lost on the way.
 * SaveDnaTextFile writes the header, the defs, the code and a closing hash line; LoadDnaText or
 * CreateRobotFromDnaFile then fills another slot, and the two robots are compared. A silent host
 * after a read means that the hash matched. Loading can grow the robot table, so robots are held
 * by slot number and references are taken only once no more slots will be added.
 */
#include <gtest/gtest.h>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/dna_text.h"
#include "genome/robot_file.h"
#include "storage/dna_writer.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class DnaWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UseDefaults(w);
        w.MainDir = dir.path();
        w.host = &host;
        n = test::AddStoredRobot(w, 1);
    }
    std::string Path(const std::string& name) { return dir.path() + "/" + name; }
    test::TempDir dir;
    test::ScriptedHost host;
    World w;
    int n = 0;
};

TEST_F(DnaWriter, DefsFollowTheHeaderAndTheHashLineEndsTheFile) {
    ASSERT_TRUE(SaveDnaTextFile(w, n, Path("bot.txt"), true)) << w.StorageError;
    const std::string text = test::ReadBytes(Path("bot.txt"));
    const std::string header = DnaHeaderText(w, n);
    // rfind with position 0 can match only at the start, so this is a prefix test: the defs must
    // come directly after the header.
    EXPECT_EQ(text.rfind(header + "def foo 51\r\ndef bar -7\r\n", 0), 0u);
    // The hash line is set off by an empty line, hence the two line ends before it.
    const size_t hash = text.rfind("\r\n\r\n'#hash: ");
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_TRUE(host.messages.empty()); // quiet: no question
}

TEST_F(DnaWriter, TheRenameQuestion) {
    // One answer for each of the two loud saves below: the first keeps the name, the second
    // changes it.
    host.answers = {Answer::No, Answer::Yes};
    const std::string before = w.R(n).speciesName;
    ASSERT_TRUE(SaveDnaTextFile(w, n, Path("new name.txt"), false));
    EXPECT_EQ(w.R(n).speciesName, before);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Do you want to change robot's name to new name.txt ?");
    EXPECT_EQ(host.titles[0], "Robot DNA saved");
    // A stored-form path: the name is the part after the last backslash.
    ASSERT_TRUE(SaveDnaTextFile(w, n, "&#\\named.txt", false));
    EXPECT_EQ(w.R(n).speciesName, "named.txt");
    // The leading "&#" stands for the main directory, so the file lands in the temporary folder.
    EXPECT_FALSE(test::ReadBytes(Path("named.txt")).empty());
}

TEST_F(DnaWriter, AFileOfTheSameNameIsReplaced) {
    // Were the old bytes not cut off, any of them beyond the length of the new text would remain
    // as a tail of x.
    test::WriteBytes(Path("old.txt"), std::string(5000, 'x'));
    ASSERT_TRUE(SaveDnaTextFile(w, n, Path("old.txt"), true));
    EXPECT_EQ(test::ReadBytes(Path("old.txt")), DnaFileText(w, n));
    // A missing folder is not created; the save reports failure.
    EXPECT_FALSE(SaveDnaTextFile(w, n, Path("no-folder/x.txt"), true));
}

TEST_F(DnaWriter, ReadBackGivesTheSameTokensGenerationAndMutations) {
    ASSERT_TRUE(SaveDnaTextFile(w, n, Path("rt.txt"), true));
    int m = AllocateRobotSlot(w);
    w.R(m).inuse = -1;
    // Defs count from 1, so 1 means that the table is empty, and the first def read lands in
    // defs[1].
    w.R(m).nextDef = 1;
    std::string path = Path("rt.txt");
    host.messages.clear();
    ASSERT_TRUE(LoadDnaText(w, path, m));
    EXPECT_TRUE(host.messages.empty()); // the hash matched
    const Robot &a = w.R(n), &b = w.R(m);
    ASSERT_EQ(b.dna.size(), a.dna.size());
    // Entry 0 is a placeholder ahead of the first real token, so the comparison starts at 1.
    for (size_t p = 1; p < a.dna.size(); ++p)
        EXPECT_EQ(b.dna[p], a.dna[p]) << p;
    EXPECT_EQ(b.generation, a.generation);
    EXPECT_EQ(b.mutations, a.mutations);
    EXPECT_EQ(b.defs[1].label, "foo");
    EXPECT_EQ(b.defs[1].number, 51);
}

TEST_F(DnaWriter, MovementAndShapeSurviveASaveAndARead) {
    struct Case {
        int16_t newMove, shape;
        int16_t newMoveBack, shapeBack; // a shape past one digit is left to the placement
    } cases[] = {{kTrue, 4, kTrue, 4}, {0, 9, 0, 9}, {kTrue, 0, kTrue, 0}, {0, 12, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // The robot is looked up anew in each round because the load below may have moved the
        // table.
        w.R(n).newMove = c.newMove;
        w.R(n).shape = c.shape;
        std::string path = Path("moves.txt");
        ASSERT_TRUE(SaveDnaTextFile(w, n, path, true));
        // Unlike LoadDnaText, this finds its own slot and returns the number, which must be above
        // 0 to be usable.
        const int b = CreateRobotFromDnaFile(w, path);
        ASSERT_GT(b, 0);
        EXPECT_EQ(w.R(b).newMove, c.newMoveBack);
        EXPECT_EQ(w.R(b).shape, c.shapeBack);
        EXPECT_EQ(w.R(b).dna, w.R(n).dna);
    }
    EXPECT_TRUE(host.messages.empty()); // the hash matched every time
}

TEST_F(DnaWriter, NamesReadBackAsTheCellsTheyWereWrittenFor) {
    // foo is defined twice (the reader takes the last), up shadows the sysvar, and one def has
    // no name at all.
    Robot& r = w.R(n);
    // Five entries for four defs, as entry 0 stays unused; nextDef is therefore 5.
    r.defs.assign(5, LabelNumber{});
    r.defs[1] = {"foo", 50};
    r.defs[2] = {"foo", 60};
    r.defs[3] = {"up", 77};
    r.defs[4] = {"", 51};
    r.nextDef = 5;
    const DnaToken store{7, 1};
    // Cells 50 and 60 are both called foo. The reader resolves foo to 60, so a 50 written as .foo
    // would come back as 60; it has to be written in a way that does not use the name. The same
    // cells appear again as tokens of type 1, so both kinds are covered.
    r.dna = {DnaToken{}, {0, 50}, store, {0, 60}, store,   {0, 1}, store,   {0, 77},
             store,      {0, 51}, store, {1, 50}, {1, 60}, {1, 1}, {1, 51}, kEndToken};
    std::string path = Path("names.txt");
    ASSERT_TRUE(SaveDnaTextFile(w, n, path, true));
    const int b = CreateRobotFromDnaFile(w, path);
    ASSERT_GT(b, 0);
    EXPECT_EQ(w.R(b).dna, w.R(n).dna); // the table may have grown: no reference kept
    // The names that do read back are kept.
    const std::string text = test::ReadBytes(Path("names.txt"));
    EXPECT_NE(text.find(" .foo store"), std::string::npos);
    EXPECT_NE(text.find(" .up store"), std::string::npos);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DnaWriter, ShippedRobotsSurviveASaveAndARead) {
    for (const char* name : {"Grazer.txt", "Sprout.txt", "Stalker.txt"}) {
        std::string source = test::SourceDir() + "/data/robots/" + name;
        int a = CreateRobotFromDnaFile(w, source);
        ASSERT_GT(a, 0) << name;
        // Values set by hand, so that finding 7 and 3 in the second robot proves they travelled
        // through the saved file and did not come from the shipped one.
        w.R(a).generation = 7;
        w.R(a).mutations = 3;
        ASSERT_TRUE(SaveDnaTextFile(w, a, Path(name), true));
        std::string saved = Path(name);
        int b = CreateRobotFromDnaFile(w, saved);
        ASSERT_GT(b, 0) << name;
        EXPECT_EQ(w.R(b).dna, w.R(a).dna) << name;
        EXPECT_EQ(w.R(b).generation, 7) << name;
        EXPECT_EQ(w.R(b).mutations, 3) << name;
        // Writing the robot read back gives the same file.
        EXPECT_EQ(DnaFileText(w, b), test::ReadBytes(Path(name))) << name;
    }
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
} // namespace ostrel

/*
 * Runs league tables through LoadLeagueTable and SaveLeagueTable on real files in a temporary
 * folder. A load fills w.LeagueTable from numbered lines; a save writes thirty places back, keeps
 * the former table as a backup and copies the entrants' DNA into the league folder. The fixture
 * binds the world to that folder and to a host that collects messages in asked, where they stay
 * until a test clears them. Failing calls are also checked for what they must leave unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/contest.h"
#include "net/league.h"
#include "net/league_fixtures.h"
#include "net/league_table_file.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Binary mode keeps the carriage returns, so line ends are compared too. A file that cannot be
// opened gives an empty string, so absence has to be tested with fs::exists.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Table, work copy and backup lie side by side in Leagues, while the DNA copies go into a folder
// of their own below it. These are native paths; the program's messages show the same files with
// backslashes.
struct TableFile : ::testing::Test {
    World w;
    test::LeagueHost host;
    test::TempDir dir;
    std::string table, work, backup, folder;
    void SetUp() override {
        test::UseDefaults(w);
        w.host = &host;
        w.MainDir = dir.path();
        table = dir.path() + "/Leagues/Tleaguetable.txt";
        work = dir.path() + "/Leagues/Tleaguetable.tmp";
        backup = dir.path() + "/Leagues/Tleaguetable.bak";
        folder = dir.path() + "/Leagues/Tleague";
        // An ofstream creates no folders, so without this one Write would silently produce
        // nothing.
        fs::create_directories(dir.path() + "/Leagues");
    }
    void Write(const std::string& text) { std::ofstream(table, std::ios::binary) << text; }
    std::string Name(int place) const { return w.LeagueTable[place].species.Name; }
    std::string Comment(int place) const { return w.LeagueTable[place].SpareComment; }
};

TEST_F(TableFile, ReadAndSaveGiveTheSameLines) {
    // The prefix is four characters wide, "1 - " up to 9 and "10- " from 10 on. The name runs to
    // the first space or apostrophe, and what follows is kept as the comment, spaces included:
    // "Grazer2 " gives a comment of one space. Losing that space would change the line on the next
    // save.
    const std::string text = "'A league of our own\r\n"
                             "#F1\r\n"
                             "1 - Stalker 'the hunter\r\n"
                             "2 - Grazer\r\n"
                             "3 - EMPTY\r\n"
                             "4 - Sprout'no space\r\n"
                             "5 - Grazer2 \r\n"
                             "6 - EMPTY\r\n"
                             "7 - EMPTY\r\n"
                             "8 - EMPTY\r\n"
                             "9 - Nine 'n\r\n"
                             "10- Ten 't\r\n";
    Write(text);
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(Name(0), "Stalker.txt");
    EXPECT_EQ(Comment(0), " 'the hunter");
    EXPECT_EQ(Name(1), "Grazer.txt");
    EXPECT_EQ(Comment(1), "");
    EXPECT_EQ(Name(2), "");
    EXPECT_EQ(Comment(3), "'no space");
    EXPECT_EQ(Name(4), "Grazer2.txt");
    EXPECT_EQ(Comment(4), " ");
    EXPECT_EQ(Name(9), "Ten.txt");
    EXPECT_EQ(Name(10), "");
    host.asked.clear();
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    std::string expected = text;
    for (int p = 11; p <= 30; ++p)
        expected += std::to_string(p) + "- EMPTY\r\n";
    EXPECT_EQ(Slurp(table), expected);
    EXPECT_EQ(Slurp(backup), text);
    EXPECT_EQ(Slurp(work), expected); // the work copy stays
    EXPECT_EQ(Name(2), "EMPTY.TXT");  // the writer names empty places
    // No DNA file was there to copy: each entrant is reported, the save goes on.
    EXPECT_EQ(host.asked.size(), 6u);
    EXPECT_EQ(host.asked[0].title, "Copy File Error");
    EXPECT_EQ(host.asked[0].text,
              "Error copying &#\\Leagues\\Tleague\\Stalker.txt into league directory.  Continuing...");

    // Saving twice leaves the backup equal to the table file.
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    EXPECT_EQ(Slurp(backup), Slurp(table));
}

TEST_F(TableFile, AnEntrantReadFromTheFile) {
    Write("1 - Stalker 'c\r\n");
    // Comment is set to show a field the load does not touch. Fixed is set to the opposite of what
    // the load must give, so its check cannot pass by leaving the field alone.
    w.LeagueTable[0].species.Comment = "kept";
    w.LeagueTable[0].species.Fixed = kTrue;
    w.A().FieldWidth = 5000;
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    const SpeciesEntry& s = w.LeagueTable[0].species;
    EXPECT_EQ(s.Name, "Stalker.txt");
    EXPECT_EQ(s.Path, "&#\\Leagues\\Tleague");
    EXPECT_EQ(s.Quantity, 5);
    EXPECT_EQ(s.StartEnergy, 3000);
    EXPECT_EQ(s.Color, 0xFF0000);
    EXPECT_FALSE(s.Mutables.Enabled);
    EXPECT_FALSE(s.Fixed);
    EXPECT_FALSE(s.IsVeg);
    EXPECT_FLOAT_EQ(s.PlaceRight, 1);
    EXPECT_FLOAT_EQ(s.PlaceBottom, 1);
    EXPECT_FLOAT_EQ(s.PlaceTop, 0);
    EXPECT_EQ(s.Comment, "kept"); // the other fields keep what they held
    for (int k = 0; k < 8; k += 2) {
        EXPECT_GE(s.Skin[k], 0);
        EXPECT_LE(s.Skin[k], 60);
        EXPECT_GE(s.Skin[k + 1], 0);
        EXPECT_LE(s.Skin[k + 1], 628);
    }
    EXPECT_EQ(w.A().FieldWidth, 5000); // no "#F1" line
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(Name(p), "") << p;
}

TEST_F(TableFile, TheF1DirectiveForcesTheContestSettings) {
    // Text after the directive does not stop it from being recognised. BrownianMotion must be
    // forced from 3 to 0, while the wrap flag and the move cost must come through.
    Write("#F1 rules\r\n1 - A\r\n");
    SimSettings& s = w.A();
    s.WrapTopDown = kTrue;
    s.Costs[CostMove] = 7;
    s.BrownianMotion = 3;
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(s.F1Conditions, kTrue);
    EXPECT_EQ(s.CorpseMode, kFalse);
    EXPECT_FLOAT_EQ(s.Costs[CostShot], 2.0f);
    EXPECT_FLOAT_EQ(s.TagAcValue, 0.004f);
    EXPECT_FLOAT_EQ(s.Costs[CostStores], 0.04f);
    EXPECT_EQ(s.FieldWidth, 9237);
    EXPECT_EQ(s.FieldHeight, 6928);
    EXPECT_EQ(s.FieldSizeStep, 1);
    EXPECT_EQ(s.VegEnergyPerCycle, 40);
    EXPECT_EQ(s.MaxVegPopulation, 25);
    EXPECT_EQ(s.RepopThreshold, 10);
    EXPECT_FLOAT_EQ(s.BrownianMotion, 0);
    EXPECT_EQ(s.Toroidal, kTrue);
    EXPECT_EQ(s.WrapTopDown, kTrue);       // the wrap flags stay
    EXPECT_FLOAT_EQ(s.Costs[CostMove], 7); // and the other costs
}

TEST_F(TableFile, AThirtyFirstLineIsKeptButNotWritten) {
    std::string text;
    for (int p = 1; p <= 33; ++p)
        text += (p < 10 ? std::to_string(p) + " - " : std::to_string(p) + "- ") + "E" + std::to_string(p) +
                "\r\n";
    Write(text);
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(Name(29), "E30.txt");
    EXPECT_EQ(Name(30), "E31.txt"); // the spare
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    const std::string saved = Slurp(table);
    EXPECT_NE(saved.find("30- E30\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("E31"), std::string::npos);
    EXPECT_EQ(saved.find("1 - E1\r\n"), 0u); // no header: none is added
    EXPECT_NE(saved.find("9 - E9\r\n10- E10\r\n"), std::string::npos);
}

TEST_F(TableFile, AnEmptyPlaceLosesItsComment) {
    Write("1 - A\r\n2 - EMPTY 'gone\r\n");
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(Name(1), "");
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    // The first line takes 7 bytes with its line end, so the second starts at offset 7. A comment
    // kept from the file would stand between EMPTY and the line end and break the match.
    EXPECT_EQ(Slurp(table).find("2 - EMPTY\r\n"), 7u);
}

TEST_F(TableFile, ANewLeagueGetsTheProgramsHeaderAndNoBackup) {
    // Not even the Leagues folder exists now, so the save has to create it, and with no former
    // table there is nothing to back up.
    fs::remove_all(dir.path() + "/Leagues");
    w.LeagueTable[0].species.Name = "Grazer.txt";
    w.LeagueTable[0].species.Path = test::SourceDir() + "/data/robots";
    w.LeagueTable[0].SpareComment = " 'ours";
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    const std::string saved = Slurp(table);
    EXPECT_EQ(saved.find("'New league created by program.\r\n#F1\r\n1 - Grazer 'ours\r\n2 - EMPTY\r\n"), 0u);
    EXPECT_FALSE(fs::exists(backup));
    // The entrant's DNA went into the league folder.
    EXPECT_EQ(Slurp(folder + "/Grazer.txt"), Slurp(test::SourceDir() + "/data/robots/Grazer.txt"));
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(TableFile, AHeaderLineThatEndsTheFileIsNotCopied) {
    Write("'one\r\n'two\r\n");
    // No load runs before this save: the header comes from the table file on disk, while the
    // places come from the world, which holds no entrants here.
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    EXPECT_EQ(Slurp(table).find("'one\r\n1 - EMPTY\r\n"), 0u);
}

// A folder standing where a file should go makes the open or the rename fail. /dev/full is a Linux
// device that can be opened but refuses writes for lack of space, so that case gets past the open
// and fails only in the writing. In each case the save must return -1 with the old table intact.
TEST_F(TableFile, AFailedSaveKeepsTableAndBackup) {
    // Each fault stops the save at another step after it began writing.
    struct Fault {
        const char* what;
        void (*make)(const TableFile&);
    } faults[] = {
        {"the work copy cannot be opened", [](const TableFile& t) { fs::create_directory(t.work); }},
        {"writing the work copy fails", [](const TableFile& t) { fs::create_symlink("/dev/full", t.work); }},
        {"the backup cannot be made beside its place",
         [](const TableFile& t) { fs::create_directory(t.backup + ".part"); }},
        {"the new table cannot be made beside its place",
         [](const TableFile& t) { fs::create_directory(t.table + ".part"); }},
        {"the backup cannot take its place", [](const TableFile& t) {
             fs::remove(t.backup);
             fs::create_directory(t.backup);
         }}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        // Rebuilt for each fault, as a folder or link left by the one before could make the next
        // save fail at the wrong step.
        fs::remove_all(dir.path() + "/Leagues");
        fs::create_directories(dir.path() + "/Leagues");
        Write("1 - A\r\n");
        std::ofstream(backup, std::ios::binary) << "old backup";
        f.make(*this);
        // Taken before the save, because the last fault swaps the backup for a folder, and then
        // there is no text to compare.
        const bool backupIsFolder = fs::is_directory(backup);
        w.LeagueTable[0].species.Name = "B.txt";
        host.asked.clear();
        EXPECT_EQ(SaveLeagueTable(w, "T"), -1);
        ASSERT_FALSE(host.Texts().empty());
        EXPECT_EQ(host.Texts().back(), "Save file error|Error writing to " + w.MainDir +
                                           "\\Leagues\\Tleaguetable.tmp.  Abandoning save attempt.");
        EXPECT_EQ(Slurp(table), "1 - A\r\n");
        if (backupIsFolder) {
            EXPECT_TRUE(fs::is_directory(backup));
        } else {
            EXPECT_EQ(Slurp(backup), "old backup");
        }
        for (const auto& e : fs::directory_iterator(dir.path() + "/Leagues")) {
            if (e.path().extension() == ".part") {
                // The faults themselves create folders ending in .part, so only regular files
                // count as leftovers.
                EXPECT_FALSE(e.is_regular_file()) << e.path(); // no part file is left behind
            }
        }
    }
}

TEST_F(TableFile, NothingACutSaveLeftIsKept) {
    // A cut save of an older kind left an empty copy of the entrant's DNA, and part files.
    Write("1 - Grazer\r\n");
    fs::create_directories(folder);
    std::ofstream(folder + "/Grazer.txt", std::ios::binary).flush();
    std::ofstream(folder + "/Sprout.txt.part", std::ios::binary) << "half";
    std::ofstream(table + ".part", std::ios::binary) << "half";
    std::ofstream(backup + ".part", std::ios::binary) << "half";
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    // The load set the path to the league folder itself, where the only copy of Grazer is the
    // empty one. Pointing it at the source robots gives the save good DNA to put in its place.
    w.LeagueTable[0].species.Path = test::SourceDir() + "/data/robots";
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    EXPECT_EQ(Slurp(folder + "/Grazer.txt"), Slurp(test::SourceDir() + "/data/robots/Grazer.txt"));
    EXPECT_FALSE(fs::exists(folder + "/Sprout.txt.part"));
    EXPECT_FALSE(fs::exists(table + ".part"));
    EXPECT_FALSE(fs::exists(backup + ".part"));
    EXPECT_EQ(Slurp(backup), "1 - Grazer\r\n");
    EXPECT_EQ(Slurp(table).rfind("1 - Grazer\r\n2 - EMPTY\r\n", 0), 0u);
    EXPECT_TRUE(host.asked.empty());

    // A copy that cannot be made beside its place is reported and leaves no copy at all.
    fs::remove(folder + "/Grazer.txt");
    // A folder at the part file's place blocks the copy. The save still returns 0, as a failed DNA
    // copy is reported without ending it.
    fs::create_directory(folder + "/Grazer.txt.part");
    ASSERT_EQ(SaveLeagueTable(w, "T"), 0);
    EXPECT_FALSE(fs::exists(folder + "/Grazer.txt"));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].title, "Copy File Error");
}

TEST_F(TableFile, APlaceOfThePrefixAloneIsEmpty) {
    std::string text = "1 - A\r\n2 - \r\n3 - B\r\n4 - 'note\r\n";
    for (int p = 5; p <= 9; ++p)
        text += std::to_string(p) + " - \r\n";
    text += "10- \r\n11- C\r\n";
    Write(text);
    // An old name here shows that an empty line clears its place instead of skipping it.
    w.LeagueTable[1].species.Name = "Before.txt";
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(Name(0), "A.txt");
    EXPECT_EQ(Name(1), "");
    EXPECT_EQ(Name(2), "B.txt");
    EXPECT_EQ(Name(3), "");
    EXPECT_EQ(Name(9), "");
    EXPECT_EQ(Name(10), "C.txt");
    EXPECT_TRUE(host.asked.empty());
}

// A result of -1 goes with the message that the file does not exist, and -5 with the one for a
// read error. An empty file counts as the first kind.
struct BadFile {
    const char* what;
    std::string text; // "" with missing: no file at all
    bool missing;
    int16_t result;
};

TEST_F(TableFile, BadFilesFailCleanlyAndChangeNothing) {
    const BadFile cases[] = {
        {"no file", "", true, -1},
        {"an empty file", "", false, -1},
        {"the file ends inside the header", "'comment\r\n#F1\r\n", false, -5},
        {"only comments and garbage", std::string("\x01\x02\xff\r\nzz", 7), false, -5},
        {"an entry line too short", "1 - A\r\n2 -'x\r\n", false, -5},
        {"a name with a backslash", "1 - ..\\..\\evil\r\n", false, -5},
        {"a name with a slash", "1 - A\r\n2 - sub/x\r\n", false, -5},
        {"a name that climbs", "1 - ..\r\n", false, -5},
        {"a name with a control character",
         std::string("1 - a\x07"
                     "b\r\n",
                     9),
         false, -5},
        {"a name with a drive", "#F1\r\n1 - C:evil\r\n", false, -5},
        {"far too large", "'" + std::string(2 << 20, 'x') + "\r\n1 - A\r\n", false, -5},
    };
    // Good lines before a bad one must not reach the world either: with "1 - A" followed by "2
    // -'x", place 0 still keeps Before.txt. The same holds for the #F1 directive, whose field
    // width of 9237 must not replace 4321. Results may be stored only once the whole file has
    // passed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.asked.clear();
        fs::remove(table);
        if (!c.missing) Write(c.text);
        w.LeagueTable[0].species.Name = "Before.txt";
        w.LeagueTable[0].SpareComment = "c";
        w.LeagueTable[3].species.Name = "Three.txt";
        w.A().FieldWidth = 4321;
        // A failed load must not use up random numbers, or the run after it would take another
        // course.
        const uint64_t draws = w.rng.Draws();
        EXPECT_EQ(LoadLeagueTable(w, "T"), c.result);
        EXPECT_EQ(Name(0), "Before.txt");
        EXPECT_EQ(Comment(0), "c");
        EXPECT_EQ(Name(3), "Three.txt");
        EXPECT_EQ(w.A().FieldWidth, 4321);
        EXPECT_EQ(w.rng.Draws(), draws);
        ASSERT_EQ(host.asked.size(), 1u);
        if (c.result == -1) {
            EXPECT_EQ(host.asked[0].title, "League File Not Found");
            EXPECT_EQ(host.asked[0].text, w.MainDir + "\\Leagues\\Tleaguetable.txt doesn't exist.");
        } else {
            EXPECT_EQ(host.asked[0].title, "File Reading Error");
            EXPECT_EQ(host.asked[0].text, "Error reading from " + w.MainDir +
                                              "\\Leagues\\Tleaguetable.txt.  Abandoning attempt.");
        }
    }
}

TEST_F(TableFile, ALeagueNameThatIsNoBareNameIsRefused) {
    // With ../x/ put in front of leaguetable.txt, the path from Leagues leads to this real file.
    // The load would find it if the name were not refused, and the save would overwrite it.
    fs::create_directories(dir.path() + "/x");
    std::ofstream(dir.path() + "/x/leaguetable.txt", std::ios::binary) << "1 - A\r\n";
    EXPECT_EQ(LoadLeagueTable(w, "../x/"), -1);
    EXPECT_EQ(Name(0), "");
    EXPECT_EQ(SaveLeagueTable(w, "../x/"), -1);
    EXPECT_EQ(Slurp(dir.path() + "/x/leaguetable.txt"), "1 - A\r\n");
}

TEST_F(TableFile, TheLeagueFolderIsFoundWhateverItsCase) {
    fs::remove_all(dir.path() + "/Leagues");
    fs::create_directories(dir.path() + "/leagues");
    std::ofstream(dir.path() + "/leagues/Tleaguetable.txt", std::ios::binary) << "1 - A\r\n";
    ASSERT_EQ(LoadLeagueTable(w, "T"), 0);
    EXPECT_EQ(Name(0), "A.txt");
}

} // namespace
} // namespace ostrel

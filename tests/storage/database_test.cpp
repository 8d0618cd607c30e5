/*
 * Checks recording to a comma-separated database through real files in a temporary folder. Four
 * stored robots are written either at once by SaveSnapshot, or one by one as RemoveRobot takes
 * them out between StartDatabaseRecording and CloseDatabaseFile. The rows are then parsed by
 * Python's csv module, so the quoting is judged by an independent reader. The scripted host
 * supplies the answers to dialogs and collects the messages, which lets a test assert that nothing
 * was asked or shown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/world.h"
#include "genome/dna_text.h"
#include "storage/database.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads a comma-separated file with Python's csv module and hands back its rows.
Rows ReadWithPythonCsv(const std::string& csvPath, const std::string& work) {
    const std::string script = work + "/read_csv.py";
    const std::string out = work + "/rows.txt";
    // Fields are joined with the byte 0x1f and rows with 0x1e, so commas, quotes and line breaks
    // inside a field need no escaping on the way back. Latin-1 maps each byte to one character, so
    // any byte survives the trip, and newline='' stops Python from translating \r\n.
    test::WriteBytes(script, "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
                             "    rows = list(csv.reader(f))\n"
                             "with open(sys.argv[2], 'w', newline='', encoding='latin-1') as o:\n"
                             "    o.write('\\x1e'.join('\\x1f'.join(r) for r in rows))\n");
    const std::string cmd = "python3 '" + script + "' '" + csvPath + "' '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Rows rows;
    std::string text = test::ReadBytes(out);
    size_t start = 0;
    // The test is <= so that a last row without a separator, even an empty one, is still taken.
    // For "a", 0x1f, "b", 0x1e, "c" the size is 5: the first row ends at 3, the second runs from 4
    // to 5, and start becomes 6, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\x1e', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        std::vector<std::string> fields;
        size_t f = 0;
        for (;;) {
            size_t g = row.find('\x1f', f);
            fields.push_back(row.substr(f, g == std::string::npos ? std::string::npos : g - f));
            if (g == std::string::npos) break;
            f = g + 1;
        }
        rows.push_back(fields);
        start = end + 1;
    }
    return rows;
}

class Database : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UseDefaults(w);
        w.MainDir = dir.path();
        w.host = &host;
        for (int k = 1; k <= 4; ++k)
            test::AddStoredRobot(w, k);
        w.R(1).speciesName = "comma, name.txt";
        w.R(1).veg = 0;
        // A negative parent shows that the sign reaches the file.
        w.R(2).parentId = -5;
        w.R(2).kills = 3;
        w.R(3).veg = 0;
        w.R(4).veg = -1;
        // The three population columns are checked against these hand-set counters, not against a
        // count of the robots.
        w.TotalPop = 4;
        w.VegsPop = 1;
        w.RobsPop = 3;
    }
    // Compares a row with robot n as it stands now, so the robot must still be in its slot. A
    // snapshot row has one more field than a recorded one, an empty sixteenth.
    void ExpectRow(const std::vector<std::string>& row, int n, bool snapshot) {
        const Robot& r = w.R(n);
        // The size is asserted first because the indexes below would otherwise run past a short
        // row. ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(row.size(), snapshot ? 16u : 15u);
        const std::string expect[] = {
            std::to_string(r.uniqueId),   std::to_string(r.parentId),     r.speciesName,
            std::to_string(r.generation), std::to_string(r.birthCycle),   std::to_string(r.age),
            std::to_string(r.mutations),  std::to_string(r.newMutations), std::to_string(r.dnalen),
            std::to_string(r.offspring),  std::to_string(w.TotalPop),     std::to_string(w.VegsPop),
            std::to_string(w.RobsPop),    std::to_string(r.kills)};
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(row[c], expect[c]) << "column " << c;
        EXPECT_EQ(row[14], DnaToText(w, n, 0));
        if (snapshot) {
            EXPECT_EQ(row[15], "");
        }
    }
    test::TempDir dir;
    test::ScriptedHost host;
    World w;
};

TEST_F(Database, TheHeaderLine) {
    std::string h = DatabaseHeaderLine();
    EXPECT_EQ(
        h.rfind("Rob id,Parent id,Founder name,Generation,Birth cycle,Age,Mutations,New mutations,Dna length,"
                "Offspring number,Total pop,Vegs pop,Robs pop,kills,gene1,gene2,",
                0),
        0u);
    // The tail is 21 characters long: 7 for ",gene99", 11 for ",gene100end", the space, and \r\n.
    EXPECT_EQ(h.substr(h.size() - 21), ",gene99,gene100end \r\n");
    EXPECT_EQ(NumberText(-42), "-42");
    EXPECT_EQ(NumberText(42), "42");
}

TEST_F(Database, ASnapshotHoldsEveryLivingRobot) {
    w.A().DatabaseExcludeVegs = -1;
    const std::string path = dir.path() + "/snap.snp";
    host.saveFiles.push_back(path);
    SaveSnapshot(w);
    EXPECT_EQ(w.SnapshotFile, path);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Saved snapshot successfully.");
    Rows rows = ReadWithPythonCsv(path, dir.path());
    ASSERT_EQ(rows.size(), 4u); // the header and three robots: the vegetable is left out
    // 14 named columns and 100 gene columns. The robot rows are shorter, as the whole DNA text
    // sits in the single field 14.
    EXPECT_EQ(rows[0].size(), 114u);
    EXPECT_EQ(rows[0][2], "Founder name");
    EXPECT_EQ(rows[0][113], "gene100end ");
    for (int n = 1; n <= 3; ++n)
        ExpectRow(rows[n], n, true);

    // Cancelling the dialog writes and shows nothing.
    std::filesystem::remove(path);
    host.messages.clear();
    // The one queued file name was used up by the first save, so this call gets none and counts as
    // cancelled.
    SaveSnapshot(w);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Database, RemovedRobotsAreRecordedUntilRecordingStops) {
    SimSettings& s = w.A();
    s.DatabaseEnabled = -1;
    s.DatabaseExcludeVegs = -1;
    s.DatabaseName = dir.path() + "/robots.csv";
    StartDatabaseRecording(w);
    ASSERT_TRUE(w.DatabaseStream);
    // The host is told false while recording runs and true once it is closed.
    EXPECT_FALSE(host.lastDbEnabled);
    // Read now, because the row is checked after the robot has been removed.
    const int32_t id2 = w.R(2).uniqueId;
    RemoveRobot(w, 2);
    RemoveRobot(w, 4); // a vegetable, left out
    // The counter changes between two removals to show that a row takes the population at the time
    // it is written: 4 in the first row, 2 in the second.
    w.TotalPop = 2;
    test::AddStoredRobot(w, 9);
    RemoveRobot(w, 1);
    CloseDatabaseFile(w);
    EXPECT_TRUE(host.lastDbEnabled);
    EXPECT_FALSE(w.DatabaseStream);
    RemoveRobot(w, 3); // after recording stopped: the row fails and is lost
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("File error  ", 0), 0u);

    Rows rows = ReadWithPythonCsv(s.DatabaseName, dir.path());
    // The header, robot 2 and robot 1, in the order of removal.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0], std::to_string(id2));
    EXPECT_EQ(rows[1][1], "-5");
    EXPECT_EQ(rows[1][10], "4");
    EXPECT_EQ(rows[1][13], "3");
    EXPECT_EQ(rows[1].size(), 15u);
    EXPECT_EQ(rows[2][2], "comma, name.txt");
    EXPECT_EQ(rows[2][10], "2");
}

TEST_F(Database, AFileThatIsNoDatabaseIsReplacedOnlyWhenTheUserAgrees) {
    const std::string path = dir.path() + "/notes.txt";
    test::WriteBytes(path, "my own notes\r\n");
    w.A().DatabaseEnabled = -1;
    w.A().DatabaseName = path;
    host.answers = {Answer::No};
    StartDatabaseRecording(w);
    EXPECT_EQ(test::ReadBytes(path), "my own notes\r\n");
    EXPECT_FALSE(w.DatabaseStream);
    // Appending is refused for such a file too, and without a second message.
    EXPECT_FALSE(OpenDatabaseForAppend(w, path));
    EXPECT_EQ(host.messages.size(), 1u);

    host.answers = {Answer::Yes};
    StartDatabaseRecording(w);
    // The header can be read while the stream is still open, so it does not wait for the close.
    EXPECT_EQ(test::ReadBytes(path), DatabaseHeaderLine());
    EXPECT_TRUE(w.DatabaseStream);
    CloseDatabaseFile(w);

    // An earlier database is replaced without a question.
    host.messages.clear();
    test::WriteBytes(path, DatabaseHeaderLine() + "1,2,x\r\n");
    StartDatabaseRecording(w);
    EXPECT_TRUE(host.messages.empty());
    // Only the header remains: starting a recording begins the file anew and does not add to the
    // old rows.
    EXPECT_EQ(test::ReadBytes(path), DatabaseHeaderLine());
    CloseDatabaseFile(w);
}

TEST_F(Database, AnEmptyNameCreatesNothing) {
    w.A().DatabaseEnabled = -1;
    w.A().DatabaseName = "";
    StartDatabaseRecording(w);
    EXPECT_FALSE(w.DatabaseStream);
    // The host is not notified either, since no recording began.
    EXPECT_EQ(host.dbEnabledCalls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace ostrel

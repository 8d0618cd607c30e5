/*
 * Checks how DNA text becomes a robot in a World: parsing, slot allocation, random placement, and
 * the lengths and read cells stored with the robot. Several cases write a small text to a
 * temporary directory, pass its path to CreateRobotFromDnaFile and inspect the slot it returns,
 * while others call steps such as SetUpRobotFromFile or DnaLength directly. Slots and read cells
 * count from 1, and index 0 of a Dna is a placeholder ahead of the first token. The fixture's host
 * records messages and dialog titles, so failures are checked by their text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "genome/cells.h"
#include "genome/robot_file.h"
#include "genome/sysvars.h"
#include "genome_test_support.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class RobotFile : public ::testing::Test {
  protected:
    RobotFile() {
        test::UseDefaults(w);
        w.host = &host;
        w.ScaleWidth = 1000;
        w.ScaleHeight = 2000;
    }
    // Binary mode keeps "\r\n" exactly as given on every platform. The stream is a temporary, so
    // it is flushed and closed at the end of its statement, before the path is used.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    World w;
    test::GenomeHost host;
    test::TempDir dir;
};

TEST_F(RobotFile, FieldsOfANewRobot) {
    std::string path = Write("simple.txt", "cond start 5 .up store stop\r\n");
    int n = CreateRobotFromDnaFile(w, path);
    ASSERT_GE(n, 1);
    const Robot& r = w.R(n);
    EXPECT_TRUE(r.inuse);
    EXPECT_EQ(r.dnalen, 7);
    EXPECT_EQ(r.genes, 1);
    // The length and gene count are mirrored into the robot's memory. The length counts the end
    // token: six tokens in the text plus the end give 7.
    EXPECT_EQ(r.mem[336], 7);
    EXPECT_EQ(r.mem[339], 1);
    EXPECT_EQ(r.nrg, 20000);
    EXPECT_FALSE(r.veg);
    EXPECT_EQ(r.nextDef, 1);
    EXPECT_EQ(r.speciesName, "simple.txt");
    for (int shift : {0, 8, 16}) {
        int channel = (r.color >> shift) & 0xFF;
        EXPECT_GE(channel, 50);
        EXPECT_LE(channel, 255);
    }
    EXPECT_EQ(r.color >> 24, 0);
    EXPECT_GE(r.pos.x, 50);
    EXPECT_LE(r.pos.x, 1000);
    EXPECT_GE(r.pos.y, 50);
    EXPECT_LE(r.pos.y, 2000);
    // This DNA has no star reads, so the count is just the 247 cells taken from the sysvar table.
    EXPECT_EQ(r.readCellCount, 247);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RobotFile, DrawsInOrder) {
    // One value per draw, in order: x, y, aim, blue, green, red. A colour channel spans 206 values
    // from 50, so 0.0 gives 50, 0.5 gives 153 and 0.999 gives 255. Reordering the draws would
    // change every scripted run.
    w.rng.Script({0.5f, 0.25f, 0.1f, 0.0f, 0.5f, 0.999f});
    const uint64_t before = w.rng.Draws();
    int n = AllocateRobotSlot(w);
    SetUpRobotFromFile(w, n, "C:\\bots\\Leafy.txt");
    // The count starts before AllocateRobotSlot, so this also shows that allocation draws nothing.
    EXPECT_EQ(w.rng.Draws() - before, 6u);
    const Robot& r = w.R(n);
    EXPECT_EQ(r.pos.x, 525);       // Int(0.5 * 951 + 50)
    EXPECT_EQ(r.pos.y, 537);       // Int(0.25 * 1951 + 50)
    EXPECT_FLOAT_EQ(r.aim, 0.62f); // Int(0.1 * 629) / 100
    EXPECT_FLOAT_EQ(r.aimVector.x, std::cos(0.62f));
    EXPECT_FLOAT_EQ(r.aimVector.y, std::sin(0.62f));
    EXPECT_EQ(r.color, 50 * 65536 + 153 * 256 + 255); // blue, green, red drawn in that order
    EXPECT_EQ(r.bucketPos.x, -2);
    EXPECT_EQ(r.bucketPos.y, -2);
    EXPECT_EQ(r.speciesName, "Leafy.txt");
    SetUpRobotFromFile(w, n, "/home/u/bots/Grazer.txt");
    EXPECT_EQ(w.R(n).speciesName, "Grazer.txt");
    SetUpRobotFromFile(w, n, "Plain.txt");
    EXPECT_EQ(w.R(n).speciesName, "Plain.txt");
}

TEST_F(RobotFile, ReadCells) {
    std::string path = Write("reads.txt", "*5 *310 *1005 *5 *1005 *-3 5 .nrg\r\n");
    int n = CreateRobotFromDnaFile(w, path);
    ASSERT_GE(n, 1);
    const Robot& r = w.R(n);
    const SysvarTableType& t = SysvarTable();
    for (int i = 1; i <= 247; ++i)
        ASSERT_EQ(r.readCells[i], t[i].number) << i;
    // Cells 5 and 310 are already among the first 247 and the second *1005 is a duplicate, so just
    // 1005 and -3 are added.
    EXPECT_EQ(r.readCellCount, 249);
    EXPECT_EQ(r.readCells[248], 1005);
    EXPECT_EQ(r.readCells[249], -3); // as the token carries it, not reduced to an address
}

TEST_F(RobotFile, ReadCellCountIsHeldTo1000) {
    std::string text;
    for (int v = 2001; v <= 3000; ++v)
        text += "*" + std::to_string(v) + " ";
    std::string path = Write("many.txt", text);
    int n = CreateRobotFromDnaFile(w, path);
    ASSERT_GE(n, 1);
    EXPECT_EQ(w.R(n).readCellCount, 1000);
    // The table fills 247 places, leaving 753 for the DNA's reads, so the last one kept is 2753.
    EXPECT_EQ(w.R(n).readCells[1000], 2001 + 752);
    // Adding again finds nothing new and stays put.
    AddReadCells(w, n);
    EXPECT_EQ(w.R(n).readCellCount, 1000);
}

TEST_F(RobotFile, EmptyFile) {
    std::string path = Write("empty.txt", "");
    int n = CreateRobotFromDnaFile(w, path);
    ASSERT_GE(n, 1);
    EXPECT_EQ(w.R(n).dnalen, 1);
    EXPECT_EQ(w.R(n).genes, 0);
    // The two elements are the placeholder and the end token.
    EXPECT_EQ(w.R(n).dna.size(), 2u);
}

TEST_F(RobotFile, FailuresGiveMinusOneAndFreeTheSlot) {
    std::string bad = Write("bad.txt", "cond 99999\r\n");
    EXPECT_EQ(CreateRobotFromDnaFile(w, bad), -1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Overflow.  Path: " + bad + " is not a valid robot");
    std::string missing = dir.path() + "/nowhere.txt";
    EXPECT_EQ(CreateRobotFromDnaFile(w, missing), -1); // the dialog is cancelled
    ASSERT_EQ(host.openTitles.size(), 1u);
    // The missing file makes the loader ask for another one, with the lost path in the dialog
    // title.
    EXPECT_EQ(host.openTitles[0], "Cannot find " + missing);
    for (int i = 1; i <= w.HighestRobot; ++i)
        EXPECT_FALSE(w.R(i).inuse) << i;
    // The freed slot is the next one handed out.
    std::string good = Write("good.txt", "stop");
    EXPECT_EQ(CreateRobotFromDnaFile(w, good), 1);
}

TEST_F(RobotFile, DnaLength) {
    EXPECT_EQ(DnaLength(test::MakeDna({})), 1);
    EXPECT_EQ(DnaLength(test::MakeDna({{9, 1}, {10, 0}, {0, 1}})), 4);
    Dna twoEnds = test::MakeDna({{0, 1}, kEndToken, {0, 2}});
    // Counting stops at the first end token; whatever follows it is ignored.
    EXPECT_EQ(DnaLength(twoEnds), 2);
    Dna longDna(1);
    for (int i = 0; i < 32005; ++i)
        longDna.push_back({0, 1});
    longDna.push_back(kEndToken);
    // The end sits at index 32006, but the result is held to 32001.
    EXPECT_EQ(DnaLength(longDna), 32001);
    Dna unclosed(3);
    // With no end token the result is the vector's size, placeholder included.
    EXPECT_EQ(DnaLength(unclosed), 3);
}

TEST_F(RobotFile, LengthsReachTheRobotAndItsCells) {
    const int n = test::NewRobot(w);
    Robot& r = w.R(n);
    // cond 5 start stop start stop end: two genes, the end at 7
    r.dna = test::MakeDna({{9, 1}, {0, 5}, {9, 2}, {9, 4}, {9, 2}, {9, 4}});
    RefreshDnaLengths(r);
    EXPECT_EQ(r.dnalen, 7);
    EXPECT_EQ(r.genes, 2);
    EXPECT_EQ(r.mem[cell::kDnaLen], 7);
    EXPECT_EQ(r.mem[cell::kGenes], 2);
}

} // namespace
} // namespace ostrel

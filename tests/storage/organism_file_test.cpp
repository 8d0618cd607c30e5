/*
 * Checks that robots tied together survive the trip through an organism file from one world to
 * another. Robots are built in src, written either by SaveOrganismFile or directly with
 * OrganismBytes, and loaded into dst, where slots, ties, positions, species entries and ids are
 * compared. Ties name their partner by slot number, so the central concern is that these numbers
 * are translated to the slots the target hands out. The remaining tests cover refused files,
 * scripted random placement and saves that fail.
 */
#include <gtest/gtest.h>

#include "engine/organism.h"
#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/organism_file.h"
#include "storage/robot_record.h"
#include "storage/simulation_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class OrganismFile : public ::testing::Test {
  protected:
    void SetUp() override {
        Prepare(src);
        Prepare(dst);
    }
    // Both worlds list one species, alpha1.txt, so a robot of another species is new to the
    // target.
    void Prepare(World& x) {
        test::UseDefaults(x);
        x.MainDir = dir.path();
        x.host = &host;
        x.A().SpeciesCount = 1;
        x.A().Specie[0].Name = "alpha1.txt";
    }
    // An organism file as the writer lays it out, for cells collected in this order.
    std::string OrganismBytes(const std::vector<int>& cells) {
        BinaryWriter out;
        // The cell count fills the first two bytes and the records follow without gaps. Going
        // round SaveOrganismFile lets a test choose the cells and their order.
        out.I16(int16_t(cells.size()));
        for (int c : cells)
            WriteRobotRecord(src, out, c);
        return out.data();
    }
    std::string Path(const std::string& name) { return dir.path() + "/" + name; }

    // Members are destroyed in reverse order, so both worlds go before the host they point to.
    test::TempDir dir;
    test::ScriptedHost host;
    World src, dst;
};

TEST_F(OrganismFile, ASingleRobotSavedAloneLosesItsTies) {
    int a = test::AddStoredRobot(src, 1);
    int b = test::AddStoredRobot(src, 1);
    // The ties point at each other by slot. Only robot a goes into the file, so its tie would name
    // a slot that means nothing in the target and has to come back as 0.
    src.R(a).ties[1].other = int16_t(b);
    src.R(b).ties[1].other = int16_t(a);
    src.NetNickname = "nick";
    ASSERT_TRUE(SaveOrganismFile(src, Path("one.ogn"), a)) << src.StorageError;
    // Saving also stamps the owner on the robot in the source world, not just on the stored copy.
    EXPECT_EQ(src.R(a).lastOwner, "nick");

    // The point -1, -1 asks for no move, so the stored position is kept.
    int last = LoadOrganismFile(dst, Path("one.ogn"), -1, -1);
    ASSERT_GE(last, 1);
    EXPECT_EQ(dst.HighestRobot, 1);
    EXPECT_EQ(dst.R(last).ties[1].other, 0);
    EXPECT_EQ(dst.R(last).lastOwner, "nick");
    EXPECT_EQ(dst.R(last).pos.x, src.R(a).pos.x); // kept where it was stored
    EXPECT_EQ(dst.R(last).uniqueId, src.R(a).uniqueId);
}

TEST_F(OrganismFile, ThreeCellsKeepTheirTiesInNewSlots) {
    // Cells in slots 10, 11 and 12 of the source, tied in a chain.
    for (int k = 1; k <= 12; ++k)
        test::AddStoredRobot(src, k);
    src.R(10).ties[1].other = 11;
    src.R(11).ties[1].other = 10;
    src.R(11).ties[2].other = 12;
    src.R(12).ties[1].other = 11;
    test::WriteBytes(Path("three.ogn"), OrganismBytes({10, 11, 12}));

    // Free slots 4, 10 and 15 in the target, in that order.
    for (int k = 1; k <= 16; ++k)
        test::AddStoredRobot(dst, 20 + k);
    // Clearing inuse makes holes below the highest robot, and the loader is expected to fill them
    // from the lowest slot up: 10 goes to 4, 11 to 10 and 12 to 15.
    for (int k : {4, 10, 15})
        dst.R(k).inuse = 0;
    int last = LoadOrganismFile(dst, Path("three.ogn"), 5000, 6000);
    // The result is the slot of the last cell placed, not the number of cells.
    ASSERT_EQ(last, 15);
    EXPECT_EQ(dst.R(4).uniqueId, src.R(10).uniqueId);
    EXPECT_EQ(dst.R(10).uniqueId, src.R(11).uniqueId);
    EXPECT_EQ(dst.R(15).uniqueId, src.R(12).uniqueId);
    // Slot 10 is both an old and a new number here. The stored 11 becomes 10 and must stay so;
    // translating it a second time would turn it into 4 and tie the cell to itself.
    EXPECT_EQ(dst.R(4).ties[1].other, 10);
    EXPECT_EQ(dst.R(10).ties[1].other, 4);
    EXPECT_EQ(dst.R(10).ties[2].other, 15);
    EXPECT_EQ(dst.R(15).ties[1].other, 10);
    // Moved so that the first cell stands at the point; the others keep their offsets.
    EXPECT_EQ(dst.R(4).pos.x, 5000);
    EXPECT_EQ(dst.R(4).pos.y, 6000);
    EXPECT_FLOAT_EQ(dst.R(15).pos.x - dst.R(4).pos.x, src.R(12).pos.x - src.R(10).pos.x);
    // New ids are taken from LastRobotId, so it has to reach the highest id loaded or a later
    // robot could get an id already in use.
    EXPECT_GE(dst.A().LastRobotId, src.R(12).uniqueId);
}

TEST_F(OrganismFile, AWholeOrganismIsSavedAndInsertedWithItsTies) {
    for (int k = 1; k <= 3; ++k)
        test::AddStoredRobot(src, k);
    // Cells are marked as part of an organism with -1, the engine's true value.
    for (int k = 1; k <= 3; ++k)
        src.R(k).multi = -1;
    src.R(1).ties[1].other = 2;
    src.R(2).ties[1].other = 1;
    src.R(2).ties[2].other = 3;
    src.R(3).ties[1].other = 2;
    std::vector<int> cells;
    // Starting from the middle cell shows that collection follows ties in both directions.
    ASSERT_EQ(CollectOrganismCells(src, 2, cells), 3);
    ASSERT_TRUE(SaveOrganismFile(src, Path("org.ogn"), 2));
    // One robot already in the target shifts the new cells to slots 2 to 4, so tie numbers copied
    // unchanged from the file would not pass by luck.
    test::AddStoredRobot(dst, 9);
    ASSERT_GE(LoadOrganismFile(dst, Path("org.ogn"), -1, -1), 1);
    ASSERT_EQ(dst.HighestRobot, 4);
    // Robot 2 of the source came first, then the cells reached through its ties.
    EXPECT_EQ(dst.R(2).uniqueId, src.R(2).uniqueId);
    // The order of the two outer cells is left open, so this checks only that each tie stays
    // inside the inserted group. The first tie with other at 0 ends a robot's list.
    for (int k = 2; k <= 4; ++k) {
        for (int t = 1; t <= kMaxTies && dst.R(k).ties[t].other > 0; ++t) {
            int o = dst.R(k).ties[t].other;
            EXPECT_TRUE(o >= 2 && o <= 4) << k;
        }
    }
    int tiesOfMiddle = 0;
    for (int t = 1; t <= kMaxTies && dst.R(2).ties[t].other > 0; ++t)
        ++tiesOfMiddle;
    EXPECT_EQ(tiesOfMiddle, 2);
}

TEST_F(OrganismFile, UnknownSpeciesGetAnEntry) {
    int a = test::AddStoredRobot(src, 2); // species alpha2.txt is unknown in the target
    // The entry made for the species is expected to show this same setting, checked below.
    src.R(a).Mutables.Enabled = 0;
    test::WriteBytes(Path("u.ogn"), OrganismBytes({a}));
    ASSERT_GE(LoadOrganismFile(dst, Path("u.ogn"), -1, -1), 1);
    // Entry 0 holds alpha1.txt, so the new species goes to entry 1 and the count rises from 1 to
    // 2.
    ASSERT_EQ(dst.A().SpeciesCount, 2);
    const SpeciesEntry& e = dst.A().Specie[1];
    EXPECT_EQ(e.Name, "alpha2.txt");
    EXPECT_EQ(e.Quantity, 5);
    EXPECT_EQ(e.StartEnergy, 3000);
    EXPECT_EQ(e.Comment, "Species arrived from the Internet");
    EXPECT_EQ(e.Native, 0);
    EXPECT_EQ(e.Population, 1);
    EXPECT_EQ(e.Mutables.Enabled, 0);
    EXPECT_EQ(e.Path, dir.path() + "\\robots");
    EXPECT_EQ(e.PlaceBottom, 1);

    // With 76 entries in use the call fills entry 76 and the count stays.
    dst.A().SpeciesCount = 76;
    int b = test::AddStoredRobot(src, 4);
    test::WriteBytes(Path("v.ogn"), OrganismBytes({b}));
    ASSERT_GE(LoadOrganismFile(dst, Path("v.ogn"), -1, -1), 1);
    EXPECT_EQ(dst.A().SpeciesCount, 76);
    EXPECT_EQ(dst.A().Specie[76].Name, "alpha4.txt");

    // A corpse adds none.
    int c = test::AddStoredRobot(src, 6);
    src.R(c).speciesName = "Corpse";
    dst.A().SpeciesCount = 1;
    test::WriteBytes(Path("c.ogn"), OrganismBytes({c}));
    // The species name Corpse is not in the list either, yet the count must stay at the 1 set
    // above.
    ASSERT_GE(LoadOrganismFile(dst, Path("c.ogn"), -1, -1), 1);
    EXPECT_EQ(dst.A().SpeciesCount, 1);
}

TEST_F(OrganismFile, ABadFileAddsNothing) {
    for (int k = 1; k <= 3; ++k)
        test::AddStoredRobot(src, k);
    src.R(1).ties[1].other = 2;
    src.R(2).ties[1].other = 1;
    const std::string good = OrganismBytes({1, 2, 3});
    test::AddStoredRobot(dst, 9);
    dst.A().SpeciesCount = 1;
    // The encoded simulation serves as a snapshot: comparing it after each attempt reveals a
    // change in whatever it stores, including species and id counters that HighestRobot would not
    // show.
    const std::string before = EncodeSimulation(dst);

    auto refused = [&](const std::string& bytes, const std::string& what) {
        // The old error is cleared first, so the text found afterwards must come from this call.
        dst.StorageError.clear();
        EXPECT_EQ(LoadOrganismData(dst, bytes, "bad", 100, 100), -1) << what;
        EXPECT_FALSE(dst.StorageError.empty()) << what;
        EXPECT_EQ(dst.HighestRobot, 1) << what;
        EXPECT_EQ(EncodeSimulation(dst), before) << what;
    };
    // Cuts start at 0, the empty file, and land at many places in the three records. Even when
    // whole records precede the cut, none of their robots may be left behind.
    for (size_t cut = 0; cut < good.size(); cut += 61)
        refused(good.substr(0, cut), "cut " + std::to_string(cut));
    refused(good.substr(0, good.size() - 1), "cut before the last byte");
    // The count 4 is one more than the records present, so loading fails only after three good
    // cells have been read.
    for (int16_t count : {0, -1, 51, 4}) {
        std::string bad = good;
        // Low byte first: 51 is written as 33 00 in hex and -1 as FF FF.
        bad[0] = char(uint16_t(count) & 0xFF);
        bad[1] = char(uint16_t(count) >> 8);
        refused(bad, "count " + std::to_string(count));
    }
    EXPECT_EQ(LoadOrganismFile(dst, Path("no-such.ogn"), -1, -1), -1);
}

TEST_F(OrganismFile, InsertedInTheVisiblePartOfTheField) {
    int a = test::AddStoredRobot(src, 1);
    test::WriteBytes(Path("in.ogn"), OrganismBytes({a}));
    // The first draw sets x and the second y. The products 8000.5 and 3000.25 lose their
    // fractions; multiplying by one more than the field size lets draws below 1 reach the far edge
    // too.
    dst.rng.Script({0.5f, 0.25f});
    EXPECT_EQ(InsertOrganismInView(dst, Path("in.ogn")), 1);
    ASSERT_EQ(dst.HighestRobot, 1);
    EXPECT_EQ(dst.R(1).pos.x, 8000); // Int(0.5 * 16001)
    EXPECT_EQ(dst.R(1).pos.y, 3000); // Int(0.25 * 12001)
}

TEST_F(OrganismFile, SavingANonRobotFails) {
    // Slot 3 holds no robot, so there is nothing to save.
    EXPECT_FALSE(SaveOrganismFile(src, Path("none.ogn"), 3));
    int a = test::AddStoredRobot(src, 1);
    // The robot is valid this time, but the folder does not exist, so the file cannot be created.
    EXPECT_FALSE(SaveOrganismFile(src, Path("missing-folder/x.ogn"), a));
    EXPECT_FALSE(src.StorageError.empty());
}

} // namespace
} // namespace ostrel

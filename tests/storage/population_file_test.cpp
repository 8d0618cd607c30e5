/*
 * Checks the population report that one simulation writes for others: a nickname, a species count
 * and one record per living species. The fixture's world is the writer and a fresh World is the
 * reader. The written bytes are compared with a hand-built layout, then read back into the
 * reader's species and simulation tables. Damaged reports, or reports too large for the tables,
 * must leave both as they were.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "storage/binary_io.h"
#include "storage/population_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class PopulationFile : public ::testing::Test {
  protected:
    // The three entries cover an ordinary species, the corpses and a species with no population.
    void SetUp() override {
        test::UseDefaults(w);
        w.MainDir = dir.path();
        w.NetNickname = "peer one";
        SimSettings& s = w.A();
        s.SpeciesCount = 3;
        s.Specie[0] = test::MakeSpecies("alpha.txt", 0);
        s.Specie[1] = test::MakeSpecies("Corpse", 1);
        s.Specie[2] = test::MakeSpecies("empty.txt", 2);
        s.Specie[2].Population = 0;
        path = dir.path() + "/peer.pop";
    }
    test::TempDir dir;
    World w;
    std::string path;
};

TEST_F(PopulationFile, WrittenInTheRecordLayout) {
    ASSERT_TRUE(WritePopulationFile(w, path)) << w.StorageError;
    BinaryWriter expect;
    expect.Text32("peer one");
    // Only two of the three species are written, because empty.txt has a population of 0. Corpses
    // do count.
    expect.I16(2);
    for (int i : {0, 1}) {
        const SpeciesEntry& e = w.A().Specie[i];
        expect.Text32(e.Name);
        expect.I16(e.Population);
        expect.I16(e.IsVeg);
        expect.I32(e.Color);
        // The marker closes each species record, not the file as a whole.
        expect.EndMarker();
    }
    EXPECT_EQ(test::ReadBytes(path), expect.data());
}

TEST_F(PopulationFile, ReadTwiceAppendsTwiceAndSetsTheTotalOnce) {
    ASSERT_TRUE(WritePopulationFile(w, path));
    World reader;
    // NetSimCount is the index of the total that a read fills in, here NetSimTable[1].
    reader.NetSimCount = 1;
    ASSERT_TRUE(ReadPopulationFile(reader, path)) << reader.StorageError;
    ASSERT_TRUE(ReadPopulationFile(reader, path));
    // Two species per read are appended without looking for duplicates, giving 4 entries. The
    // total is assigned rather than added, so it still equals a single report.
    ASSERT_EQ(reader.NetSpeciesCount, 4);
    const int total = w.A().Specie[0].Population + w.A().Specie[1].Population;
    EXPECT_EQ(reader.NetSimTable[1].number, total);
    // Indices 2 and 3 are the entries of the second read.
    EXPECT_EQ(reader.NetSpeciesTable[2].Name, "alpha.txt");
    EXPECT_EQ(reader.NetSpeciesTable[2].Population, w.A().Specie[0].Population);
    EXPECT_EQ(reader.NetSpeciesTable[2].IsVeg, w.A().Specie[0].IsVeg);
    EXPECT_EQ(reader.NetSpeciesTable[2].Color, w.A().Specie[0].Color);
    EXPECT_EQ(reader.NetSpeciesTable[3].Name, "Corpse");
    // The corpse entry is expected with colour 0, whereas alpha.txt keeps the colour from the
    // file.
    EXPECT_EQ(reader.NetSpeciesTable[3].Color, 0);
}

TEST_F(PopulationFile, NoLivingSpeciesGivesTheNicknameAndZero) {
    for (int i = 0; i < 3; ++i)
        w.A().Specie[i].Population = 0;
    ASSERT_TRUE(WritePopulationFile(w, path));
    BinaryWriter expect;
    expect.Text32("peer one");
    // A count of 0 is still a valid report, and reading it sets the total to 0 without adding
    // entries.
    expect.I16(0);
    EXPECT_EQ(test::ReadBytes(path), expect.data());
    World reader;
    ASSERT_TRUE(ReadPopulationFile(reader, path));
    EXPECT_EQ(reader.NetSpeciesCount, 0);
    EXPECT_EQ(reader.NetSimTable[0].number, 0);
}

TEST_F(PopulationFile, AReportThatDoesNotFitOrIsCutChangesNothing) {
    ASSERT_TRUE(WritePopulationFile(w, path));
    const std::string good = test::ReadBytes(path);
    World reader;
    // The report brings two species, so it must be refused whole rather than filling the last
    // place with the first one.
    reader.NetSpeciesCount = 500; // room for one entry only
    // 77 is a value the report does not produce by failing, so finding it later shows the total
    // was left alone.
    reader.NetSimTable[0].number = 77;
    EXPECT_FALSE(ReadPopulationData(reader, good, "full"));
    EXPECT_EQ(reader.NetSpeciesCount, 500);
    EXPECT_EQ(reader.NetSimTable[0].number, 77);
    reader.NetSpeciesCount = 0;
    // This index lies outside the simulation table, so the report is refused although its bytes
    // are good.
    reader.NetSimCount = 101;
    EXPECT_FALSE(ReadPopulationData(reader, good, "beyond the simulations"));
    reader.NetSimCount = 0;
    // Each length short of the full file is tried, including cuts after a complete first species,
    // which must not stay in the table.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(ReadPopulationData(reader, good.substr(0, cut), "cut")) << cut;
        EXPECT_EQ(reader.NetSpeciesCount, 0);
        EXPECT_EQ(reader.NetSimTable[0].number, 77);
    }
    std::string negative = good;
    // The nickname takes 4 length bytes and 8 characters, so the count sits at offsets 12 and 13.
    // Two FF bytes make it -1.
    negative[12] = '\xFF';
    negative[13] = '\xFF';
    EXPECT_FALSE(ReadPopulationData(reader, negative, "negative count"));
}

} // namespace
} // namespace ostrel

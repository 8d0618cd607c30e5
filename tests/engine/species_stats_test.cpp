// The figures of every graph kind on a small hand-built robot table.
#include <gtest/gtest.h>

#include "engine/species_stats.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A robot table small enough that its graph figures can be worked out by hand: three robots of
// a.txt, one vegetable, two corpses and a b.txt robot with extreme counters. SetUp builds it anew
// for each test, so a test may change its world freely. Altering one robot here shifts expected
// values in several tests below.
struct StatsTable : ::testing::Test {
    World w;
    void SetUp() override {
        test::UseDefaults(w);
        ResetRobotTable(w, 10);
        //   slot species    mut new  age  offs nrg    body  dnalen cond subsp
        Put(1, "a.txt", 2, 1, 150, 1, 10, 100, 10, 4, 0);
        Put(2, "a.txt", 4, 0, 250, 2, 10, 50, 20, 5, 3);
        Put(3, "a.txt", 0, 0, 0, 0, 11, 0, 5, 0, 0);
        Put(4, "veg.txt", 0, 0, 1000, 0, 500, 1000, 8, 0, 0);
        // Flags on a robot use -1 for true, here as in Put.
        w.R(4).veg = -1;
        Put(5, "Corpse", 0, 0, 10, 0, 0, 200, 4, 0, 0);
        w.R(5).corpse = -1;
        Put(6, "Corpse", 0, 0, 10, 0, 0, 200, 4, 0, 0);
        w.R(6).corpse = -1;
        // slot 7 free
        Put(8, "b.txt", 32000, 32000, 25, 0, 10.25f, 0, 100, 0, 0);
        // Slot 7 lies below this mark but is not in use, so a gap in the table must add neither a
        // name nor a count.
        w.HighestRobot = 8;

        // Robots 1 and 2 descend from robot 5 of simulation 7: 1 is its child (3 new
        // mutations on the way), 2 its grandchild through robot 6.
        Ancestry(1, 10, 2, {{1, 4}, {5, 3}});
        // Ancestry has to run after Put because it overwrites newMutations: robot 2 goes from 0 to
        // 1, so its mutations total 4 + 1 = 5.
        Ancestry(2, 11, 1, {{5, 1}, {6, 2}});
        // The two corpses share an ancestor too, but bodies never count for distances.
        Ancestry(5, 20, 1, {{30, 1}});
        Ancestry(6, 21, 1, {{30, 1}});
    }
    // Leaves the id, the ancestor ring and the veg and corpse flags alone, so SetUp sets those
    // separately where a robot needs them.
    void Put(int n, const char* species, int mut, int newMut, int age, int offspring, float nrg, float body,
             int dnalen, int cond, int subSpecies) {
        Robot& r = w.R(n);
        r.inuse = -1;
        r.speciesName = species;
        // 32000 still fits in 16 bits but the sum of two such counters does not, so robot 8 shows
        // whether the total of 64000 is formed in a wider type.
        r.mutations = static_cast<int16_t>(mut);
        r.newMutations = static_cast<int16_t>(newMut);
        r.age = age;
        r.offspring = static_cast<int16_t>(offspring);
        r.nrg = nrg;
        r.body = body;
        r.dnalen = static_cast<int16_t>(dnalen);
        r.condCount = static_cast<int16_t>(cond);
        r.subSpecies = static_cast<int16_t>(subSpecies);
    }
    // Ancestors oldest first, each {id, newMutations}; the newest lands at ancestorHead.
    void Ancestry(int n, int32_t id, int32_t newMutations,
                  std::initializer_list<std::pair<int32_t, int32_t>> line) {
        Robot& r = w.R(n);
        r.uniqueId = id;
        r.simId = 7;
        r.newMutations = static_cast<int16_t>(newMutations);
        int slot = 0;
        for (auto [aid, nm] : line) {
            // Filling starts at slot 1, so the head ends up equal to the number of ancestors
            // given. Nothing wraps here, so the list has to fit in the ring.
            ++slot;
            r.ancestors[slot] = Ancestor{aid, nm, 7};
        }
        r.ancestorHead = static_cast<int16_t>(slot);
    }
    // Skips slot 0, which holds no name, and returns -1 for an absent name, which callers must
    // rule out before indexing.
    int Slot(const GraphNames& names, const std::string& name) {
        for (int i = 1; i < kGraphNameSlots; ++i)
            if (names[i] == name) return i;
        return -1;
    }
};

// Robots 2 and 3 reuse the slot robot 1 opened, so eight table places yield four names.
TEST_F(StatsTable, NamesTakeSlotsInTableOrder) {
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, 1);
    EXPECT_EQ(names[1], "a.txt");
    EXPECT_EQ(names[2], "veg.txt");
    EXPECT_EQ(names[3], "Corpse");
    EXPECT_EQ(names[4], "b.txt");
    EXPECT_EQ(CountNames(names), 4);
    EXPECT_TRUE(names[0].empty());
}

// Each kind computed alone and in the pass of all kinds; the ancestry setup changes robot
// 1's newMutations to 2 and robot 2's to 1, which the mutation figures below include.
TEST_F(StatsTable, EveryKindPerSpecies) {
    struct Case {
        int kind;
        const char* species;
        float alone;
        // Differs from the figure computed alone only for kind 9 of a.txt, where the two ways of
        // rounding part.
        float all;
    };
    // For a.txt, kind 3 averages ages 150, 250 and 0 to 133.3 and shows hundreds: 1.3. Kind 9 adds
    // nrg plus ten times body, in thousands: robot 1 gives (10 + 1000) / 1000 = 1.01. Kind 11
    // counts the distinct subSpecies values 0, 3, 0 as 2. Kind 14 adds the mutations of robots 1
    // and 2 back to ancestor 5: (2 + 3) + (1 + 2 + 1) = 9. Kind 15 adds their generations: 1 + 2 =
    // 3.
    const Case cases[] = {
        {1, "a.txt", 3, 3},           {1, "veg.txt", 1, 1},       {1, "Corpse", 2, 2},
        {2, "a.txt", 3, 3}, // (4 + 5 + 0) / 3
        {2, "b.txt", 64000, 64000},   {3, "a.txt", 1.3f, 1.3f},   {3, "veg.txt", 10, 10},
        {3, "Corpse", 0.1f, 0.1f},    {3, "b.txt", 0.2f, 0.2f},   // 0.25: the half goes to the even digit
        {4, "a.txt", 1, 1},           {5, "a.txt", 10.3f, 10.3f}, // 10, 10 and 11
        {5, "b.txt", 10.2f, 10.2f},   {6, "a.txt", 11.7f, 11.7f}, {6, "Corpse", 4, 4},
        {7, "a.txt", 3, 3},           {8, "a.txt", 0.2f, 0.2f}, // (4/10 + 5/20 + 0) / 3
        {8, "b.txt", 640, 640},      // 64000 mutations over 100 places, not a 16-bit overflow
        {9, "a.txt", 1.531f, 1.53f}, // 1.01 + 0.51 + 0.011, rounded after each addition in all kinds
        {9, "veg.txt", 10.5f, 10.5f}, {9, "Corpse", 4, 4},        {11, "a.txt", 2, 2},
        {11, "veg.txt", 1, 1},        {11, "Corpse", 1, 1},       {14, "a.txt", 9, 9},
        {14, "Corpse", 0, 0},         {15, "a.txt", 3, 3},        {15, "Corpse", 0, 0},
        {14, "veg.txt", 0, 0},
    };
    GraphNames allNames = EmptyGraphNames();
    GraphValues all = EmptyGraphValues();
    // Kind 0 requests all kinds, so one pass serves every case below.
    CalcGraphData(w, allNames, all, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " " + c.species);
        // Fresh arrays for each case keep a figure left by an earlier kind from satisfying the
        // check.
        GraphNames names = EmptyGraphNames();
        GraphValues values = EmptyGraphValues();
        CalcGraphData(w, names, values, c.kind);
        const int i = Slot(names, c.species);
        // Stops the test on a missing name, since -1 would index outside the arrays.
        ASSERT_GT(i, 0);
        EXPECT_FLOAT_EQ(values[i][c.kind], c.alone);
        const int j = Slot(allNames, c.species);
        ASSERT_GT(j, 0);
        EXPECT_FLOAT_EQ(all[j][c.kind], c.all);
    }
}

// Kind 5 is an average, so it also fills the robot count in column 1. Kind 9 is a sum and leaves
// that column at zero.
TEST_F(StatsTable, AKindAloneComputesOnlyItselfAndTheCountItsAverageNeeds) {
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, 5);
    EXPECT_FLOAT_EQ(values[1][1], 3);
    for (int k : {2, 3, 4, 6, 7, 8, 9, 10, 11, 14, 15})
        EXPECT_EQ(values[1][k], 0) << k;
    GraphNames n9 = EmptyGraphNames();
    GraphValues v9 = EmptyGraphValues();
    CalcGraphData(w, n9, v9, 9);
    EXPECT_EQ(v9[1][1], 0);
}

// Valid kinds run from 0 to 15, so these two calls sit just outside either end. Not even names are
// registered.
TEST_F(StatsTable, OutOfRangeKindComputesNothing) {
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, 16);
    CalcGraphData(w, names, values, -1);
    EXPECT_EQ(CountNames(names), 0);
}

TEST_F(StatsTable, DynamicCostRows) {
    struct Case {
        float target, includeVegs;
        int kind;
        // Indexed by row number from 1 to 6; entry 0 is filler.
        float row[7];
    };
    w.RobsPopLast = 30;
    w.VegsPopLast = 10;
    auto& c = w.A().Costs;
    c[CostMultiplier] = 1.234567f;
    c[CostUpperRange] = 10;
    c[CostLowerRange] = 20;
    c[CostZeroBelowPop] = 50;
    c[CostReinstatePop] = 70;
    // Row 2 is the population over the target: 30 / 100, or (30 + 10) / 100 with vegetables. Rows
    // 3 and 4 turn the ranges into factors, 1 + 10 / 100 and 1 - 20 / 100, and so stay the same
    // without a target. Rows 5 and 6 divide 50 and 70 by the target.
    const Case cases[] = {
        {100, 0, 10, {0, 1.2346f, 0.3f, 1.1f, 0.8f, 0.5f, 0.7f}},
        {100, 1, 10, {0, 1.2346f, 0.4f, 1.1f, 0.8f, 0.5f, 0.7f}},
        {0, 0, 10, {0, 1.2346f, 30, 1.1f, 0.8f, 50, 70}},          // no target: the figures themselves
        {100, 0, 0, {0, 1.234567f, 0.3f, 1.1f, 0.8f, 0.5f, 0.7f}}, // all kinds: unrounded multiplier
    };
    for (const Case& k : cases) {
        c[CostTargetPop] = k.target;
        c[CostIncludeVegsFlag] = k.includeVegs;
        GraphNames names = EmptyGraphNames();
        GraphValues values = EmptyGraphValues();
        CalcGraphData(w, names, values, k.kind);
        for (int row = 1; row <= 6; ++row)
            EXPECT_FLOAT_EQ(values[row][10], k.row[row]) << k.kind << " row " << row;
    }
}

// A row number means something different per column: a slot of NetGraphNames for kind 12, an index
// into NetSimTable for kind 13.
TEST_F(StatsTable, InternetKindsReadTheTables) {
    w.NetSpeciesTable[0].Name = "x.txt";
    w.NetSpeciesTable[0].Population = 5;
    w.NetSpeciesTable[1].Name = "y.txt";
    w.NetSpeciesTable[1].Population = 3;
    w.NetSpeciesTable[2].Name = "x.txt";
    w.NetSpeciesTable[2].Population = 2;
    w.NetSpeciesCount = 3;
    // This table is filled from index 1, whereas the species table above starts at 0.
    w.NetSimTable[1] = {"alice", 40};
    w.NetSimTable[2] = {"bob", 12};
    w.NetSimCount = 2;
    // Names already listed keep their slots, so y.txt stays in row 1 although x.txt comes first in
    // the table.
    w.NetGraphNames[1] = "y.txt"; // kept from an earlier feed
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, 0);
    EXPECT_EQ(w.NetGraphNames[2], "x.txt");
    EXPECT_FLOAT_EQ(values[1][12], 3);
    EXPECT_FLOAT_EQ(values[2][12], 7); // summed over the sims that report it
    EXPECT_FLOAT_EQ(values[1][13], 40);
    EXPECT_FLOAT_EQ(values[2][13], 12);
    EXPECT_EQ(values[3][13], 0);
}

TEST(GraphNameList, FindOrAddAndCount) {
    GraphNames list = EmptyGraphNames();
    EXPECT_EQ(FindOrAddName("a", list), 1);
    EXPECT_EQ(FindOrAddName("b", list), 2);
    EXPECT_EQ(FindOrAddName("a", list), 1);
    EXPECT_EQ(FindOrAddName("A", list), 3); // exact, case-sensitive
    for (int i = 4; i <= 499; ++i)
        EXPECT_EQ(FindOrAddName("n" + std::to_string(i), list), i);
    // Slots 1 to 499 are taken by now, and 0 reports that there is no room. The name is not
    // stored, as slot 500 shows.
    EXPECT_EQ(FindOrAddName("one too many", list), 0);
    EXPECT_TRUE(list[500].empty());
    // A full list still finds the names it holds.
    EXPECT_EQ(FindOrAddName("n499", list), 499);
    // The count comes out as 76 with 499 names stored, so it cannot be used as the length of a
    // long list.
    EXPECT_EQ(CountNames(list), 76);
}

// Each robot has its own species, so the first 499 fill the list. The remaining two get slot 0
// from the lookup and are added up there instead of being lost.
TEST(GraphNameList, RobotsBeyondTheListAreCountedInSlotZero) {
    World w;
    test::UseDefaults(w);
    ResetRobotTable(w, 600);
    for (int n = 1; n <= 501; ++n) {
        w.R(n).inuse = -1;
        w.R(n).speciesName = "s" + std::to_string(n);
    }
    w.HighestRobot = 501;
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, 1);
    EXPECT_FLOAT_EQ(values[0][1], 2); // s500 and s501
    EXPECT_FLOAT_EQ(values[499][1], 1);
}

} // namespace
} // namespace ostrel

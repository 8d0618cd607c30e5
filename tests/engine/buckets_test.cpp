/*
 * Checks the bucket grid that files robots by position, from sizing and building it to moving and
 * removing single robots. Field sets the dimensions, BuildBucketGrid then lays out the buckets and
 * files the robots in use, and RebucketRobot keeps one robot's place current afterwards. Member
 * lists count from place 1, stay packed at the front and hold -1 in free places. Their order is
 * compared exactly, not just their contents.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/buckets.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A robot in slot n at (x, y), not yet filed.
void Place(World& w, int n, float x, float y, float radius = 60) {
    // Growing comes before the reference is taken, since a resize can move the robots and leave an
    // earlier reference dangling.
    while (w.RobotTableTop() < n)
        w.RobotTable.resize(w.RobotTable.size() + 100);
    Robot& r = w.R(n);
    r = Robot{};
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.radius = radius;
    r.mass = 1;
    // -2 marks a robot that is in no bucket, so the first RebucketRobot has nothing to remove it
    // from.
    r.bucketPos = VecMake(-2, -2);
    if (n > w.HighestRobot) w.HighestRobot = static_cast<int16_t>(n);
}

void Field(World& w, int32_t width, int32_t height) {
    // The defaults go in first; applied later they could overwrite the field size.
    test::UseDefaults(w);
    w.A().FieldWidth = width;
    w.A().FieldHeight = height;
}

// The robots of a bucket, in place order, up to the first free place.
std::vector<int> Members(const World& w, int x, int y) {
    std::vector<int> out;
    const World::Bucket& b = w.BucketAt(x, y);
    // Stopping at the first -1 means that a gap would hide the robots behind it, so comparing the
    // result also checks that the list is packed. A full bucket has no -1, hence the bound on
    // slots.
    for (int p = 1; p <= b.slots && b.members[p] != -1; ++p)
        out.push_back(b.members[p]);
    return out;
}

std::vector<std::pair<int, int>> Neighbours(const World& w, int x, int y) {
    std::vector<std::pair<int, int>> out;
    const World::Bucket& b = w.BucketAt(x, y);
    // Up to eight neighbours, counted from 1; an x of -1 ends a shorter list at the field's edge.
    for (int k = 1; k <= 8 && b.neighbours[k].x != -1; ++k)
        out.push_back({b.neighbours[k].x, b.neighbours[k].y});
    return out;
}

// Buckets are 4000 wide and high, and a partial one at the end is dropped: 9327 / 4000 gives 2
// columns and 6928 / 4000 gives 1 row. A result of 0 is raised to 1.
TEST(Buckets, GridSizeTakesTheWholeBucketsAndAtLeastOne) {
    struct Case {
        int32_t width, height;
        int bx, by;
    } cases[] = {
        {16000, 12000, 4, 3}, {9327, 6928, 2, 1},
        {3999, 4000, 1, 1}, // a field narrower than a bucket still has one
        {1000, 100, 1, 1},    {8000, 7999, 2, 1},
    };
    for (const auto& c : cases) {
        World w;
        Field(w, c.width, c.height);
        BuildBucketGrid(w);
        EXPECT_EQ(w.BucketsX, c.bx) << c.width;
        EXPECT_EQ(w.BucketsY, c.by) << c.height;
        EXPECT_EQ(w.BucketGrid.size(), size_t(c.bx * c.by));
    }
}

// The order is x-1, x+1, y-1, y+1, then the diagonals with x-1 before x+1 and, within each, y-1
// before y+1. Neighbours off the grid are skipped and the rest close up, so corner (0, 0) lists
// three.
TEST(Buckets, NeighbourListsInTheirFixedOrder) {
    World w;
    Field(w, 16000, 12000); // 4 x 3
    BuildBucketGrid(w);
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Neighbours(w, 0, 0), (P{{1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(Neighbours(w, 3, 2), (P{{2, 2}, {3, 1}, {2, 1}}));
    EXPECT_EQ(Neighbours(w, 1, 0), (P{{0, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1}}));
    EXPECT_EQ(Neighbours(w, 1, 1), (P{{0, 1}, {2, 1}, {1, 0}, {1, 2}, {0, 0}, {0, 2}, {2, 0}, {2, 2}}));

    World two;
    Field(two, 9327, 6928); // 2 x 1: each bucket the other's only neighbour
    BuildBucketGrid(two);
    EXPECT_EQ(Neighbours(two, 0, 0), (P{{1, 0}}));
    EXPECT_EQ(Neighbours(two, 1, 0), (P{{0, 0}}));
}

// A position on a boundary belongs to the higher bucket: 3999.9 files under 0, 4000 under 1.
// Results outside the grid are pulled to the nearest edge, so 16000, which would be column 4, goes
// to 3, and negative positions go to 0.
TEST(Buckets, FilingAtTheBoundariesAndOffTheField) {
    struct Case {
        float x, y;
        int bx, by;
    } cases[] = {
        {3999.9f, 0, 0, 0},   {4000, 0, 1, 0},      {4000, 4000, 1, 1},  {-1, -5000, 0, 0},
        {15999, 11999, 3, 2}, {16000, 12000, 3, 2}, {40000, 3000, 3, 0}, {9000, 8100, 2, 2},
    };
    for (const auto& c : cases) {
        World w;
        Field(w, 16000, 12000);
        Place(w, 1, c.x, c.y);
        BuildBucketGrid(w);
        EXPECT_EQ(w.R(1).bucketPos.x, float(c.bx)) << c.x;
        EXPECT_EQ(w.R(1).bucketPos.y, float(c.by)) << c.y;
        EXPECT_EQ(Members(w, c.bx, c.by), std::vector<int>{1});
    }
    // The 9327-wide field: its second column reaches to the right edge and beyond.
    World w;
    Field(w, 9327, 6928);
    Place(w, 1, 9300, 6900);
    BuildBucketGrid(w);
    // 9300 / 4000 gives column 2 and 6900 / 4000 row 1, but this grid has columns 0 and 1 and the
    // single row 0.
    EXPECT_EQ(w.R(1).bucketPos.x, 1);
    EXPECT_EQ(w.R(1).bucketPos.y, 0);
}

TEST(Buckets, BuildIgnoresStaleFiledPositionsAndFreeSlots) {
    World w;
    Field(w, 16000, 12000);
    Place(w, 1, 100, 100);
    Place(w, 2, 5000, 100);
    Place(w, 3, 100, 100);
    w.R(1).bucketPos = VecMake(3, 2); // as read from a file
    // This stale position happens to be the right one. A build that trusted it would see no move
    // and leave robot 2 out of the new, empty bucket.
    w.R(2).bucketPos = VecMake(1, 0);
    w.R(3).inuse = 0;
    BuildBucketGrid(w);
    EXPECT_EQ(Members(w, 0, 0), std::vector<int>{1});
    EXPECT_EQ(Members(w, 1, 0), std::vector<int>{2});
    EXPECT_TRUE(Members(w, 3, 2).empty());
    EXPECT_EQ(w.R(3).bucketPos.x, -2); // never filed
}

// Removal closes the gap without reordering, and arrival appends, so a robot that leaves and
// returns ends up last.
TEST(Buckets, MemberOrderAfterMovesAndRemovals) {
    World w;
    Field(w, 16000, 12000);
    BuildBucketGrid(w);
    for (int n = 1; n <= 7; ++n) {
        Place(w, n, 100.0f * n, 100);
        RebucketRobot(w, n);
    }
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(w.BucketAt(0, 0).slots, 10); // grown 5 places at a time

    // Robot 3 leaves: the later ones close the gap, then 3 is appended where it lands.
    w.R(3).pos = VecMake(4100, 100);
    RebucketRobot(w, 3);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(Members(w, 1, 0), (std::vector<int>{3}));
    w.R(3).pos = VecMake(300, 100);
    RebucketRobot(w, 3);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 4, 5, 6, 7, 3}));

    // A move inside the bucket changes nothing.
    w.R(1).pos = VecMake(3900, 3900);
    RebucketRobot(w, 1);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 4, 5, 6, 7, 3}));

    // Removal unfiles at once.
    w.R(5).inuse = 0;
    RebucketRobot(w, 5);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 4, 6, 7, 3}));
    const World::Bucket& b = w.BucketAt(0, 0);
    // Six robots remain, so places 7 to 10 must have been cleared, with no leftover copy of the
    // last robot after the shift.
    for (int p = 7; p <= b.slots; ++p)
        EXPECT_EQ(b.members[p], -1) << p;
}

TEST(Buckets, RemovingTheOnlyRobotKeepsThePlaces) {
    World w;
    Field(w, 16000, 12000);
    BuildBucketGrid(w);
    Place(w, 1, 100, 100);
    RebucketRobot(w, 1);
    RemoveFromBucket(w, 1, 0, 0);
    const World::Bucket& b = w.BucketAt(0, 0);
    EXPECT_EQ(b.slots, 5);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(b.members[p], -1);
    // Removing what is not there, or from outside the grid, does nothing.
    RemoveFromBucket(w, 1, 0, 0);
    // The mark for an unfiled robot is accepted as a position, and so is column 4, one past the
    // last of this 4 by 3 grid.
    RemoveFromBucket(w, 1, -2, -2);
    RemoveFromBucket(w, 1, 4, 0);
    EXPECT_EQ(b.slots, 5);
}

// Shrinking takes off 50 places at once, from 60 to 10, and waits until 7 robots are left. With 8
// they would already fit in 10 places, but the margin is not yet reached.
TEST(Buckets, ShrinksByFiftyWithItsMargin) {
    World w;
    Field(w, 16000, 12000);
    BuildBucketGrid(w);
    // Robot numbers go in directly, with no robots placed: these calls work on the list alone.
    for (int n = 1; n <= 60; ++n)
        AddToBucket(w, n, 0, 0);
    EXPECT_EQ(w.BucketAt(0, 0).slots, 60);
    for (int n = 60; n >= 10; --n)
        RemoveFromBucket(w, n, 0, 0);
    EXPECT_EQ(w.BucketAt(0, 0).slots, 60); // 9 robots left: not yet
    RemoveFromBucket(w, 9, 0, 0);
    EXPECT_EQ(w.BucketAt(0, 0).slots, 60); // 8 left
    // Robot 1 holds the first place, so the seven others must all move forward and survive the cut
    // to 10 places.
    RemoveFromBucket(w, 1, 0, 0);          // the removal that leaves 7
    EXPECT_EQ(w.BucketAt(0, 0).slots, 10);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    for (int n = 2; n <= 8; ++n)
        RemoveFromBucket(w, n, 0, 0);
    EXPECT_EQ(w.BucketAt(0, 0).slots, 10);
    EXPECT_TRUE(Members(w, 0, 0).empty());
}

// With five robots in five places there is no free place after the last one to mark the end or to
// shift down. The removal must still clear place 5, and the next robot then takes it without the
// bucket growing.
TEST(Buckets, AFullBucketLosesItsLastRobot) {
    World w;
    Field(w, 16000, 12000);
    BuildBucketGrid(w);
    for (int n = 1; n <= 5; ++n)
        AddToBucket(w, n, 0, 0);
    RemoveFromBucket(w, 5, 0, 0);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 3, 4}));
    AddToBucket(w, 9, 0, 0);
    EXPECT_EQ(Members(w, 0, 0), (std::vector<int>{1, 2, 3, 4, 9}));
    EXPECT_EQ(w.BucketAt(0, 0).slots, 5);
}

// Without a grid both calls must return without touching a bucket, and the robot stays marked as
// unfiled.
TEST(Buckets, RebucketBeforeAnyGridDoesNothing) {
    World w;
    Field(w, 16000, 12000);
    Place(w, 1, 100, 100);
    RebucketRobot(w, 1);
    BucketCollisions(w, 1);
    EXPECT_EQ(w.R(1).bucketPos.x, -2);
}

} // namespace
} // namespace ostrel

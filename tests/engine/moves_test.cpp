// Every mover puts robots through MoveRobotTo, so the position copies and bucket boxes of a pass
// stay true to the records whatever moved the robot.
#include <gtest/gtest.h>

#include <functional>

#include "engine/buckets.h"
#include "engine/collisions.h"
#include "engine/motion.h"
#include "engine/shape_motion.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A bucketPos of -2, -2 is no grid cell, so RebucketRobot sees a change and files the robot. The
// grid must already have been built.
int Put(World& w, float x, float y, float radius = 60) {
    const int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.radius = radius;
    r.mass = 1;
    r.bucketPos = VecMake(-2, -2);
    RebucketRobot(w, n);
    return n;
}

// The count goes up before it is used as an index, so the first shape lands in entry 1. The entry
// is reset first, so nothing from earlier use remains.
void AddShape(World& w, float x, float y, float wd, float ht) {
    Obstacle& o = w.ObstacleTable[++w.ObstacleCount];
    o = Obstacle{};
    o.inuse = -1;
    o.pos = VecMake(x, y);
    o.width = wd;
    o.height = ht;
}

struct MoverCase {
    const char* name;
    // Sets the scene up before the copies are taken; returns the robot to move.
    std::function<int(World&)> scene;
    // Runs while the copies are live, so whatever it does to a position must reach them too.
    std::function<void(World&, int)> move;
};

TEST(Moves, EveryMoverKeepsTheCopiesTrue) {
    // Each scene places its robot where the mover has to act. At x 20 a radius of 60 hangs 40 over
    // the edge, robots at 5000 and 5050 overlap by 70, and 3990 + 30 = 4020 lands in the next
    // bucket.
    const MoverCase cases[] = {
        {"field edge", [](World& w) { return Put(w, 20, 6000); },
         [](World& w, int n) { ApplyFieldEdges(w, n); }},
        {"field edge, both axes", [](World& w) { return Put(w, 15990, 11990); },
         [](World& w, int n) { ApplyFieldEdges(w, n); }},
        {"wrapped edge moves the organism",
         [](World& w) {
             // The loop below turns wrapping off before it runs the scene, so this case has to
             // turn it on here.
             w.A().WrapLeftRight = -1;
             return Put(w, 20, 6000);
         },
         [](World& w, int n) { ApplyFieldEdges(w, n); }},
        {"shape face",
         [](World& w) {
             AddShape(w, 1000, 0, 200, 5000);
             return Put(w, 1070, 2000);
         },
         [](World& w, int n) { RobotObstacleContact(w, n); }},
        {"caught between three shapes",
         [](World& w) {
             AddShape(w, 900, 900, 200, 200);
             AddShape(w, 1000, 900, 200, 200);
             AddShape(w, 950, 1000, 200, 200);
             return Put(w, 1050, 1050);
         },
         [](World& w, int n) { RobotObstacleContact(w, n); }},
        {"resting robots pushed apart",
         [](World& w) {
             // This robot must be placed just before the returned one, because the move finds it
             // as n - 1.
             Put(w, 5000, 5000);
             return Put(w, 5050, 5000);
         },
         [](World& w, int n) { CollidePair(w, n - 1, n); }},
        {"motion into the next bucket",
         [](World& w) {
             const int n = Put(w, 3990, 5000);
             w.R(n).vel = VecMake(30, 0);
             return n;
         },
         [](World& w, int n) { MoveRobot(w, n); }},
    };
    for (const MoverCase& c : cases) {
        World w;
        test::UseDefaults(w);
        // The field size is set before the grid is built over it.
        w.A().FieldWidth = 16000;
        w.A().FieldHeight = 12000;
        w.A().WrapLeftRight = 0;
        w.A().WrapTopDown = 0;
        BuildBucketGrid(w);
        Put(w, 9000, 9000); // a bystander in another bucket
        const int n = c.scene(w);
        const Vector before = w.R(n).pos;
        RefreshSpots(w);
        // The copies must be true at the start, so that a mismatch after the move can only come
        // from the mover.
        ASSERT_TRUE(SpotsMatchRecords(w)) << c.name;
        c.move(w, n);
        // A mover that did nothing would also leave the copies true, so the case must show a real
        // change of position.
        EXPECT_FALSE(w.R(n).pos.x == before.x && w.R(n).pos.y == before.y) << c.name << ": nothing moved";
        EXPECT_TRUE(SpotsMatchRecords(w)) << c.name;
    }
}

// Proves that SpotsMatchRecords can fail. Without this, the test above would pass even if the
// check always returned true.
TEST(Moves, TheCheckSeesAPositionWrittenAroundTheRoutine) {
    World w;
    test::UseDefaults(w);
    w.A().FieldWidth = 16000;
    w.A().FieldHeight = 12000;
    BuildBucketGrid(w);
    const int a = Put(w, 1000, 1000);
    const int b = Put(w, 1200, 1000);
    EXPECT_TRUE(SpotsMatchRecords(w)); // the copies are off: nothing to check
    RefreshSpots(w);
    // Far out of its bucket, still filed there: the box grows to hold it.
    MoveRobotTo(w, a, VecMake(7000, 1000));
    EXPECT_TRUE(SpotsMatchRecords(w));
    // Writing the record directly leaves the copy at y 1000 while the record says 1001.
    w.R(b).pos.y += 1;
    EXPECT_FALSE(SpotsMatchRecords(w));
    // Moving the robot to where it already stands still writes the copies, which brings them back
    // in line.
    MoveRobotTo(w, b, w.R(b).pos);
    EXPECT_TRUE(SpotsMatchRecords(w));
    LayOutSpotRows(w);
    EXPECT_TRUE(SpotsMatchRecords(w));
    size_t row = 0;
    // Rows needn't follow slot order, so the row of robot a is looked up through RowRobot.
    while (row < w.RowRobot.size() && w.RowRobot[row] != a)
        ++row;
    ASSERT_LT(row, w.RowRobot.size());
    w.RowX[row] = 0; // a row behind its copy
    EXPECT_FALSE(SpotsMatchRecords(w));
    // 7000 is the x that robot a was moved to above, so the row agrees with its copy again.
    w.RowX[row] = 7000;
    DropSpots(w);
    EXPECT_TRUE(SpotsMatchRecords(w));
}

} // namespace
} // namespace ostrel

/*
 * Checks what obstacles do to the robots and shots that touch them, and how the obstacles
 * themselves move. Each test takes a fresh World with default settings, writes its shapes straight
 * into the obstacle table, runs an engine step and reads back the positions, velocities and
 * impulses left in that World. A shape's pos is its top-left corner and y grows downwards, so a
 * shape at y 1000 with height 200 has its bottom face at 1200.
 */
#include <gtest/gtest.h>

#include "engine/numeric.h"
#include "engine/shape_motion.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Slots count from 1: the counter is raised before use, so slot 0 stays free and can mean no
// obstacle.
int AddShape(World& w, float x, float y, float wd, float ht) {
    int k = ++w.ObstacleCount;
    w.ObstacleTable[k] = Obstacle{};
    w.ObstacleTable[k].inuse = -1;
    w.ObstacleTable[k].pos = VecMake(x, y);
    w.ObstacleTable[k].width = wd;
    w.ObstacleTable[k].height = ht;
    return k;
}

int AddRobot(World& w, float x, float y, float radius) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    w.R(n).pos = VecMake(x, y);
    w.R(n).radius = radius;
    return n;
}

TEST(ShapeContact, RobotRunningIntoAWall) {
    World w;
    test::UseDefaults(w);
    AddShape(w, 1000, 0, 200, 5000);
    int n = AddRobot(w, 950, 2000, 60);
    w.R(n).vel = VecMake(30, 0);
    RobotObstacleContact(w, n);
    // The right rim, 950 + 60 = 1010, is 10 inside the face at 1000, so the robot is set back to
    // 1000 - 60 = 940. The impulse is half its speed of 30, not half the overlap as for the robot
    // at rest in the next test.
    EXPECT_FLOAT_EQ(w.R(n).pos.x, 940);
    EXPECT_FLOAT_EQ(w.R(n).resistImpulse.x, 15);
    EXPECT_FLOAT_EQ(w.R(n).pos.y, 2000);
}

TEST(ShapeContact, RimAlreadyInsideIsSetOntoTheFace) {
    World w;
    test::UseDefaults(w);
    AddShape(w, 1000, 0, 200, 5000);
    // Overlap from the left face L = 1070 + 60 - 1000 = 130, from the right R = 1200 - 1010 = 190.
    int n = AddRobot(w, 1070, 2000, 60);
    RobotObstacleContact(w, n);
    EXPECT_FLOAT_EQ(w.R(n).pos.x, 940);
    EXPECT_FLOAT_EQ(w.R(n).resistImpulse.x, 65);
}

TEST(ShapeContact, PushedOutBelowAndToTheRight) {
    World w;
    test::UseDefaults(w);
    AddShape(w, 1000, 1000, 1000, 200);
    // T = 1190 + 50 - 1000 = 240, U = 1200 - 1140 = 60: resolve along y, out through the bottom,
    // as a robot coming from outside (its far rim lies beyond the bottom face).
    int n = AddRobot(w, 1500, 1190, 50);
    w.R(n).vel = VecMake(0, -10);
    RobotObstacleContact(w, n);
    EXPECT_FLOAT_EQ(w.R(n).pos.y, 1250);
    EXPECT_FLOAT_EQ(w.R(n).resistImpulse.y, -5);
    // Deep inside, T = U = 150: out through the top, pushed by half the overlap.
    int m = AddRobot(w, 1500, 1100, 50);
    RobotObstacleContact(w, m);
    EXPECT_FLOAT_EQ(w.R(m).pos.y, 950);
    EXPECT_FLOAT_EQ(w.R(m).resistImpulse.y, 75);
}

TEST(ShapeContact, ThirdShapeJoltsTheRobot) {
    World w;
    test::UseDefaults(w);
    // Each later shape is larger, so a robot pushed clear of one still overlaps the next: at y
    // 2060 its upper rim is at 2000, short of the second shape's 2200.
    AddShape(w, 0, 0, 2000, 2000);
    AddShape(w, 0, 0, 2000, 2200);
    AddShape(w, 0, 0, 2200, 2200);
    int n = AddRobot(w, 1000, 1000, 60);
    w.A().TotalCycles = 5; // 5 mod 40 - 20 < 0 and 5 mod 50 - 25 < 0
    RobotObstacleContact(w, n);
    // First shape: out through the bottom to y 2060; second, along the other axis: out to the
    // right to x 2060; the third jolts it by (-200, -200).
    EXPECT_FLOAT_EQ(w.R(n).pos.x, 1860);
    EXPECT_FLOAT_EQ(w.R(n).pos.y, 1860);
    w.R(n).pos = VecMake(1000, 1000);
    w.A().TotalCycles = 45; // 45 mod 40 - 20 < 0, 45 mod 50 - 25 > 0
    RobotObstacleContact(w, n);
    EXPECT_FLOAT_EQ(w.R(n).pos.x, 1860);
    EXPECT_FLOAT_EQ(w.R(n).pos.y, 2260);
}

TEST(ShapeContact, ShotsReflectedOrAbsorbed) {
    for (bool absorb : {false, true}) {
        World w;
        test::UseDefaults(w);
        w.A().ShapesAbsorbShots = Truth(absorb);
        AddShape(w, 1000, 1000, 500, 500);
        Shot& s = w.ShotTable[1];
        s.inuse = -1;
        // The step from 990 to 1010 crosses the left face at 1000, so only vel.x turns round. An
        // absorbed shot still reports a hit and has its velocity turned, but its slot is freed.
        s.lastPos = VecMake(990, 1200);
        s.pos = VecMake(1010, 1200);
        s.vel = VecMake(20, 3);
        EXPECT_TRUE(ShotObstacleContact(w, 1));
        EXPECT_FLOAT_EQ(s.vel.x, -20);
        EXPECT_FLOAT_EQ(s.vel.y, 3);
        EXPECT_EQ(s.inuse != 0, !absorb);
    }
}

TEST(ShapeMotion, LeavingTheFieldComesBack) {
    World w;
    test::UseDefaults(w);
    w.A().ShapeDriftRate = 20;
    int k = AddShape(w, 15990, 100, 300, 300);
    w.ObstacleTable[k].vel = VecMake(50, 0);
    MoveObstacles(w);
    // 15990 + 50 passes the right edge, so the shape is held at 16000 and sent back at 0.2, a
    // hundredth of the drift rate.
    EXPECT_FLOAT_EQ(w.ObstacleTable[k].pos.x, 16000);
    EXPECT_FLOAT_EQ(w.ObstacleTable[k].vel.x, -0.2f);
    // On the left and top the limit is minus the shape's own size: -290 - 20 and -250 - 60 both
    // give -310, held to -300.
    int j = AddShape(w, -290, -250, 300, 300);
    w.ObstacleTable[j].vel = VecMake(-20, -60);
    MoveObstacles(w);
    EXPECT_FLOAT_EQ(w.ObstacleTable[j].pos.x, -300);
    EXPECT_FLOAT_EQ(w.ObstacleTable[j].vel.x, 0.2f);
    EXPECT_FLOAT_EQ(w.ObstacleTable[j].pos.y, -300);
    EXPECT_FLOAT_EQ(w.ObstacleTable[j].vel.y, 0.2f);
}

TEST(ShapeMotion, DriftNeverExceedsMaxVelocity) {
    World w;
    test::UseDefaults(w);
    w.A().ShapeDriftRate = 20;
    w.A().ShapesDriftHorizontal = -1;
    w.A().ShapesDriftVertical = -1;
    w.A().MaxVelocity = 60;
    // The edges are 500000 away and a step covers at most 60, so for over 8000 steps no edge can
    // reset the velocity and hide a missing limit.
    w.A().FieldWidth = 1000000;
    w.A().FieldHeight = 1000000;
    int k = AddShape(w, 500000, 500000, 100, 100);
    for (int i = 0; i < 20000; ++i) {
        MoveObstacles(w);
        ASSERT_LE(VecLengthOf(w.ObstacleTable[k].vel), 60.001f);
    }
}

TEST(ShapeMotion, DriftDrawOrder) {
    World w;
    test::UseDefaults(w);
    w.A().ShapeDriftRate = 10;
    w.A().ShapesDriftHorizontal = -1;
    int k = AddShape(w, 500, 500, 100, 100);
    // j = Int(0.95 * 21 - 10) = 9, then Rnd 0.5: vel.x += 0.5 * 9 * 0.01.
    w.rng.Script({0.95f, 0.5f});
    DriftObstacles(w);
    EXPECT_FLOAT_EQ(w.ObstacleTable[k].vel.x, 0.045f);
}

TEST(ShapeMotion, CompactorNeedsBothWalls) {
    World w;
    test::UseDefaults(w);
    w.A().ShapeDriftRate = 30;
    int a = AddShape(w, -200, 0, 200, 12000);
    int b = AddShape(w, 15000, 0, 200, 12000);
    w.CompactorWallA = static_cast<int16_t>(a);
    w.CompactorWallB = static_cast<int16_t>(b);
    // The closing speed is a tenth of the drift rate, 30 / 10 = 3. Once wall A at 15500 has passed
    // wall B at 15000, both turn back.
    StepTrashCompactor(w);
    EXPECT_FLOAT_EQ(w.ObstacleTable[a].vel.x, 3);
    EXPECT_FLOAT_EQ(w.ObstacleTable[b].vel.x, -3);
    w.ObstacleTable[a].pos.x = 15500;
    StepTrashCompactor(w);
    EXPECT_FLOAT_EQ(w.ObstacleTable[a].vel.x, -3);
    EXPECT_FLOAT_EQ(w.ObstacleTable[b].vel.x, 3);
    // A wall that could not be built: nothing moves and nothing outside the table is touched.
    w.CompactorWallB = -1;
    w.ObstacleTable[a].pos.x = -300;
    StepTrashCompactor(w);
    EXPECT_FLOAT_EQ(w.ObstacleTable[a].vel.x, -3);
}

TEST(ShapeMotion, WhichObstacleAt) {
    World w;
    test::UseDefaults(w);
    AddShape(w, 0, 0, 10, 10);
    AddShape(w, 100, 100, 50, 50);
    AddShape(w, 300, 300, 10, 10);
    AddShape(w, 0, 0, 10, 10);
    AddShape(w, 120, 120, 50, 50);
    // The point lies both in shape 2, spanning 100 to 150, and in shape 5, spanning 120 to 170;
    // the higher number wins.
    EXPECT_EQ(WhichObstacleAt(w, 130, 130), 5);
    EXPECT_EQ(WhichObstacleAt(w, 310, 305), 3);
    EXPECT_EQ(WhichObstacleAt(w, 1000, 1000), 0);
}

} // namespace
} // namespace ostrel

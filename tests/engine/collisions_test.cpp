#include <gtest/gtest.h>

#include "engine/buckets.h"
#include "engine/collisions.h"
#include "engine/motion.h"
#include "engine/organism.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

constexpr int kEdge = 214;

void Place(World& w, int n, float x, float y, float vx = 0, float vy = 0, float radius = 60) {
    while (w.RobotTableTop() < n)
        w.RobotTable.resize(w.RobotTable.size() + 100);
    Robot& r = w.R(n);
    r = Robot{};
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.vel = VecMake(vx, vy);
    r.radius = radius;
    r.mass = 1;
    r.bucketPos = VecMake(-2, -2);
    if (n > w.HighestRobot) w.HighestRobot = static_cast<int16_t>(n);
}

void Field(World& w) {
    test::UseDefaults(w);
    w.A().FieldWidth = 16000;
    w.A().FieldHeight = 12000;
    w.A().WrapLeftRight = 0;
    w.A().WrapTopDown = 0;
    w.A().Elasticity = 1;
}

// --- field edges

TEST(FieldEdges, WallsHoldSlowAndTell) {
    struct Case {
        float x, y, vx, vy;
        float ex, ey; // position after
        float rx, ry; // resistImpulse after
        int16_t edge;
    } cases[] = {
        {5000, 5000, 3, 4, 5000, 5000, 0, 0, 7},      // inside: untouched
        {60, 5000, -3, 0, 60, 5000, -0.15f, 0, 1},    // just touching the left wall
        {20, 5000, -3, 1, 60, 5000, -0.15f, 0, 1},    // beyond it: held at r
        {15970, 5000, 4, 0, 15940, 5000, 0.2f, 0, 1}, // beyond the right wall
        {5000, 50, 0, -2, 5000, 60, 0, -0.1f, 1},     // top
        {5000, 12001, 1, 6, 5000, 11940, 0, 0.3f, 1}, // bottom
        {100, 40, -1, -2, 100, 60, -0.05f, -0.1f, 1}, // top, within the margin of the left
        {61, 5000, 2, 0, 61, 5000, 0, 0, 7},          // inside by a twip
    };
    for (const auto& c : cases) {
        World w;
        Field(w);
        Place(w, 1, c.x, c.y, c.vx, c.vy);
        w.R(1).mem[kEdge] = 7;
        ApplyFieldEdges(w, 1);
        const Robot& r = w.R(1);
        EXPECT_FLOAT_EQ(r.pos.x, c.ex) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(r.pos.y, c.ey) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(r.resistImpulse.x, c.rx) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(r.resistImpulse.y, c.ry) << c.x << "," << c.y;
        EXPECT_EQ(r.mem[kEdge], c.edge) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(r.vel.x, c.vx); // walls do not reflect
    }
}

TEST(FieldEdges, InTheMarginButNotAtTheWallClearsEdge) {
    // Touching the top only: the x axis is inside its margin, so nothing is done on it.
    World w;
    Field(w);
    Place(w, 1, 5000, 60, 0, -1);
    w.R(1).mem[kEdge] = 1;
    ApplyFieldEdges(w, 1);
    EXPECT_EQ(w.R(1).mem[kEdge], 1);
    EXPECT_FLOAT_EQ(w.R(1).resistImpulse.x, 0);
    EXPECT_FLOAT_EQ(w.R(1).resistImpulse.y, -0.05f);
}

TEST(FieldEdges, WrappingMovesToTheFarSide) {
    struct Case {
        int16_t wrapX, wrapY;
        float x, y;
        float ex, ey;
    } cases[] = {
        {-1, 0, 10, 5000, 16000 - 111, 5000}, // target 16000 - 110, one twip short
        {-1, 0, 15990, 5000, 111, 5000},
        {0, -1, 5000, 10, 5000, 12000 - 111},
        {0, -1, 5000, 11995, 5000, 111},
    };
    for (const auto& c : cases) {
        World w;
        Field(w);
        w.A().WrapLeftRight = c.wrapX;
        w.A().WrapTopDown = c.wrapY;
        BuildBucketGrid(w);
        Place(w, 1, c.x, c.y, 1, 1);
        RebucketRobot(w, 1);
        w.R(1).mem[kEdge] = 7;
        ApplyFieldEdges(w, 1);
        EXPECT_FLOAT_EQ(w.R(1).pos.x, c.ex) << c.x;
        EXPECT_FLOAT_EQ(w.R(1).pos.y, c.ey) << c.y;
        EXPECT_EQ(w.R(1).mem[kEdge], 0);
        EXPECT_FLOAT_EQ(w.R(1).resistImpulse.x, 0);
        EXPECT_FLOAT_EQ(w.R(1).resistImpulse.y, 0);
    }
}

TEST(FieldEdges, WrapOneAxisWallTheOther) {
    // Wrapping left/right only: at the top wall the robot is held and told, and that is all.
    World w;
    Field(w);
    w.A().WrapLeftRight = -1;
    Place(w, 1, 5000, 30, 0, -2);
    ApplyFieldEdges(w, 1);
    EXPECT_FLOAT_EQ(w.R(1).pos.y, 60);
    EXPECT_EQ(w.R(1).mem[kEdge], 1);
    EXPECT_FLOAT_EQ(w.R(1).resistImpulse.y, -0.1f);

    // At the wrapping left edge: no wall, no resistance, `.edge` cleared.
    Place(w, 2, 10, 5000, -3, 0);
    w.R(2).mem[kEdge] = 1;
    ApplyFieldEdges(w, 2);
    EXPECT_EQ(w.R(2).mem[kEdge], 0);
    EXPECT_FLOAT_EQ(w.R(2).resistImpulse.x, 0);
}

// --- collision response

struct PairCase {
    const char* name;
    float ax, ay, avx, avy, am;
    int16_t afixed;
    float bx, by, bvx, bvy, bm;
    int16_t bfixed;
    float e;
    float eavx, eavy, ebvx, ebvy; // velocities after
    float eax, ebx;               // x positions after
};

TEST(CollidePair, ResponseTable) {
    const PairCase cases[] = {
        {"head-on elastic", 0, 0, 10, 0, 1, 0, 100, 0, -10, 0, 1, 0, 1, -9.8f, 0, 9.8f, 0, 0, 100},
        {"head-on inelastic", 0, 0, 10, 0, 1, 0, 100, 0, -10, 0, 1, 0, 0, 0.1f, 0, -0.1f, 0, 0, 100},
        {"oblique keeps the tangent",
         0,
         0,
         5,
         3,
         1,
         0,
         100,
         0,
         0,
         0,
         1,
         0,
         1,
         0.05f - 1e-6f,
         3,
         4.95f + 1e-6f,
         0,
         0,
         100},
        {"heavier hits lighter",
         0,
         0,
         6,
         0,
         2,
         0,
         100,
         0,
         0,
         0,
         1,
         0,
         1,
         2.0399993f,
         0,
         7.9200013f,
         0,
         0,
         100},
        {"bounce off a fixed robot", 0, 0, 10, 0, 1, 0, 100, 0, 0, 0, 1, -1, 1, -9.7993833f, 0, 0, 0, 0, 100},
        {"fixed robot stays fixed", 0, 0, 0, 0, 5, -1, 100, 0, -10, 0, 1, 0, 1, 0, 0, 9.7993833f, 0, 0, 100},
        // At rest: pushed apart by half the overlap each; the tiny normal speeds then part them.
        {"separation at rest", 0, 0, 0, 0, 1, 0, 100, 0, 0, 0, 1, 0, 0, -1e-6f, 0, 1e-6f, 0, -10, 110},
        {"both fixed: separated", 0, 0, 3, 0, 1, -1, 100, 0, 0, 0, 1, -1, 1, 3, 0, 0, 0, -10, 110},
        {"same centre: nothing", 50, 0, 2, 0, 1, 0, 50, 0, 0, 0, 1, 0, 1, 2, 0, 0, 0, 50, 50},
        {"same centre at rest: nothing", 50, 0, 0, 0, 1, 0, 50, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 50, 50},
    };
    for (const auto& c : cases) {
        World w;
        Field(w);
        w.A().Elasticity = c.e;
        Place(w, 1, c.ax, c.ay, c.avx, c.avy);
        w.R(1).mass = c.am;
        w.R(1).fixed = c.afixed;
        Place(w, 2, c.bx, c.by, c.bvx, c.bvy);
        w.R(2).mass = c.bm;
        w.R(2).fixed = c.bfixed;
        CollidePair(w, 1, 2);
        EXPECT_NEAR(w.R(1).vel.x, c.eavx, 2e-6) << c.name;
        EXPECT_NEAR(w.R(1).vel.y, c.eavy, 2e-6) << c.name;
        EXPECT_NEAR(w.R(2).vel.x, c.ebvx, 2e-6) << c.name;
        EXPECT_NEAR(w.R(2).vel.y, c.ebvy, 2e-6) << c.name;
        EXPECT_FLOAT_EQ(w.R(1).pos.x, c.eax) << c.name;
        EXPECT_FLOAT_EQ(w.R(2).pos.x, c.ebx) << c.name;
    }
}

TEST(CollidePair, OneMovingRobotIsNotSeparated) {
    World w;
    Field(w);
    Place(w, 1, 0, 0, 0, 0);
    Place(w, 2, 100, 0, 0.001f, 0);
    CollidePair(w, 1, 2);
    EXPECT_FLOAT_EQ(w.R(1).pos.x, 0);
    EXPECT_FLOAT_EQ(w.R(2).pos.x, 100);
}

TEST(CollidePair, DiagonalSeparationAlongTheLineOfCentres) {
    World w;
    Field(w);
    Place(w, 1, 0, 0);
    Place(w, 2, 30, 40); // distance 50, overlap 70
    CollidePair(w, 1, 2);
    EXPECT_NEAR(w.R(1).pos.x, -21, 1e-4);
    EXPECT_NEAR(w.R(1).pos.y, -28, 1e-4);
    EXPECT_NEAR(w.R(2).pos.x, 51, 1e-4);
    EXPECT_NEAR(w.R(2).pos.y, 68, 1e-4);
}

// --- broad phase

// Five overlapping robots around the corner of four buckets, all moving, so that the result
// of their responses depends on the order of the pairs.
void Cluster(World& w) {
    Field(w);
    w.A().Elasticity = 0.7f;
    BuildBucketGrid(w);
    Place(w, 1, 4010, 4010, 1, 2);   // bucket (1, 1)
    Place(w, 2, 3990, 3990, 3, -1);  // (0, 0)
    Place(w, 3, 4010, 3990, -2, 1);  // (1, 0)
    Place(w, 4, 3990, 4010, 2, -3);  // (0, 1)
    Place(w, 5, 4030, 4030, -1, -1); // (1, 1), filed after robot 1
    for (int n = 1; n <= 5; ++n) {
        w.R(n).mass = float(n);
        RebucketRobot(w, n);
    }
}

// With the position copies on, the members that miss are passed over on the copies alone:
// every case runs both ways.
void Collide(World& w, int n, bool copies) {
    if (!copies) {
        BucketCollisions(w, n);
        return;
    }
    SpotsScope spots(w);
    BucketCollisions(w, n);
}

TEST(BucketCollisions, PairsInBucketThenNeighbourOrder) {
    for (bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "copies" : "records");
        // Own bucket (1, 5); then the neighbours of (1, 1): (0, 1) holds 4, (1, 0) holds 3, (0, 0) 2.
        World got;
        Cluster(got);
        Collide(got, 1, copies);

        World want;
        Cluster(want);
        for (int m : {5, 4, 3, 2})
            CollidePair(want, 1, m);
        World ascending;
        Cluster(ascending);
        for (int m : {2, 3, 4, 5})
            CollidePair(ascending, 1, m);

        bool differs = false;
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(got.R(n).vel.x, want.R(n).vel.x) << n;
            EXPECT_EQ(got.R(n).vel.y, want.R(n).vel.y) << n;
            differs =
                differs || got.R(n).vel.x != ascending.R(n).vel.x || got.R(n).vel.y != ascending.R(n).vel.y;
        }
        EXPECT_TRUE(differs) << "the fixture must be sensitive to the order of the pairs";
    }
}

TEST(BucketCollisions, OnlyHigherIndicesAndStrictOverlap) {
    for (bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "copies" : "records");
        World w;
        Field(w);
        BuildBucketGrid(w);
        Place(w, 1, 3990, 3990, 1, 0); // diagonal buckets, overlapping
        Place(w, 2, 4010, 4010, -1, 0);
        Place(w, 3, 3990 - 120, 3990, 0, 5); // exactly touching robot 1: not a collision
        Place(w, 4, 8000, 8000, 0, 1);       // far away
        for (int n = 1; n <= 4; ++n)
            RebucketRobot(w, n);

        Collide(w, 2, copies); // robot 1 has the lower index: the pair is not handled from 2
        EXPECT_FLOAT_EQ(w.R(1).vel.x, 1);
        EXPECT_FLOAT_EQ(w.R(2).vel.x, -1);

        Collide(w, 1, copies);
        EXPECT_NE(w.R(1).vel.x, 1); // found across the diagonal
        EXPECT_NE(w.R(2).vel.x, -1);
        EXPECT_FLOAT_EQ(w.R(3).vel.x, 0);
        EXPECT_FLOAT_EQ(w.R(3).vel.y, 5);
        EXPECT_FLOAT_EQ(w.R(4).vel.y, 1);
    }
}

TEST(BucketCollisions, ARobotFiledAfterAnEarlierSweepIsMet) {
    // Inside one pass the collisions keep what they learnt of a bucket's members until the
    // bucket is refiled: a robot that arrives afterwards, or leaves, must count.
    World w;
    Field(w);
    BuildBucketGrid(w);
    Place(w, 1, 1000, 1000, 1, 0);
    Place(w, 2, 3000, 1000, 0, 0);
    Place(w, 3, 9000, 9000, 0, 0); // two buckets away
    for (int n = 1; n <= 3; ++n)
        RebucketRobot(w, n);
    SpotsScope spots(w);
    BucketCollisions(w, 1); // robot 1 alone near (1000, 1000)
    EXPECT_FLOAT_EQ(w.R(1).vel.x, 1);

    MoveRobotTo(w, 3, VecMake(1050, 1000)); // into contact, refiled into robot 1's bucket
    RebucketRobot(w, 3);
    BucketCollisions(w, 1);
    EXPECT_NE(w.R(1).vel.x, 1);
    EXPECT_NE(w.R(3).vel.x, 0);

    const Vector before = w.R(1).vel;
    w.R(3).inuse = 0; // gone from the bucket: no contact any more
    RefreshSpotBody(w, w.R(3));
    RebucketRobot(w, 3);
    BucketCollisions(w, 1);
    EXPECT_EQ(w.R(1).vel.x, before.x);
    EXPECT_EQ(w.R(1).vel.y, before.y);
}

} // namespace
} // namespace ostrel

/*
 * Steps ties through time and checks the forces they produce. TieSprings handles the ties of one
 * robot per call: it drops broken or dead links, counts lifetimes up or down, hardens a tie that
 * has come of age and adds the spring's pull to the impulse. TieAngles turns a robot and pushes
 * its partners when a fixed tie strays from its angle. Both ends keep their own entry and counter,
 * so a full cycle means one call for each robot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "tie_fixture.h"

namespace ostrel {
namespace {

using namespace tietest;

class TieSpringsTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeWorld(w); }
    // Robot a at (5000, 5000) tied to b at distance `dist` along +x, rest length 300.
    void Pair(float dist, int lifetime = 0) {
        a = AddRobot(w, 5000, 5000, 60);
        b = AddRobot(w, 5000 + dist, 5000, 60);
        ASSERT_TRUE(MakeTie(w, a, b, 100000, lifetime, 1));
        w.R(a).ties[1].restLength = 300;
        w.R(b).ties[1].restLength = 300;
    }
    World w;
    int a = 0, b = 0;
};

struct SpringCase {
    const char* name;
    float dist;
    float velAx; // a's velocity along x; b rests
    float impulseX;
};

// The first 20 units of stretch or squeeze have no effect, and velocity inside that band is not
// damped either. Beyond it the pull is 0.01 per unit: (120 - 20) x 0.01 = 1.0, and (100 - 20) x
// 0.01 = 0.8 the other way. Damping adds 0.02 per unit of speed, so moving away at 2 adds 0.04.
TEST_F(TieSpringsTest, SpringWithDeadBandAndDamping) {
    const SpringCase cases[] = {
        {"at the rest length", 300, 0, 0},
        {"inside the dead band, moving", 320, 5, 0},
        {"stretched by 120 pulls with 1.0", 420, 0, 1.0f},
        {"stretched by 120, moving away, damped", 420, -2, 1.0f + 0.04f},
        {"compressed by 100 pushes with 0.8", 200, 0, -0.8f},
    };
    for (const SpringCase& c : cases) {
        SCOPED_TRACE(c.name);
        World v;
        MakeWorld(v);
        const int p = AddRobot(v, 5000, 5000, 60);
        const int q = AddRobot(v, 5000 + c.dist, 5000, 60);
        ASSERT_TRUE(MakeTie(v, p, q, 100000, 0, 1));
        v.R(p).ties[1].restLength = 300;
        v.R(p).vel = VecMake(c.velAx, 0);
        TieSprings(v, p);
        EXPECT_NEAR(v.R(p).impulse.x, c.impulseX, 1e-5);
        EXPECT_FLOAT_EQ(v.R(p).impulse.y, 0);
    }
}

// The limit is on the gap between rims, not centres: 1120 - 60 - 60 = 1000 is still allowed, and
// only more than that breaks the tie on both ends.
TEST_F(TieSpringsTest, BreaksWhenTheRimsDriftApart) {
    Pair(1120); // rims 1000 apart: stays
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, b);
    w.R(b).pos.x += 1.5f;         // rims 1001.5 apart
    w.R(a).ties[1].lifeCount = 2; // would reach 1 this cycle; the break comes first
    // The first call left a pull behind. Clearing it lets the last check show that a breaking tie
    // adds no force.
    w.R(a).impulse = Vector{};
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    EXPECT_EQ(w.R(b).ties[1].other, 0);
    EXPECT_FLOAT_EQ(w.R(a).impulse.x, 0);
}

// The count starts at 100 and goes down by one per call, so it is 2 after 98 cycles, and reaching
// 1 removes the tie. One call for a is enough to clear both entries.
TEST_F(TieSpringsTest, BirthTieIsRemovedAfter99Cycles) {
    Pair(300, 100);
    for (int cycle = 1; cycle <= 98; ++cycle) {
        TieSprings(w, a);
        TieSprings(w, b);
    }
    EXPECT_EQ(w.R(a).ties[1].lifeCount, 2);
    EXPECT_EQ(w.R(b).ties[1].lifeCount, 2);
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    EXPECT_EQ(w.R(b).ties[1].other, 0);
}

// A negative lifetime counts up instead: -20 reaches -2 after 18 cycles, and the step to -1 turns
// the tie into a hard one and makes both robots multi. It then goes on to 0 and stays there, so
// hardening happens once.
TEST_F(TieSpringsTest, RequestedTieHardensAfter19Cycles) {
    Pair(300, -20);
    for (int cycle = 1; cycle <= 18; ++cycle) {
        TieSprings(w, a);
        TieSprings(w, b);
    }
    EXPECT_EQ(w.R(a).ties[1].lifeCount, -2);
    EXPECT_EQ(w.R(a).ties[1].kind, 0);
    // Moving b just before the last step separates the old rest length of 300 from the new one of
    // 500.
    w.R(b).pos.x = 5500; // the bond takes the distance of this moment
    w.R(a).impulse = Vector{};
    TieSprings(w, a);
    TieSprings(w, b);
    for (int n : {a, b}) {
        const Tie& t = w.R(n).ties[1];
        EXPECT_EQ(t.lifeCount, -1);
        EXPECT_EQ(t.kind, 3);
        EXPECT_FLOAT_EQ(t.stiffness, 0.05f);
        EXPECT_FLOAT_EQ(t.damping, 0.1f);
        EXPECT_FLOAT_EQ(t.restLength, 500);
        EXPECT_EQ(w.R(n).multi, -1);
    }
    EXPECT_FLOAT_EQ(w.R(a).impulse.x, 0); // at its new rest length
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].lifeCount, 0);
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].lifeCount, 0);
}

TEST_F(TieSpringsTest, RemovalPassesOverTheEntryThatMovesDown) {
    a = AddRobot(w, 5000, 5000, 60);
    const int far = AddRobot(w, 7000, 5000, 60);
    const int near = AddRobot(w, 5000, 5420, 60);
    // The rims are 2000 - 120 = 1880 apart, beyond the breaking limit, so slot 1 is removed during
    // the pass.
    ASSERT_TRUE(MakeTie(w, a, far, 100000, 0, 1));
    ASSERT_TRUE(MakeTie(w, a, near, 100000, 5, 2));
    // At distance 420 this tie would pull with 1.0 and its count would drop to 4. Neither change
    // appears if it is skipped.
    w.R(a).ties[2].restLength = 300;
    TieSprings(w, a);
    // The far tie broke; the near one moved to slot 1 and was not looked at this cycle.
    EXPECT_EQ(w.R(a).ties[1].other, near);
    EXPECT_EQ(w.R(a).ties[1].lifeCount, 5);
    EXPECT_FLOAT_EQ(w.R(a).impulse.y, 0);
}

TEST_F(TieSpringsTest, DeadPartnerIsDroppedNotFollowed) {
    // Stretched on purpose: a live partner would give an impulse of 1.0, so 0 shows that the dead
    // one was not used.
    Pair(420);
    w.R(b).inuse = 0;
    TieSprings(w, a);
    EXPECT_EQ(w.R(a).ties[1].other, 0);
    EXPECT_FLOAT_EQ(w.R(a).numties, 0);
    EXPECT_FLOAT_EQ(w.R(a).impulse.x, 0);
}

// Fixture for TieAngles. Robots start with aim 0 and the ties are held at 0, so the angle passed
// to Fixed is the error that TieAngles has to correct.
class TieAnglesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorld(w);
    }
    // A fixed-angle tie from a (aim 0) to a robot at `deg` degrees counter-clockwise, held at 0.
    int Fixed(int a, float deg, float len) {
        const float rad = deg * 3.14159265f / 180;
        // The sine is subtracted because y grows downward, so counter-clockwise on the screen
        // means a smaller y.
        const int o = AddRobot(w, w.R(a).pos.x + len * std::cos(rad), w.R(a).pos.y - len * std::sin(rad));
        EXPECT_TRUE(MakeTie(w, a, o, 100000, 0, 1));
        const int k = int(w.R(a).numties);
        w.R(a).ties[k].angleFixed = -1;
        w.R(a).ties[k].tieAngle = 0;
        return o;
    }
    World w;
};

// An error of 3 degrees is inside the band, so neither the push nor the existing spin is touched.
// The non-zero start shows that spin is left alone rather than reset.
TEST_F(TieAnglesTest, DeadBandOfFiveDegrees) {
    const int a = AddRobot(w, 5000, 5000);
    const int o = Fixed(a, 3, 400);
    w.R(a).spin = 0.25f;
    TieAngles(w, a);
    EXPECT_FLOAT_EQ(w.R(a).spin, 0.25f);
    EXPECT_FLOAT_EQ(w.R(o).impulse.x, 0);
    EXPECT_FLOAT_EQ(w.R(a).impulse.x, 0);
}

TEST_F(TieAnglesTest, TenDegreesTurnsAndPushes) {
    const int a = AddRobot(w, 5000, 5000);
    const int o = Fixed(a, 10, 400);
    TieAngles(w, a);
    // Only the part beyond 5 degrees counts: 0.1745 - 0.0873 = 0.0873 radian.
    const float h = 10 * 3.14159265f / 180 - 0.0872665f;
    EXPECT_NEAR(w.R(a).spin, h, 1e-5);
    const float ang = 10 * 3.14159265f / 180;
    // The push is at right angles to the tie and grows with its length: 0.1 x 0.0873 x 400 / 10 is
    // about 0.35. The partner gets the opposite push, which swings it back toward the held angle.
    const float fx = -std::sin(ang) * 0.1f * h * 400 / 10;
    const float fy = -std::cos(ang) * 0.1f * h * 400 / 10;
    EXPECT_NEAR(w.R(a).impulse.x, fx, 1e-4);
    EXPECT_NEAR(w.R(a).impulse.y, fy, 1e-4);
    EXPECT_NEAR(w.R(o).impulse.x, -fx, 1e-4);
    EXPECT_NEAR(w.R(o).impulse.y, -fy, 1e-4);
}

TEST_F(TieAnglesTest, PushIsBoundedAndSpinHeldToAQuarterTurn) {
    const int a = AddRobot(w, 5000, 5000);
    // Far past both limits: the error beyond the band is 1.48, which would push with about 445 and
    // is cut to 100. At 90 degrees the push lies wholly along x, so checking x is enough.
    const int o = Fixed(a, 90, 30000);
    TieAngles(w, a);
    EXPECT_FLOAT_EQ(w.R(a).spin, float(3.1415927 / 4));
    EXPECT_FLOAT_EQ(std::fabs(w.R(o).impulse.x), 100);
}

// Errors are summed over the ties before the robot turns, and +10 and -10 degrees add to nothing.
// The pushes are worked out per tie, so both partners still move.
TEST_F(TieAnglesTest, OppositeErrorsCancelInTheSpinButStillPush) {
    const int a = AddRobot(w, 5000, 5000);
    const int o1 = Fixed(a, 10, 400);
    const int o2 = Fixed(a, -10, 400);
    w.R(a).spin = 0.3f;
    TieAngles(w, a);
    EXPECT_FLOAT_EQ(w.R(a).spin, 0.3f);
    EXPECT_NE(w.R(o1).impulse.x, 0);
    EXPECT_NE(w.R(o2).impulse.x, 0);
}

TEST_F(TieAnglesTest, AngleDeltaActsOnce) {
    const int a = AddRobot(w, 5000, 5000);
    Fixed(a, 10, 400);
    // The offset equals the error, so the first call finds nothing to correct. That call also
    // zeroes it, and the next one sees the full 10 degrees again.
    w.R(a).ties[1].angleDelta = float(10 * 3.14159265 / 180);
    TieAngles(w, a);
    EXPECT_FLOAT_EQ(w.R(a).spin, 0);
    EXPECT_FLOAT_EQ(w.R(a).ties[1].angleDelta, 0);
    TieAngles(w, a);
    EXPECT_NE(w.R(a).spin, 0);
}

} // namespace
} // namespace ostrel

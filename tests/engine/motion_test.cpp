/*
 * Checks one robot's turning, moving, fixing and buoyancy steps, along with the radius and
 * clamping helpers they use. Commands go in through mem cells and fields such as impulse, a step
 * runs, and the test reads back both the record and the cells that report the result. Headings in
 * mem are counted in units of 1/200 radian with 1256 units to the turn, while aim itself is in
 * radians. The later tests check that the kept cosine and sine never lag behind the aim.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cycle_fixtures.h"
#include "engine/motion.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Indexes into a robot's mem: some cells carry commands in, such as the turn cells, and others
// carry readings out, such as the speed.
constexpr int kUp = 1, kDn = 2, kSx = 3, kDx = 4, kAimDx = 5, kAimSx = 6, kMass = 10, kMaxVel = 11;
constexpr int kAim = 18, kSetAim = 19, kVelScalar = 196, kVelSx = 197, kVelDx = 198, kVelDn = 199;
constexpr int kVelUp = 200, kFixPos = 216, kSetBoy = 314, kRdBoy = 315;

// Each test gets its own world and robot. A mass of 1 makes the velocity gained equal to the
// impulse, which keeps the expected numbers simple.
struct MotionTest : ::testing::Test {
    World w;
    int n = 0;
    void SetUp() override {
        test::UseDefaults(w);
        n = test::MakeRobot(w, 5000, 5000);
        w.R(n).mass = 1;
    }
    Robot& r() { return w.R(n); }
};

TEST(Radius, FromBody) {
    World w;
    test::UseDefaults(w);
    EXPECT_FLOAT_EQ(RadiusFromBody(w, 0.3f), 1);
    EXPECT_FLOAT_EQ(RadiusFromBody(w, 1), 1);
    EXPECT_NEAR(RadiusFromBody(w, 1000), 114.3, 0.05);
    EXPECT_NEAR(RadiusFromBody(w, 32000), 415.5, 0.05);
    // With this option on, the body no longer matters and the radius is 60 throughout.
    w.A().FixBotRadius = -1;
    EXPECT_FLOAT_EQ(RadiusFromBody(w, 1000), 60);
    EXPECT_FLOAT_EQ(RadiusFromBody(w, 0.3f), 60);
}

TEST(Radius, ClampToSysvar) {
    // Ties round to even, the result is held within 32000 either way, and NaN becomes 0.
    struct Case {
        double in;
        int16_t out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {32000.4, 32000}, {40000, 32000}, {-1e9, -32000}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampToSysvar(c.in), c.out) << c.in;
}

TEST_F(MotionTest, TurnByTheTurnCellsChargesTheTurn) {
    w.A().Costs[CostTurn] = 1;
    w.A().Costs[CostMultiplier] = 1;
    r().nrg = 100;
    // 100 units are 0.5 radian, and the charge is the angle times both costs: 0.5 * 1 * 1, leaving
    // 99.5.
    r().mem[kAimSx] = 100;
    TurnRobot(w, n);
    EXPECT_FLOAT_EQ(r().aim, 0.5f);
    EXPECT_FLOAT_EQ(r().nrg, 99.5f);
    EXPECT_EQ(r().mem[kAim], 100);
    // The new heading is written back here too, so the next turn doesn't take an old value for a
    // newly stored heading.
    EXPECT_EQ(r().mem[kSetAim], 100);
    EXPECT_EQ(r().mem[kAimSx], 0);
    EXPECT_EQ(r().mem[kAimDx], 0);
    EXPECT_FLOAT_EQ(r().aimVector.x, std::cos(0.5f));
    EXPECT_FLOAT_EQ(r().aimVector.y, std::sin(0.5f));
}

TEST_F(MotionTest, StoredHeadingWinsAndIsCharged) {
    w.A().Costs[CostTurn] = 2;
    w.A().Costs[CostMultiplier] = 1;
    r().nrg = 100;
    r().mem[kSetAim] = 300; // the heading was 0
    r().mem[kAimSx] = 50;   // ignored when a heading is stored
    TurnRobot(w, n);
    EXPECT_FLOAT_EQ(r().aim, 1.5f);
    // 1.5 radians at a cost of 2 take 3 from the energy.
    EXPECT_FLOAT_EQ(r().nrg, 97.0f);
}

TEST_F(MotionTest, HeadingWrapsBothWays) {
    // 1250 units + 10 -> 1260 -> 4 units; 0 - 10 -> -10 -> 1246 units.
    r().aim = 6.25f;
    // This has to match the present aim. A different value would count as a stored heading and the
    // turn cell would be ignored.
    r().mem[kSetAim] = 1250;
    r().mem[kAimSx] = 10;
    TurnRobot(w, n);
    EXPECT_FLOAT_EQ(r().aim, 0.02f);

    r().aim = 0;
    r().mem[kSetAim] = 0;
    r().mem[kAimDx] = 10;
    TurnRobot(w, n);
    EXPECT_FLOAT_EQ(r().aim, 6.23f);
}

TEST_F(MotionTest, SpinAddsToTheHeadingAndATurnAgainstItBrakes) {
    r().spin = 7.0f; // brought into one turn first
    r().mem[kAimDx] = 1;
    TurnRobot(w, n);
    const float spin = 7.0f - 6.2831855f;
    // The spin is added after the heading has wrapped, and the sum isn't wrapped again: 1255 / 200
    // + 0.717 is about 6.99, more than a full turn.
    EXPECT_NEAR(r().aim, (1256 - 1) / 200.0 + spin, 1e-5);
    EXPECT_FLOAT_EQ(r().spin, 0); // 0.72 - 1 is below 0

    r().spin = -0.5f;
    r().aim = 0;
    r().mem[kSetAim] = 0;
    r().mem[kAimSx] = 2;
    TurnRobot(w, n);
    // -0.5 + 2 would pass zero, so braking stops there instead of starting a spin the other way.
    EXPECT_FLOAT_EQ(r().spin, 0);
}

TEST_F(MotionTest, MoveIntegratesAndCapsTheSpeed) {
    r().impulse = VecMake(100, 0);
    r().mem[kUp] = 5;
    r().mem[kDn] = 6;
    r().mem[kDx] = 7;
    r().mem[kSx] = 8;
    MoveRobot(w, n);
    // An impulse of 100 on mass 1 would give 100, but the speed limit holds it at 60. The position
    // also moves by 60, so the cap comes before the step.
    EXPECT_FLOAT_EQ(r().vel.x, 60);
    EXPECT_FLOAT_EQ(r().pos.x, 5060);
    EXPECT_EQ(r().mem[kVelScalar], 60);
    EXPECT_EQ(r().mem[kVelUp], 60);
    EXPECT_EQ(r().mem[kVelDn], -60);
    EXPECT_EQ(r().mem[kVelDx], 0);
    EXPECT_EQ(r().mem[kVelSx], 0);
    EXPECT_EQ(r().mem[kMass], 1);
    EXPECT_EQ(r().mem[kMaxVel], 60);
    // The move commands are saved in the last fields before their cells are cleared.
    EXPECT_EQ(r().lastUp, 5);
    EXPECT_EQ(r().lastDn, 6);
    EXPECT_EQ(r().lastDx, 7);
    EXPECT_EQ(r().lastSx, 8);
    EXPECT_EQ(r().mem[kUp] | r().mem[kDn] | r().mem[kDx] | r().mem[kSx], 0);
    EXPECT_FLOAT_EQ(r().impulse.x, 0);
}

TEST_F(MotionTest, SidewaysVelocityAtAHeading) {
    r().aim = float(M_PI / 2); // facing up the screen
    r().vel = VecMake(0, -10);
    MoveRobot(w, n);
    // cos a * vx - sin a * vy = 10: moving forward; cos a * vy + sin a * vx = 0.
    EXPECT_EQ(r().mem[kVelUp], 10);
    EXPECT_EQ(r().mem[kVelDx], 0);
}

TEST_F(MotionTest, ZeroMomentumStillShowsTheSpeedReached) {
    w.A().ZeroMomentum = -1;
    r().impulse = VecMake(30, 40);
    MoveRobot(w, n);
    // The velocity is cleared only after the position has moved and the speed, sqrt(30 * 30 + 40 *
    // 40) = 50, has been reported. The direction cells already show the cleared velocity.
    EXPECT_EQ(r().mem[kVelScalar], 50);
    EXPECT_EQ(r().mem[kVelUp], 0);
    EXPECT_EQ(r().mem[kVelDx], 0);
    EXPECT_FLOAT_EQ(r().vel.x, 0);
    EXPECT_FLOAT_EQ(r().pos.x, 5030);
    EXPECT_FLOAT_EQ(r().pos.y, 5040);
}

TEST_F(MotionTest, MomentumCarriesWithoutZeroMomentum) {
    r().impulse = VecMake(10, 0);
    MoveRobot(w, n);
    // The first move used up the impulse, so the second 10 units come from the kept velocity
    // alone.
    MoveRobot(w, n);
    EXPECT_FLOAT_EQ(r().pos.x, 5020);
}

TEST_F(MotionTest, FixedRobotStays) {
    r().mem[kFixPos] = 1;
    FixedStep(w, n);
    EXPECT_TRUE(r().fixed);
    // These leftovers are set so that the move has something to clear. If they stayed, they would
    // act on the robot once it was released.
    r().vel = VecMake(3, 3);
    r().impulse = VecMake(500, 0);
    r().resistImpulse = VecMake(1, 1);
    r().staticFriction = 4;
    MoveRobot(w, n);
    EXPECT_FLOAT_EQ(r().pos.x, 5000);
    EXPECT_FLOAT_EQ(r().vel.x, 0);
    EXPECT_EQ(r().mem[kVelScalar], 0);
    EXPECT_FLOAT_EQ(r().impulse.x, 0);
    EXPECT_FLOAT_EQ(r().resistImpulse.x, 0);
    EXPECT_FLOAT_EQ(r().staticFriction, 0);
    r().mem[kFixPos] = 0;
    FixedStep(w, n);
    EXPECT_FALSE(r().fixed);
}

TEST_F(MotionTest, LightRobotGetsTheSmallestMass) {
    r().mass = 0.1f;
    r().addedMass = 0.05f;
    r().impulse = VecMake(1, 0);
    MoveRobot(w, n);
    // The total mass may not fall below 0.25. The added 0.05 counts toward it, so the robot's own
    // mass rises to 0.2 and the velocity is 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(r().mass, 0.2f);
    EXPECT_FLOAT_EQ(r().vel.x, 4);
}

TEST_F(MotionTest, Buoyancy) {
    r().mem[kSetBoy] = 2500;
    w.A().BuoyancyOn = -1;
    BuoyancyStep(w, n);
    // The request is held to 2000, and the field is the cell divided by 1000.
    EXPECT_EQ(r().mem[kSetBoy], 2000);
    EXPECT_FLOAT_EQ(r().buoyancy, 2);
    EXPECT_EQ(r().mem[kRdBoy], 2000);
    w.A().BuoyancyOn = 0;
    r().mem[kSetBoy] = -700;
    BuoyancyStep(w, n);
    EXPECT_FLOAT_EQ(r().buoyancy, 0);
    EXPECT_EQ(r().mem[kRdBoy], 0);
}

// The kept cosine and sine are always those of the present aim, bit for bit, however the aim
// was written: through a turn, directly, one float apart, or in a copied record.
TEST(AimTrig, AlwaysTheAimsOwn) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, neither of which == on
    // doubles does.
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    // Neighbouring entries are chosen to catch a stale pair: a repeat, a change of zero's sign
    // that == can't see but the sine shows, and a step of one float.
    const float aims[] = {0.0f,
                          0.0f,
                          -0.0f,
                          1.0f,
                          std::nextafter(1.0f, 2.0f),
                          1.0f,
                          3.1415927f,
                          -2.5f,
                          6.2831855f,
                          1e9f,
                          std::nanf(""),
                          std::numeric_limits<float>::infinity(),
                          0.0f};
    Robot r;
    for (float a : aims) {
        r.aim = a;
        // The second round asks again with the aim unchanged, so a kept pair must give the same
        // bits as a fresh one.
        for (int again = 0; again < 2; ++again) {
            double c = 0, s = 0;
            AimCosSin(r, c, s);
            EXPECT_EQ(bits(c), bits(std::cos(double(a)))) << a;
            EXPECT_EQ(bits(s), bits(std::sin(double(a)))) << a;
        }
        // The copy brings along the pair kept for the old aim, which must not be used for the new
        // one.
        Robot copy = r;
        copy.aim = a + 0.5f;
        double c = 0, s = 0;
        AimCosSin(copy, c, s);
        EXPECT_EQ(bits(c), bits(std::cos(double(a + 0.5f)))) << a;
        EXPECT_EQ(bits(s), bits(std::sin(double(a + 0.5f)))) << a;
    }
}

// An aim written between two moves, without a turn, turns the velocity cells with it.
TEST_F(MotionTest, VelocityCellsFollowAnAimWrittenDirectly) {
    const float aims[] = {0.0f, float(M_PI / 2), float(M_PI), 0.0f};
    // The velocity stays along +x while the aim turns: at a quarter turn it is all sideways, at a
    // half turn all backward. The last entry returns to 0 to catch values left from the half turn.
    const int16_t up[] = {10, 0, -10, 10}, dx[] = {0, 10, 0, 0};
    for (int k = 0; k < 4; ++k) {
        r().aim = aims[k];
        r().vel = VecMake(10, 0);
        MoveRobot(w, n);
        EXPECT_EQ(r().mem[kVelUp], up[k]) << k;
        EXPECT_EQ(r().mem[kVelDx], dx[k]) << k;
    }
}

} // namespace
} // namespace ostrel

/*
 * Checks masses, the forces on a robot and the angle helpers against values worked out by hand. A
 * force test calls Quiet to switch the forces off, sets the strengths it needs, places robots with
 * Place and runs ApplyForces on one of them. Friction and drag change vel directly, while thrust,
 * gravity, buoyancy, Brownian kicks and mutual pull add to impulse, so the tests read different
 * fields. Scripted random values must be queued in the order in which the code draws them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/envgrid.h"
#include "engine/forces.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

constexpr float kPi = 3.14159265f;

// A world in which no force acts until a test switches one on.
void Quiet(World& w) {
    // Runs first, so that the zeros below have the last word over the defaults.
    test::UseDefaults(w);
    SimSettings& s = w.A();
    s.FieldWidth = 16000;
    s.FieldHeight = 12000;
    s.ZGravity = 0;
    s.YGravity = 0;
    s.Density = 0;
    s.Viscosity = 0;
    s.BrownianMotion = 0;
    s.PlanetEaters = 0;
    s.EGridEnabled = 0;
    s.MaxVelocity = 60;
    s.MoveEfficiency = 0.66f;
}

// Puts a fresh robot at index n, with mass 1, radius 20 and energy 100 unless a test changes them.
// The table grows in steps of 100 until n fits, and the reference is taken only after that,
// because a resize may move the robots. HighestRobot is raised but not lowered, so robots can be
// placed in any order.
int Place(World& w, int n, float x, float y, float vx = 0, float vy = 0) {
    while (w.RobotTableTop() < n)
        w.RobotTable.resize(w.RobotTable.size() + 100);
    Robot& r = w.R(n);
    r = Robot{};
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.vel = VecMake(vx, vy);
    r.radius = 20;
    r.mass = 1;
    r.nrg = 100;
    r.aimVector = VecMake(1, 0);
    if (n > w.HighestRobot) w.HighestRobot = static_cast<int16_t>(n);
    return n;
}

// The mass is shell / 200 + body / 1000 before the limits: 400 and 2000 give 2 + 2 = 4, 100 and
// 100 give 0.6, which is raised to 1, and the last case gives 60000, which is cut to 32000.
TEST(Mass, HeldToOneAnd32000) {
    struct Case {
        float shell, body, mass;
    } cases[] = {{0, 0, 1}, {400, 2000, 4}, {100, 100, 1}, {0, 1500, 1.5f}, {1e7f, 1e7f, 32000}};
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        Place(w, 1, 0, 0);
        w.R(1).shell = c.shell;
        w.R(1).body = c.body;
        UpdateMass(w, 1);
        EXPECT_FLOAT_EQ(w.R(1).mass, c.mass) << c.shell << " " << c.body;
    }
}

// Half the mass of the displaced fluid is added: 0.5 x 0.001 x 4/3 pi x 10^3 = 2.094395.
TEST(Mass, AddedMassOfTheFluid) {
    World w;
    Quiet(w);
    Place(w, 1, 0, 0);
    w.R(1).radius = 10;
    w.A().Density = 0.001;
    UpdateAddedMass(w, 1);
    EXPECT_FLOAT_EQ(w.R(1).addedMass, 2.094395f);
    w.A().Density = 0;
    UpdateAddedMass(w, 1);
    EXPECT_EQ(w.R(1).addedMass, 0);
}

// The loss is taken off the speed and the direction stays: 5 - 0.6 = 4.4 scales (3, 4) by 0.88.
// The spin is multiplied by 1 - f, so 0.4 x 0.4 = 0.16. A loss larger than the speed is cut to the
// speed, which gives f = 0.5 in the third case. A moving robot ends with a static threshold of 0.
TEST(Forces, SurfaceFriction) {
    // g = 2, mass 3: static threshold 2 x 3 x 0.5, kinetic loss 2 x 3 x kinetic.
    struct Case {
        float vx, vy, kinetic, spin;
        float evx, evy, espin, estatic;
    } cases[] = {
        {0, 0, 0.1f, 0.4f, 0, 0, 0.4f, 3},          // at rest: threshold, spin kept
        {3, 4, 0.1f, 0.4f, 2.64f, 3.52f, 0.16f, 0}, // f = 0.6
        {0.3f, 0.4f, 0.1f, 0.4f, 0, 0, 0.2f, 0},    // slower than friction: stops, f = |vel|
        {3, 4, 1, 0.4f, 0, 0, 0, 0},                // f >= 1 stops the spin
        {3, 4, 0, 0.4f, 3, 4, 0.4f, 0},             // no kinetic friction
    };
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        w.A().ZGravity = 2;
        w.A().StaticFriction = 0.5f;
        w.A().KineticFriction = c.kinetic;
        Place(w, 1, 5000, 5000, c.vx, c.vy);
        w.R(1).mass = 3;
        w.R(1).spin = c.spin;
        ApplyForces(w, 1);
        const Robot& r = w.R(1);
        EXPECT_FLOAT_EQ(r.vel.x, c.evx) << c.vx << " " << c.kinetic;
        EXPECT_FLOAT_EQ(r.vel.y, c.evy) << c.vx << " " << c.kinetic;
        EXPECT_FLOAT_EQ(r.spin, c.espin) << c.vx << " " << c.kinetic;
        EXPECT_FLOAT_EQ(r.staticFriction, c.estatic) << c.vx << " " << c.kinetic;
    }
}

// The tiny components have to be zeroed before the robot is tested for rest; otherwise it would
// count as moving and get a threshold of 0.
TEST(Forces, TinyVelocitiesBecomeRest) {
    World w;
    Quiet(w);
    w.A().ZGravity = 1;
    w.A().StaticFriction = 1;
    Place(w, 1, 5000, 5000, 5e-8f, -9e-8f);
    ApplyForces(w, 1);
    EXPECT_EQ(w.R(1).vel.x, 0);
    EXPECT_EQ(w.R(1).vel.y, 0);
    EXPECT_FLOAT_EQ(w.R(1).staticFriction, 1); // at rest, so the threshold is set
}

// Up to Re 300000 the value is 24 / Re + 6 / (1 + sqrt(Re)) + 0.4: Re 100 gives 0.24 + 0.5454545 +
// 0.4. At Re 325000 the result is 0.4110145 less a quarter of the drop to 0.09.
TEST(Forces, DragCoefficientByReynoldsNumber) {
    // Density = Viscosity = 1 makes Re = 2 x radius x speed.
    struct Case {
        float speed, radius, cd;
    } cases[] = {
        {5, 10, 1.1854545f},         // Re 100
        {150, 1000, 0.4110145f},     // Re 300000: the first row's value
        {162.5f, 1000, 0.33076087f}, // Re 325000: a quarter of the way down, squared
        {200, 1000, 0.09f},          // Re 400000
        {300, 1000, 0.09f},          // Re 600000
        {600, 1000, 0.13176772f},    // Re 1200000: 0.09 x 2^0.55
        {2000, 1000, 0.255f},        // Re 4000000
    };
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        w.A().Density = 1;
        w.A().Viscosity = 1;
        EXPECT_FLOAT_EQ(DragCoefficient(w, c.speed, c.radius), c.cd) << c.speed * c.radius * 2;
    }
    World w;
    Quiet(w);
    w.A().Density = 1;
    w.A().Viscosity = 0;
    // Re divides by the viscosity, so a viscosity of 0 needs its own answer; so does Re 0 below,
    // because 24 / Re has no value there.
    EXPECT_EQ(DragCoefficient(w, 10, 10), 0);
    w.A().Viscosity = 1;
    w.A().Density = 0;
    EXPECT_EQ(DragCoefficient(w, 10, 10), 0); // Re 0
    w.A().Density = 1;
    // A speed below 0.00001 counts as 0.00001: Re = 2e-5.
    EXPECT_FLOAT_EQ(DragCoefficient(w, 0, 1), DragCoefficient(w, 0.00001f, 1));
    // 24 / 2e-5 = 1200000, and the other two terms add about 6.4. The lower limit on the speed
    // keeps the result finite at rest.
    EXPECT_NEAR(DragCoefficient(w, 0, 1), 1200006.4f, 1);
}

// In the first case Re = 2 x 20 x 10 x 1e-5 / 1e-3 = 4, Cd = 6 + 2 + 0.4 = 8.4 and D = 5.2778754,
// which leaves 4.7221246 of the speed of 10. A drag above the speed would turn the robot round, so
// the loss is held to 99 %. Spin damping works without viscosity: a density of 5e-7 halves the
// spin.
TEST(Forces, FluidDrag) {
    struct Case {
        const char* name;
        double density, viscosity;
        float vx, spin;
        float evx, espin;
    } cases[] = {
        // Re 4, Cd 8.4, D = 400 pi x 8.4 x 0.5 x 1e-5 x 100; the density stops all spin.
        {"drag", 1e-5, 1e-3, 10, 0.3f, 4.7221246f, 0},
        {"drag above the speed takes 99 %", 1, 1, 5, 0, 0.05f, 0},
        {"no viscosity: spin damped only", 5e-7, 0, 10, 0.4f, 10, 0.2f},
    };
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        w.A().Density = c.density;
        w.A().Viscosity = c.viscosity;
        Place(w, 1, 5000, 5000, c.vx, 0);
        w.R(1).spin = c.spin;
        ApplyForces(w, 1);
        EXPECT_NEAR(w.R(1).vel.x, c.evx, 1e-5) << c.name;
        EXPECT_EQ(w.R(1).vel.y, 0) << c.name;
        EXPECT_FLOAT_EQ(w.R(1).spin, c.espin) << c.name;
    }
    // At rest nothing of the drag step runs, the spin included.
    World w;
    // The same density stops the spin of the moving robot in the first case above.
    Quiet(w);
    w.A().Density = 1e-5;
    Place(w, 1, 5000, 5000);
    w.R(1).spin = 0.3f;
    ApplyForces(w, 1);
    EXPECT_FLOAT_EQ(w.R(1).spin, 0.3f);
}

// Friction takes 2 x 1 x 0.1 = 0.2. At 4.8 the drag has Re 1.92 and Cd 15.415, which takes off
// another 2.2316.
TEST(Forces, FrictionComesBeforeDrag) {
    // Friction takes 0.2 off 5, then the drag acts on 4.8 (the other order would give 2.4618).
    World w;
    Quiet(w);
    w.A().ZGravity = 2;
    w.A().KineticFriction = 0.1f;
    w.A().Density = 1e-5;
    w.A().Viscosity = 1e-3;
    Place(w, 1, 5000, 5000, 5, 0);
    ApplyForces(w, 1);
    EXPECT_NEAR(w.R(1).vel.x, 2.5684471f, 2e-6);
}

// The draws set strength, direction and spin in that order. The strength is 0.5 x 4 x 0.5 = 1, the
// angle 0.25 x 2 pi points it along y, and the spin gains (0.75 - 0.5) x 1 / 100 = 0.0025.
TEST(Forces, BrownianKickTakesThreeDraws) {
    World w;
    Quiet(w);
    w.A().BrownianMotion = 4;
    Place(w, 1, 5000, 5000);
    w.R(1).spin = 0.01f;
    w.rng.Script({0.5f, 0.25f, 0.75f}); // A = 0.5 x 4 x 0.5; theta = pi/2; spin + 0.25 x A / 100
    // Counted as a difference, so draws made during the set-up do not matter.
    const uint64_t before = w.rng.Draws();
    ApplyForces(w, 1);
    EXPECT_EQ(w.rng.Draws() - before, 3u);
    EXPECT_NEAR(w.R(1).impulse.x, 0, 1e-6);
    EXPECT_FLOAT_EQ(w.R(1).impulse.y, 1);
    EXPECT_FLOAT_EQ(w.R(1).spin, 0.0125f);

    // Without Brownian motion nothing is drawn.
    World q;
    Quiet(q);
    Place(q, 1, 5000, 5000);
    const uint64_t quiet = q.rng.Draws();
    ApplyForces(q, 1);
    EXPECT_EQ(q.rng.Draws(), quiet);
}

// Positive y is the way gravity pulls, and buoyancy acts against it. In the first case the fluid
// gives -8.3775804 and the weight 2 x 3 = 6. Buoyancy is scaled by YGravity too, so without
// gravity both vanish.
TEST(Forces, BuoyancyAndGravity) {
    struct Case {
        double density;
        float ygravity, eimpulse;
    } cases[] = {
        {0.001, 2, -2.3775804f}, // -0.001 x 1000 x 4/3 pi x 2 + 2 x 3
        {0, 2, 6},
        {0.001, 0, 0},
    };
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        w.A().Density = c.density;
        w.A().YGravity = c.ygravity;
        Place(w, 1, 5000, 5000);
        w.R(1).radius = 10;
        w.R(1).mass = 3;
        ApplyForces(w, 1);
        EXPECT_FLOAT_EQ(w.R(1).impulse.y, c.eimpulse) << c.density << " " << c.ygravity;
        EXPECT_EQ(w.R(1).impulse.x, 0);
    }
}

// Forward is up - dn and sideways is dx - sx. Without newMove the mass multiplies the request,
// then the cap applies, then the efficiency: 10 x 3 = 30, cut to 20, x 0.66 = 13.2. The cost uses
// the capped 20: 20 x 0.5 x 2 = 20 of the 100 energy. The y of the aim runs against the y of the
// field, so aiming at (0, 1) with 10 - 4 = 6 gives an impulse of -3.96.
TEST(Forces, Thrust) {
    struct Case {
        const char* name;
        int16_t up, dn, sx, dx, newMove;
        float aimX, aimY, mass, costMove, nrg;
        float eix, eiy, enrg;
    } cases[] = {
        {"new move ignores mass", 10, 0, 0, 0, -1, 1, 0, 3, 0, 100, 6.6f, 0, 100},
        {"mass multiplies, then the cap", 10, 0, 0, 0, 0, 1, 0, 3, 0.5f, 100, 13.2f, 0, 80},
        {"cost held to the energy", 10, 0, 0, 0, 0, 1, 0, 3, 0.5f, 5, 13.2f, 0, 0},
        {"negative cost held to -1000", 10, 0, 0, 0, 0, 1, 0, 3, -100, 5, 13.2f, 0, 1005},
        {"facing up, forward", 10, 4, 0, 0, -1, 0, 1, 1, 0, 100, 0, -3.96f, 100},
        {"facing up, to the right", 0, 0, 0, 10, -1, 0, 1, 1, 0, 100, 6.6f, 0, 100},
        {"facing right, to the left", 0, 0, 5, 0, -1, 1, 0, 1, 0, 100, 0, -3.3f, 100},
    };
    for (const auto& c : cases) {
        World w;
        Quiet(w);
        w.A().MaxVelocity = 20;
        w.A().Costs[CostMove] = c.costMove;
        w.A().Costs[CostMultiplier] = 2;
        Place(w, 1, 5000, 5000);
        Robot& r = w.R(1);
        r.mem[1] = c.up;
        r.mem[2] = c.dn;
        r.mem[3] = c.sx;
        r.mem[4] = c.dx;
        r.newMove = c.newMove;
        r.aimVector = VecMake(c.aimX, c.aimY);
        r.mass = c.mass;
        r.nrg = c.nrg;
        ApplyForces(w, 1);
        EXPECT_NEAR(w.R(1).impulse.x, c.eix, 1e-5) << c.name;
        EXPECT_NEAR(w.R(1).impulse.y, c.eiy, 1e-5) << c.name;
        EXPECT_FLOAT_EQ(w.R(1).nrg, c.enrg) << c.name;
        EXPECT_EQ(w.R(1).mem[1], c.up) << c.name; // the motion step clears the requests
    }
}

// With none of the three flags the same request would give an impulse of 6.6 and cost 10 energy,
// so a flag that is ignored shows in both checks.
TEST(Forces, NoThrustForCorpsesOrDisabledRobots) {
    for (int which = 0; which < 3; ++which) {
        World w;
        Quiet(w);
        w.A().Costs[CostMove] = 1;
        w.A().Costs[CostMultiplier] = 1;
        Place(w, 1, 5000, 5000);
        Robot& r = w.R(1);
        r.mem[1] = 10;
        r.newMove = -1;
        if (which == 0) r.corpse = -1;
        if (which == 1) r.disableMovementSysvars = -1;
        if (which == 2) r.disableDNA = -1;
        ApplyForces(w, 1);
        EXPECT_EQ(w.R(1).impulse.x, 0) << which;
        EXPECT_EQ(w.R(1).nrg, 100) << which;
    }
}

// Both robots of a pair get the same pull in opposite directions when the lower index is
// processed. A distance of 0 has to be skipped, as the pull divides by its square.
TEST(Forces, PlanetEatersPullEachPairOnceFromTheLowerIndex) {
    World w;
    Quiet(w);
    w.A().PlanetEaters = -1;
    w.A().PlanetEatersG = 10;
    Place(w, 1, 0, 0);
    w.R(1).mass = 2;
    Place(w, 2, 100, 0);
    w.R(2).mass = 3;
    w.R(2).fixed = -1; // the far robot may be fixed
    Place(w, 3, 0, 50);
    w.R(3).inuse = 0; // not in use: no pull
    Place(w, 4, 0, 0);
    w.R(4).mass = 5; // at the same place: no pull
    ApplyForces(w, 1);
    EXPECT_FLOAT_EQ(w.R(1).impulse.x, 0.006f); // 10 x 2 x 3 / 100^2
    EXPECT_FLOAT_EQ(w.R(2).impulse.x, -0.006f);
    EXPECT_EQ(w.R(3).impulse.x, 0);
    EXPECT_EQ(w.R(4).impulse.x, 0);
    EXPECT_EQ(w.R(1).impulse.y, 0);

    // From robot 2 only higher indices are visited.
    ApplyForces(w, 2);
    // Had robot 2 pulled on robot 1 again, this would be 0.012.
    EXPECT_FLOAT_EQ(w.R(1).impulse.x, 0.006f);
}

// The field is 2 x 1 cells, so InitEgrid uses six draws. Friction and Brownian motion come from
// the cell instead of the settings, which would give a loss of 1 and a kick of 2.5.
TEST(Forces, EnvironmentGridGivesTheStrengthsOfTheCell) {
    World w;
    Quiet(w);
    SimSettings& s = w.A();
    s.FieldWidth = 8000;
    s.FieldHeight = 4000;
    s.EGridEnabled = -1;
    s.EGridSize = 4000;
    s.ZGravity = 10;
    s.YGravity = 10;
    s.BrownianMotion = 10;
    s.KineticFriction = 0.1f;
    s.StaticFriction = 1;
    // Cells (0, 0) and (1, 0): buoyancy, brownian, friction each.
    w.rng.Script({0.1f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f});
    InitEgrid(w);
    Place(w, 1, 1000, 1000, 2, 0); // cell (0, 0): friction 3, buoyancy 1, brownian 2
    w.R(1).mass = 1;
    // An angle draw of 0 puts the whole kick on x, apart from gravity on y, and a last draw of 0.5
    // leaves the spin alone.
    w.rng.Script({0.5f, 0.0f, 0.5f});
    ApplyForces(w, 1);
    EXPECT_FLOAT_EQ(w.R(1).vel.x, 2 - 0.3f); // 3 x 1 x 0.1
    EXPECT_FLOAT_EQ(w.R(1).impulse.x, 0.5f); // 0.5 x 2 x 0.5
    EXPECT_FLOAT_EQ(w.R(1).impulse.y, 10);   // gravity keeps YGravity; density 0
    Place(w, 2, 5000, 1000);                 // cell (1, 0), at rest: friction 8
    w.rng.Script({0.5f, 0.0f, 0.5f});
    ApplyForces(w, 2);
    EXPECT_FLOAT_EQ(w.R(2).staticFriction, 8);
    EXPECT_FLOAT_EQ(w.R(2).impulse.x, 1.75f); // 0.5 x 7 x 0.5
}

// The angle turns against the field's y, so a target above, at smaller y, is at pi / 2. Results
// run from -pi / 4 to 3 pi / 2 here and are not brought into 0 to 2 pi: (5, 5) gives -pi / 4. Two
// equal points give pi / 2.
TEST(Angles, AngleTo) {
    struct Case {
        float x2, y2, angle;
    } cases[] = {
        {0, -5, kPi / 2}, {-5, 0, kPi},          {0, 5, 3 * kPi / 2},  {5, 0, 0},        {0, 0, kPi / 2},
        {5, -5, kPi / 4}, {-5, -5, 3 * kPi / 4}, {-5, 5, 5 * kPi / 4}, {5, 5, -kPi / 4},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AngleTo(0, 0, c.x2, c.y2), c.angle) << c.x2 << "," << c.y2;
    EXPECT_FLOAT_EQ(AngleTo(100, 100, 100, 95), kPi / 2);
}

// Both ends of the range are kept, so 2 pi stays 2 pi and does not become 0.
TEST(Angles, NormalizeAndDifference) {
    const float twoPi = 6.2831855f;
    struct Case {
        float in, out;
    } cases[] = {{-1, twoPi - 1}, {7, 7 - twoPi}, {twoPi, twoPi}, {0, 0}, {-3 * twoPi + 0.5f, 0.5f}, {3, 3}};
    for (const auto& c : cases)
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 2e-6) << c.in;
    // Far-off and non-finite angles end inside the range rather than looping for ever.
    const float far = NormalizeAngle(1e30f);
    // A float of this size is too coarse to carry a meaningful angle, so only the range is
    // checked.
    EXPECT_GE(far, 0);
    EXPECT_LE(far, twoPi);
    EXPECT_EQ(NormalizeAngle(INFINITY), 0);

    // The first angle minus the second, taken the short way round: 0.1 - 6.2 = -6.1, plus 2 pi =
    // 0.1831853. Swapping the arguments flips the sign.
    EXPECT_NEAR(AngleDifference(0.1f, 6.2f), 0.1831853f, 1e-6);
    EXPECT_NEAR(AngleDifference(6.2f, 0.1f), -0.1831853f, 1e-6);
    EXPECT_FLOAT_EQ(AngleDifference(1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(AngleDifference(-3, 0.5f), -3.5f + twoPi);
}

} // namespace
} // namespace ostrel

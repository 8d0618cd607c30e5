/*
 * Changes one robot's motion per call according to its surroundings and its own movement commands.
 * Friction and drag cut the velocity directly, while pulls, kicks, lift, weight and thrust are
 * added to the impulse, which is not turned into velocity here. Mass, radius and aimVector are
 * read as they stand, so they must be up to date before ApplyForces runs. Thrust also spends
 * energy.
 */
#include "engine/forces.h"

#include <algorithm>
#include <cmath>

#include "engine/envgrid.h"
#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {

constexpr float kSphereVolume = 4.18879f; // 4/3 pi in single precision
using namespace cell;

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// The robot with the lower index handles the pair, which is why the loop starts at n + 1 and
// writes equal and opposite pulls to both. Robots at the same point are skipped, since their
// distance of 0 would be a divisor.
void PlanetEaters(World& w, int n) {
    const float g = w.A().PlanetEatersG;
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int i = n + 1; i <= top; ++i) {
        Robot& o = w.R(i);
        if (!o.inuse || o.mass == 0) continue;
        Robot& me = w.R(n);
        const double dx = double(o.pos.x) - me.pos.x, dy = double(o.pos.y) - me.pos.y;
        const double d = Length(dx, dy);
        if (d == 0) continue;
        const double f = double(g) * me.mass * o.mass / (d * d);
        const double fx = dx / d * f, fy = dy / d * f;
        me.impulse.x = float(me.impulse.x + fx);
        me.impulse.y = float(me.impulse.y + fy);
        o.impulse.x = float(o.impulse.x - fx);
        o.impulse.y = float(o.impulse.y - fy);
    }
}

// Removes `amount` of speed along the velocity; all of it leaves the robot at rest.
void Slow(Robot& r, double amount, double speed) {
    // This return also covers a speed and amount of 0, which would divide by zero below. Otherwise
    // velocity (3, 4), speed 5 and amount 1 give (2.4, 3.2).
    if (amount >= speed) {
        r.vel.x = 0;
        r.vel.y = 0;
        return;
    }
    r.vel.x = float(r.vel.x - r.vel.x / speed * amount);
    r.vel.y = float(r.vel.y - r.vel.y / speed * amount);
}

void SurfaceFriction(World& w, int n, float g) {
    const SimSettings& s = w.A();
    Robot& r = w.R(n);
    double f = 0;
    if (r.vel.x == 0 && r.vel.y == 0) {
        r.staticFriction = float(double(g) * r.mass * s.StaticFriction);
    } else {
        const double v = Length(r.vel.x, r.vel.y);
        f = double(g) * r.mass * s.KineticFriction;
        if (f > v) f = v;
        if (f < 1e-7) f = 0;
        Slow(r, f, v);
    }
    if (r.spin != 0) {
        // The speed lost doubles as the share of spin lost: 0.25 leaves three quarters, 1 or more
        // stops it. At rest f is 0 and the spin stays.
        r.spin = f >= 1 ? 0.0f : float(r.spin * (1 - f));
        if (std::fabs(r.spin) < 1e-7f) r.spin = 0;
    }
}

void FluidDrag(World& w, int n) {
    const double density = w.A().Density;
    Robot& r = w.R(n);
    if (r.spin != 0) {
        r.spin = density < 1e-6 ? float(r.spin * (1 - density * 1e6)) : 0.0f;
        if (std::fabs(r.spin) < 1e-7f) r.spin = 0;
    }
    const double v = Length(r.vel.x, r.vel.y);
    if (v < 1e-7) return;
    const double cd = DragCoefficient(w, float(v), r.radius);
    double drag = float(double(r.radius) * r.radius * kPi * (cd * 0.5 * density * v * v));
    // Drag beyond the speed would reverse the motion, so it is cut to leave 1% of the speed.
    if (drag > v) drag = 0.99 * v;
    Slow(r, drag, v);
}

void Thrust(World& w, int n) {
    const SimSettings& s = w.A();
    Robot& r = w.R(n);
    const double m = r.newMove ? 1.0 : double(r.mass);
    const double f = (int(r.mem[kUp]) - int(r.mem[kDn])) * m;
    const double side = (int(r.mem[kDx]) - int(r.mem[kSx])) * m;
    const double ax = r.aimVector.x, ay = r.aimVector.y;
    // Field y grows downwards while the aim has y up, hence the minus: aim (0, 1) with kUp 10, the
    // other cells 0 and m = 1 gives (0, -10).
    double fx = ax * f + ay * side, fy = ax * side - ay * f;
    double len = Length(fx, fy);
    if (len > s.MaxVelocity) {
        fx = fx * s.MaxVelocity / len;
        fy = fy * s.MaxVelocity / len;
        len = Length(fx, fy);
    }
    r.impulse.x = float(r.impulse.x + fx * s.MoveEfficiency);
    r.impulse.y = float(r.impulse.y + fy * s.MoveEfficiency);
    double cost = len * s.Costs[CostMove] * s.Costs[CostMultiplier];
    // The charge follows the length after the limit but before MoveEfficiency. It is capped at the
    // energy left, and a negative cost credits at most 1000.
    if (cost > r.nrg) cost = r.nrg;
    if (cost < -1000) cost = -1000;
    r.nrg = float(r.nrg - cost);
}

} // namespace

void UpdateMass(World& w, int n) {
    Robot& r = w.R(n);
    double m = double(r.shell) / 200 + double(r.body) / 1000;
    if (m < 1) m = 1;
    if (m > 32000) m = 32000;
    r.mass = float(m);
}

void UpdateAddedMass(World& w, int n) {
    Robot& r = w.R(n);
    const double density = w.A().Density;
    const double rad = r.radius;
    r.addedMass = density != 0 ? float(density * 0.5 * kSphereVolume * rad * rad * rad) : 0.0f;
}

float DragCoefficient(const World& w, float speed, float radius) {
    const SimSettings& s = w.A();
    if (s.Viscosity == 0) return 0;
    double v = speed < 0.00001f ? 0.00001 : double(speed);
    const double re = float(2 * double(radius) * v * s.Density / s.Viscosity);
    if (re == 0) return 0;
    if (re < 300000) return float(24 / re + 6 / (1 + std::sqrt(re)) + 0.4);
    if (re < 350000) {
        // c0 is the first curve's value at 300000, about 0.411. The parabola falls from there to
        // 0.09 at 350000, so the pieces join without a jump; 325000 gives about 0.331.
        const double c0 = 6 / (1 + std::sqrt(300000.0)) + 24 / 300000.0 + 0.4;
        const double k = (0.09 - c0) / (50000.0 * 50000.0);
        return float(c0 + k * (re - 300000) * (re - 300000));
    }
    if (re < 600000) return 0.09f;
    if (re < 4000000) return float(0.09 * std::pow(re / 600000, 0.55));
    return 0.255f;
}

void ApplyForces(World& w, int n) {
    if (!w.InUse(n)) return;
    const SimSettings& s = w.A();
    {
        Robot& r = w.R(n);
        // Tiny speeds become exact zeros because the friction and drag tests compare with 0.
        if (std::fabs(r.vel.x) < 1e-7f) r.vel.x = 0;
        if (std::fabs(r.vel.y) < 1e-7f) r.vel.y = 0;
    }
    if (s.PlanetEaters && w.R(n).mass != 0) PlanetEaters(w, n);

    // The environment grid, when on, gives the strengths of the cell under the robot.
    float friction = s.ZGravity, buoyancy = s.YGravity, brownian = s.BrownianMotion;
    if (s.EGridEnabled) {
        if (const World::EnvCell* cell = EnvCellAt(w, w.R(n).pos)) {
            friction = cell->friction;
            buoyancy = cell->buoyancy;
            brownian = cell->brownian;
        }
    }

    // The global ZGravity stays the switch with the grid on; the cell only supplies the strength.
    // Friction goes before drag, so a robot it brings to rest skips drag.
    if (s.ZGravity != 0) SurfaceFriction(w, n, friction);
    if (s.Density != 0 && !(w.R(n).vel.x == 0 && w.R(n).vel.y == 0)) FluidDrag(w, n);

    Robot& r = w.R(n);
    if (s.BrownianMotion != 0) {
        // The draws set size, direction and spin in that order; another order or number of draws
        // would change later results from the shared generator.
        const double r1 = w.rng.Next();
        const double amp = 0.5 * brownian * r1;
        const double theta = double(w.rng.Next()) * kTwoPiF;
        r.impulse.x = float(r.impulse.x + amp * std::cos(theta));
        r.impulse.y = float(r.impulse.y + amp * std::sin(theta));
        r.spin = float(r.spin + (double(w.rng.Next()) - 0.5) * amp / 100);
    }
    if (s.YGravity != 0) {
        const double rad = r.radius;
        r.impulse.y = float(r.impulse.y - s.Density * rad * rad * rad * 4 / 3 * kPi * buoyancy);
    }
    r.impulse.y = float(r.impulse.y + double(s.YGravity) * r.mass);

    const bool asks = r.mem[kUp] != 0 || r.mem[kDn] != 0 || r.mem[kSx] != 0 || r.mem[kDx] != 0;
    if (asks && r.inuse && !r.corpse && !r.disableMovementSysvars && !r.disableDNA) Thrust(w, n);
}

float AngleTo(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    // Field y grows downwards, so the difference is taken the other way round. From (0, 0) to (-1,
    // -1) the arctangent is -pi/4 and the added pi gives 3pi/4.
    const float dy = y1 - y2;
    if (dx == 0) return dy >= 0 ? float(kPi / 2) : float(3 * kPi / 2);
    double a = std::atan(double(dy) / dx);
    if (dx < 0) a += kPi;
    return float(a);
}

float NormalizeAngle(float a) {
    // An infinite angle would never leave the loops below.
    if (!std::isfinite(a)) return 0;
    // Far-off angles are brought near first, so the loops below stay short.
    if (std::fabs(a) > 1e4f) a = float(std::fmod(double(a), double(kTwoPiF)));
    while (a < 0)
        a += kTwoPiF;
    while (a > kTwoPiF)
        a -= kTwoPiF;
    return a;
}

float AngleDifference(float a, float b) {
    // One fold is enough when both angles lie in 0..2pi: 0.1 - 6.2 = -6.1 becomes about 0.18.
    float x = a - b;
    if (x > kPiF) x -= kTwoPiF;
    if (x < -kPiF) x += kTwoPiF;
    return x;
}

} // namespace ostrel

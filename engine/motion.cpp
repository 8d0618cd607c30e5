/*
 * Turns the movement cells of a robot's memory into heading, velocity and position, then writes
 * the outcome back to cells. TurnRobot sets the aim, and MoveRobot splits the velocity into parts
 * along and across it. Both clear the command cells they have used, so a command acts once unless
 * it is stored again.
 */
#include "engine/motion.h"

#include <cmath>

#include "engine/buckets.h"
#include "engine/numeric.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {
using namespace cell;
} // namespace

void MoveRobotTo(World& w, int n, Vector pos) {
    w.R(n).pos = pos;
    RefreshSpot(w, n);
    NoteSpawnMove(w, n);
}

float RadiusFromBody(const World& w, float body) {
    double b = body < 1 ? 1.0 : double(body);
    if (w.A().FixBotRadius) return 60;
    // The radius of a sphere of volume b * ln b * 905: body 1000 gives about 114.3. Body 1 has
    // logarithm 0, hence the floor of 1 below.
    double r = std::cbrt(b * std::log(b) * 905.0 * 3.0 * 0.25 / kPiRounded);
    if (r < 1) r = 1;
    return static_cast<float>(r);
}

int16_t ClampToSysvar(double v) {
    if (std::isnan(v)) return 0;
    return RoundToInt16(Clamp32000(v));
}

void FixedStep(World& w, int n) {
    Robot& r = w.R(n);
    r.fixed = Truth(r.mem[kFixPos] > 0);
}

void BuoyancyStep(World& w, int n) {
    Robot& r = w.R(n);
    r.mem[kSetBoy] = ClampRange<int16_t>(r.mem[kSetBoy], -2000, 2000);
    r.buoyancy = w.A().BuoyancyOn ? float(r.mem[kSetBoy]) / 1000.0f : 0.0f;
    r.mem[kRdBoy] = RoundToInt16(double(r.buoyancy) * 1000.0);
}

void TurnRobot(World& w, int n) {
    Robot& r = w.R(n);
    const SimSettings& s = w.A();
    const double a0 = r.aim;
    double t, h;
    // The last call left kSetAim equal to the aim, so a difference means a new heading was stored.
    // Cells count 200 to the radian: aim 0.5 with kAimSx 50 and kAimDx 20 turns by 30, to 130 or
    // 0.65.
    if (RoundEven(a0 * 200.0) == double(r.mem[kSetAim])) {
        // No new heading stored: turn by the difference of the two turn cells.
        t = double(r.mem[kAimSx]) - double(r.mem[kAimDx]);
        h = a0 * 200.0 + t;
    } else {
        h = r.mem[kSetAim];
        t = double(r.mem[kSetAim]) - a0 * 200.0;
    }
    // The cost is per radian, to three decimals, and the same in both directions. A stored heading
    // pays the plain difference, not the shorter way round: from 1200 to 10 is 1190 units.
    const double turn3 = RoundEven(t / 200.0 * 1000.0) / 1000.0;
    r.nrg -=
        static_cast<float>(std::fabs(double(s.Costs[CostMultiplier]) * double(s.Costs[CostTurn]) * turn3));

    double hw = RoundEven(h);
    double m = std::fmod(hw, 1256.0);
    // fmod keeps the sign of its operand: -56 becomes 1200.
    if (m < 0) m += 1256.0;
    const double b = m / 200.0;

    while (r.spin > kTwoPiF)
        r.spin -= kTwoPiF;
    while (r.spin < -kTwoPiF)
        r.spin += kTwoPiF;
    // Spin is added after the wrap, so the aim can lie outside one full turn until the next call
    // wraps it.
    r.aim = static_cast<float>(b + double(r.spin));

    // A turn against the spin brakes it (t in DNA units).
    if (r.spin > 0 && t < 0) {
        r.spin = static_cast<float>(double(r.spin) + t);
        if (r.spin < 0) r.spin = 0;
    }
    if (r.spin < 0 && t > 0) {
        r.spin = static_cast<float>(double(r.spin) + t);
        if (r.spin > 0) r.spin = 0;
    }
    r.aimVector = VecMake(std::cos(r.aim), std::sin(r.aim));
    r.mem[kAimSx] = 0;
    r.mem[kAimDx] = 0;
    r.mem[kAim] = RoundToInt16(double(r.aim) * 200.0);
    r.mem[kSetAim] = r.mem[kAim];
}

void MoveRobot(World& w, int n) {
    const SimSettings& s = w.A();
    float speed = 0;
    {
        Robot& r = w.R(n);
        // Keeps the divisor below at 0.25 or more, so a tiny or zero mass cannot blow up the
        // velocity.
        if (r.mass + r.addedMass < 0.25f) r.mass = 0.25f - r.addedMass;
        if (!r.fixed) {
            r.vel = VecAdd(r.vel, VecScale(r.impulse, 1.0f / (r.mass + r.addedMass)));
            speed = VecLength(r.vel);
            if (speed > s.MaxVelocity) {
                r.vel = VecScale(r.vel, s.MaxVelocity / speed);
                speed = s.MaxVelocity;
            }
            MoveRobotTo(w, n, VecAdd(r.pos, r.vel));
        } else {
            r.vel = Vector{};
        }
    }
    if (!w.R(n).fixed) RebucketRobot(w, n);

    Robot& r = w.R(n);
    r.impulse = Vector{};
    r.resistImpulse = Vector{};
    r.staticFriction = 0;
    if (s.ZeroMomentum == -1) r.vel = Vector{};

    // Saved before the cells are cleared, or the commands would be lost.
    r.lastUp = r.mem[kUp];
    r.lastDn = r.mem[kDn];
    r.lastDx = r.mem[kDx];
    r.lastSx = r.mem[kSx];
    r.mem[kUp] = r.mem[kDn] = r.mem[kDx] = r.mem[kSx] = 0;

    r.mem[kVelScalar] = ClampToSysvar(speed);
    double c, sn;
    AimCosSin(r, c, sn);
    // Forward is (cos, -sin): at aim pi/2 a velocity of (0, -10) gives kVelUp 10 and kVelDx 0. The
    // clamp to 32000 keeps the negations below within 16 bits.
    r.mem[kVelUp] = ClampToSysvar(c * r.vel.x - sn * r.vel.y);
    r.mem[kVelDn] = static_cast<int16_t>(-r.mem[kVelUp]);
    r.mem[kVelDx] = ClampToSysvar(c * r.vel.y + sn * r.vel.x);
    r.mem[kVelSx] = static_cast<int16_t>(-r.mem[kVelDx]);
    r.mem[kMass] = RoundToInt16(r.mass);
    r.mem[kMaxVel] = RoundToInt16(s.MaxVelocity);
}

} // namespace ostrel

// Tie springs with their lifetimes, and the fixed-angle constraint of hardened ties.
#include <cmath>

#include "engine/forces.h"
#include "engine/numeric.h"
#include "engine/ties.h"
#include "engine/world.h"

namespace ostrel {

namespace {

constexpr float kSpringDeadBand = 20;
constexpr float kBreakGap = 1000;
// About 0.0873 radians, or 5 degrees.
constexpr float kAngleDeadBand = float(31.415928 / 360);
constexpr float kAngleGain = 0.1f;
constexpr float kAngleImpulseBound = 100;
constexpr float kQuarterPi = float(kPiRounded / 4);

float Sgn(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

} // namespace

// Ages each tie of one robot and applies its spring. Only this robot's impulse changes here; the
// partner's end is pushed by a call for the partner.
void TieSprings(World& w, int n) {
    if (!w.InUse(n) || w.R(n).numties == 0) return;
    DropDeadTies(w, n);
    for (int k = 1; k < kTieSlots; ++k) {
        const int o = w.R(n).ties[k].other;
        if (o <= 0) break;
        Vector d = VecSub(w.R(n).pos, w.R(o).pos);
        const float dist = VecLength(d);
        if (dist - w.R(n).radius - w.R(o).radius > kBreakGap) {
            // The entry that moves down into slot k waits for the next cycle.
            DeleteTie(w, n, o);
            continue;
        }
        Tie& t = w.R(n).ties[k];
        // Positive counts fall to 1 and the tie is removed; negative counts rise to -1 and it
        // hardens; 0 is left alone. A count of 3 becomes 2, then 1, so the second call deletes the
        // tie.
        if (t.lifeCount > 1)
            t.lifeCount -= 1;
        else if (t.lifeCount < 0)
            t.lifeCount += 1;
        if (t.lifeCount == 1) {
            DeleteTie(w, n, o);
            continue;
        }
        // Must come before the spring: hardening sets the rest length to the present distance, so
        // the old stretch no longer pulls.
        if (t.lifeCount == -1) HardenTie(w, n, k);
        // Coinciding centres give no direction, and the scaling below would divide by zero.
        if (dist == 0) continue;
        Robot& r = w.R(n);
        const Tie& tt = r.ties[k];
        const Vector u = VecScale(d, 1.0f / dist);
        const float s = tt.restLength - dist;
        if (std::fabs(s) > kSpringDeadBand) {
            // Only the error beyond the dead band counts. Rest length 100 at distance 150 with
            // stiffness 0.01 gives -30 * 0.01 = -0.3, a pull toward the partner.
            const float f = Sgn(s) * (std::fabs(s) - kSpringDeadBand) * tt.stiffness;
            r.impulse = VecAdd(r.impulse, VecScale(u, f));
            // Positive while the robots move apart, so the negated term below opposes the motion
            // in both directions.
            const float closing = VecDot(VecSub(r.vel, w.R(o).vel), u);
            r.impulse = VecAdd(r.impulse, VecScale(u, -closing * tt.damping));
        }
    }
}

void TieAngles(World& w, int n) {
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    if (w.R(n).numties <= 0 || w.R(n).ties[1].other <= 0) return;
    float total = 0;
    for (int k = 1; k <= kMaxTies; ++k) {
        Robot& r = w.R(n);
        Tie& t = r.ties[k];
        const int o = t.other;
        if (o <= 0) break;
        if (!t.angleFixed) continue;
        Robot& other = w.R(o);
        const float a = AngleTo(r.pos.x, r.pos.y, other.pos.x, other.pos.y);
        const float rel = AngleDifference(a, r.aim);
        const float c = AngleDifference(rel, t.tieAngle + t.angleDelta);
        // The offset lasts for one call and is spent even when the error lies inside the dead
        // band.
        t.angleDelta = 0;
        if (std::fabs(c) <= kAngleDeadBand) continue;
        const float h = Sgn(c) * (std::fabs(c) - kAngleDeadBand);
        const float m = kAngleGain * h;
        const float len = VecLengthOf(VecSub(other.pos, r.pos));
        float fx = -std::sin(a) * m * len / 10;
        float fy = -std::cos(a) * m * len / 10;
        if (std::fabs(fx) > kAngleImpulseBound) fx = Sgn(fx) * kAngleImpulseBound;
        if (std::fabs(fy) > kAngleImpulseBound) fy = Sgn(fy) * kAngleImpulseBound;
        // Equal and opposite impulses turn the pair without adding net momentum.
        other.impulse = VecSub(other.impulse, VecMake(fx, fy));
        r.impulse = VecAdd(r.impulse, VecMake(fx, fy));
        total += h;
    }
    // Errors adding up past a whole turn leave the spin alone; no tie angle is rewritten then.
    if (total != 0 && std::fabs(total) <= kTwoPiF) {
        float spin = total;
        // Turning is limited to 45 degrees, and the result replaces the robot's spin rather than
        // adding to it.
        if (std::fabs(spin) >= kQuarterPi) spin = Sgn(spin) * kQuarterPi;
        w.R(n).spin = spin;
    }
}

} // namespace ostrel

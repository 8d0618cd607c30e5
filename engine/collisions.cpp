/*
 * Two responses that change robots in place. ApplyFieldEdges tests one robot's disc against the
 * field, then treats the x axis and the y axis in turn, each by wrap or by wall. CollidePair
 * expects two robots that already overlap: it pushes them apart if they rest or are both fixed,
 * exchanges their speeds along the line of centres, and feeds the senses last.
 */
#include "engine/collisions.h"

#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/organism.h"
#include "engine/senses.h"
#include "engine/spots.h"
#include "engine/world.h"

namespace ostrel {

namespace {
constexpr int kEdgeCell = 214; // .edge
constexpr double kWallResistance = 0.05;
// Stands in for the mass of a fixed robot, so that a light robot bounces off it almost as off a
// wall.
constexpr float kFixedMass = 32000;
} // namespace

void ApplyFieldEdges(World& w, int n) {
    if (!w.InUse(n)) return;
    const SimSettings& s = w.A();
    const float fw = float(s.FieldWidth), fh = float(s.FieldHeight);
    Robot& r0 = w.R(n);
    const float r = r0.radius;
    // The comparisons are strict: a disc that exactly touches an edge is already handled below.
    if (r < r0.pos.x && r0.pos.x < fw - r && r < r0.pos.y && r0.pos.y < fh - r) return;

    r0.mem[kEdgeCell] = 0;
    // The extra 50 lands a wrapped robot clear of the far edge. With radius 60 and width 16000, a
    // robot at x 40 goes to 15890, short of the 15940 where contact begins, so the next call does
    // not send it back.
    const float m = r + 50;
    // How far the centre lies inside the margin m of each edge, as c - pos.
    auto offset = [](float p, float lo, float hi) {
        float c = p;
        if (c < lo)
            c = lo;
        else if (c > hi)
            c = hi;
        return c - p;
    };
    // Positive means too near the left or top edge, negative too near the right or bottom, and 0
    // leaves the axis alone.
    const float dx = offset(r0.pos.x, m, fw - m);
    const float dy = offset(r0.pos.y, m, fh - m);

    if (dx != 0) {
        if (s.WrapLeftRight) {
            // MoveOrganism may move every cell of the organism: read the robot anew afterwards.
            MoveOrganism(w, n, dx > 0 ? fw - m : m, w.R(n).pos.y);
        } else {
            Robot& b = w.R(n);
            b.mem[kEdgeCell] = 1;
            // Lying within the margin is enough to set the cell and be slowed; the position
            // changes only when the disc crosses the wall.
            if (b.pos.x - r < 0) MoveRobotTo(w, n, VecMake(r, b.pos.y));
            if (b.pos.x + r > fw) MoveRobotTo(w, n, VecMake(fw - r, b.pos.y));
            // Only the axis facing the wall is resisted: a velocity of 40 adds 2.
            b.resistImpulse.x = float(b.resistImpulse.x + kWallResistance * b.vel.x);
        }
    }
    if (dy != 0) {
        if (s.WrapTopDown) {
            MoveOrganism(w, n, w.R(n).pos.x, dy > 0 ? fh - m : m);
        } else {
            Robot& b = w.R(n);
            b.mem[kEdgeCell] = 1;
            if (b.pos.y - r < 0) MoveRobotTo(w, n, VecMake(b.pos.x, r));
            if (b.pos.y + r > fh) MoveRobotTo(w, n, VecMake(b.pos.x, fh - r));
            b.resistImpulse.y = float(b.resistImpulse.y + kWallResistance * b.vel.y);
        }
    }
}

void CollidePair(World& w, int a, int b) {
    if (!w.InUse(a) || !w.InUse(b) || a == b) return;
    {
        Robot& ra = w.R(a);
        Robot& rb = w.R(b);
        const double dx = double(rb.pos.x) - ra.pos.x, dy = double(rb.pos.y) - ra.pos.y;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // The unit vector from a to b; it stays zero when the centres coincide, which also avoids
        // a division by zero.
        const double ux = dist > 0 ? dx / dist : 0, uy = dist > 0 ? dy / dist : 0;

        const bool bothResting = VecLength(ra.vel, 0) < 0.0001f && VecLength(rb.vel, 0) < 0.0001f;
        if (bothResting || (ra.fixed && rb.fixed)) {
            // Each robot takes half the overlap: radii of 60 and 60 at distance 100 give 10 each,
            // which brings the distance to 120.
            const double ov = (double(ra.radius) + rb.radius - dist) / 2;
            MoveRobotTo(w, a, VecMake(float(ra.pos.x - ux * ov), float(ra.pos.y - uy * ov)));
            MoveRobotTo(w, b, VecMake(float(rb.pos.x + ux * ov), float(rb.pos.y + uy * ov)));
        }
        // Coincident centres give no direction to exchange speeds along, so the pair also gets no
        // senses.
        if (dx == 0 && dy == 0) return;

        const double mA = ra.fixed ? kFixedMass : ra.mass;
        const double mB = rb.fixed ? kFixedMass : rb.mass;
        // Along the normal, a closes in with a positive speed and b with a negative one. A robot
        // that is moving away gets a tiny closing speed instead, so its own retreat is not counted
        // as an impact.
        double uA = (ra.vel.x * ux + ra.vel.y * uy) * 0.99;
        if (uA <= 0) uA = 1e-6;
        double uB = (rb.vel.x * ux + rb.vel.y * uy) * 0.99;
        if (uB >= 0) uB = -1e-6;
        const double e = w.A().Elasticity;
        const double total = mA + mB;
        if (!(total > 0)) return; // two robots whose mass was never set: nothing to exchange
        // Only the normal parts change; Pa' and Pb' are the outgoing normal speeds.
        const double uA2 = (uB * (e + 1) * mB + uA * (mA - e * mB)) / total;
        // With equal masses, elasticity 1, a at 10 and b at rest, uA is 9.9: b leaves at about 9.9
        // and a keeps about 0.1.
        const double uB2 = (uA * (e + 1) * mA + uB * (mB - e * mA)) / total;
        if (!ra.fixed) {
            ra.vel.x = float(ra.vel.x - ux * uA + ux * uA2);
            ra.vel.y = float(ra.vel.y - uy * uA + uy * uA2);
        }
        if (!rb.fixed) {
            rb.vel.x = float(rb.vel.x - ux * uB + ux * uB2);
            rb.vel.y = float(rb.vel.y - uy * uB + uy * uB2);
        }
    }
    // The senses use the positions after the separation.
    const float bx = float(RoundEven(w.R(b).pos.x)), by = float(RoundEven(w.R(b).pos.y));
    const float ax = float(RoundEven(w.R(a).pos.x)), ay = float(RoundEven(w.R(a).pos.y));
    TouchSense(w, a, bx, by);
    TouchSense(w, b, ax, ay);
    RobotRefSenses(w, a, b);
    RobotRefSenses(w, b, a);
}

} // namespace ostrel

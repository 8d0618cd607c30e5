/*
 * Advances the shapes by one step and settles what happens when robots and shots run into them.
 * MoveObstacles first changes velocities, by random drift and the compactor's turning rules, then
 * adds them to the positions and holds the shapes near the field. The contact functions work on
 * the resulting positions: a robot is pushed out through MoveRobotTo, with a touch sense where its
 * rim crossed a face, and a shot is absorbed or reflected. Slots not in use are skipped
 * throughout.
 */
#include "engine/shape_motion.h"

#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/senses.h"
#include "engine/world.h"

namespace ostrel {

namespace {
float Sgn(int v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
bool ValidShape(const World& w, int k) { return k >= 1 && k <= w.ObstacleCount && w.ObstacleTable[k].inuse; }
float& Along(Vector& v, int axis) { return axis == 0 ? v.x : v.y; }

// Sets the robot onto the near or the far face of shape o along one axis (0 x, 1 y), given its
// overlaps from those faces; returns the side resolved (1 left, 2 right, 3 top, 4 bottom).
int PushOutOfShape(World& w, int n, const Obstacle& o, int axis, float nearOverlap, float farOverlap) {
    Robot& r = w.R(n);
    const float rad = r.radius;
    const float start = axis == 0 ? o.pos.x : o.pos.y;
    const float end = start + (axis == 0 ? o.width : o.height);
    const float field = axis == 0 ? float(w.A().FieldWidth) : float(w.A().FieldHeight);
    float p = Along(r.pos, axis);
    float& resist = Along(r.resistImpulse, axis);
    const float v = Along(r.vel, axis);
    // The far face when it is the shorter way out and lies inside the field, or when the near
    // face is at or before the field's start.
    const bool far = (nearOverlap > farOverlap && end < field) || !(start > 0);
    bool touched = false;
    float touch = 0;
    // With a shape from 100 to 150, radius 10 and p 145, the overlaps are 55 and 15. In a wide
    // field the far face is chosen, and since 150 < 155 the robot lands at 160 and feels the touch
    // at 150.
    if (!far) {
        if (p - rad < start) { // coming from outside
            p = start - rad;
            resist += 0.5f * v;
            touched = true;
            touch = p + rad;
        } else { // the rim is already inside
            resist += 0.5f * nearOverlap;
            p = start - rad;
        }
    } else if (end < p + rad) {
        p = end + rad;
        resist += 0.5f * v;
        touched = true;
        touch = p - rad;
    } else {
        // The robot's upper rim has not passed the far face here, so the push grows with the
        // overlap rather than the speed, and no touch is reported.
        resist -= 0.5f * farOverlap;
        p = end + rad;
    }
    Vector moved = r.pos;
    Along(moved, axis) = p;
    MoveRobotTo(w, n, moved);
    if (touched) {
        if (axis == 0) TouchSense(w, n, float(RoundEven(touch)), float(RoundEven(r.pos.y)));
        else TouchSense(w, n, float(RoundEven(r.pos.x)), float(RoundEven(touch)));
    }
    return axis == 0 ? (far ? 2 : 1) : (far ? 4 : 3);
}
} // namespace

void DriftObstacles(World& w) {
    const SimSettings& s = w.A();
    for (int k = 1; k <= w.ObstacleCount; ++k) {
        Obstacle& o = w.ObstacleTable[k];
        // The compactor walls keep the speeds given by StepTrashCompactor; random drift would
        // break their matched motion.
        if (!o.inuse || k == w.CompactorWallA || k == w.CompactorWallB) continue;
        if (s.ShapesDriftHorizontal) {
            // A statement of its own fixes the order of the two random draws. At rate 20, j = 10
            // and a second draw of 0.5 add 0.05.
            double j = RandomInRange(w.rng, -s.ShapeDriftRate, s.ShapeDriftRate);
            o.vel.x += float(w.rng.Next() * j * 0.01);
        }
        if (s.ShapesDriftVertical) {
            double j = RandomInRange(w.rng, -s.ShapeDriftRate, s.ShapeDriftRate);
            o.vel.y += float(w.rng.Next() * j * 0.01);
        }
        float speed = VecLength(o.vel, 0);
        // Scaling both parts keeps the direction: (30, 40) has speed 50, so a limit of 25 leaves
        // (15, 20).
        if (speed > s.MaxVelocity) o.vel = VecScale(o.vel, s.MaxVelocity / speed);
    }
}

void StepTrashCompactor(World& w) {
    // The compactor needs both of its walls; one that could not be built stops it.
    if (!ValidShape(w, w.CompactorWallA) || !ValidShape(w, w.CompactorWallB)) return;
    Obstacle& a = w.ObstacleTable[w.CompactorWallA];
    Obstacle& b = w.ObstacleTable[w.CompactorWallB];
    if (a.pos.x > b.pos.x + 400) {
        a.vel.x = -a.vel.x;
        b.vel.x = -b.vel.x;
    }
    // MoveObstacles stops wall A at exactly -width with a tenth of this speed, so the test must
    // include equality. At rate 20 the walls set off again at 2 a step instead of 0.2.
    if (a.pos.x <= -a.width) {
        a.vel.x = w.A().ShapeDriftRate * 0.1f;
        b.vel.x = -w.A().ShapeDriftRate * 0.1f;
    }
}

void MoveObstacles(World& w) {
    const SimSettings& s = w.A();
    if (s.ShapesDriftHorizontal || s.ShapesDriftVertical) DriftObstacles(w);
    if (w.CompactorWallA > 0 || w.CompactorWallB > 0) StepTrashCompactor(w);
    const float q = s.ShapeDriftRate * 0.01f;
    for (int k = 1; k <= w.ObstacleCount; ++k) {
        Obstacle& o = w.ObstacleTable[k];
        if (!o.inuse) continue;
        // Velocities are settled by now. A shape may slide wholly out of the field but no farther:
        // width 50 at x = -51 is put back at -50 and sent inward at q.
        o.pos = VecAdd(o.pos, o.vel);
        if (o.pos.x < -o.width) {
            o.pos.x = -o.width;
            o.vel.x = q;
        }
        if (o.pos.y < -o.height) {
            o.pos.y = -o.height;
            o.vel.y = q;
        }
        if (o.pos.x > s.FieldWidth) {
            o.pos.x = float(s.FieldWidth);
            o.vel.x = -q;
        }
        if (o.pos.y > s.FieldHeight) {
            o.pos.y = float(s.FieldHeight);
            o.vel.y = -q;
        }
    }
}

void StopVerticalDrift(World& w) {
    for (int k = 1; k <= w.ObstacleCount; ++k)
        if (w.ObstacleTable[k].inuse) w.ObstacleTable[k].vel.y = 0;
}

void StopHorizontalDrift(World& w) {
    for (int k = 1; k <= w.ObstacleCount; ++k)
        if (w.ObstacleTable[k].inuse) w.ObstacleTable[k].vel.x = 0;
}

// Strictness matters to PushOutOfShape: a robot set with its rim on a face no longer counts as
// overlapping. The inuse flag is left to the caller.
bool RobotOverlapsObstacle(const World& w, int n, int k) {
    const Robot& r = w.R(n);
    const Obstacle& o = w.ObstacleTable[k];
    const float rad = r.radius;
    return r.pos.x + rad > o.pos.x && o.pos.x + o.width > r.pos.x - rad && r.pos.y + rad > o.pos.y &&
           o.pos.y + o.height > r.pos.y - rad;
}

void RobotObstacleContact(World& w, int n) {
    int side = 0; // 1 left, 2 right, 3 top, 4 bottom: the previous contact of this call
    int count = 0;
    const int shapes = w.ObstacleCount;
    for (int k = 1; k <= shapes && k <= kMaxObstacles; ++k) {
        if (!w.ObstacleTable[k].inuse || !RobotOverlapsObstacle(w, n, k)) continue;
        Robot& r = w.R(n);
        const Obstacle& o = w.ObstacleTable[k];
        count += 1;
        if (count == 3) {
            // Caught between three shapes: jolt the robot out of the tangle.
            const int32_t c = w.A().TotalCycles;
            // The cycle number gives the direction: at 47 the jolt is -200 in x and +200 in y. One
            // axis can get 0 but not both, since that would need an even cycle for x and an odd
            // one for y.
            MoveRobotTo(w, n, VecMake(r.pos.x + Sgn(c % 40 - 20) * 200, r.pos.y + Sgn(c % 50 - 25) * 200));
            return;
        }
        const float rad = r.radius;
        const float L = r.pos.x + rad - o.pos.x;
        const float R = o.pos.x + o.width - (r.pos.x - rad);
        const float T = r.pos.y + rad - o.pos.y;
        const float U = o.pos.y + o.height - (r.pos.y - rad);
        // The first contact goes along the axis of the smaller overlap; the second takes the other
        // axis, so it does not slide the robot back along the first. L 5, R 60, T 20, U 40 push
        // along x.
        const bool alongX =
            side == 3 || side == 4 || (std::min(L, R) < std::min(T, U) && side != 1 && side != 2);
        side = alongX ? PushOutOfShape(w, n, o, 0, L, R) : PushOutOfShape(w, n, o, 1, T, U);
    }
}

bool ShotObstacleContact(World& w, int32_t s) {
    bool met = false;
    for (int k = 1; k <= w.ObstacleCount && k <= kMaxObstacles; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        Shot& sh = w.ShotTable[s];
        if (!o.inuse) continue;
        if (sh.pos.x < o.pos.x || sh.pos.x > o.pos.x + o.width || sh.pos.y < o.pos.y ||
            sh.pos.y > o.pos.y + o.height)
            continue;
        met = true;
        if (w.A().ShapesAbsorbShots) sh.inuse = 0;
        // The last position tells which face was crossed: going from x 95 to 105 into a shape that
        // starts at 100 reverses vel.x. Entering across a corner reverses both parts.
        if (sh.lastPos.x < o.pos.x || sh.lastPos.x > o.pos.x + o.width) sh.vel.x = -sh.vel.x;
        if (sh.lastPos.y < o.pos.y || sh.lastPos.y > o.pos.y + o.height) sh.vel.y = -sh.vel.y;
    }
    return met;
}

int WhichObstacleAt(const World& w, float x, float y) {
    // Counting down makes the first match the highest slot; 0 can mean none because slots start at
    // 1.
    for (int k = w.ObstacleCount; k >= 1; --k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (o.inuse && o.pos.x <= x && x <= o.pos.x + o.width && o.pos.y <= y && y <= o.pos.y + o.height)
            return k;
    }
    return 0;
}

} // namespace ostrel

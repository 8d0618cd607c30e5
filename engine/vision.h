// The nine eyes: how close the nearest robot or shape within each eye's view is, and what the
// focus eye sees. Robots are found only through the bucket grid.
#pragma once

#include <cstdint>

#include "engine/numeric.h"
#include "engine/vector.h"
#include "genome/cells.h"

namespace ostrel {

struct World;

// Memory cells the eyes read and write.
namespace visioncell {
using namespace cell;
} // namespace visioncell

// Refreshes all nine eyes of robot n; returns the low 16 bits of its lastSeen.
int16_t ComputeVision(World& w, int n);
// Gathers ahead, on the world's pool, the robots near each viewer n of [from, to], for the eyes
// of a pass in which nothing moves (the position copies laid out in rows); with worker threads
// and no shapes it takes each whole look ahead too, beside the pass. ComputeVision uses what was
// found while what it read is as it was, and looks anew otherwise, so the eyes see the same
// either way.
void PrepareSight(World& w, int from, int to);
// With worker threads PrepareSight leaves the looks running on them while the pass goes on.
// PauseSight stops them and waits until they have (before the host runs, and once the pass is
// over); ResumeSight starts them again on the viewers of [from, to] not yet looked at.
void PauseSight(World& w);
void ResumeSight(World& w, int from, int to);
// Waits until the workers have taken every look still to take: then whatever the pass writes
// can no longer reach them.
void FinishSight(World& w);
// Asks the memory for what the eyes of viewer n will read, a few viewers before the pass gets
// there: of its look taken beside the pass (written on another core), or on one thread in a
// large world, of the sight grid's cells its gathering will walk.
void FetchSightAhead(const World& w, int n);
// The fraction t (0..1) of d, laid from p, at which it crosses the segment from s along e; 0 if none.
double SegmentIntersection(Vector p, Vector d, Vector s, Vector e);
double SegmentIntersection(double px, double py, double dx, double dy, double sx, double sy, double ex,
                           double ey);

// Widths in 1/200 radian, ranges in twips.
int EffectiveEyeWidth(int16_t w);
int NarrowestEyeWidth(const World& w, int n);
double SightRangeForWidth(int w);

// Direction of eye k (1..9) of robot n, in 0..2pi anticlockwise.
double EyeDirection(const World& w, int n, int k);
// The eye that .focuseye selects, 1..9.
int FocusEyeNumber(int16_t focusCell);
// The angle of a field vector (y pointing down), anticlockwise in 0..2pi.
double FieldVectorAngle(double x, double y);

// The arc tests of the eyes against a robot. Eye k's arc runs anticlockwise from v[k - 1] to
// u[k - 1], past 0 where v > u; the robot lies between the angles a2 and a1 of its tangents
// (anticlockwise, in 0..2pi, past 0 where a2 > a1). Bit k is set for each eye of `tested`
// (bits 1..9) whose arc meets the robot's.
unsigned ArcsMet(const double v[9], const double u[9], unsigned tested, double a1, double a2);
// The same for the tangent points (x1, y1) and (x2, y2), y pointing up: as ArcsMet on their
// FieldVectorAngle, without the arctangent wherever AngleUpNear is clear of every edge.
unsigned ArcsMetAt(const double v[9], const double u[9], unsigned tested, double x1, double y1, double x2,
                   double y2);
// The angle of (x, y), y pointing up, within kAngleSlack of FieldVectorAngle(x, -y); NaN
// within kAngleSlack of the turn at 0, and wherever x is 0 or either is not finite.
constexpr double kAngleSlack = 1e-6;
double AngleUpNear(double x, double y);

// The robot that n's lastSeen names, when it is a robot that is still the one seen; else 0.
int LastSeenRobot(const World& w, int n);

} // namespace ostrel

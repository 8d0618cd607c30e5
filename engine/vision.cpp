// The nine eyes. Vision runs for every robot every cycle, so everything that stays fixed while
// one robot looks (eye directions, arcs, ranges, the longest range) is worked out once per viewer
// and kept while its aim and eye cells stay, and candidates are dropped by squared distance
// before any square root or arctangent. In the eyes' pass the neighbours come from a grid finer
// than the buckets, sorted back into the order of the bucket walk, since ties between equal
// sightings go to the robot met first. The results are those of the per-candidate formulas,
// which a test checks on random worlds.
#include "engine/vision.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/numeric.h"
#include "engine/senses.h"
#include "engine/spots.h"
#include "engine/thread_pool.h"
#include "engine/world.h"

namespace ostrel {

namespace {

constexpr double kEyeStep = kPi / 18;   // ten degrees between neighbouring eyes
constexpr double kEyeMargin = kPi / 36; // every eye is at least this much wider on each side
constexpr double kSeeAll = 32000;

// The angle of a vector whose y already points up: anticlockwise, in 0..2pi.
double AngleUp(double x, double y) {
    double a;
    if (x == 0) {
        a = y > 0 ? kPi / 2 : 3 * kPi / 2;
    } else {
        a = std::atan(y / x);
        if (x < 0) a += kPi;
    }
    if (a < 0) a += kTwoPi;
    return a;
}

// The arctangent of r in 0..1 as a polynomial in r * r, within 1.2e-8 of the true value.
double AtanUnit(double r) {
    const double s = r * r;
    double p = 0.0028340642954844952;
    p = p * s - 0.016005030488997818;
    p = p * s + 0.042587607440765396;
    p = p * s - 0.0749544544113423;
    p = p * s + 0.10636754097030332;
    p = p * s - 0.14202570511397783;
    p = p * s + 0.199924835784581;
    p = p * s - 0.33333066780688714;
    p = p * s + 0.9999999842426355;
    return r * p;
}

// AngleUpNear, here where every candidate of every look asks it.
[[gnu::always_inline]] inline double CheapAngleUp(double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax > 0) || !(ax < std::numeric_limits<double>::infinity()) ||
        !(ay < std::numeric_limits<double>::infinity()))
        return std::numeric_limits<double>::quiet_NaN();
    // The angle of (|x|, |y|) in 0..pi/2, then its quadrant. Which octant and quadrant a
    // tangent point lies in is a toss-up from one to the next: both are picked by selects on
    // one polynomial rather than by branches.
    const bool low = ay <= ax;
    const double t = AtanUnit((low ? ay : ax) / (low ? ax : ay));
    const double q = low ? t : kPi / 2 - t;
    // base + q or base - q: 0 + q, 2pi - q, pi - q or pi + q.
    const bool right = x > 0, up = y >= 0;
    const double base = right ? (up ? 0.0 : kTwoPi) : kPi;
    const double a = base + (right == up ? q : -q);
    return a > kAngleSlack && a < kTwoPi - kAngleSlack ? a : std::numeric_limits<double>::quiet_NaN();
}

// ArcsMet. The tests are those of InArc and of an arc lying inside the robot's, joined without
// branches since few go the same way twice running.
[[gnu::always_inline]] inline bool EyeMet(double ev, double eu, bool robotWrap, double a1, double a2) {
    const bool c1v = ev <= a1, c1u = a1 <= eu, c2v = ev <= a2, c2u = a2 <= eu;
    const bool e1u = eu <= a1, e2v = a2 <= ev;
    const bool wraps = (c1v | c1u) | (c2v | c2u) | (robotWrap & e2v & e1u);
    const bool plain = (c1v & c1u) | (c2v & c2u) | (!robotWrap & e2v & e1u) | (robotWrap & (e1u | e2v));
    // An arc wraps past 0 where its clockwise edge lies beyond the other.
    return ev > eu ? wraps : plain;
}

#if defined(__SSE2__)
// The same tests on two eyes at once: the comparisons are exact, so each bit is as above.
[[gnu::always_inline]] inline unsigned EyePairMet(__m128d ev, __m128d eu, __m128d robotWrap, __m128d a1,
                                                  __m128d a2) {
    const __m128d c1v = _mm_cmple_pd(ev, a1), c1u = _mm_cmple_pd(a1, eu), c2v = _mm_cmple_pd(ev, a2),
                  c2u = _mm_cmple_pd(a2, eu);
    const __m128d e1u = _mm_cmple_pd(eu, a1), e2v = _mm_cmple_pd(a2, ev);
    const __m128d inside = _mm_and_pd(e2v, e1u);
    const __m128d wraps =
        _mm_or_pd(_mm_or_pd(c1v, c1u), _mm_or_pd(_mm_or_pd(c2v, c2u), _mm_and_pd(robotWrap, inside)));
    const __m128d plain =
        _mm_or_pd(_mm_or_pd(_mm_and_pd(c1v, c1u), _mm_and_pd(c2v, c2u)),
                  _mm_or_pd(_mm_andnot_pd(robotWrap, inside), _mm_and_pd(robotWrap, _mm_or_pd(e1u, e2v))));
    const __m128d wrap = _mm_cmpgt_pd(ev, eu);
    return static_cast<unsigned>(
        _mm_movemask_pd(_mm_or_pd(_mm_and_pd(wrap, wraps), _mm_andnot_pd(wrap, plain))));
}
#endif

[[gnu::always_inline]] inline unsigned EyesMet(const double v[9], const double u[9], unsigned tested,
                                               double a1, double a2) {
    const bool robotWrap = a2 > a1;
    unsigned met = 0;
#if defined(__SSE2__)
    const __m128d w = _mm_castsi128_pd(_mm_set1_epi64x(robotWrap ? -1 : 0));
    const __m128d b1 = _mm_set1_pd(a1), b2 = _mm_set1_pd(a2);
    for (int k = 0; k < 8; k += 2)
        met |= EyePairMet(_mm_loadu_pd(v + k), _mm_loadu_pd(u + k), w, b1, b2) << (k + 1);
    met |= unsigned(EyeMet(v[8], u[8], robotWrap, a1, a2)) << 9;
#else
    for (int k = 0; k < 9; ++k)
        met |= unsigned(EyeMet(v[k], u[k], robotWrap, a1, a2)) << (k + 1);
#endif
    return met & tested;
}

// ArcsMetAt: every test on the angles compares them with each other or with an edge. Where
// the cheap angles stay clear of both by more than their error, each test goes as it would
// on the exact angles; otherwise those decide.
[[gnu::always_inline]] inline unsigned EyesMetAt(const double v[9], const double u[9], unsigned tested,
                                                 double x1, double y1, double x2, double y2) {
    const double n1 = CheapAngleUp(x1, y1), n2 = CheapAngleUp(x2, y2);
    if (std::isnan(n1) || std::isnan(n2)) return EyesMet(v, u, tested, AngleUp(x1, y1), AngleUp(x2, y2));
    // The nearest an angle comes to the other or to an edge; a NaN edge leaves it to the
    // exact angles.
    double clear = std::fabs(n1 - n2) / 2;
    bool odd = false;
#if defined(__SSE2__)
    const __m128d sign = _mm_set1_pd(-0.0), m1 = _mm_set1_pd(n1), m2 = _mm_set1_pd(n2);
    __m128d near = _mm_set1_pd(clear), bad = _mm_setzero_pd();
    auto pair = [&](__m128d ev, __m128d eu) {
        const __m128d d = _mm_min_pd(
            _mm_min_pd(_mm_andnot_pd(sign, _mm_sub_pd(m1, ev)), _mm_andnot_pd(sign, _mm_sub_pd(m1, eu))),
            _mm_min_pd(_mm_andnot_pd(sign, _mm_sub_pd(m2, ev)), _mm_andnot_pd(sign, _mm_sub_pd(m2, eu))));
        bad = _mm_or_pd(bad, _mm_cmpunord_pd(ev, eu));
        near = _mm_min_pd(near, d);
    };
    for (int k = 0; k < 8; k += 2)
        pair(_mm_loadu_pd(v + k), _mm_loadu_pd(u + k));
    pair(_mm_load1_pd(v + 8), _mm_load1_pd(u + 8));
    clear = std::min(_mm_cvtsd_f64(near), _mm_cvtsd_f64(_mm_unpackhi_pd(near, near)));
    odd = _mm_movemask_pd(bad) != 0;
#else
    for (int k = 0; k < 9; ++k) {
        const double d = std::min(std::min(std::fabs(n1 - v[k]), std::fabs(n1 - u[k])),
                                  std::min(std::fabs(n2 - v[k]), std::fabs(n2 - u[k])));
        odd |= std::isnan(d);
        clear = std::min(clear, d);
    }
#endif
    if (!odd && clear > kAngleSlack) return EyesMet(v, u, tested, n1, n2);
    return EyesMet(v, u, tested, AngleUp(x1, y1), AngleUp(x2, y2));
}

// Into 0..2pi by whole turns. A non-finite aim looks along 0 rather than looping forever.
double NormaliseDirection(double c) {
    if (!std::isfinite(c)) return 0;
    if (std::fabs(c) > 1e6) c = std::fmod(c, kTwoPi);
    while (c > kTwoPi)
        c -= kTwoPi;
    while (c < 0)
        c += kTwoPi;
    return c;
}

// How far an eye's direction cell turns it.
double EyeTurn(int16_t dirCell) {
    return (dirCell % 1256) / 200.0;
}

// Where eye k looks from an aim, turned by its direction cell's `turn` (EyeTurn).
double EyeDirectionAt(float aim, int k, double turn) {
    return NormaliseDirection(static_cast<double>(aim) + (5 - k) * kEyeStep + turn);
}

struct EyeArc {
    double v = 0; // clockwise edge
    double u = 0; // anticlockwise edge
    bool wrap = false;
};

EyeArc MakeArc(double v, double u) {
    EyeArc a;
    a.v = v < 0 ? v + kTwoPi : v;
    a.u = u > kTwoPi ? u - kTwoPi : u;
    a.wrap = a.v > a.u;
    return a;
}

bool InArc(double x, const EyeArc& a) {
    return a.wrap ? (x >= a.v || x <= a.u) : (a.v <= x && x <= a.u);
}

// Half the angle an eye covers against robots, margins included: 0..pi.
double RobotEyeHalfWidth(int16_t widthCell) {
    double h = (widthCell % 1256) / 400.0;
    while (h > 35 * kPi / 36)
        h -= kPi;
    while (h < -kPi / 36)
        h += kPi;
    return h + kEyeMargin;
}

// The arc of an eye against robots.
EyeArc RobotEyeArc(double c, double halfWidth) {
    return MakeArc(c - halfWidth, c + halfWidth);
}

// The arc of an eye against shapes: a slightly different width rule.
EyeArc ShapeEyeArc(double c, int16_t widthCell) {
    double h = (static_cast<int>(widthCell) + 35) / 400.0;
    while (h > kPi)
        h -= kPi;
    while (h < 0)
        h += kPi;
    return MakeArc(c - h, c + h);
}

double RobotEyeValue(double range, double gap) {
    if (gap <= 0) return kSeeAll;
    double q = range / (gap + 10);
    return std::min(q * q, kSeeAll);
}

// What one viewer's eyes are during one look.
struct Viewer {
    int n = 0;
    double px = 0, py = 0, radius = 0;
    int focus = 5;
    double range[10] = {};
    double dir[10] = {};
    double edgeV[9] = {}, edgeU[9] = {}; // each eye's arc against robots, as in EyeArc
    double maxRange = 0;
    bool seeThrough = false;
    // A cone in the up-pointing frame that holds every eye's arc: its axis and the cosine and
    // sine of its half-angle. Off when the arcs spread too wide for a cone test to pay.
    bool cone = false;
    double axisX = 0, axisY = 0, coneCos = 0, coneSin = 0;
};

// What one look finds, written to the viewer's record once it is done.
struct Sighting {
    std::array<int16_t, 9> eye{};
    int16_t eyef = 0;
    int32_t lastSeen = 0;
    int16_t lastSeenKind = 0;
    bool pointSeen = false; // a shape's point seen by the focus eye
    Vector point;
    int named = 0; // the last robot the focus eye named, whose id lastSeen then stands for
};

// The angle between two directions of 0..2pi, 0..pi.
double AngleBetween(double a, double b) {
    const double d = std::fabs(a - b);
    return d > kPi ? kTwoPi - d : d;
}

// Works out the viewer's cone from its eyes' centres and half-widths.
void MakeCone(Viewer& v, const double half[10]) {
    const double axis = v.dir[5];
    double spread = 0;
    for (int k = 1; k <= 9; ++k)
        spread = std::max(spread, AngleBetween(v.dir[k], axis) + half[k]);
    // The margin dwarfs any rounding in the arcs' edges or the tangent angles.
    spread += 1e-9;
    if (!(spread < 0.45 * kPi)) return;
    v.cone = true;
    v.axisX = std::cos(axis);
    v.axisY = std::sin(axis);
    v.coneCos = std::cos(spread);
    v.coneSin = std::sin(spread);
}

// The cone turned to a new aim under the same eye cells: the eyes keep their places around
// the middle one, up to a rounding that the cone's margin dwarfs, so only the axis is new.
void TurnCone(Viewer& v, bool cone, double coneCos, double coneSin) {
    v.cone = cone;
    if (!v.cone) return;
    v.axisX = std::cos(v.dir[5]);
    v.axisY = std::sin(v.dir[5]);
    v.coneCos = coneCos;
    v.coneSin = coneSin;
}

// False only for a candidate that lies outside the viewer's cone by more than its angular
// half-width atan(radius / distance) plus a margin: such a robot can be in no eye's arc.
bool MayBeInCone(const Viewer& v, double dx, double dy, double dist, double radius) {
    if (!v.cone || !(dist > 0) || !(radius >= 0) || !std::isfinite(dist) || !std::isfinite(radius))
        return true;
    // cos of the angle to the axis against cos(spread + atan(radius / dist)).
    const double along = (dx * v.axisX - dy * v.axisY) / dist;
    const double limit = (v.coneCos * dist - v.coneSin * radius) / std::sqrt(dist * dist + radius * radius);
    return along >= limit - 1e-9;
}

// The two sides of the viewer's cone as half-planes of the up-pointing frame, moved out by the
// largest radius and a margin: whatever MayBeInCone keeps with that radius lies inside both
// (within the radius of the cone, whose half-angle is below a right angle), so a point beyond
// either is dropped without the division and roots of the cone test.
struct ConeSides {
    bool on = false;
    double ax = 0, ay = 0, bx = 0, by = 0; // outward normals, in the field frame (y down)
    double limit = 0;
};

ConeSides SidesOf(const Viewer& v, double radius) {
    ConeSides c;
    if (!v.cone || !(radius >= 0) || !std::isfinite(radius)) return c;
    // cos and sin of axis + spread and of axis - spread.
    const double cu = v.axisX * v.coneCos - v.axisY * v.coneSin,
                 su = v.axisY * v.coneCos + v.axisX * v.coneSin;
    const double cv = v.axisX * v.coneCos + v.axisY * v.coneSin,
                 sv = v.axisY * v.coneCos - v.axisX * v.coneSin;
    // Normals (-su, cu) and (sv, -cv) in the up frame; a field offset (dx, dy) is (dx, -dy) there.
    c.ax = -su;
    c.ay = -cu;
    c.bx = sv;
    c.by = cv;
    c.limit = radius * (1 + 1e-6) + 1;
    c.on = true;
    return c;
}

// What of a viewer only its eye cells decide, kept from one look to the next while they stay
// as they were; small, since most viewers turn between looks and only this carries over.
struct KeptEyes {
    bool known = false;
    bool smallAim = false;           // the cone's spread was worked out at an aim near 0
    bool cone = false;               // as in Viewer
    uint32_t version = 0;            // counts the times the viewer was worked out
    std::array<int16_t, 19> cells{}; // .eye1dir .. .eye9width
    double coneCos = 0, coneSin = 0; // as in Viewer
    double maxRange = 0;
    double range[10] = {};
    double half[10] = {}; // each eye's half-width against robots
    double turn[10] = {}; // each eye's turn from its place beside the middle one, as EyeDirection adds it
};

// Whether a viewer's 19 eye cells match those kept, compared a word at a time.
bool SameEyeCells(const std::array<int16_t, 19>& kept, const int16_t* cells) {
    uint64_t a[4], b[4];
    uint32_t c, d;
    uint16_t e, f;
    std::memcpy(a, kept.data(), sizeof a);
    std::memcpy(b, cells, sizeof b);
    std::memcpy(&c, kept.data() + 16, sizeof c);
    std::memcpy(&d, cells + 16, sizeof d);
    std::memcpy(&e, kept.data() + 18, sizeof e);
    std::memcpy(&f, cells + 18, sizeof f);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3]) | (c ^ d) | uint16_t(e ^ f)) == 0;
}

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// What of a viewer can change from one look to the next.
void FillViewer(const World& w, int n, Viewer& v, const float* radius) {
    const Robot& r = w.R(n);
    v.n = n;
    v.px = r.pos.x;
    v.py = r.pos.y;
    v.radius = radius ? *radius : r.radius;
    v.focus = FocusEyeNumber(r.mem[visioncell::kFocusEye]);
    v.seeThrough = w.A().ShapesSeeThrough != 0;
}

// `radius`, where given, stands for the record's (a copy taken while the record could change).
Viewer MakeViewer(const World& w, int n, KeptEyes* kept = nullptr, const float* radius = nullptr) {
    const Robot& r = w.R(n);
    Viewer v;
    const bool sameCells = kept && kept->known && SameEyeCells(kept->cells, &r.mem[visioncell::kEye1Dir]);
    {
        // Most viewers turn every cycle while their eye cells stay: the widths, ranges and the
        // cone's spread are then as they were.
        if (sameCells) {
            std::copy_n(kept->range, 10, v.range);
            v.maxRange = kept->maxRange;
        }
        double fresh[10] = {}, freshTurn[10] = {};
        double* half = sameCells ? kept->half : fresh;
        double* turn = sameCells ? kept->turn : freshTurn;
        for (int k = 1; k <= 9; ++k) {
            if (!sameCells) {
                int16_t wk = r.mem[visioncell::kEye1Width + k - 1];
                v.range[k] = SightRangeForWidth(EffectiveEyeWidth(wk));
                half[k] = RobotEyeHalfWidth(wk);
                v.maxRange = std::max(v.maxRange, v.range[k]);
                turn[k] = EyeTurn(r.mem[visioncell::kEye1Dir + k - 1]);
            }
            v.dir[k] = EyeDirectionAt(r.aim, k, turn[k]);
            const EyeArc arc = RobotEyeArc(v.dir[k], half[k]);
            v.edgeV[k - 1] = arc.v;
            v.edgeU[k - 1] = arc.u;
        }
        // Far from 0 the aim's rounding would no longer be small beside the cone's margin.
        const bool small = std::fabs(r.aim) < 100;
        if (sameCells && small && kept->smallAim)
            TurnCone(v, kept->cone, kept->coneCos, kept->coneSin);
        else
            MakeCone(v, half);
        if (kept) {
            kept->known = true;
            ++kept->version;
            kept->smallAim = small;
            kept->cone = v.cone;
            kept->coneCos = v.coneCos;
            kept->coneSin = v.coneSin;
            if (!sameCells) {
                std::copy_n(&r.mem[visioncell::kEye1Dir], kept->cells.size(), kept->cells.begin());
                std::copy_n(fresh, 10, kept->half);
                std::copy_n(freshTurn, 10, kept->turn);
                std::copy_n(v.range, 10, kept->range);
                kept->maxRange = v.maxRange;
            }
        }
    }
    FillViewer(w, n, v, radius);
    return v;
}

const World::Bucket* BucketAtCell(const World& w, Vector cell) {
    if (!(cell.x >= 0) || !(cell.y >= 0) || cell.x > w.BucketsX - 1 || cell.y > w.BucketsY - 1)
        return nullptr;
    size_t at = static_cast<size_t>(cell.x) + static_cast<size_t>(cell.y) * static_cast<size_t>(w.BucketsX);
    if (at >= w.BucketGrid.size()) return nullptr;
    return &w.BucketGrid[at];
}

bool RectMeetsSquare(const Obstacle& o, double px, double py, double half) {
    return o.pos.x <= px + half && px - half <= o.pos.x + static_cast<double>(o.width) &&
           o.pos.y <= py + half && py - half <= o.pos.y + static_cast<double>(o.height);
}

bool SightCrossesRect(double px, double py, double qx, double qy, const Obstacle& o) {
    double ox = o.pos.x, oy = o.pos.y, ow = o.width, oh = o.height;
    if (!(ox <= std::max(px, qx) && ox + ow >= std::min(px, qx) && oy <= std::max(py, qy) &&
          oy + oh >= std::min(py, qy)))
        return false;
    const double edges[4][4] = {{ox, oy, 0, oh}, {ox, oy, ow, 0}, {ox + ow, oy, 0, oh}, {ox, oy + oh, ow, 0}};
    double dx = qx - px, dy = qy - py;
    for (const auto& e : edges) {
        double den = dx * e[3] - dy * e[2];
        if (den == 0) continue;
        double wx = e[0] - px, wy = e[1] - py;
        double t = (wx * e[3] - wy * e[2]) / den;
        double v = (wx * dy - wy * dx) / den;
        if (t >= 0 && t <= 1 && v >= 0 && v <= 1) return true;
    }
    return false;
}

} // namespace

// The finer sight grid laid over one layout of the bucket rows, and the neighbours gathered
// ahead for each viewer of the eyes' pass.
struct SightState {
    uint32_t layout = 0; // the row layout the grid was built from; 0 for none
    double cell = 1000;  // height of a grid cell, twips
    double cellX = 1000; // its width
    int nx = 0, ny = 0;
    // Cell c holds entries start[c] .. start[c + 1] - 1: each a place in the rows (ascending
    // within the cell), its copied position and its bucket, side by side so that a look reads
    // one stream of them.
    std::vector<uint32_t> start;
    struct Entry {
        float x, y;
        uint32_t row;
        int16_t bx, by;
    };
    std::vector<Entry> entry;
    // Places whose copies are not numbers: no distance test drops them.
    std::vector<uint32_t> odd;
    std::vector<int16_t> oddBx, oddBy;

    // Who has the look of a viewer, one of the states below. It sits beside the look's result,
    // which the thread that took the look hands on with it.
    struct Claim {
        std::atomic<uint8_t> v{0};
        Claim() = default;
        // Copied only while no look runs, when the vector of them grows.
        Claim(const Claim& o) : v(o.v.load(std::memory_order_relaxed)) {}
        Claim& operator=(const Claim& o) {
            v.store(o.v.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return *this;
        }
    };
    // What one viewer's eyes were when its neighbours were gathered ahead, and those neighbours
    // in the order of the bucket walk.
    struct alignas(64) Ahead {
        uint32_t pass = 0;
        uint32_t kept = 0; // the version of the viewer's kept geometry it was gathered with
        float x = 0, y = 0, aim = 0, radius = 0;
        std::array<int16_t, 19> cells{}; // .eye1dir .. .eye9width
        std::vector<int16_t> near;
        std::vector<uint64_t> keys; // the place in the walk of each of `near`, if out of order
        // The whole look taken ahead as well, on worker threads, with what it read of the
        // viewer and of each gathered robot: it stands while they read the same. What the
        // pass reads of it lies in the few lines from `claim` on.
        Viewer viewer;
        alignas(64) Claim claim;
        bool lookOk = false; // a look was taken ahead, from copies of everything it read
        bool seeThrough = false;
        int16_t focusCell = 0;
        Sighting sight;
        // Each gathered robot as the look found it: the bits of its radius and its presence.
        struct Held {
            uint32_t radius;
            int16_t robot;
            int16_t inUse;
        };
        static constexpr size_t kHeldInside = 24;
        uint32_t heldCount = 0;
        Held heldInside[kHeldInside];
        std::vector<Held> heldMore; // those past kHeldInside
        const Held& HeldAt(size_t i) const {
            return i < kHeldInside ? heldInside[i] : heldMore[i - kHeldInside];
        }
        std::vector<World::VisionCandidate> candidates;
    };
    uint32_t pass = 0;          // counts the gatherings ahead
    uint32_t aheadLayout = 0;   // the row layout they were made on
    std::vector<Ahead> ahead;   // by robot slot
    std::vector<KeptEyes> kept; // by robot slot

    // The looks run on the worker threads while the pass goes on: each viewer's look is taken
    // by whichever thread claims it first (Ahead::claim), a worker ahead of the pass or the pass
    // itself once it gets there. A worker reads only what the gathering left in `ahead` and the
    // copy `spots` of the spots made before the workers started, and writes only its viewer's
    // look, so nothing the pass writes meanwhile is read by them.
    enum : uint8_t { kNoLook, kPending, kLooking, kLooked, kTaken };
    std::vector<World::Spot> spots;
    alignas(64) std::atomic<int> next{0}; // the next slot for a worker to try
    int last = 0;
    std::atomic<bool> stop{false};
    ThreadPool* running = nullptr; // the pool the looks run on, while they run
    const World* owner = nullptr;  // the world they are for, never read by them
    struct Looks {
        SightState* s;
        void operator()() const;
    } looks{this};
    // Scratch of a viewer gathered on the spot, as in Ahead.
    std::vector<int16_t> near;
    std::vector<uint64_t> keys;
};

namespace {

// Gathers the robots near viewer n and takes its look, on a worker thread beside the pass.
void GatherAndLookAhead(SightState& s, int n);

} // namespace

void SightState::Looks::operator()() const {
    for (;;) {
        if (s->stop.load(std::memory_order_relaxed)) return;
        const int n = s->next.fetch_add(1, std::memory_order_relaxed);
        if (n > s->last) return;
        std::atomic<uint8_t>& claim = s->ahead[static_cast<size_t>(n)].claim.v;
        uint8_t pending = kPending;
        if (!claim.compare_exchange_strong(pending, kLooking, std::memory_order_acquire)) continue;
        GatherAndLookAhead(*s, n);
        claim.store(kLooked, std::memory_order_release);
    }
}

namespace {

SightState& SightOf(World& w) {
    if (!w.Sight) w.Sight = std::make_shared<SightState>();
    return *w.Sight;
}

bool SightGridLive(const World& w) {
    return w.Sight && w.SpotsLive && w.RowsLive && w.Sight->layout != 0 && w.Sight->layout == w.RowsLayout;
}

// Cells narrower than high: a look walks whole rows of cells, each cut to the columns its
// reach and sides allow, and narrow columns leave less beyond those bounds to test, while
// each row costs a few roots and divisions of its own.
constexpr double kCellHeight = 1000, kCellWidth = 125;

// Sorts the places of the rows into cells by their copied positions; a position off
// the field goes to the nearest border cell.
void BuildSightGrid(const World& w, SightState& s) {
    s.layout = 0;
    const double width = std::max<double>(1, w.A().FieldWidth),
                 height = std::max<double>(1, w.A().FieldHeight);
    s.cell = kCellHeight;
    s.cellX = kCellWidth;
    while (std::ceil(width / s.cellX) * std::ceil(height / s.cell) > 4e6) {
        s.cell *= 2;
        s.cellX *= 2;
    }
    s.nx = static_cast<int>(std::ceil(width / s.cellX));
    s.ny = static_cast<int>(std::ceil(height / s.cell));
    const size_t cells = static_cast<size_t>(s.nx) * static_cast<size_t>(s.ny);
    const size_t rows = w.RowRobot.size();
    s.start.assign(cells + 1, 0);
    s.entry.resize(rows);
    s.odd.clear();
    s.oddBx.clear();
    s.oddBy.clear();
    // The cell of each place, or cells for a copy that is not a number.
    std::vector<uint32_t> cellOf(rows);
    for (size_t j = 0; j < rows; ++j) {
        const float fx = w.RowX[j], fy = w.RowY[j];
        if (std::isnan(fx) || std::isnan(fy)) {
            cellOf[j] = static_cast<uint32_t>(cells);
            continue;
        }
        const double cx = std::clamp(std::floor(double(fx) / s.cellX), 0.0, double(s.nx - 1));
        const double cy = std::clamp(std::floor(double(fy) / s.cell), 0.0, double(s.ny - 1));
        cellOf[j] = static_cast<uint32_t>(cx) + static_cast<uint32_t>(cy) * static_cast<uint32_t>(s.nx);
        ++s.start[cellOf[j] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        s.start[c + 1] += s.start[c];
    std::vector<uint32_t> fill(s.start.begin(), s.start.end() - 1);
    const size_t buckets = w.RowStart.size() - 1;
    for (size_t b = 0; b < buckets; ++b) {
        const auto bx = static_cast<int16_t>(b % static_cast<size_t>(w.BucketsX));
        const auto by = static_cast<int16_t>(b / static_cast<size_t>(w.BucketsX));
        for (uint32_t j = w.RowStart[b]; j < w.RowStart[b + 1]; ++j) {
            if (cellOf[j] == cells) {
                s.odd.push_back(j);
                s.oddBx.push_back(bx);
                s.oddBy.push_back(by);
                continue;
            }
            const uint32_t at = fill[cellOf[j]]++;
            s.entry[at] = SightState::Entry{w.RowX[j], w.RowY[j], j, bx, by};
        }
    }
    s.layout = w.RowsLayout;
}

// The cells of one axis of the sight grid, `side` wide and `count` of them, that hold the
// places within `reach` of p.
void CellSpan(double p, double reach, double side, int count, int& lo, int& hi) {
    lo = static_cast<int>(std::clamp(std::floor((p - reach) / side), 0.0, double(count - 1)));
    hi = static_cast<int>(std::clamp(std::floor((p + reach) / side), 0.0, double(count - 1)));
}

// The robots of the viewer's bucket and its neighbours whose copies lie within reach, in the
// order of the bucket walk (bucket by bucket, filing order within each), found through the
// sight grid. False when the grid cannot stand in for the walk here.
// (ox, oy) is the viewer's bucket in the grid.
bool GatherThroughGrid(const World& w, const SightState& s, const Viewer& v, const World::Bucket& own, int ox,
                       int oy, double nearSq, std::vector<uint64_t>& keys, std::vector<int16_t>& out) {
    if (!std::isfinite(v.px) || !std::isfinite(v.py) || !std::isfinite(nearSq)) return false;
    // The place of each bucket around the viewer's in the walk; -1 outside it.
    int rank[9];
    std::fill(std::begin(rank), std::end(rank), -1);
    rank[4] = 0;
    for (int i = 1; i <= 8; ++i) {
        const World::BucketCoord c = own.neighbours[i];
        if (c.x == -1) break;
        const int dx = c.x - ox, dy = c.y - oy;
        if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || rank[(dy + 1) * 3 + dx + 1] != -1) return false;
        rank[(dy + 1) * 3 + dx + 1] = i;
    }
    auto rankOf = [&](int bx, int by) {
        const int dx = bx - ox, dy = by - oy;
        return dx < -1 || dx > 1 || dy < -1 || dy > 1 ? -1 : rank[(dy + 1) * 3 + dx + 1];
    };
    const double reach = std::sqrt(nearSq) + 1;
    int x0, x1, y0, y1;
    CellSpan(v.px, reach, s.cellX, s.nx, x0, x1);
    CellSpan(v.py, reach, s.cell, s.ny, y0, y1);
    // The sides stand in for the cone test of the rows: with the largest radius, that test
    // keeps every robot the exact one keeps (engine/spots.h), and so do the sides.
    const ConeSides sides = SidesOf(v, w.RadiusCeiling);
    const double limit = sides.on ? sides.limit : std::numeric_limits<double>::infinity();
    // Few of the tests below go the same way twice running: they are worked out without
    // branches, and a place is kept by moving the end of the list past it.
    // Each inner row of cells is walked only over the columns where the disc of reach and the
    // two sides can hold a kept place, widened by a slack far above the rounding of the tests.
    // A border row or column also holds the places beyond the field, so it is never cut.
    const double slack = 1 + 1e-9 * reach;
    auto columns = [&](int cy, int& lo, int& hi) {
        lo = x0;
        hi = x1;
        if (cy == 0 || cy == s.ny - 1) return;
        const double ylo = double(cy) * s.cell - v.py, yhi = double(cy + 1) * s.cell - v.py;
        const double dy = ylo > 0 ? ylo : yhi < 0 ? -yhi : 0;
        const double room = nearSq - dy * dy;
        if (room < 0) {
            hi = lo - 1;
            return;
        }
        double xl = -std::sqrt(room), xh = -xl;
        auto side = [&](double ax, double ay) {
            if (std::fabs(ax) < 1e-3) return;
            const double most = limit - std::min(ylo * ay, yhi * ay) + slack;
            if (ax > 0)
                xh = std::min(xh, most / ax);
            else
                xl = std::max(xl, most / ax);
        };
        if (sides.on) {
            side(sides.ax, sides.ay);
            side(sides.bx, sides.by);
        }
        if (xl > xh + slack) {
            hi = lo - 1;
            return;
        }
        lo = std::max(lo, static_cast<int>(
                              std::clamp(std::floor((v.px + xl - slack) / s.cellX), 0.0, double(s.nx - 1))));
        hi = std::min(hi, static_cast<int>(
                              std::clamp(std::floor((v.px + xh + slack) / s.cellX), 0.0, double(s.nx - 1))));
    };
    size_t count = 0;
    for (int cy = y0; cy <= y1; ++cy) {
        int lo, hi;
        columns(cy, lo, hi);
        if (lo > hi) continue;
        const size_t rowCell = static_cast<size_t>(cy) * static_cast<size_t>(s.nx);
        const uint32_t first = s.start[rowCell + static_cast<size_t>(lo)];
        const uint32_t end = s.start[rowCell + static_cast<size_t>(hi) + 1];
        if (keys.size() < count + (end - first)) keys.resize(count + (end - first));
        uint64_t* kept = keys.data();
        for (uint32_t e = first; e < end; ++e) {
            const SightState::Entry& en = s.entry[e];
            const double sx = double(en.x) - v.px, sy = double(en.y) - v.py;
            const double sq = sx * sx + sy * sy;
            const unsigned ux = static_cast<unsigned>(en.bx - ox + 1),
                           uy = static_cast<unsigned>(en.by - oy + 1);
            const bool around = (ux < 3) & (uy < 3);
            const int k = rank[around ? uy * 3 + ux : 4];
            const bool keep = !(sq > nearSq) & !(sx * sides.ax + sy * sides.ay > limit) &
                              !(sx * sides.bx + sy * sides.by > limit) & around & (k >= 0);
            kept[count] = uint64_t(static_cast<uint32_t>(k)) << 32 | en.row;
            count += keep;
        }
    }
    keys.resize(count);
    for (size_t i = 0; i < s.odd.size(); ++i) {
        const int k = rankOf(s.oddBx[i], s.oddBy[i]);
        if (k >= 0) keys.push_back(uint64_t(k) << 32 | s.odd[i]);
    }
    // Left in the grid's order: the look puts the few that pass its tests in the walk's.
    out.resize(keys.size());
    // The look reads each one's copy next, scattered over the table: asked for all at once.
    const World::Spot* spots = w.Spots.size() == w.RobotTable.size() ? w.Spots.data() : nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        out[i] = w.RowRobot[static_cast<uint32_t>(keys[i])];
        if (spots && out[i] >= 1 && static_cast<size_t>(out[i]) < w.Spots.size())
            PrefetchLine(&spots[out[i]]);
    }
    return true;
}

// The robots of one bucket that the copies do not rule out, in filing order. `cell` is the
// bucket's place in the grid.
void GatherFromBucket(const World& w, const World::Bucket& b, size_t cell, double px, double py,
                      double nearSq, const Viewer& v, std::vector<int16_t>& out) {
    const bool spots = w.SpotsLive;
    if (spots && SpotBoxOutOfReach(w, cell, px, py, nearSq)) return;
    if (spots && w.RowsLive && cell + 1 < w.RowStart.size()) {
        // The same members in the same order, their copies side by side.
        const float* xs = w.RowX.data();
        const float* ys = w.RowY.data();
        for (uint32_t j = w.RowStart[cell], end = w.RowStart[cell + 1]; j < end; ++j) {
            const double sx = double(xs[j]) - px, sy = double(ys[j]) - py;
            const double sq = sx * sx + sy * sy;
            if (sq > nearSq) continue;
            // The cone with the largest radius there is: most members behind or beside the
            // viewer go without their records being read.
            if (!MayBeInCone(v, sx, sy, std::sqrt(sq), w.RadiusCeiling)) continue;
            out.push_back(w.RowRobot[j]);
        }
        return;
    }
    const World::Spot* spot = w.Spots.data();
    const size_t spotCount = w.Spots.size();
    const int last = std::min<int>(b.slots, static_cast<int>(b.members.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const int m = b.members[i];
        if (m == -1) break;
        if (spots && m >= 1 && static_cast<size_t>(m) < spotCount) {
            const double sx = double(spot[m].x) - px, sy = double(spot[m].y) - py;
            if (sx * sx + sy * sy > nearSq) continue;
        }
        out.push_back(static_cast<int16_t>(m));
    }
}

// The robots the viewer may see: those of its own bucket and the up to eight around it that
// the position copies do not rule out, in the order of the walk over those buckets. The copies
// only ever reject a robot that the exact test would drop (engine/spots.h).
void GatherNear(const World& w, const Viewer& v, Vector bucket, std::vector<uint64_t>& keys,
                std::vector<int16_t>& out) {
    out.clear();
    keys.clear();
    const World::Bucket* own = BucketAtCell(w, bucket);
    if (!own) return;
    const size_t ownCell = static_cast<size_t>(own - w.BucketGrid.data());
    // With the copies on, a member is first tested on its copied position against the longest
    // reach any radius allows; a ceiling that is not a number keeps them all.
    double nearSq = std::numeric_limits<double>::infinity();
    if (w.SpotsLive) {
        const double reach = v.maxRange + std::fabs(v.radius) + w.RadiusCeiling;
        const double bound = reach + 1e-7 * std::fabs(reach) + 1e-6;
        if (bound >= 0) nearSq = bound * bound;
    }
    // The bucket's column and row as BucketAtCell took them, without dividing its place by the
    // grid's width.
    if (SightGridLive(w) && GatherThroughGrid(w, *w.Sight, v, *own, static_cast<int>(bucket.x),
                                              static_cast<int>(bucket.y), nearSq, keys, out))
        return;
    GatherFromBucket(w, *own, ownCell, v.px, v.py, nearSq, v, out);
    for (int i = 1; i <= 8; ++i) {
        const World::BucketCoord c = own->neighbours[i];
        if (c.x == -1) break;
        if (const World::Bucket* b = BucketAtCell(w, VecMake(c.x, c.y)))
            GatherFromBucket(w, *b, static_cast<size_t>(b - w.BucketGrid.data()), v.px, v.py, nearSq, v, out);
    }
}

// The exact test on each gathered robot's record: the candidates of the look. With `taken`, a
// copy of the spots made for a look on a worker thread, the records are not read at all: false
// then if a gathered robot has no copy there.
bool ConsiderNear(const World& w, const Viewer& v, const std::vector<int16_t>& near,
                  const std::vector<uint64_t>& keys, std::vector<World::VisionCandidate>& candidates,
                  const std::vector<World::Spot>* taken = nullptr) {
    candidates.clear();
    const bool keyed = !keys.empty();
    // In the eyes' pass the copies stand for the records, which lie kilobytes apart.
    const bool spots = taken || (w.SpotsLive && w.Spots.size() == w.RobotTable.size());
    const World::Spot* spot = taken ? taken->data() : w.Spots.data();
    const size_t spotCount = !spots ? 0 : taken ? taken->size() : w.Spots.size();
    // The cone's sides, moved out by each robot's own radius, drop whatever the cone test
    // would (see SidesOf) at the cost of two products; what else they keep lies beside every
    // eye's arc, and the angles then find it unseen.
    const ConeSides sides = SidesOf(v, 0);
    for (size_t i = 0; i < near.size(); ++i) {
        const int m = near[i];
        if (m == v.n) continue;
        World::Spot o;
        if (m >= 1 && static_cast<size_t>(m) < spotCount) {
            assert(taken || SpotMatchesRecord(w, m));
            o = spot[m];
            if (!o.inuse) continue;
        } else {
            if (taken) return false;
            if (!w.InUse(m)) continue;
            const Robot& r = w.R(m);
            o = World::Spot{r.pos.x, r.pos.y, r.radius, r.inuse};
        }
        double dx = static_cast<double>(o.x) - v.px;
        double dy = static_cast<double>(o.y) - v.py;
        double dsq = dx * dx + dy * dy;
        // A slightly generous bound so that rounding never drops a robot the exact test keeps.
        double reach = v.maxRange + v.radius + o.radius;
        double bound = reach + 1e-7 * std::fabs(reach) + 1e-6;
        if (reach >= 0 && dsq > bound * bound) continue;
        if (sides.on && o.radius >= 0) {
            const double limit = o.radius * (1 + 1e-6) + 1;
            if (dx * sides.ax + dy * sides.ay > limit || dx * sides.bx + dy * sides.by > limit) continue;
        }
        double dist = std::sqrt(dsq);
        double gap = dist - v.radius - o.radius;
        if (gap > v.maxRange) continue;
        candidates.push_back(World::VisionCandidate{static_cast<int16_t>(m), o.x, o.y, o.radius, dx, dy, dist,
                                                    gap, keyed ? keys[i] : i});
    }
    // Gathered out of the walk's order, each with its place in it: the few that pass are put
    // back in that order here.
    if (!keyed) return true;
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (!(candidates[i].order < candidates[i - 1].order)) continue;
        const World::VisionCandidate c = candidates[i];
        size_t j = i;
        for (; j > 0 && c.order < candidates[j - 1].order; --j)
            candidates[j] = candidates[j - 1];
        candidates[j] = c;
    }
    return true;
}

// The shapes that could stand between the viewer and any candidate: those meeting the square
// around the viewer that holds every candidate's centre.
void GatherBlockingShapes(const World& w, const Viewer& v,
                          const std::vector<World::VisionCandidate>& candidates,
                          std::vector<int16_t>& shapes) {
    shapes.clear();
    if (v.seeThrough || w.ObstacleCount <= 0 || candidates.empty()) return;
    double half = 0;
    for (const auto& c : candidates)
        half = std::max({half, std::fabs(c.dx), std::fabs(c.dy)});
    half += 1;
    int count = std::min<int>(w.ObstacleCount, static_cast<int>(w.ObstacleTable.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (o.inuse && RectMeetsSquare(o, v.px, v.py, half)) shapes.push_back(static_cast<int16_t>(k));
    }
}

// The per-eye work of one candidate that passed the distance and line-of-sight tests.
void EyesOnCandidate(const Viewer& v, const World::VisionCandidate& c, Sighting& out) {
    // An eye changes only where this robot would raise it, whatever the angles say: without
    // such an eye they need not be worked out.
    bool wanted = false;
    for (int k = 1; k <= 9 && !wanted; ++k)
        wanted = !(c.gap > v.range[k]) && !(out.eye[k - 1] >= RobotEyeValue(v.range[k], c.gap));
    if (!wanted) return;
    const int m = c.robot;
    const double rm = c.radius;
    // The eyes whose range reaches it.
    unsigned tested = unsigned(!(c.gap > v.range[9])) << 9;
#if defined(__SSE2__)
    const __m128d gap = _mm_set1_pd(c.gap);
    for (int k = 1; k < 9; k += 2)
        tested |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpngt_pd(gap, _mm_loadu_pd(v.range + k)))) << k;
#else
    for (int k = 1; k < 9; ++k)
        tested |= unsigned(!(c.gap > v.range[k])) << k;
#endif
    unsigned met;
    if (c.dist == 0) {
        // Two robots on the same spot: the other fills every eye.
        met = tested;
    } else {
        double ux = c.dx / c.dist, uy = c.dy / c.dist;
        double p1x = c.dx + rm * uy, p1y = c.dy + rm * -ux;
        double p2x = c.dx + rm * -uy, p2y = c.dy + rm * ux;
        met = EyesMetAt(v.edgeV, v.edgeU, tested, p1x, -p1y, p2x, -p2y);
    }
    // A robot meets two or three eyes: only those are visited.
    for (; met; met &= met - 1) {
        const int k = __builtin_ctz(met);
        double value = RobotEyeValue(v.range[k], c.gap);
        int16_t& cell = out.eye[k - 1];
        if (cell >= value) continue;
        int16_t rounded = static_cast<int16_t>(RoundEven(value));
        if (k == v.focus) {
            out.lastSeen = m;
            out.eyef = rounded;
            out.named = m;
        }
        cell = rounded;
    }
}

bool BlockedByListedShapes(const World& w, const Viewer& v, const World::VisionCandidate& c,
                           const std::vector<int16_t>& shapes) {
    for (int16_t k : shapes)
        if (SightCrossesRect(v.px, v.py, c.x, c.y, w.ObstacleTable[k])) return true;
    return false;
}

void LookAtCandidates(const World& w, const Viewer& v, const std::vector<World::VisionCandidate>& candidates,
                      std::vector<int16_t>& shapes, Sighting& out) {
    GatherBlockingShapes(w, v, candidates, shapes);
    for (const World::VisionCandidate& c : candidates) {
        if (!v.seeThrough && BlockedByListedShapes(w, v, c, shapes)) continue;
        EyesOnCandidate(v, c, out);
    }
}

void ShapesForViewer(const World& w, const Viewer& v, Sighting& out) {
    const Robot& r = w.R(v.n);
    EyeArc arcs[10];
    for (int k = 1; k <= 9; ++k)
        arcs[k] = ShapeEyeArc(v.dir[k], r.mem[visioncell::kEye1Width + k - 1]);
    const double px = v.px, py = v.py;
    const double reach = v.maxRange + std::max(v.radius, 0.0);
    int count = std::min<int>(w.ObstacleCount, static_cast<int>(w.ObstacleTable.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (!o.inuse) continue;
        const double ox = o.pos.x, oy = o.pos.y, ow = o.width, oh = o.height;
        if (!RectMeetsSquare(o, px, py, reach)) continue;
        if (ox < px && px < ox + ow && oy < py && py < oy + oh) {
            for (int e = 0; e < 9; ++e)
                out.eye[e] = 32000;
            out.lastSeen = k;
            out.lastSeenKind = 1;
            return;
        }
        // The nearest point of the rectangle and the edges that face the viewer.
        enum { kLeft, kTop, kRight, kBottom };
        double nx, ny;
        int facing[2];
        int nFacing = 0;
        if (px >= ox && px <= ox + ow) {
            nx = px;
            if (py < oy) {
                ny = oy;
                facing[nFacing++] = kTop;
            } else {
                ny = oy + oh;
                facing[nFacing++] = kBottom;
            }
        } else if (px > ox + ow) {
            nx = ox + ow;
            if (py < oy) {
                ny = oy;
                facing[nFacing++] = kTop;
                facing[nFacing++] = kRight;
            } else if (py > oy + oh) {
                ny = oy + oh;
                facing[nFacing++] = kRight;
                facing[nFacing++] = kBottom;
            } else {
                ny = py;
                facing[nFacing++] = kRight;
            }
        } else {
            nx = ox;
            if (py < oy) {
                ny = oy;
                facing[nFacing++] = kTop;
                facing[nFacing++] = kLeft;
            } else if (py > oy + oh) {
                ny = oy + oh;
                facing[nFacing++] = kBottom;
                facing[nFacing++] = kLeft;
            } else {
                ny = py;
                facing[nFacing++] = kLeft;
            }
        }
        const double edges[4][4] = {
            {ox, oy, 0, oh}, {ox, oy, ow, 0}, {ox + ow, oy, 0, oh}, {ox, oy + oh, ow, 0}};
        const double nearAngle = FieldVectorAngle(nx - px, ny - py);
        const double nearDist = std::sqrt((nx - px) * (nx - px) + (ny - py) * (ny - py));
        for (int eye = 1; eye <= 9; ++eye) {
            const double range = v.range[eye];
            if (!RectMeetsSquare(o, px, py, range)) continue;
            const EyeArc& a = arcs[eye];
            double dist = 32000, seenX = 0, seenY = 0;
            if (InArc(nearAngle, a)) {
                dist = nearDist;
                seenX = nx;
                seenY = ny;
            }
            if (dist == 32000) {
                const double cu = std::cos(a.u), su = std::sin(a.u), cv = std::cos(a.v), sv = std::sin(a.v);
                const double rux = range * cu, ruy = -(range * su), rvx = range * cv, rvy = -(range * sv);
                for (int f = 0; f < nFacing; ++f) {
                    const double* e = edges[facing[f]];
                    double tu = SegmentIntersection(px, py, rux, ruy, e[0], e[1], e[2], e[3]);
                    double tv = SegmentIntersection(px, py, rvx, rvy, e[0], e[1], e[2], e[3]);
                    double best = -1, ex = 0, ey = 0;
                    if (tu > 0) {
                        best = range * tu;
                        ex = cu;
                        ey = -su;
                    }
                    if (tv > 0 && (best < 0 || range * tv < best)) {
                        best = range * tv;
                        ex = cv;
                        ey = -sv;
                    }
                    if (best >= 0 && best < dist) {
                        dist = best;
                        seenX = px + ex * dist;
                        seenY = py + ey * dist;
                    }
                }
            }
            if (dist == 32000) continue;
            double q = (dist - v.radius + 10) / range;
            double value = q > 0 ? 1 / (q * q) : kSeeAll;
            value = std::min(value, kSeeAll);
            int16_t& cell = out.eye[eye - 1];
            if (cell >= value) continue;
            int16_t rounded = static_cast<int16_t>(RoundEven(value));
            if (eye == v.focus) {
                out.lastSeen = k;
                out.lastSeenKind = 1;
                out.eyef = rounded;
                out.pointSeen = true;
                out.point = VecMake(static_cast<float>(seenX), static_cast<float>(seenY));
            }
            cell = rounded;
        }
    }
}

} // namespace

int EffectiveEyeWidth(int16_t w) {
    if (w == 0) return 35;
    int width = w % 1256 + 35;
    if (width <= 0) width += 1256;
    return width;
}

int NarrowestEyeWidth(const World& w, int n) {
    int narrowest = 1221;
    for (int k = 0; k < 9; ++k)
        narrowest = std::min(narrowest, EffectiveEyeWidth(w.R(n).mem[visioncell::kEye1Width + k]));
    return narrowest;
}

namespace {
double SightRangeFormula(int w) {
    if (w == 35) return 1440;
    return (1 - std::log(w / 35.0) / 4) * 1440;
}
} // namespace

double SightRangeForWidth(int w) {
    // Every eye of every robot asks this each cycle, always for a width of 35..1290.
    static const auto table = [] {
        std::array<double, 1256> t{};
        for (int k = 0; k < 1256; ++k)
            t[static_cast<size_t>(k)] = SightRangeFormula(k + 35);
        return t;
    }();
    if (w >= 35 && w <= 1290) return table[static_cast<size_t>(w - 35)];
    return SightRangeFormula(w);
}

double EyeDirection(const World& w, int n, int k) {
    const Robot& r = w.R(n);
    return EyeDirectionAt(r.aim, k, EyeTurn(r.mem[visioncell::kEye1Dir + k - 1]));
}

int FocusEyeNumber(int16_t focusCell) {
    return std::abs(static_cast<int>(focusCell) + 4) % 9 + 1;
}

double AngleUpNear(double x, double y) {
    return CheapAngleUp(x, y);
}

unsigned ArcsMet(const double v[9], const double u[9], unsigned tested, double a1, double a2) {
    return EyesMet(v, u, tested, a1, a2);
}

unsigned ArcsMetAt(const double v[9], const double u[9], unsigned tested, double x1, double y1, double x2,
                   double y2) {
    return EyesMetAt(v, u, tested, x1, y1, x2, y2);
}

double FieldVectorAngle(double x, double y) {
    return AngleUp(x, -y);
}

double SegmentIntersection(double px, double py, double dx, double dy, double sx, double sy, double ex,
                           double ey) {
    double den = dx * ey - dy * ex;
    if (den == 0) return 0;
    double wx = sx - px, wy = sy - py;
    double t = (wx * ey - wy * ex) / den;
    double v = (wx * dy - wy * dx) / den;
    if (t >= 0 && t <= 1 && v >= 0 && v <= 1) return t;
    return 0;
}

double SegmentIntersection(Vector p, Vector d, Vector s, Vector e) {
    return SegmentIntersection(p.x, p.y, d.x, d.y, s.x, s.y, e.x, e.y);
}

namespace {

// The neighbours gathered ahead for viewer n, while they still stand for what a gathering now
// would find: the same layout of the rows, the same place, aim and eye cells, and a radius no
// larger (a smaller one only narrows the reach). Null otherwise.
const SightState::Ahead* AheadFor(const World& w, int n) {
    if (!w.Sight || !w.RowsLive || w.Sight->aheadLayout != w.RowsLayout) return nullptr;
    const SightState& s = *w.Sight;
    if (static_cast<size_t>(n) >= s.ahead.size()) return nullptr;
    const SightState::Ahead& a = s.ahead[static_cast<size_t>(n)];
    const Robot& r = w.R(n);
    if (a.pass != s.pass || a.x != r.pos.x || a.y != r.pos.y || a.aim != r.aim ||
        !(std::fabs(r.radius) <= std::fabs(a.radius)))
        return nullptr;
    if (static_cast<size_t>(n) >= s.kept.size() || s.kept[static_cast<size_t>(n)].version != a.kept)
        return nullptr;
    if (!SameEyeCells(a.cells, &r.mem[visioncell::kEye1Dir])) return nullptr;
    return &a;
}

// The look of viewer v over the gathered robots.
void Look(const World& w, const Viewer& v, const std::vector<int16_t>& near,
          const std::vector<uint64_t>& keys, std::vector<World::VisionCandidate>& candidates,
          std::vector<int16_t>& shapes, Sighting& out) {
    out = Sighting{};
    ConsiderNear(w, v, near, keys, candidates);
    LookAtCandidates(w, v, candidates, shapes, out);
    if (w.A().ShapesVisible && w.R(v.n).inuse) ShapesForViewer(w, v, out);
}

void Apply(World& w, int n, const Sighting& out) {
    // The senses of the seen robot read its record next, a record far away in a large world:
    // its lines are asked for together here rather than met one miss after another.
    if (out.named) FetchSeenRecord(w, out.named);
    Robot& r = w.R(n);
    for (int k = 0; k < 9; ++k)
        r.mem[visioncell::kEye1 + k] = out.eye[static_cast<size_t>(k)];
    r.mem[visioncell::kEyeF] = out.eyef;
    r.lastSeen = out.lastSeen;
    r.lastSeenKind = out.lastSeenKind;
    if (out.pointSeen) r.lastSeenPoint = out.point;
    if (out.named) {
        if (w.LastSeenId.size() <= static_cast<size_t>(n))
            w.LastSeenId.resize(std::max(w.RobotTable.size(), size_t(n) + 1));
        w.LastSeenId[static_cast<size_t>(n)] = w.R(out.named).uniqueId;
    }
}

// The gathering of viewer n for a look, and its place, aim, radius and eye cells, in its Ahead.
// `radius` is the viewer's radius as the gathering is to take it.
void GatherAhead(const World& w, SightState& s, int n, float radius) {
    const Robot& r = w.R(n);
    SightState::Ahead& a = s.ahead[static_cast<size_t>(n)];
    KeptEyes& kept = s.kept[static_cast<size_t>(n)];
    a.viewer = MakeViewer(w, n, &kept, &radius);
    GatherNear(w, a.viewer, r.bucketPos, a.keys, a.near);
    a.kept = kept.version;
    a.x = r.pos.x;
    a.y = r.pos.y;
    a.aim = r.aim;
    a.radius = radius;
    for (int k = 0; k < 19; ++k)
        a.cells[static_cast<size_t>(k)] = r.mem[visioncell::kEye1Dir + k];
    a.focusCell = r.mem[visioncell::kFocusEye];
    a.seeThrough = a.viewer.seeThrough;
    a.lookOk = false;
    a.pass = s.pass;
}

// A viewer whose eyes the pass looks through: one in use, not a corpse, with its eyes on, and
// a place, aim and radius that are numbers.
bool LooksAhead(const Robot& r, float radius) {
    return r.inuse && !r.disableVision && !r.corpse && !std::isnan(r.pos.x) && !std::isnan(r.pos.y) &&
           !std::isnan(r.aim) && !std::isnan(radius);
}

// On a worker while the pass goes on, the pass writes records too: of the viewer's record this
// reads only what no step of the pass writes for another robot than the one at its turn (its
// place, aim, eye cells and marks), and takes its radius, which a tie may change, from the
// copies of the spots. The robots it gathers are read from those copies alone.
void GatherAndLookAhead(SightState& s, int n) {
    const World& w = *s.owner;
    SightState::Ahead& a = s.ahead[static_cast<size_t>(n)];
    const float radius = s.spots[static_cast<size_t>(n)].radius;
    if (!LooksAhead(w.R(n), radius)) {
        a.pass = 0; // nothing stands for this viewer: the pass looks for itself
        return;
    }
    GatherAhead(w, s, n, radius);
    a.sight = Sighting{};
    // With no shapes in the world at the start, there are none to stand in the way; one added
    // since fails LookAheadHolds.
    a.lookOk = ConsiderNear(w, a.viewer, a.near, a.keys, a.candidates, &s.spots);
    if (!a.lookOk) return;
    for (const World::VisionCandidate& c : a.candidates)
        EyesOnCandidate(a.viewer, c, a.sight);
    a.heldCount = static_cast<uint32_t>(a.near.size());
    a.heldMore.clear();
    for (size_t i = 0; i < a.near.size(); ++i) {
        const int m = a.near[i];
        const World::Spot& o = s.spots[static_cast<size_t>(m)];
        const SightState::Ahead::Held h{o.inuse ? Bits(o.radius) : 0, static_cast<int16_t>(m),
                                        static_cast<int16_t>(o.inuse ? 1 : 0)};
        if (i < SightState::Ahead::kHeldInside)
            a.heldInside[i] = h;
        else
            a.heldMore.push_back(h);
    }
}

// The starts of a viewer's grid cells are asked for this many viewers before its places.
constexpr int kGridViewersAhead = 2;
// Fewer places than this in the rows, and what the eyes read stays in the caches by itself.
constexpr size_t kFetchGridFrom = 8192;

// Asks the memory for the starts of the grid cells viewer n's gathering will walk, or with
// `places`, for the places those cells hold (their starts were asked for before). The span is
// worked out from the copies and the viewer's kept eyes, as GatherThroughGrid works it out.
void FetchGridAhead(const World& w, int n, bool places) {
    const SightState& s = *w.Sight;
    if (n < 1 || !SightGridLive(w) || static_cast<size_t>(n) >= w.Spots.size() ||
        static_cast<size_t>(n) >= s.kept.size() || w.Spots.size() != w.RobotTable.size())
        return;
    const KeptEyes& kept = s.kept[static_cast<size_t>(n)];
    const World::Spot& p = w.Spots[static_cast<size_t>(n)];
    const double reach = kept.maxRange + std::fabs(double(p.radius)) + w.RadiusCeiling + 1;
    if (!kept.known || !p.inuse || !(reach >= 0 && reach < 1e7) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return;
    int x0, x1, y0, y1;
    CellSpan(p.x, reach, s.cellX, s.nx, x0, x1);
    CellSpan(p.y, reach, s.cell, s.ny, y0, y1);
    for (int cy = y0; cy <= y1; ++cy) {
        const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(s.nx);
        FetchGridRow(s.start.data(), row + static_cast<size_t>(x0), row + static_cast<size_t>(x1),
                     s.entry.data(), places);
    }
}

// Asks for what FetchGridAhead reads of viewer n: its copy, and its kept eyes' flag and reach.
void FetchSpanSourcesAhead(const World& w, int n) {
    const SightState& s = *w.Sight;
    if (n < 1 || static_cast<size_t>(n) >= w.Spots.size() || static_cast<size_t>(n) >= s.kept.size()) return;
    const KeptEyes& kept = s.kept[static_cast<size_t>(n)];
    PrefetchLine(&kept.known);
    PrefetchLine(&kept.maxRange);
    PrefetchLine(&w.Spots[static_cast<size_t>(n)]);
}

// Asks for all of viewer n's kept eyes, which its look reads whole.
void FetchKeptAhead(const World& w, int n) {
    const SightState& s = *w.Sight;
    if (n < 1 || static_cast<size_t>(n) >= s.kept.size()) return;
    const KeptEyes* kept = &s.kept[static_cast<size_t>(n)];
    PrefetchSpan(kept, reinterpret_cast<const char*>(kept + 1) - 1);
}

// Asks for the bucket viewer n is filed in, whose neighbours its gathering reads first. Its
// record was asked for a step ago.
void FetchOwnBucketAhead(const World& w, int n) {
    if (n < 1 || n > w.RobotTableTop()) return;
    if (const World::Bucket* b = BucketAtCell(w, w.RobotTable[static_cast<size_t>(n)].bucketPos)) {
        PrefetchLine(b);
        PrefetchLine(&b->filings);
    }
}

// A robot mostly sees the robot it saw the cycle before. Viewer n's record was asked for a step
// ago; the record its last look named is asked for now, a turn before the senses read it.
// Only a guess: a look that names another robot fetches that one at its turn (Apply).
void FetchSeenAhead(const World& w, int n) {
    if (n < 1 || n > w.RobotTableTop()) return;
    const Robot& r = w.RobotTable[static_cast<size_t>(n)];
    if (r.lastSeenKind != 0) return;
    FetchSeenRecord(w, r.lastSeen);
}

// Claims the look of viewer n for the pass, or waits for the worker that has it. True when a
// look was taken ahead.
bool TakeLookAhead(SightState& s, int n) {
    if (static_cast<size_t>(n) >= s.ahead.size()) return false;
    std::atomic<uint8_t>& state = s.ahead[static_cast<size_t>(n)].claim.v;
    // Mostly a worker has long taken the look: reading the claim then leaves its line shared.
    uint8_t now = state.load(std::memory_order_acquire);
    if (now == SightState::kPending &&
        state.compare_exchange_strong(now, SightState::kTaken, std::memory_order_acquire))
        return false;
    while (now == SightState::kLooking) {
        CpuRelax();
        now = state.load(std::memory_order_acquire);
    }
    return now == SightState::kLooked;
}

// Whether the look taken ahead for n still reads what a look now would: the viewer's radius
// and focus, and each gathered robot's presence and radius, are as they were (the earlier
// robots of the pass may have grown or shrunk). Shapes are never looked at ahead.
bool LookAheadHolds(const World& w, int n, const SightState::Ahead& a) {
    const Robot& r = w.R(n);
    if (!a.lookOk || Bits(r.radius) != Bits(a.radius) || r.mem[visioncell::kFocusEye] != a.focusCell ||
        (w.A().ShapesSeeThrough != 0) != a.seeThrough || w.ObstacleCount != 0)
        return false;
    for (size_t i = 0; i < a.heldCount; ++i) {
        const SightState::Ahead::Held& h = a.HeldAt(i);
        const int m = h.robot;
        const World::Spot* spot = SpotOf(w, m);
        assert(!spot || SpotMatchesRecord(w, m));
        const bool used = spot ? spot->inuse != 0 : w.InUse(m);
        if (used != (h.inUse != 0) || (used && Bits(spot ? spot->radius : w.R(m).radius) != h.radius))
            return false;
    }
    return true;
}

} // namespace

void FetchSightAhead(const World& w, int n) {
    if (!w.Sight || n < 1) return;
    FetchSeenAhead(w, n - 1);
    if (!w.Sight->running) {
        // No looks run beside the pass. In a world too large for the caches: the copy and the
        // kept eyes that the span of viewer n's grid cells is worked out from, then the cells of
        // the sight grid it will walk, and two viewers on the places they hold.
        if (w.RowRobot.size() < kFetchGridFrom) return;
        FetchSpanSourcesAhead(w, n + 2 * kGridViewersAhead);
        FetchGridAhead(w, n + kGridViewersAhead, false);
        FetchGridAhead(w, n, true);
        FetchKeptAhead(w, n);
        FetchOwnBucketAhead(w, n - 1);
        return;
    }
    if (static_cast<size_t>(n) >= w.Sight->ahead.size()) return;
    const SightState::Ahead& a = w.Sight->ahead[static_cast<size_t>(n)];
    // Its head, its kept eyes, and the look with the first robots it held, without reading any
    // of it yet.
    PrefetchLine(&a);
    if (static_cast<size_t>(n) < w.Sight->kept.size()) PrefetchLine(&w.Sight->kept[static_cast<size_t>(n)]);
    const char* look = reinterpret_cast<const char*>(&a.claim);
    for (int k = 0; k < 4; ++k)
        PrefetchLine(look + 64 * k);
}

void FinishSight(World& w) {
    if (!w.Sight || !w.Sight->running) return;
    ThreadPool* pool = w.Sight->running;
    w.Sight->running = nullptr;
    pool->Join();
}

void PauseSight(World& w) {
    if (!w.Sight || !w.Sight->running) return;
    SightState& s = *w.Sight;
    s.stop.store(true, std::memory_order_relaxed);
    struct Reset {
        SightState& s;
        ~Reset() { s.stop.store(false, std::memory_order_relaxed); }
    } reset{s};
    FinishSight(w);
}

void ResumeSight(World& w, int from, int to) {
    if (!w.Sight || w.Sight->running || !w.pool || w.pool->Threads() <= 1) return;
    SightState& s = *w.Sight;
    if (!w.SpotsLive || !w.RowsLive || s.aheadLayout != w.RowsLayout || w.ObstacleCount != 0) return;
    from = std::max(from, 1);
    to = std::min(to, std::min(w.RobotTableTop(), static_cast<int>(s.ahead.size()) - 1));
    if (from > to) return;
    // The spots as they are now: what the pass changed so far is then seen by the looks to come.
    s.spots = w.Spots;
    s.owner = &w;
    s.next.store(from, std::memory_order_relaxed);
    s.last = to;
    s.running = w.pool;
    w.pool->Launch(s.looks);
}

void PrepareSight(World& w, int from, int to) {
    PauseSight(w);
    if (!w.SpotsLive || !w.RowsLive) return;
    SightState& s = SightOf(w);
    if (s.layout != w.RowsLayout) BuildSightGrid(w, s);
    ++s.pass;
    s.aheadLayout = w.RowsLayout;
    // On one thread each viewer gathers when it looks, through the grid just laid, into scratch
    // that stays in cache: what is kept for it is then read once instead of written and read.
    if (!w.pool || w.pool->Threads() <= 1) return;
    from = std::max(from, 1);
    to = std::min(to, w.RobotTableTop());
    if (s.ahead.size() < w.RobotTable.size()) s.ahead.resize(w.RobotTable.size());
    if (s.kept.size() < w.RobotTable.size()) s.kept.resize(w.RobotTable.size());
    if (w.ObstacleCount == 0) {
        // The gatherings and the looks run beside the pass.
        for (int n = from; n <= to; ++n)
            s.ahead[static_cast<size_t>(n)].claim.v.store(SightState::kPending, std::memory_order_relaxed);
        ResumeSight(w, from, to);
        return;
    }
    // Shapes may stand in the way: only the gatherings are taken ahead, before the pass.
    const World& cw = w;
    auto gather = [&cw, &s](int n) {
        SightState::Ahead& a = s.ahead[static_cast<size_t>(n)];
        a.claim.v.store(SightState::kNoLook, std::memory_order_relaxed);
        const Robot& r = cw.R(n);
        if (!LooksAhead(r, r.radius)) return;
        GatherAhead(cw, s, n, r.radius);
    };
    w.pool->ParallelFor(from, to + 1, gather, 32);
}

int16_t ComputeVision(World& w, int n) {
    if (n < 1 || n > w.RobotTableTop()) return 0;
    SightState& s = SightOf(w);
    if (s.kept.size() < w.RobotTable.size()) s.kept.resize(w.RobotTable.size());
    KeptEyes& kept = s.kept[static_cast<size_t>(n)];
    // A worker may still be gathering for this viewer: its claim comes first.
    const bool lookedAhead = TakeLookAhead(s, n);
    const SightState::Ahead* ahead = AheadFor(w, n);
    if (ahead && lookedAhead && LookAheadHolds(w, n, *ahead)) {
        Apply(w, n, ahead->sight);
        return Wrap16(w.R(n).lastSeen);
    }
    // The gathering ahead, if it stands, checked the aim and eye cells it was made for.
    const Viewer v = MakeViewer(w, n, &kept);
    if (!ahead) {
        if (w.SpotsLive && w.RowsLive && s.layout != w.RowsLayout) BuildSightGrid(w, s);
        GatherNear(w, v, w.R(n).bucketPos, s.keys, s.near);
    }
    Sighting out;
    Look(w, v, ahead ? ahead->near : s.near, ahead ? ahead->keys : s.keys, w.VisionCandidates, w.VisionShapes,
         out);
    Apply(w, n, out);
    return Wrap16(w.R(n).lastSeen);
}

int LastSeenRobot(const World& w, int n) {
    if (!w.InUse(n)) return 0;
    const Robot& r = w.R(n);
    if (r.lastSeenKind != 0) return 0;
    int m = r.lastSeen;
    if (!w.InUse(m) || static_cast<size_t>(n) >= w.LastSeenId.size()) return 0;
    return w.LastSeenId[n] == w.R(m).uniqueId ? m : 0;
}

} // namespace ostrel

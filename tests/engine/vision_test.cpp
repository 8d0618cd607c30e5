#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <tuple>

#include "engine/numeric.h"
#include "engine/sense_fixture.h"
#include "engine/spots.h"
#include "engine/thread_pool.h"
#include "engine/vision.h"
#include "engine/world.h"

namespace ostrel {
namespace {

using test::FileAllRobots;
using test::PutRobot;
using test::PutShape;

constexpr double kDeg = kPi / 180;

struct VisionWorld {
    World w;
    VisionWorld() { test::UseDefaults(w); } // a 16000 x 12000 field: 4 x 3 buckets
};

std::array<int16_t, 9> Eyes(const World& w, int n) {
    std::array<int16_t, 9> e{};
    for (int k = 0; k < 9; ++k)
        e[k] = w.R(n).mem[501 + k];
    return e;
}

// A point at `dist` twips from (x, y) in direction `deg` anticlockwise from +x (y points down).
Vector At(float x, float y, double deg, double dist) {
    return VecMake(static_cast<float>(x + dist * std::cos(deg * kDeg)),
                   static_cast<float>(y - dist * std::sin(deg * kDeg)));
}

TEST(Vision, WidthAndRangeTable) {
    struct Case {
        int16_t cell;
        int width;
        double range;
    } cases[] = {
        {0, 35, 1440},     {1256, 35, 1440},        {-25, 10, 1891.0},  {-34, 1, 2719.9},
        {65, 100, 1062.1}, {1255, 1290, 141.5},     {-35, 1256, 151.1}, {-1255, 36, 1429.9},
        {-1256, 35, 1440}, {2512 + 10, 45, 1349.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(EffectiveEyeWidth(c.cell), c.width);
        EXPECT_NEAR(SightRangeForWidth(c.width), c.range, 0.1);
    }
    EXPECT_EQ(SightRangeForWidth(35), 1440.0);

    VisionWorld v;
    PutRobot(v.w, 1, 5000, 5000);
    EXPECT_EQ(NarrowestEyeWidth(v.w, 1), 35);
    for (int k = 0; k < 9; ++k)
        v.w.R(1).mem[531 + k] = 1255;
    EXPECT_EQ(NarrowestEyeWidth(v.w, 1), 1221); // the search starts from 1221
    v.w.R(1).mem[537] = -30;
    EXPECT_EQ(NarrowestEyeWidth(v.w, 1), 5);
}

TEST(Vision, FocusEyeNumbers) {
    struct Case {
        int16_t cell;
        int eye;
    } cases[] = {{0, 5}, {-4, 1}, {4, 9}, {5, 1}, {-5, 2}, {13, 9}, {-13, 1}, {32000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FocusEyeNumber(c.cell), c.eye) << c.cell;
}

TEST(Vision, EyeDirections) {
    VisionWorld v;
    PutRobot(v.w, 1, 5000, 5000, 0.5f);
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR(EyeDirection(v.w, 1, k), 0.5 + (5 - k) * 10 * kDeg, 1e-6);
    for (int k = 8; k <= 9; ++k)
        EXPECT_NEAR(EyeDirection(v.w, 1, k), kTwoPi + 0.5 + (5 - k) * 10 * kDeg, 1e-6);
    // Eye 9 of a robot facing along 0 points below 0 and comes back as nearly a whole turn.
    v.w.R(1).aim = 0;
    EXPECT_NEAR(EyeDirection(v.w, 1, 9), kTwoPi - 40 * kDeg, 1e-6);
    v.w.R(1).mem[525] = 314; // a quarter turn of eye 5
    EXPECT_NEAR(EyeDirection(v.w, 1, 5), 1.57, 1e-9);
    v.w.R(1).mem[525] = 1256 + 314; // whole turns of the cell drop out
    EXPECT_NEAR(EyeDirection(v.w, 1, 5), 1.57, 1e-9);
}

TEST(Vision, RobotAloneSeesNothing) {
    VisionWorld v;
    Robot& r = PutRobot(v.w, 1, 5000, 5000);
    r.mem[503] = 77;
    r.mem[510] = 9;
    r.lastSeen = 4;
    r.lastSeenKind = 1;
    FileAllRobots(v.w);
    EXPECT_EQ(ComputeVision(v.w, 1), 0);
    EXPECT_EQ(Eyes(v.w, 1), (std::array<int16_t, 9>{}));
    EXPECT_EQ(v.w.R(1).mem[510], 0);
    EXPECT_EQ(v.w.R(1).lastSeen, 0);
    EXPECT_EQ(v.w.R(1).lastSeenKind, 0);
}

// One viewer at (6000, 6000) facing along +x, one other robot placed by direction and rim gap.
TEST(Vision, EyeGeometryTable) {
    struct Case {
        const char* what;
        double deg;   // direction of the other's centre, anticlockwise from the aim
        double gap;   // rim to rim
        float radius; // of the other
        int16_t widthCell5;
        std::array<int16_t, 9> expect;
    } cases[] = {
        {"straight ahead, near", 0, 500, 60, 0, {0, 0, 0, 8, 8, 8, 0, 0, 0}},
        {"straight ahead at the default range", 0, 1440, 60, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"just beyond the default range", 0, 1441, 60, 0, {}},
        {"beyond the default range, narrow eye 5", 0, 1441, 60, -25, {0, 0, 0, 0, 2, 0, 0, 0, 0}},
        {"inside the left edge of eye 1", 44.5, 300, 1, 0, {22, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"beyond the left edge of eye 1", 45.5, 300, 1, 0, {}},
        {"inside the right edge of eye 9", -44.5, 300, 1, 0, {0, 0, 0, 0, 0, 0, 0, 0, 22}},
        {"beyond the right edge of eye 9", -45.5, 300, 1, 0, {}},
        {"between eyes 2 and 3 (both edges)", 25, 300, 1, 0, {0, 22, 22, 0, 0, 0, 0, 0, 0}},
        {"behind", 180, 100, 60, 0, {}},
        {"rims touching", 0, 0, 60, 0, {0, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 0}},
        {"overlapping", 0, -50, 60, 0, {32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisionWorld v;
        PutRobot(v.w, 1, 6000, 6000, 0, 60);
        v.w.R(1).mem[535] = c.widthCell5;
        Vector p = At(6000, 6000, c.deg, 60 + c.radius + c.gap);
        PutRobot(v.w, 2, p.x, p.y, 0, c.radius);
        FileAllRobots(v.w);
        ComputeVision(v.w, 1);
        std::array<int16_t, 9> e = Eyes(v.w, 1);
        EXPECT_EQ(e, c.expect);
        EXPECT_EQ(v.w.R(1).lastSeen, c.expect[4] ? 2 : 0);
    }
}

TEST(Vision, RobotsInNeighbouringBucketsAreSeen) {
    VisionWorld v;
    PutRobot(v.w, 1, 3990, 3990, static_cast<float>(kPi / 4 * 7)); // facing down-right
    PutRobot(v.w, 2, 4300, 4300);                                  // the diagonal bucket
    FileAllRobots(v.w);
    ASSERT_NE(v.w.R(1).bucketPos.x, v.w.R(2).bucketPos.x);
    ASSERT_NE(v.w.R(1).bucketPos.y, v.w.R(2).bucketPos.y);
    EXPECT_EQ(ComputeVision(v.w, 1), 2);
    EXPECT_GT(v.w.R(1).mem[505], 0);
}

TEST(Vision, FocusEyeNamesWhatItSees) {
    struct Case {
        int16_t focusCell;
        double deg;
        int eye;
    } cases[] = {{0, 0, 5}, {-4, 40, 1}, {5, 40, 1}, {4, -40, 9}, {-1, 10, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focusCell);
        VisionWorld v;
        PutRobot(v.w, 1, 6000, 6000).mem[511] = c.focusCell;
        Vector p = At(6000, 6000, c.deg, 400);
        PutRobot(v.w, 2, p.x, p.y, 0, 1);
        FileAllRobots(v.w);
        EXPECT_EQ(ComputeVision(v.w, 1), 2);
        EXPECT_EQ(v.w.R(1).lastSeen, 2);
        EXPECT_EQ(v.w.R(1).lastSeenKind, 0);
        EXPECT_GT(v.w.R(1).mem[500 + c.eye], 0);
        EXPECT_EQ(v.w.R(1).mem[510], v.w.R(1).mem[500 + c.eye]);
    }
    // A robot that the focus eye misses is not named, though other eyes see it.
    VisionWorld v;
    PutRobot(v.w, 1, 6000, 6000);
    Vector p = At(6000, 6000, 40, 400);
    PutRobot(v.w, 2, p.x, p.y, 0, 1);
    FileAllRobots(v.w);
    EXPECT_EQ(ComputeVision(v.w, 1), 0);
    EXPECT_GT(v.w.R(1).mem[501], 0);
    EXPECT_EQ(v.w.R(1).mem[510], 0);
}

TEST(Vision, ClosestRobotWinsWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        VisionWorld v;
        PutRobot(v.w, 1, 6000, 6000);
        PutRobot(v.w, nearFirst ? 2 : 3, 6400, 6000);
        PutRobot(v.w, nearFirst ? 3 : 2, 7000, 6000);
        FileAllRobots(v.w);
        ComputeVision(v.w, 1);
        EXPECT_EQ(v.w.R(1).lastSeen, nearFirst ? 2 : 3);
        EXPECT_EQ(v.w.R(1).mem[505], RoundEven(std::pow(1440.0 / (280 + 10), 2)));
    }
}

TEST(Vision, ShapesHideRobots) {
    struct Case {
        const char* what;
        float sx, sy, sw, sh;
        int16_t seeThrough;
        bool crosses;
        bool seen;
    } cases[] = {
        {"a wall between", 6300, 5800, 50, 400, 0, true, false},
        {"the same wall, see-through shapes", 6300, 5800, 50, 400, -1, true, true},
        {"a shape beside the line, boxes overlapping", 6300, 6030, 100, 170, 0, false, true},
        {"a shape behind the other robot", 7000, 5800, 50, 400, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisionWorld v;
        v.w.A().ShapesSeeThrough = c.seeThrough;
        v.w.A().ShapesVisible = 0;
        PutRobot(v.w, 1, 6000, 6000);
        PutRobot(v.w, 2, 6600, 6040); // the line's box spans y 6000..6040
        PutShape(v.w, c.sx, c.sy, c.sw, c.sh);
        FileAllRobots(v.w);
        ComputeVision(v.w, 1);
        EXPECT_EQ(v.w.R(1).lastSeen, c.seen ? 2 : 0);
        // Whether the shape crosses the line of sight, whatever the setting: with opaque shapes
        // the eyes see the other robot exactly when it does not.
        v.w.A().ShapesSeeThrough = 0;
        ComputeVision(v.w, 1);
        EXPECT_EQ(v.w.R(1).lastSeen == 0, c.crosses);
    }
}

TEST(Vision, SegmentIntersectionTable) {
    struct Case {
        Vector p, d, s, e;
        double t;
    } cases[] = {
        {{0, 0}, {10, 0}, {5, -5}, {0, 10}, 0.5}, {{0, 0}, {10, 0}, {15, -5}, {0, 10}, 0}, // beyond the ray
        {{0, 0}, {10, 0}, {5, 1}, {0, 10}, 0},   // beside the segment
        {{0, 0}, {10, 0}, {0, 5}, {10, 0}, 0},   // parallel
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}, 1}, // at the far end
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SegmentIntersection(c.p, c.d, c.s, c.e), c.t);
}

TEST(Vision, ShapeStraightAheadIsSeenAtItsNearestPoint) {
    VisionWorld v;
    v.w.A().ShapesVisible = -1;
    PutRobot(v.w, 1, 6000, 6000).mem[511] = 0;
    int k = PutShape(v.w, 6500, 5500, 300, 1000);
    FileAllRobots(v.w);
    EXPECT_EQ(ComputeVision(v.w, 1), k);
    const Robot& r = v.w.R(1);
    double q = (500 - 60 + 10) / 1440.0;
    EXPECT_EQ(r.mem[505], RoundEven(1 / (q * q)));
    EXPECT_EQ(r.mem[510], r.mem[505]);
    EXPECT_EQ(r.lastSeenKind, 1);
    EXPECT_FLOAT_EQ(r.lastSeenPoint.x, 6500);
    EXPECT_FLOAT_EQ(r.lastSeenPoint.y, 6000);

    // Not seen at all when robots do not see shapes.
    v.w.A().ShapesVisible = 0;
    EXPECT_EQ(ComputeVision(v.w, 1), 0);
    EXPECT_EQ(r.mem[505], 0);
}

TEST(Vision, ShapeCornerSeenAlongTheEyeEdge) {
    // A shape whose near point lies outside eye 5 but whose face crosses its anticlockwise ray.
    VisionWorld v;
    v.w.A().ShapesVisible = -1;
    PutRobot(v.w, 1, 6000, 6000);
    PutShape(v.w, 6400, 5000, 400, 960); // bottom edge at y = 5960, above the line of sight
    FileAllRobots(v.w);
    ComputeVision(v.w, 1);
    const Robot& r = v.w.R(1);
    ASSERT_EQ(r.lastSeenKind, 1);
    ASSERT_EQ(r.lastSeen, 1);
    double h = 35 / 400.0;
    double hit = 40 / std::sin(h); // along the ray at angle h, the bottom edge lies 40 twips up
    double q = (hit - 60 + 10) / 1440.0;
    EXPECT_EQ(r.mem[505], RoundEven(1 / (q * q)));
    EXPECT_NEAR(r.lastSeenPoint.y, 5960, 0.01);
    EXPECT_NEAR(r.lastSeenPoint.x, 6000 + hit * std::cos(h), 0.01);
}

TEST(Vision, ViewerInsideAShapeSeesItEverywhere) {
    VisionWorld v;
    v.w.A().ShapesVisible = -1;
    Robot& r = PutRobot(v.w, 1, 6000, 6000);
    r.lastSeenPoint = VecMake(1, 2);
    PutRobot(v.w, 2, 6300, 6000);
    PutShape(v.w, 9000, 9000, 10, 10);
    int k = PutShape(v.w, 5000, 5000, 2000, 2000);
    PutShape(v.w, 6200, 5900, 10, 200); // later shapes are not looked at
    FileAllRobots(v.w);
    v.w.A().ShapesSeeThrough = -1;
    EXPECT_EQ(ComputeVision(v.w, 1), k);
    EXPECT_EQ(Eyes(v.w, 1),
              (std::array<int16_t, 9>{32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000, 32000}));
    EXPECT_EQ(v.w.R(1).lastSeenKind, 1);
    EXPECT_GT(v.w.R(1).mem[510], 0); // the robot seen before keeps .eyef
    EXPECT_FLOAT_EQ(v.w.R(1).lastSeenPoint.x, 1);
}

TEST(Vision, LastSeenOfAFreedOrReusedSlotIsNothing) {
    VisionWorld v;
    PutRobot(v.w, 1, 6000, 6000);
    PutRobot(v.w, 2, 6400, 6000);
    FileAllRobots(v.w);
    ComputeVision(v.w, 1);
    ASSERT_EQ(v.w.R(1).lastSeen, 2);
    EXPECT_EQ(LastSeenRobot(v.w, 1), 2);
    v.w.R(2).uniqueId = 4242; // another robot took the slot
    EXPECT_EQ(LastSeenRobot(v.w, 1), 0);
    v.w.R(2).uniqueId = 1002;
    v.w.R(2).inuse = 0;
    EXPECT_EQ(LastSeenRobot(v.w, 1), 0);
}

TEST(Vision, UnfiledViewerSeesOnlyShapes) {
    VisionWorld v;
    v.w.A().ShapesVisible = -1;
    PutRobot(v.w, 1, 6000, 6000);
    PutRobot(v.w, 2, 6400, 6000);
    FileAllRobots(v.w);
    v.w.R(1).bucketPos = VecMake(-2, -2);
    EXPECT_EQ(ComputeVision(v.w, 1), 0);
    PutShape(v.w, 6300, 5000, 50, 2000);
    EXPECT_EQ(ComputeVision(v.w, 1), 1);
}

// A viewer's kept geometry and the neighbours gathered for it ahead stand only while it is as
// it was: after each change the eyes see what a fresh look at the changed world sees.
TEST(Vision, KeptAndGatheredAheadFollowTheViewer) {
    struct Case {
        const char* what;
        void (*change)(World&);
    } cases[] = {
        {"nothing changes", [](World&) {}},
        {"the viewer turns to face up", [](World& w) { w.R(1).aim = static_cast<float>(kPi / 2); }},
        {"the viewer turns a little, away from the robot ahead",
         [](World& w) { w.R(1).aim = static_cast<float>(kPi / 2 - 0.3); }},
        {"the viewer turns by many whole turns", [](World& w) { w.R(1).aim = 12345.678f; }},
        {"an eye turns", [](World& w) { w.R(1).mem[525] = 157; }},
        {"an eye narrows and sees further", [](World& w) { w.R(1).mem[535] = -34; }},
        {"the focus eye moves", [](World& w) { w.R(1).mem[511] = 1; }},
        {"the viewer grows",
         [](World& w) {
             w.R(1).radius = 400;
             RefreshSpotBody(w, w.R(1));
         }},
        {"the viewer shrinks",
         [](World& w) {
             w.R(1).radius = 20;
             RefreshSpotBody(w, w.R(1));
         }},
        {"a neighbour grows",
         [](World& w) {
             w.R(4).radius = 300;
             RefreshSpotBody(w, w.R(4)); // as every writer of a radius does
         }},
    };
    auto build = [](World& w) {
        test::UseDefaults(w);
        PutRobot(w, 1, 6000, 6000);
        PutRobot(w, 2, 8000, 6000, 0, 300); // beyond the default range and the viewer's first reach
        PutRobot(w, 3, 6000, 5000);         // straight up
        PutRobot(w, 4, 6700, 6150);         // ahead, a little to the right
        FileAllRobots(w);
    };
    for (const auto& c : cases) {
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (ahead ? ", gathered ahead" : ", kept only"));
            World fresh;
            build(fresh);
            c.change(fresh);
            ComputeVision(fresh, 1);

            World w;
            build(w);
            ComputeVision(w, 1); // keeps the viewer's geometry
            // With worker threads the whole look is taken ahead as well.
            ThreadPool pool(2);
            w.pool = &pool;
            std::optional<SpotsScope> copies;
            if (ahead) {
                copies.emplace(w);
                LayOutSpotRows(w);
                PrepareSight(w, 1, 4);
                FinishSight(w); // the change below comes after the looks
            }
            c.change(w);
            ComputeVision(w, 1);
            EXPECT_EQ(Eyes(w, 1), Eyes(fresh, 1));
            EXPECT_EQ(w.R(1).mem[510], fresh.R(1).mem[510]);
            EXPECT_EQ(w.R(1).lastSeen, fresh.R(1).lastSeen);
        }
    }
}

TEST(Vision, CheapAngleStaysWithinItsSlack) {
    // Dense on the circle, at lengths from tiny to huge, and right at the axes and the turn.
    int cheap = 0;
    for (double len : {1e-300, 1e-3, 1.0, 1500.0, 1e12, 1e300}) {
        for (int i = 0; i <= 400000; ++i) {
            const double t = kTwoPi * i / 400000;
            for (double x : {len * std::cos(t), 0.0, -0.0}) {
                const double y = len * std::sin(t);
                const double exact = FieldVectorAngle(x, -y), near = AngleUpNear(x, y);
                if (std::isnan(near)) {
                    // Only where x is 0 or the angle is close to the turn at 0.
                    EXPECT_TRUE(x == 0 || exact < 2 * kAngleSlack || exact > kTwoPi - 2 * kAngleSlack ||
                                exact == 0)
                        << x << " " << y;
                    continue;
                }
                ++cheap;
                // The polynomial's error is below 1.2e-8, far inside the slack.
                ASSERT_LE(std::fabs(near - exact), 2e-8) << x << " " << y;
            }
        }
    }
    EXPECT_GT(cheap, 2000000);
    // On the diagonals, where the polynomial switches between y / x and x / y, and on the
    // axes, where the quadrant switches, each at the angle it stands for.
    for (auto [x, y, angle] : {std::tuple{1.0, 1.0, kPi / 4},
                               {-1.0, 1.0, 3 * kPi / 4},
                               {-1.0, -1.0, 5 * kPi / 4},
                               {1.0, -1.0, 7 * kPi / 4},
                               {3e-200, 3e-200, kPi / 4},
                               {-7e250, -7e250, 5 * kPi / 4},
                               {-1.0, 0.0, kPi},
                               {-1.0, -0.0, kPi},
                               {-2.0, 1e-300, kPi},
                               {1e-300, 1.0, kPi / 2},
                               {-1e-300, 1.0, kPi / 2},
                               {1e-300, -1.0, 3 * kPi / 2},
                               {-1e-300, -1.0, 3 * kPi / 2},
                               {1.0, -1e-3, kTwoPi - 1e-3 + 1e-9 / 3}})
        EXPECT_NEAR(AngleUpNear(x, y), angle, 2e-8) << x << " " << y;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (auto [x, y] : {std::pair{1.0, 0.0},
                        {1.0, -0.0},
                        {1.0, -1e-300},
                        {1.0, 1e-7},
                        {inf, 1.0},
                        {1.0, inf},
                        {nan, 1.0},
                        {1.0, nan},
                        {-inf, -inf}})
        EXPECT_TRUE(std::isnan(AngleUpNear(x, y))) << x << " " << y;
}

TEST(Vision, ArcTestsWithoutTheArctangentGoAsWithIt) {
    // Tangent points on the unit circle's angles, with arcs whose edges sit on, beside and far
    // from them, wrapping past 0 or not, and robots that wrap or not.
    auto point = [](double a) { return std::pair{std::cos(a), std::sin(a)}; };
    const double exactA = FieldVectorAngle(point(1.0).first, -point(1.0).second);
    std::vector<double> angles = {1e-9, 5e-7,        2e-6,          0.3,           1.0,          kPi / 2,
                                  kPi,  3 * kPi / 2, kTwoPi - 2e-6, kTwoPi - 5e-7, kTwoPi - 1e-9};
    std::vector<double> edges = {
        0,   1e-7, 3e-6, 0.2,           exactA,        exactA - 1e-7, exactA + 1e-7, exactA + 3e-6,
        1.5, kPi,  4.0,  kTwoPi - 3e-6, kTwoPi - 1e-7, kTwoPi};
    std::mt19937 g(7);
    std::uniform_real_distribution<double> any(0, kTwoPi);
    for (int i = 0; i < 6; ++i)
        edges.push_back(any(g));
    int cases = 0, differ = 0;
    for (double a1 : angles) {
        for (double a2 : angles) {
            for (double v : edges) {
                for (double u : edges) {
                    double ev[9], eu[9];
                    for (int k = 0; k < 9; ++k) {
                        ev[k] = k % 2 ? v : u; // both orders: arcs that wrap and arcs that do not
                        eu[k] = k % 2 ? u : v;
                    }
                    const auto [x1, y1] = point(a1);
                    const auto [x2, y2] = point(a2);
                    for (unsigned tested : {0x3feu, 0x2aau, 0x154u}) {
                        const unsigned exact =
                            ArcsMet(ev, eu, tested, FieldVectorAngle(x1, -y1), FieldVectorAngle(x2, -y2));
                        ASSERT_EQ(ArcsMetAt(ev, eu, tested, x1, y1, x2, y2), exact)
                            << a1 << " " << a2 << " " << v << " " << u;
                        ++cases;
                    }
                }
            }
        }
    }
    // The ties themselves: an edge exactly on a tangent's angle, where only the arctangent decides.
    for (double a : {0.3, 1.0, 2.5, 5.9}) {
        const auto [x, y] = point(a);
        const double on = FieldVectorAngle(x, -y);
        for (auto [v, u] : {std::pair{on, on + 0.5}, {on - 0.5, on}, {on, 0.1}, {6.0, on}}) {
            double ev[9], eu[9];
            std::fill(ev, ev + 9, v);
            std::fill(eu, eu + 9, u);
            const auto [x2, y2] = point(a - 0.2);
            const unsigned exact = ArcsMet(ev, eu, 0x3fe, on, FieldVectorAngle(x2, -y2));
            EXPECT_EQ(ArcsMetAt(ev, eu, 0x3fe, x, y, x2, y2), exact);
            // Just beside the tie the answer can differ, so the tie is a real one.
            differ += ArcsMet(ev, eu, 0x3fe, std::nextafter(on, on == v ? 0.0 : 7.0),
                              FieldVectorAngle(x2, -y2)) != exact;
        }
    }
    EXPECT_GT(cases, 50000);
    EXPECT_GT(differ, 0);
}

TEST(Vision, ArcTestsTellEachEyeApart) {
    // Nine eyes with edges of their own, drawn from ties, near misses and anywhere, against
    // robots that wrap past 0 or not: each eye's bit is set exactly where its closed arc and
    // the robot's share a point, that is where an end of one lies in the other.
    auto in = [](double x, double v, double u) { return v > u ? (x >= v || x <= u) : (v <= x && x <= u); };
    const std::vector<double> marks = {0, 1e-9, 0.5, 1.0, 1.0 + 1e-12, 2.0, kPi, 4.5, kTwoPi - 1e-9, kTwoPi};
    std::mt19937 g(11);
    std::uniform_real_distribution<double> any(0, kTwoPi);
    std::uniform_int_distribution<size_t> mark(0, marks.size() - 1);
    auto pick = [&] { return g() % 3 == 0 ? any(g) : marks[mark(g)]; };
    int met = 0, missed = 0;
    for (int round = 0; round < 40000; ++round) {
        double v[9], u[9];
        for (int k = 0; k < 9; ++k) {
            v[k] = pick();
            u[k] = pick();
        }
        const double a1 = pick(), a2 = pick();
        const unsigned tested = round % 5 == 0 ? (g() & 0x3fe) : 0x3fe;
        const unsigned bits = ArcsMet(v, u, tested, a1, a2);
        for (int k = 0; k < 9; ++k) {
            const bool meet =
                in(a1, v[k], u[k]) || in(a2, v[k], u[k]) || in(v[k], a2, a1) || in(u[k], a2, a1);
            const bool want = meet && (tested >> (k + 1) & 1);
            ASSERT_EQ((bits >> (k + 1)) & 1, want ? 1u : 0u)
                << "eye " << k + 1 << " " << v[k] << " " << u[k] << " robot " << a2 << " " << a1;
            met += want;
            missed += !meet;
        }
        ASSERT_EQ(bits & ~0x3feu, 0u);
        // Tangent points just beside an edge of any one eye, the last included: the cheap
        // angles must see that they are too close to it to decide.
        const int k = static_cast<int>(g() % 9);
        const double edge = g() % 2 ? v[k] : u[k];
        const double p1 = edge + (static_cast<int>(g() % 5) - 2) * 4e-7, p2 = p1 - any(g) / 4;
        const double x1 = std::cos(p1), y1 = std::sin(p1), x2 = std::cos(p2), y2 = std::sin(p2);
        ASSERT_EQ(ArcsMetAt(v, u, tested, x1, y1, x2, y2),
                  ArcsMet(v, u, tested, FieldVectorAngle(x1, -y1), FieldVectorAngle(x2, -y2)))
            << "eye " << k + 1 << " " << v[k] << " " << u[k] << " robot " << p2 << " " << p1;
    }
    EXPECT_GT(met, 10000);
    EXPECT_GT(missed, 10000);
}

// ---- The eyes written out plainly, one formula at a time, as the reference for the fast pass.

namespace plain {

double Angle(double x, double yUp) {
    double a;
    if (x == 0)
        a = yUp > 0 ? kPi / 2 : 3 * kPi / 2;
    else {
        a = std::atan(yUp / x);
        if (x < 0) a += kPi;
    }
    if (a < 0) a += kTwoPi;
    return a;
}

double Direction(const Robot& r, int k) {
    double c = static_cast<double>(r.aim) + (5 - k) * (kPi / 18) + (r.mem[520 + k] % 1256) / 200.0;
    while (c > kTwoPi)
        c -= kTwoPi;
    while (c < 0)
        c += kTwoPi;
    return c;
}

double Range(const Robot& r, int k) {
    return SightRangeForWidth(EffectiveEyeWidth(r.mem[530 + k]));
}

bool In(double x, double v, double u) {
    return v > u ? (x >= v || x <= u) : (v <= x && x <= u);
}

bool Crosses(const World& w, const Robot& a, const Robot& b, int k) {
    const Obstacle& o = w.ObstacleTable[k];
    double px = a.pos.x, py = a.pos.y, qx = b.pos.x, qy = b.pos.y;
    double ox = o.pos.x, oy = o.pos.y, ow = o.width, oh = o.height;
    if (!(ox <= std::max(px, qx) && ox + ow >= std::min(px, qx) && oy <= std::max(py, qy) &&
          oy + oh >= std::min(py, qy)))
        return false;
    double dx = qx - px, dy = qy - py;
    double edges[4][4] = {{ox, oy, 0, oh}, {ox, oy, ow, 0}, {ox + ow, oy, 0, oh}, {ox, oy + oh, ow, 0}};
    for (auto& e : edges) {
        double den = dx * e[3] - dy * e[2];
        if (den == 0) continue;
        double wx = e[0] - px, wy = e[1] - py;
        double t = (wx * e[3] - wy * e[2]) / den, s = (wx * dy - wy * dx) / den;
        if (t >= 0 && t <= 1 && s >= 0 && s <= 1) return true;
    }
    return false;
}

void VersusRobot(World& w, int n, int m) {
    Robot& r = w.R(n);
    const Robot& o = w.R(m);
    double dx = static_cast<double>(o.pos.x) - r.pos.x, dy = static_cast<double>(o.pos.y) - r.pos.y;
    double len = std::sqrt(dx * dx + dy * dy);
    double gap = len - r.radius - o.radius;
    if (gap > SightRangeForWidth(NarrowestEyeWidth(w, n))) return;
    if (!w.A().ShapesSeeThrough)
        for (int k = 1; k <= w.ObstacleCount; ++k)
            if (w.ObstacleTable[k].inuse && Crosses(w, r, o, k)) return;
    double a1 = 0, a2 = 0;
    bool all = len == 0;
    if (!all) {
        double ux = dx / len, uy = dy / len;
        a1 = Angle(dx + o.radius * uy, -(dy + o.radius * -ux));
        a2 = Angle(dx + o.radius * -uy, -(dy + o.radius * ux));
    }
    for (int k = 1; k <= 9; ++k) {
        double range = Range(r, k);
        if (gap > range) continue;
        double h = (r.mem[530 + k] % 1256) / 400.0;
        while (h > 35 * kPi / 36)
            h -= kPi;
        while (h < -kPi / 36)
            h += kPi;
        double c = Direction(r, k);
        double V = c - h - kPi / 36, U = c + h + kPi / 36;
        if (V < 0) V += kTwoPi;
        if (U > kTwoPi) U -= kTwoPi;
        bool sees = all || In(a1, V, U) || In(a2, V, U);
        if (!sees) {
            bool robotWrap = a2 > a1;
            if (V <= U)
                sees = (!robotWrap && a2 <= V && U <= a1) || (robotWrap && (U <= a1 || a2 <= V));
            else
                sees = robotWrap && a2 <= V && U <= a1;
        }
        if (!sees) continue;
        double value = 32000;
        if (gap > 0) value = std::min((range / (gap + 10)) * (range / (gap + 10)), 32000.0);
        if (r.mem[500 + k] >= value) continue;
        if (k == FocusEyeNumber(r.mem[511])) {
            r.lastSeen = m;
            r.mem[510] = static_cast<int16_t>(RoundEven(value));
        }
        r.mem[500 + k] = static_cast<int16_t>(RoundEven(value));
    }
}

void VersusShapes(World& w, int n) {
    Robot& r = w.R(n);
    double px = r.pos.x, py = r.pos.y;
    double reach = SightRangeForWidth(NarrowestEyeWidth(w, n)) + r.radius;
    for (int k = 1; k <= w.ObstacleCount; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (!o.inuse) continue;
        double ox = o.pos.x, oy = o.pos.y, ow = o.width, oh = o.height;
        auto meets = [&](double half) {
            return ox <= px + half && px - half <= ox + ow && oy <= py + half && py - half <= oy + oh;
        };
        if (!meets(reach)) continue;
        if (ox < px && px < ox + ow && oy < py && py < oy + oh) {
            for (int e = 1; e <= 9; ++e)
                r.mem[500 + e] = 32000;
            r.lastSeen = k;
            r.lastSeenKind = 1;
            return;
        }
        double nx, ny;
        bool top = false, right = false, bottom = false, left = false;
        if (px >= ox && px <= ox + ow) {
            nx = px;
            if (py < oy)
                ny = oy, top = true;
            else
                ny = oy + oh, bottom = true;
        } else if (px > ox + ow) {
            nx = ox + ow;
            if (py < oy)
                ny = oy, top = right = true;
            else if (py > oy + oh)
                ny = oy + oh, right = bottom = true;
            else
                ny = py, right = true;
        } else {
            nx = ox;
            if (py < oy)
                ny = oy, top = left = true;
            else if (py > oy + oh)
                ny = oy + oh, bottom = left = true;
            else
                ny = py, left = true;
        }
        struct Edge {
            bool faces;
            double sx, sy, ex, ey;
        } edges[4] = {{top, ox, oy, ow, 0},
                      {right, ox + ow, oy, 0, oh},
                      {bottom, ox, oy + oh, ow, 0},
                      {left, ox, oy, 0, oh}};
        for (int eye = 1; eye <= 9; ++eye) {
            double range = Range(r, eye);
            if (!meets(range)) continue;
            double h = (r.mem[530 + eye] + 35) / 400.0;
            while (h > kPi)
                h -= kPi;
            while (h < 0)
                h += kPi;
            double c = Direction(r, eye);
            double V = c - h, U = c + h;
            if (V < 0) V += kTwoPi;
            if (U > kTwoPi) U -= kTwoPi;
            double rux = range * std::cos(U), ruy = -(range * std::sin(U));
            double rvx = range * std::cos(V), rvy = -(range * std::sin(V));
            double dist = 32000, seenX = 0, seenY = 0;
            if (In(Angle(nx - px, -(ny - py)), V, U)) {
                dist = std::sqrt((nx - px) * (nx - px) + (ny - py) * (ny - py));
                seenX = nx, seenY = ny;
            }
            if (dist == 32000) {
                for (const Edge& e : edges) {
                    if (!e.faces) continue;
                    double tu = SegmentIntersection(px, py, rux, ruy, e.sx, e.sy, e.ex, e.ey);
                    double tv = SegmentIntersection(px, py, rvx, rvy, e.sx, e.sy, e.ex, e.ey);
                    double best = -1, ux = 0, uy = 0;
                    if (tu > 0) best = range * tu, ux = std::cos(U), uy = -std::sin(U);
                    if (tv > 0 && (best < 0 || range * tv < best))
                        best = range * tv, ux = std::cos(V), uy = -std::sin(V);
                    if (best >= 0 && best < dist) dist = best, seenX = px + ux * dist, seenY = py + uy * dist;
                }
            }
            if (dist == 32000) continue;
            double q = (dist - r.radius + 10) / range;
            double value = q > 0 ? 1 / (q * q) : 32000;
            if (value > 32000) value = 32000;
            if (r.mem[500 + eye] >= value) continue;
            if (eye == FocusEyeNumber(r.mem[511])) {
                r.lastSeen = k;
                r.lastSeenKind = 1;
                r.mem[510] = static_cast<int16_t>(RoundEven(value));
                r.lastSeenPoint = VecMake(static_cast<float>(seenX), static_cast<float>(seenY));
            }
            r.mem[500 + eye] = static_cast<int16_t>(RoundEven(value));
        }
    }
}

void Look(World& w, int n) {
    Robot& r = w.R(n);
    r.lastSeen = 0;
    r.lastSeenKind = 0;
    for (int c = 501; c <= 510; ++c)
        r.mem[c] = 0;
    auto scan = [&](Vector cell) {
        const World::Bucket& b =
            w.BucketGrid[static_cast<int>(cell.x) + static_cast<int>(cell.y) * w.BucketsX];
        for (int i = 1; i <= b.slots; ++i) {
            if (b.members[i] == -1) break;
            if (b.members[i] != n) VersusRobot(w, n, b.members[i]);
        }
    };
    scan(r.bucketPos);
    const World::Bucket& own =
        w.BucketGrid[static_cast<int>(r.bucketPos.x) + static_cast<int>(r.bucketPos.y) * w.BucketsX];
    for (int i = 1; i <= 8 && own.neighbours[i].x != -1; ++i)
        scan(VecMake(own.neighbours[i].x, own.neighbours[i].y));
    if (w.A().ShapesVisible && r.inuse) VersusShapes(w, n);
}

} // namespace plain

void RandomWorld(World& w, std::mt19937& g, int robots, int shapes) {
    std::uniform_real_distribution<float> fx(0, static_cast<float>(w.A().FieldWidth));
    std::uniform_real_distribution<float> fy(0, static_cast<float>(w.A().FieldHeight));
    std::uniform_real_distribution<float> turn(0, static_cast<float>(kTwoPi));
    std::uniform_real_distribution<float> rad(5, 200);
    std::uniform_int_distribution<int> cell(-1400, 1400), pick(0, 9), focus(-20, 20);
    for (int n = 1; n <= robots; ++n) {
        float x = fx(g), y = fy(g);
        if (n > 1 && pick(g) == 0) { // now and then right on top of, or touching, another robot
            const Robot& o = w.R(n - 1);
            x = o.pos.x + (pick(g) < 5 ? 0 : o.radius);
            y = o.pos.y;
        }
        Robot& r = PutRobot(w, n, x, y, turn(g), rad(g));
        r.mem[511] = static_cast<int16_t>(focus(g));
        for (int k = 0; k < 9; ++k) {
            int p = pick(g);
            r.mem[531 + k] = static_cast<int16_t>(p < 4   ? 0
                                                  : p < 6 ? cell(g)
                                                  : p < 7 ? 1256 * (p - 5)
                                                          : -35 + pick(g));
            r.mem[521 + k] = static_cast<int16_t>(pick(g) < 6 ? 0 : cell(g));
        }
    }
    std::uniform_real_distribution<float> side(20, 1500);
    for (int k = 0; k < shapes; ++k)
        PutShape(w, fx(g), fy(g), side(g), side(g));
}

TEST(Vision, FastPassEqualsThePlainFormulasOnRandomWorlds) {
    std::mt19937 g(20240611);
    int seen = 0, shapeSeen = 0;
    for (int round = 0; round < 60; ++round) {
        World fast, ref;
        for (World* w : {&fast, &ref}) {
            test::UseDefaults(*w);
            w->A().FieldWidth = 12000 + 4000 * (round % 3);
            w->A().FieldHeight = 8000 + 4000 * (round % 2);
            w->A().ShapesVisible = round % 4 == 0 ? 0 : -1;
            w->A().ShapesSeeThrough = round % 5 == 0 ? -1 : 0;
        }
        std::mt19937 g2 = g;
        int robots = 20 + round * 5, shapes = round % 3 == 0 ? 0 : round % 7 + 1;
        RandomWorld(fast, g, robots, shapes);
        RandomWorld(ref, g2, robots, shapes);
        FileAllRobots(fast);
        FileAllRobots(ref);
        // Every other round looks through the position copies and their bucket boxes; of
        // those, one in four through the members laid out flat, one through the sight grid
        // the first look lays over them, and one through the neighbours gathered ahead.
        std::optional<SpotsScope> copies;
        if (round % 2) copies.emplace(fast);
        const int road = round % 8;
        if (road == 3 || road == 5 || road == 7) {
            LayOutSpotRows(fast);
            EXPECT_TRUE(fast.RowsLive);
        }
        ThreadPool pool(2);
        if (road == 7) {
            fast.pool = &pool; // the looks are taken ahead too where there are no shapes
            PrepareSight(fast, 1, robots);
        }
        for (int n = 1; n <= robots; ++n) {
            ComputeVision(fast, n);
            plain::Look(ref, n);
            const Robot &a = fast.R(n), &b = ref.R(n);
            SCOPED_TRACE(testing::Message() << "round " << round << " robot " << n);
            ASSERT_EQ(Eyes(fast, n), Eyes(ref, n));
            ASSERT_EQ(a.mem[510], b.mem[510]);
            ASSERT_EQ(a.lastSeen, b.lastSeen);
            ASSERT_EQ(a.lastSeenKind, b.lastSeenKind);
            ASSERT_EQ(a.lastSeenPoint.x, b.lastSeenPoint.x);
            ASSERT_EQ(a.lastSeenPoint.y, b.lastSeenPoint.y);
            seen += a.lastSeen != 0;
            shapeSeen += a.lastSeenKind == 1;
        }
    }
    // The worlds are crowded enough that the comparison covers many sightings of both kinds.
    EXPECT_GT(seen, 1000);
    EXPECT_GT(shapeSeen, 50);
}

// With worker threads the looks run beside the pass while the viewers before each one grow
// and shrink: every viewer sees what a look at its turn sees, whether a worker took its
// look ahead or the pass took it itself, and across a pause and a resume of the workers.
TEST(Vision, LooksBesideThePassSeeWhatTheViewersBeforeLeft) {
    std::mt19937 g(20261227);
    int changedSeen = 0;
    for (int round = 0; round < 6; ++round) {
        World fast, ref;
        for (World* w : {&fast, &ref}) {
            test::UseDefaults(*w);
            w->A().FieldWidth = 9000;
            w->A().FieldHeight = 7000;
        }
        std::mt19937 g2 = g;
        const int robots = 300;
        RandomWorld(fast, g, robots, 0);
        RandomWorld(ref, g2, robots, 0);
        FileAllRobots(fast);
        FileAllRobots(ref);
        ThreadPool pool(4);
        fast.pool = &pool;
        std::optional<SpotsScope> copies;
        copies.emplace(fast);
        LayOutSpotRows(fast);
        PrepareSight(fast, 1, robots);
        std::uniform_int_distribution<int> pick(0, 5), other(1, robots);
        std::uniform_real_distribution<float> rad(5, 300);
        for (int n = 1; n <= robots; ++n) {
            if (n == 150) {
                // As at the host's yield in the middle of the pass.
                PauseSight(fast);
                ResumeSight(fast, n, robots);
            }
            // An earlier robot's turn may change the size of any robot, through a tie.
            const int m = other(g);
            const float r = rad(g);
            if (pick(g) < 2) {
                for (World* w : {&fast, &ref}) {
                    w->R(m).radius = r;
                    RefreshSpotBody(*w, w->R(m));
                }
                changedSeen += m > n;
            }
            ComputeVision(fast, n);
            plain::Look(ref, n);
            SCOPED_TRACE(testing::Message() << "round " << round << " robot " << n);
            ASSERT_EQ(Eyes(fast, n), Eyes(ref, n));
            ASSERT_EQ(fast.R(n).mem[510], ref.R(n).mem[510]);
            ASSERT_EQ(fast.R(n).lastSeen, ref.R(n).lastSeen);
        }
        PauseSight(fast);
    }
    EXPECT_GT(changedSeen, 150);
}

} // namespace
} // namespace ostrel

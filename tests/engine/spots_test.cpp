// The compact position copies only skip robots the exact tests would drop: worlds run with
// them and without them stay equal, cycle after cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/buckets.h"
#include "engine/corpses.h"
#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/headless.h"
#include "engine/motion.h"
#include "engine/shapes.h"
#include "engine/spots.h"
#include "engine/start.h"
#include "engine/stores.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// At every other yield moves a few robots next to the last living robot, and at the others to
// the far corner of the field: so its eyes and collisions meet robots that were far away when
// the pass began. It leaves the filing to the next move, so only a fresh copy after the yield
// knows where they are.
class DraggingHost : public EngineHost {
  public:
    explicit DraggingHost(World& w) : w_(w) {}
    void Yield() override {
        int last = w_.HighestRobot;
        while (last > 0 && !(w_.InUse(last) && !w_.R(last).corpse))
            --last;
        if (last == 0) return;
        const Vector at = w_.R(last).pos;
        const bool near = ++calls_ % 2 == 0;
        for (int n = 3; n < last; n += 37) {
            if (!w_.InUse(n)) continue;
            const Vector far = VecMake(at.x < 4000 ? 7500.0f : 500.0f, at.y < 3000 ? 5500.0f : 500.0f);
            w_.R(n).pos = near ? VecAdd(at, VecMake(float(40 + n % 200), -10)) : far;
            ++moves;
        }
    }
    int moves = 0;

  private:
    World& w_;
    int calls_ = 0;
};

struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> species; // file ("veg:" for a vegetable), count
    int blank = 0;                                    // robots without DNA
    int32_t width = 6000, height = 4000;
    bool wrap = false, fixedRadius = false, shapes = false, dragging = false;
    int cycles = 120;
};

std::string Shipped(const char* name) {
    return test::SourceDir() + "/data/robots/" + name;
}

std::vector<uint64_t> RunCase(const Case& c, bool useSpots, EngineHost* other = nullptr) {
    World w;
    DraggingHost host(w);
    if (c.dragging) w.host = &host;
    if (other) w.host = other;
    test::UseDefaults(w);
    w.MainDir = test::SourceDir();
    SimSettings& s = w.A();
    s.FieldWidth = c.width;
    s.FieldHeight = c.height;
    s.UserSeedEnabled = -1;
    s.UserSeedNumber = 99;
    s.Costs[CostMultiplier] = 1;
    s.CorpseMode = -1;
    s.WrapLeftRight = s.WrapTopDown = c.wrap ? -1 : 0;
    s.FixBotRadius = c.fixedRadius ? -1 : 0;
    w.Active = -1;
    w.UseSpots = useSpots;
    std::vector<std::string> files;
    for (const auto& sp : c.species)
        files.push_back(sp.first);
    SetUpSpeciesFromFiles(w, files, 0);
    for (size_t k = 0; k < c.species.size(); ++k)
        w.A().Specie[k].Quantity = static_cast<int16_t>(c.species[k].second);
    StartSimul(w, RunOrigin::StartUp);
    if (c.blank) PlaceBlankRobots(w, c.blank);
    if (c.shapes) {
        AddObstacle(w, 1000, 1000, 600, 300);
        AddObstacle(w, 3000, 2000, 200, 1200);
    }
    std::vector<uint64_t> digests;
    for (int k = 1; k <= c.cycles; ++k) {
        SimulationCycle(w);
        if (k % 20 == 0) digests.push_back(WorldDigest(w));
    }
    EXPECT_FALSE(w.SpotsLive) << "the copies outlived their pass";
    if (c.dragging) {
        EXPECT_GT(host.moves, 0);
    }
    return digests;
}

TEST(Spots, WorldsRunTheSameWithAndWithoutTheCopies) {
    const std::string veg = "veg:" + Shipped("Sprout.txt");
    const std::string gunner = test::SourceDir() + "/bench/robots/Gunner.txt";
    const Case cases[] = {
        {"crowded", {{veg, 60}, {Shipped("Grazer.txt"), 50}, {Shipped("Stalker.txt"), 20}}},
        {"wrapping edges", {{veg, 40}, {Shipped("Grazer.txt"), 40}}, 0, 3000, 3000, true},
        {"fixed radius", {{veg, 40}, {Shipped("Grazer.txt"), 40}}, 0, 6000, 4000, false, true},
        {"shapes and gunners",
         {{veg, 40}, {Shipped("Grazer.txt"), 30}, {gunner, 30}},
         0,
         6000,
         4000,
         false,
         false,
         true},
        // More than 250 robots, so that the passes yield in the middle and the host moves robots.
        {"yields that move robots",
         {{veg, 150}, {Shipped("Grazer.txt"), 150}},
         0,
         8000,
         6000,
         false,
         false,
         false,
         true,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint64_t> plain = RunCase(c, false);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(RunCase(c, true), plain);
    }
}

// A host that does nothing at its yields but does not say so: the passes copy the positions
// and build the shot grid again after every yield. The null host's yields keep them.
struct UnsureHost : EngineHost {};

TEST(Spots, KeptCopiesAndShotGridEqualRebuiltOnes) {
    const Case c{"gunners",
                 {{"veg:" + Shipped("Sprout.txt"), 150},
                  {Shipped("Grazer.txt"), 100},
                  {test::SourceDir() + "/bench/robots/Gunner.txt", 100}},
                 0,
                 9000,
                 7000};
    EXPECT_FALSE(NullHost().YieldMayMoveRobots());
    UnsureHost unsure;
    EXPECT_TRUE(unsure.YieldMayMoveRobots());
    const std::vector<uint64_t> kept = RunCase(c, true);
    EXPECT_EQ(RunCase(c, true, &unsure), kept);
}

// Every viewer of a random crowd sees the same through the copies as through the records,
// robots of every size and a few on the same spot included.
TEST(Spots, EyesSeeTheSameThroughTheCopies) {
    World w;
    test::UseDefaults(w);
    w.A().FieldWidth = 12000;
    w.A().FieldHeight = 8000;
    std::mt19937 g(5);
    std::uniform_real_distribution<float> fx(0, 12000), fy(0, 8000), turn(0, 6.28f), body(1, 32000);
    ResetRobotTable(w, 400);
    for (int n = 1; n <= 400; ++n) {
        Robot& r = w.R(n);
        r.inuse = -1;
        r.pos = n % 50 == 0 ? w.R(n - 1).pos : VecMake(fx(g), fy(g));
        r.aim = turn(g);
        r.body = n % 7 == 0 ? body(g) : 1000;
        r.radius = RadiusFromBody(w, r.body);
        r.mem[visioncell::kEye1Width + n % 9] = static_cast<int16_t>(n * 13 % 1300 - 200);
    }
    w.HighestRobot = 400;
    BuildBucketGrid(w);
    auto look = [&](bool spots) {
        w.UseSpots = spots;
        SpotsScope scope(w);
        EXPECT_EQ(w.SpotsLive, spots);
        std::vector<int> seen;
        for (int n = 1; n <= 400; ++n) {
            seen.push_back(ComputeVision(w, n));
            for (int k = 0; k < 9; ++k)
                seen.push_back(w.R(n).mem[visioncell::kEye1 + k]);
        }
        return seen;
    };
    const std::vector<int> plain = look(false);
    EXPECT_EQ(look(true), plain);
    EXPECT_FALSE(w.SpotsLive);
}

// The eyes read a neighbour's radius and presence from its copy, so every routine that writes
// either while the copies are on copies it again: after each, the copy equals the record and a
// viewer sees the neighbour as it now is.
TEST(Spots, CopiesFollowEveryChangeOfRadiusOrPresence) {
    constexpr int kStoreBodyCell = 313, kFeedBodyCell = 312;
    struct WriterCase {
        const char* name;
        void (*change)(World& w, int n);
    };
    const WriterCase cases[] = {
        {"body stored", [](World& w, int n) { w.R(n).mem[kStoreBodyCell] = 100, StoreBody(w, n); }},
        {"body fed", [](World& w, int n) { w.R(n).mem[kFeedBodyCell] = 100, FeedBody(w, n); }},
        {"corpse decayed",
         [](World& w, int n) {
             w.R(n).corpse = -1;
             w.A().DecayPeriod = 1;
             w.A().DecaySize = 400;
             DecayCorpse(w, n);
         }},
        {"robot removed", [](World& w, int n) { RemoveRobot(w, n); }},
    };
    for (const WriterCase& c : cases) {
        auto run = [&](bool spots) {
            World w;
            test::UseDefaults(w);
            w.A().FieldWidth = 16000;
            w.A().FieldHeight = 12000;
            ResetRobotTable(w, 2);
            for (int n = 1; n <= 2; ++n) {
                Robot& r = w.R(n);
                r.inuse = -1;
                r.nrg = 5000;
                r.body = 3000;
                r.radius = RadiusFromBody(w, r.body);
                r.mass = 1;
                r.aim = 0; // 1 looks along +x at 2
                r.pos = VecMake(n == 1 ? 5000.0f : 5000.0f + 2 * r.radius + 40,
                                5000); // close: eyes tell fine gaps apart
            }
            w.HighestRobot = 2;
            BuildBucketGrid(w);
            w.UseSpots = spots;
            SpotsScope scope(w);
            ComputeVision(w, 1);
            const float before = w.R(2).radius;
            c.change(w, 2);
            EXPECT_TRUE(!w.InUse(2) || w.R(2).radius != before) << c.name << ": nothing changed";
            EXPECT_TRUE(SpotsMatchRecords(w)) << c.name;
            EXPECT_TRUE(SpotMatchesRecord(w, 2)) << c.name;
            ComputeVision(w, 1);
            std::vector<int> eyes;
            for (int k = 0; k < 9; ++k)
                eyes.push_back(w.R(1).mem[visioncell::kEye1 + k]);
            return eyes;
        };
        const std::vector<int> plain = run(false);
        EXPECT_EQ(run(true), plain) << c.name;
    }
}

// A push in one collision moves a robot that a later robot then meets: the copy follows the
// push. Three robots of the largest size in a row: 1 pushes 3 away towards 2, which meets 3
// only where 3 was pushed to.
TEST(Spots, CopiesFollowACollisionPush) {
    auto run = [](bool spots) {
        World w;
        test::UseDefaults(w);
        ResetRobotTable(w, 3);
        const float r = RadiusFromBody(w, 32000);
        // 3 overlaps 1 by 232 and is pushed 116 on; 2 lies 10 inside 3's reach only afterwards.
        const float xs[] = {0, 5000, 5000 + 4 * r - 126, 5000 + 2 * r - 232};
        for (int n = 1; n <= 3; ++n) {
            Robot& b = w.R(n);
            b.inuse = -1;
            b.body = 32000;
            b.radius = r;
            b.mass = 1;
            b.pos = VecMake(xs[n], 5000);
        }
        w.HighestRobot = 3;
        BuildBucketGrid(w);
        w.UseSpots = spots;
        SpotsScope scope(w);
        BucketCollisions(w, 1);
        BucketCollisions(w, 2);
        return std::vector<float>{w.R(1).pos.x, w.R(2).pos.x, w.R(3).pos.x, xs[2]};
    };
    const std::vector<float> plain = run(false);
    EXPECT_GT(plain[1], plain[3]); // 2 was pushed too
    EXPECT_EQ(run(true), plain);
}

// The ceiling covers every radius a pass can give, and a radius that is not a number turns
// the rejection off rather than letting it drop robots.
TEST(Spots, RadiusCeiling) {
    World w;
    test::UseDefaults(w);
    ResetRobotTable(w, 3);
    for (int n = 1; n <= 3; ++n) {
        w.R(n).inuse = -1;
        w.R(n).body = 1000;
        w.R(n).radius = RadiusFromBody(w, 1000);
    }
    w.HighestRobot = 3;
    RefreshSpots(w);
    EXPECT_TRUE(w.SpotsLive);
    EXPECT_GE(w.RadiusCeiling, RadiusFromBody(w, 32000));
    w.R(2).radius = 5000; // from elsewhere, a file say
    RefreshSpots(w);
    EXPECT_GE(w.RadiusCeiling, 5000);
    w.R(3).body = std::nanf("");
    RefreshSpots(w);
    EXPECT_TRUE(std::isnan(w.RadiusCeiling));
    DropSpots(w);
    EXPECT_FALSE(w.SpotsLive);
}

// No body up to 32000 has a larger radius than 32000 itself, which lets the ceiling skip the
// formula for them; a world's ceiling still covers every body's radius, and one past 32000 raises it.
TEST(Spots, CeilingCoversEveryBody) {
    World w;
    test::UseDefaults(w);
    const float top = RadiusFromBody(w, 32000);
    std::vector<float> bodies = {-5, 0, 0.5f, 1, 1.0001f, 2, 2.718f, 10, 999.9f, 31999, 31999.998f};
    for (float b = 32000; bodies.size() < 200000;) // every float just below 32000
        bodies.push_back(b = std::nextafter(b, 0.0f));
    std::mt19937 gen(5);
    std::uniform_int_distribution<uint32_t> bits(std::bit_cast<uint32_t>(1.0f),
                                                 std::bit_cast<uint32_t>(32000.0f));
    for (int k = 0; k < 200000; ++k)
        bodies.push_back(std::bit_cast<float>(bits(gen)));
    for (float b : bodies)
        ASSERT_LE(RadiusFromBody(w, b), top) << b;

    struct Row {
        std::vector<float> bodies;
        bool fixedRadius;
    };
    const Row rows[] = {{{10, 500, 32000}, false},
                        {{1, 31999.998f, 0}, false},
                        {{100, 32000.004f, 3}, false},
                        {{100, 90000, 45000}, false},
                        {{100, 90000, 45000}, true}};
    for (const Row& row : rows) {
        w.A().FixBotRadius = row.fixedRadius;
        const int count = static_cast<int>(row.bodies.size());
        ResetRobotTable(w, count);
        double expected = RadiusFromBody(w, 32000);
        for (int n = 1; n <= count; ++n) {
            w.R(n).inuse = -1;
            w.R(n).body = row.bodies[n - 1];
            w.R(n).radius = 20; // a radius left behind: the body is what counts
            expected = std::max({expected, 20.0, double(RadiusFromBody(w, w.R(n).body))});
        }
        w.HighestRobot = count;
        RefreshSpots(w);
        EXPECT_EQ(w.RadiusCeiling, expected * 1.001 + 1) << row.bodies[1];
        DropSpots(w);
    }
}

} // namespace
} // namespace ostrel

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "engine/births.h"
#include "engine/motion.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

void Occupy(World& w, std::initializer_list<int> slots) {
    for (int s : slots) {
        while (w.RobotTableTop() < s) w.RobotTable.resize(w.RobotTable.size() + 100);
        w.RobotTable[s] = Robot{};
        w.RobotTable[s].inuse = -1;
        if (s > w.HighestRobot) w.HighestRobot = static_cast<int16_t>(s);
    }
}

TEST(RobotTable, EmptyTableAllocatesSlotOne) {
    World w;
    test::UseDefaults(w);
    EXPECT_EQ(AllocateRobotSlot(w), 1);
    EXPECT_EQ(w.HighestRobot, 1);
    EXPECT_EQ(w.R(1).uniqueId, 1);
    EXPECT_EQ(w.A().LastRobotId, 1);
}

TEST(RobotTable, FreshSlotIsZeroedButForItsId) {
    World w;
    test::UseDefaults(w);
    Occupy(w, {1});
    w.R(1).nrg = 55;
    w.R(1).mem[7] = 9;
    w.R(1).inuse = 0;
    w.A().LastRobotId = 41;
    int n = AllocateRobotSlot(w);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(w.R(n).nrg, 0);
    EXPECT_EQ(w.R(n).mem[7], 0);
    EXPECT_EQ(w.R(n).inuse, 0);
    EXPECT_EQ(w.R(n).uniqueId, 42);
}

TEST(RobotTable, AllocationTable) {
    struct Case {
        std::vector<int> used;
        std::vector<int> freed;
        int expectSlot;
        int expectHighest;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {3}, 3, 5},
        {{1, 2, 3}, {}, 4, 4},
        {{1, 2, 3}, {1}, 1, 3},
    };
    for (const auto& c : cases) {
        World w;
        test::UseDefaults(w);
        for (int s : c.used) Occupy(w, {s});
        for (int s : c.freed) w.R(s).inuse = 0;
        EXPECT_EQ(AllocateRobotSlot(w), c.expectSlot);
        EXPECT_EQ(w.HighestRobot, c.expectHighest);
    }
}

TEST(RobotTable, FullTableGrowsByOneHundred) {
    World w;
    test::UseDefaults(w);
    ASSERT_EQ(w.RobotTableTop(), 500);
    for (int i = 1; i <= 500; ++i) w.R(AllocateRobotSlot(w)).inuse = -1;
    EXPECT_EQ(w.RobotTableTop(), 500);
    int n = AllocateRobotSlot(w);
    EXPECT_EQ(n, 501);
    EXPECT_EQ(w.RobotTableTop(), 600);
    // Ids stay unique across the growth.
    EXPECT_EQ(w.R(501).uniqueId, 501);
}

// The slot a plain scan of the records gives: the first free one up to the highest robot, else
// the one above it.
int ScannedSlot(const World& w) {
    for (int i = 1; i <= w.HighestRobot; ++i)
        if (!w.RobotTable[i].inuse) return i;
    return w.HighestRobot + 1;
}

TEST(RobotTable, AllocationHandsOutWhatAScanFinds) {
    // Each step is drawn from: fill the slot handed out, give it back unfilled (as a creator
    // whose file failed), leave it unfilled, remove a robot, remove the highest robot, or
    // leave the placing scope, free slots by hand or replace the table (as a load does) and
    // open a new scope. The first case runs without a scope.
    struct Case {
        const char* name;
        int steps, fill, giveBack, leave, remove, removeHighest, replace;
        bool scoped = true;
    } cases[] = {
        {"no scope", 2000, 60, 2, 2, 30, 5, 0, false},
        {"growing past 500 with removals", 4000, 60, 2, 2, 30, 1, 0},
        {"shrinking from the top", 3000, 40, 1, 1, 20, 30, 0},
        {"removals at random", 3000, 50, 5, 5, 50, 5, 0},
        {"tables replaced now and then", 3000, 60, 3, 3, 30, 3, 1},
    };
    for (const Case& c : cases) {
        World w;
        test::UseDefaults(w);
        std::mt19937 pick(12345);
        std::optional<PlacingScope> scope;
        if (c.scoped) scope.emplace(w);
        const int total = c.fill + c.giveBack + c.leave + c.remove + c.removeHighest + c.replace;
        for (int step = 0; step < c.steps; ++step) {
            int draw = static_cast<int>(pick() % total);
            if (draw < c.fill + c.giveBack + c.leave) {
                const int expected = ScannedSlot(w);
                const int n = AllocateRobotSlot(w);
                ASSERT_EQ(n, expected) << c.name << ", step " << step;
                if (draw < c.fill + c.giveBack) w.R(n).inuse = -1;
                if (draw >= c.fill) w.R(n).inuse = 0; // given back, or never filled
                continue;
            }
            draw -= c.fill + c.giveBack + c.leave;
            if (draw < c.remove) {
                int n = 1 + static_cast<int>(pick() % std::max(1, int(w.HighestRobot)));
                RemoveRobot(w, n);
            } else if (draw < c.remove + c.removeHighest) {
                int n = w.HighestRobot;
                RemoveRobot(w, n);
            } else {
                scope.reset();
                if (pick() % 2 == 0) {
                    for (int i = 1; i <= w.HighestRobot; ++i)
                        if (pick() % 8 == 0) w.R(i).inuse = 0;
                } else {
                    const int highest = 1 + static_cast<int>(pick() % 700);
                    w.RobotTable.assign(static_cast<size_t>(highest - highest % 500 + 500) + 1, Robot{});
                    for (int i = 1; i <= highest; ++i)
                        w.RobotTable[i].inuse = pick() % 4 == 0 ? 0 : -1;
                    w.RobotTable[highest].inuse = -1;
                    w.HighestRobot = static_cast<int16_t>(highest);
                }
                scope.emplace(w);
            }
        }
    }
}

TEST(RobotTable, RemovalLowersHighestRobot) {
    struct Case {
        std::vector<int> used;
        int remove;
        int top;
        int expectHighest;
        int expectTop;
    } cases[] = {
        // Slots below the removed one free down to slot 2: the highest becomes 1 even if slot 1 is free.
        {{5}, 5, 500, 1, 500},
        {{1, 5}, 5, 500, 1, 500},
        {{1}, 1, 500, 0, 500},
        {{2, 3, 7}, 3, 500, 7, 500},
        // 620 removed, next used 350, bound 800: not shrunk (350 is not above 500).
        {{350, 620}, 620, 800, 350, 800},
        // Next used 520, bound 800: shrinks to 550.
        {{520, 620}, 620, 800, 520, 550},
    };
    for (const auto& c : cases) {
        World w;
        test::UseDefaults(w);
        w.RobotTable.resize(c.top + 1);
        for (int s : c.used) Occupy(w, {s});
        int n = c.remove;
        RemoveRobot(w, n);
        EXPECT_EQ(w.HighestRobot, c.expectHighest) << "remove " << c.remove;
        EXPECT_EQ(w.RobotTableTop(), c.expectTop) << "remove " << c.remove;
        EXPECT_FALSE(w.InUse(c.remove));
    }
}

TEST(RobotTable, RemovalClearsLinksAndSelection) {
    World w;
    test::UseDefaults(w);
    Occupy(w, {1, 2});
    Robot& r = w.R(2);
    r.veg = -1;
    r.fixed = -1;
    r.lastOwner = "peer";
    r.offspring = 4;
    r.age = 90;
    r.spermLen = 3;
    r.spermDna.assign(4, DnaToken{0, 5});
    r.virusShot = 7;
    w.ShotTable[7].inuse = -1;
    w.ShotTable[7].held = -1;
    w.ShotTable[7].shooter = 2; // the robot's own virus
    w.ShotTable[7].shooterId = r.uniqueId;
    w.FocusRobot = 2;
    int n = -1;
    RemoveRobot(w, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(w.FocusRobot, 0);
    EXPECT_EQ(r.veg, 0);
    EXPECT_EQ(r.fixed, 0);
    EXPECT_TRUE(r.lastOwner.empty());
    EXPECT_EQ(r.age, 0);
    EXPECT_EQ(r.spermLen, 0);
    EXPECT_EQ(r.spermDna.size(), 1u);
    EXPECT_EQ(w.ShotTable[7].inuse, 0);
    EXPECT_EQ(r.virusShot, 0);
    EXPECT_EQ(w.HighestRobot, 1);
}

TEST(RobotTable, RemovingAFreeSlotChangesNothing) {
    World w;
    test::UseDefaults(w);
    Occupy(w, {1, 3});
    int n = 2;
    RemoveRobot(w, n);
    EXPECT_EQ(w.HighestRobot, 3);
    n = 4000;
    RemoveRobot(w, n);
    EXPECT_EQ(w.HighestRobot, 3);
}

// The spawn test as a plain scan of every record, shapes and field edges.
bool ScannedSpawnBlocked(const World& w, int32_t x, int32_t y, int n) {
    const Robot& me = w.R(n);
    const float r = me.radius;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (i == n || !w.RobotTable[i].inuse) continue;
        const Robot& o = w.RobotTable[i];
        const float reach = o.radius + r;
        if (std::fabs(o.pos.x - float(x)) < reach && std::fabs(o.pos.y - float(y)) < reach) return true;
    }
    const float bx0 = std::min(me.pos.x, float(x)), bx1 = std::max(me.pos.x, float(x));
    const float by0 = std::min(me.pos.y, float(y)), by1 = std::max(me.pos.y, float(y));
    for (int k = 1; k <= w.ObstacleCount; ++k) {
        const Obstacle& o = w.ObstacleTable[k];
        if (o.pos.x <= bx1 && o.pos.x + o.width >= bx0 && o.pos.y <= by1 && o.pos.y + o.height >= by0)
            return true;
    }
    const SimSettings& s = w.A();
    if (!s.WrapLeftRight && (float(x) < r + 50 || float(x) + r + 50 > float(s.FieldWidth))) return true;
    if (!s.WrapTopDown && (float(y) < r + 50 || float(y) + r + 50 > float(s.FieldHeight))) return true;
    return false;
}

int PutRobot(World& w, float x, float y, float radius) {
    const int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = -1;
    r.radius = radius;
    r.body = 1000;
    r.nrg = 1000;
    r.age = 10;
    r.speciesName = "a.txt";
    MoveRobotTo(w, n, VecMake(x, y));
    NoteSpawnRadius(w, n);
    return n;
}

TEST(SpawnPoint, InsideAPlacingScopeTheAnswerIsTheScans) {
    // One odd robot per world: none, a radius reaching across the field, a radius and a
    // position that are not numbers, a robot far off the field. In the tight world the robot
    // at a cell's edge has the largest radius, so its reach is the index's whole margin.
    struct Odd {
        const char* name;
        float x, y, radius;
        int spread = 400; // of the other robots' radii, above 20
    } odds[] = {{"no odd robot", 0, 0, 0},
                {"tight", 0, 0, 0, 1},
                {"a huge radius", 12000, 9000, 20000},
                {"a radius not a number", 3000, 3000, std::nanf("")},
                {"a position not a number", std::nanf(""), 3000, 100},
                {"far off the field", -250, 6000, 400}};
    for (const Odd& odd : odds) {
        for (const int16_t wrap : {int16_t(0), int16_t(-1)}) {
            SCOPED_TRACE(std::string(odd.name) + (wrap ? ", wrapped" : ""));
            World w;
            test::UseDefaults(w);
            w.A().Costs.fill(0);
            w.A().Costs[CostMultiplier] = 1;
            w.A().FieldWidth = 16000;
            w.A().FieldHeight = 12000;
            w.A().WrapLeftRight = wrap;
            w.A().WrapTopDown = wrap;
            std::mt19937 pick(7);
            for (int k = 0; k < 200; ++k)
                PutRobot(w, float(pick() % 17000) - 500, float(pick() % 13000) - 500,
                         float(20 + pick() % unsigned(odd.spread)));
            const float mine = odd.spread == 1 ? 50 : 60;
            const int parent = PutRobot(w, 2000, 2000, mine);
            const int a = PutRobot(w, 5000, 5000, odd.spread == 1 ? 50 : 100);
            PutRobot(w, 7999.5f, 3000, 50); // just left of a cell's edge
            if (odd.radius != 0) PutRobot(w, odd.x, odd.y, odd.radius);
            w.ObstacleCount = 1;
            w.ObstacleTable[1].inuse = -1;
            w.ObstacleTable[1].pos = VecMake(9000, 9000);
            w.ObstacleTable[1].width = 500;
            w.ObstacleTable[1].height = 500;

            PlacingScope scope(w);
            auto same = [&](int32_t x, int32_t y, int n) {
                EXPECT_EQ(SpawnPointBlocked(w, x, y, n), ScannedSpawnBlocked(w, x, y, n)) << x << "," << y;
            };
            for (int k = 0; k < 4; ++k)
                same(100 + 10 * k, 100, parent);
            ASSERT_TRUE(w.Spawn.live);
            // Ties at the reach (60 + 100): strict on both axes; across a cell's edge.
            for (const auto& p :
                 {std::pair{5160, 5000}, {5159, 5000}, {4840, 5000}, {4841, 5159}, {5159, 5160}})
                same(p.first, p.second, parent);
            const int edge = 8000 + int(mine) + 50; // the robot at 7999.5 reaches to edge - 0.5
            for (const int x : {edge - 1, edge, 7999 - int(mine) - 50, 7998 - int(mine) - 50})
                same(x, 3000, parent);
            EXPECT_TRUE(SpawnPointBlocked(w, edge - 1, 3000, parent));
            // The whole field and around it, every 97 twips.
            for (int32_t y = -600; y <= 12600; y += 97)
                for (int32_t x = -600; x <= 16600; x += 97)
                    same(x, y, parent);
            // Robots moved in the scope are found where they are now, not where they were.
            MoveRobotTo(w, a, VecMake(14000, 10000));
            for (const auto& p :
                 {std::pair{5000, 5000}, {5159, 5000}, {14000, 10000}, {14159, 10000}, {14160, 10000}})
                same(p.first, p.second, parent);
            // A robot born in the scope blocks at once where it stands; so does one placed.
            const int mother = PutRobot(w, 11000, 4000, 200);
            w.R(mother).aim = 0;
            w.R(mother).dna = {DnaToken{}, kEndToken};
            const int before = w.HighestRobot;
            BirthAsexual(w, mother, 50);
            // Only the robot whose reach covers the field refuses the birth.
            if (odd.radius == 20000) continue;
            ASSERT_GT(w.HighestRobot, before);
            const Vector born = w.R(w.HighestRobot).pos;
            for (int dx = -300; dx <= 300; dx += 25)
                same(int32_t(born.x) + dx, int32_t(born.y), parent);
        }
    }
}

TEST(SpawnPoint, FieldEdgesAndNeighbours) {
    World w;
    test::UseDefaults(w);
    Occupy(w, {1, 2});
    w.R(1).radius = 60;
    w.R(1).pos = VecMake(1000, 1000);
    w.R(2).radius = 40;
    w.R(2).pos = VecMake(5000, 5000);
    struct Case {
        int x, y;
        bool blocked;
    } cases[] = {
        {110, 1000, false},  // exactly r + 50 from the left edge
        {109, 1000, true},   // one twip closer
        {15890, 1000, false},
        {15891, 1000, true},
        {1000, 109, true},
        {5099, 5000, true},  // square test against robot 2: |dx| < 100
        {5100, 5000, false}, // strict
        {5050, 5099, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpawnPointBlocked(w, c.x, c.y, 1), c.blocked) << c.x << "," << c.y;
    w.A().WrapLeftRight = -1;
    EXPECT_FALSE(SpawnPointBlocked(w, 10, 1000, 1));
}

TEST(SpawnPoint, ShapesBetweenParentAndPointBlock) {
    World w;
    test::UseDefaults(w);
    Occupy(w, {1});
    w.R(1).radius = 60;
    w.R(1).pos = VecMake(1000, 1000);
    w.ObstacleCount = 1;
    w.ObstacleTable[1].pos = VecMake(1200, 900);
    w.ObstacleTable[1].width = 100;
    w.ObstacleTable[1].height = 200;
    EXPECT_TRUE(SpawnPointBlocked(w, 1400, 1000, 1));
    EXPECT_TRUE(SpawnPointBlocked(w, 1200, 1000, 1)); // edges included
    EXPECT_FALSE(SpawnPointBlocked(w, 1199, 1000, 1));
    // A free slot below the count still counts.
    w.ObstacleTable[1].inuse = 0;
    EXPECT_TRUE(SpawnPointBlocked(w, 1400, 1000, 1));
}

} // namespace
} // namespace ostrel

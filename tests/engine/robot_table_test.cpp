#include <gtest/gtest.h>

#include <optional>
#include <random>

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

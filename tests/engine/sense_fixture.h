// Small worlds for the vision and sense tests. The grid is filled here by a plain scan over the
// robots, in the layout the engine reads (4000-twip buckets, neighbours in the grid's order).
#pragma once

#include <cmath>

#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel::test {

inline void FileAllRobots(World& w) {
    const SimSettings& s = w.A();
    w.BucketsX = static_cast<int16_t>(s.FieldWidth / 4000);
    w.BucketsY = static_cast<int16_t>(s.FieldHeight / 4000);
    w.BucketGrid.assign(static_cast<size_t>(w.BucketsX) * w.BucketsY, World::Bucket{});
    for (int y = 0; y < w.BucketsY; ++y) {
        for (int x = 0; x < w.BucketsX; ++x) {
            World::Bucket& b = w.BucketGrid[x + y * w.BucketsX];
            for (auto& v : b.neighbours)
                v = VecMake(-1, -1);
            const int around[8][2] = {{x - 1, y},     {x + 1, y},     {x, y - 1},     {x, y + 1},
                                      {x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y - 1}, {x + 1, y + 1}};
            int k = 1;
            for (const auto& c : around)
                if (c[0] >= 0 && c[0] < w.BucketsX && c[1] >= 0 && c[1] < w.BucketsY)
                    b.neighbours[k++] = VecMake(static_cast<float>(c[0]), static_cast<float>(c[1]));
        }
    }
    for (int n = 1; n <= w.HighestRobot; ++n) {
        Robot& r = w.R(n);
        if (!r.inuse) {
            r.bucketPos = VecMake(-2, -2);
            continue;
        }
        int bx = std::clamp(static_cast<int>(std::floor(r.pos.x / 4000)), 0, w.BucketsX - 1);
        int by = std::clamp(static_cast<int>(std::floor(r.pos.y / 4000)), 0, w.BucketsY - 1);
        r.bucketPos = VecMake(static_cast<float>(bx), static_cast<float>(by));
        World::Bucket& b = w.BucketGrid[bx + by * w.BucketsX];
        int place = 1;
        while (place <= b.slots && b.members[place] != -1)
            ++place;
        if (place > b.slots) {
            b.members.resize(b.members.size() + 5, -1);
            b.slots = static_cast<int16_t>(b.slots + 5);
        }
        b.members[place] = static_cast<int16_t>(n);
    }
}

// A robot in slot n at (x, y) with heading aim and the given radius.
inline Robot& PutRobot(World& w, int n, float x, float y, float aim = 0, float radius = 60) {
    while (w.RobotTableTop() < n)
        w.RobotTable.resize(w.RobotTable.size() + 100);
    Robot& r = w.R(n);
    r = Robot{};
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.aim = aim;
    r.radius = radius;
    r.uniqueId = 1000 + n;
    if (n > w.HighestRobot) w.HighestRobot = static_cast<int16_t>(n);
    return w.R(n);
}

inline int PutShape(World& w, float x, float y, float width, float height, Vector vel = {}) {
    int k = ++w.ObstacleCount;
    Obstacle& o = w.ObstacleTable[k];
    o = Obstacle{};
    o.inuse = -1;
    o.pos = VecMake(x, y);
    o.width = width;
    o.height = height;
    o.vel = vel;
    return k;
}

} // namespace ostrel::test

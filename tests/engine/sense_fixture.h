// Small worlds for the vision and sense tests. The grid is filled here by a plain scan over the
// robots, in the layout the engine reads (4000-twip buckets, neighbours in the grid's order).
#pragma once

#include <cmath>

#include "engine/buckets.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel::test {

// Files every robot in use in a fresh bucket grid of the current field.
inline void FileAllRobots(World& w) { BuildBucketGrid(w); }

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

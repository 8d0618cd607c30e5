// Small worlds for the tie, organism, birth and request tests.
#pragma once

#include <string>

#include "engine/forces.h"
#include "engine/motion.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel::tietest {

inline int AddRobot(World& w, float x, float y, float radius = 60, float body = 1000, float nrg = 1000,
                    const std::string& species = "a.txt") {
    const int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = -1;
    r.pos = VecMake(x, y);
    r.radius = radius;
    r.body = body;
    r.nrg = nrg;
    r.age = 10;
    r.speciesName = species;
    return n;
}

// A world with defaults and every charged cost at 0 unless a test sets it.
inline void MakeWorld(World& w) {
    test::UseDefaults(w);
    w.A().Costs.fill(0);
    w.A().Costs[CostMultiplier] = 1;
    w.A().FieldWidth = 100000;
    w.A().FieldHeight = 100000;
    w.A().WrapLeftRight = 1;
    w.A().WrapTopDown = 1;
}


} // namespace ostrel::tietest

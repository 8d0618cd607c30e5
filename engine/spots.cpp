#include "engine/spots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/motion.h"
#include "engine/world.h"

namespace ostrel {

void RefreshSpots(World& w) {
    const size_t slots = w.RobotTable.size();
    w.Spots.resize(slots);
    // Every radius written inside a pass comes from a body held to 32000 or from a smaller
    // body; the largest present radius and body cover whatever came from elsewhere.
    double ceiling = RadiusFromBody(w, 32000);
    bool odd = false;
    for (size_t i = 1; i < slots; ++i) {
        const Robot& r = w.RobotTable[i];
        w.Spots[i] = World::Spot{r.pos.x, r.pos.y};
        if (!r.inuse) continue;
        odd = odd || std::isnan(r.radius) || std::isnan(r.body);
        if (!odd)
            ceiling = std::max({ceiling, std::fabs(double(r.radius)), double(RadiusFromBody(w, r.body))});
    }
    // A margin over any rounding of the radius formula; a radius or body that is not a number
    // makes the ceiling one too, and every comparison with it keeps the robot.
    w.RadiusCeiling = odd ? std::numeric_limits<double>::quiet_NaN() : ceiling * 1.001 + 1;
    w.SpotsLive = w.UseSpots;
}

void RefreshSpot(World& w, int n) {
    if (!w.SpotsLive || n < 1 || static_cast<size_t>(n) >= w.Spots.size() || n > w.RobotTableTop()) return;
    const Robot& r = w.R(n);
    w.Spots[static_cast<size_t>(n)] = World::Spot{r.pos.x, r.pos.y};
}

void DropSpots(World& w) {
    w.SpotsLive = false;
}

} // namespace ostrel

// The robot table: slots, unique ids, removal and the spawn-point test.
#include <algorithm>
#include <cmath>

#include "engine/buckets.h"
#include "engine/corpses.h"
#include "engine/ties.h"
#include "engine/virus.h"
#include "engine/world.h"
#include "storage/database.h"

namespace ostrel {

EngineHost& NullHost() {
    // Its yields do nothing.
    struct Null : EngineHost {
        bool YieldMayMoveRobots() const override { return false; }
    };
    static Null host;
    return host;
}

World::World() : host(&NullHost()) {
    ResetRobotTable(*this, 500);
    ShotTable.assign(51, Shot{});
    ShotTableTop = 50;
    ShotCursor = 1;
    ReproQueue.assign(2, QueuedRobot{});
    DeathQueue.assign(2, QueuedRobot{});
}

void ResetRobotTable(World& w, int slots) {
    w.RobotTable.clear();
    w.RobotTable.shrink_to_fit();
    w.RobotTable.resize(static_cast<size_t>(slots) + 1);
    w.HighestRobot = 0;
    w.FocusRobot = 0;
}

void AssignRobotId(World& w, int n) {
    Robot& r = w.R(n);
    if (r.uniqueId == 0) {
        w.A().LastRobotId += 1;
        r.uniqueId = w.A().LastRobotId;
    }
}

int AllocateRobotSlot(World& w) {
    int slot = 0;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (!w.RobotTable[i].inuse) {
            slot = i;
            break;
        }
    }
    if (slot == 0) {
        // Slot indices are 16-bit: the table never holds more than 32767 robots.
        if (w.HighestRobot >= 32767) return 0;
        slot = w.HighestRobot + 1;
        w.HighestRobot = static_cast<int16_t>(slot);
    }
    if (w.RobotTableTop() < w.HighestRobot) w.RobotTable.resize(w.RobotTable.size() + 100);
    w.RobotTable[slot] = Robot{};
    AssignRobotId(w, slot);
    return slot;
}

void RemoveRobot(World& w, int& n) {
    if (n == -1) n = w.FocusRobot;
    if (!w.InUse(n)) return;
    const SimSettings& s = w.A();
    {
        Robot& r = w.R(n);
        if (s.DatabaseEnabled && (!r.veg || !s.DatabaseExcludeVegs)) AppendDatabaseRecord(w, n);
    }
    {
        Robot& r = w.R(n);
        r.fixed = 0;
        r.veg = 0;
        r.eyesNeeded = 0;
        r.newMove = 0;
        r.lastOwner.clear();
        r.offspring = 0;
        r.age = 0;
    }
    RemoveAllTies(w, n);
    w.R(n).inuse = 0;
    RebucketRobot(w, n);
    if (!w.nopoff) DeathBurst(w, n);
    if (w.R(n).console) w.host->ConsoleWrite(w.R(n).console, "Robot has died.");
    if (n == w.FocusRobot) {
        w.FocusRobot = 0;
        w.host->RobotMenusEnabled(false);
    }
    DropHeldVirus(w, n);
    {
        Robot& r = w.R(n);
        r.spermLen = 0;
        r.spermDna.assign(1, DnaToken{});
    }
    if (n == w.HighestRobot) {
        int h = w.HighestRobot - 1;
        while (h > 1 && !w.RobotTable[h].inuse) --h;
        w.HighestRobot = static_cast<int16_t>(std::max(h, 0));
        if (w.HighestRobot + 250 < w.RobotTableTop() && w.HighestRobot > 500)
            w.RobotTable.resize(w.RobotTable.size() - 250);
    }
}

bool SpawnPointBlocked(const World& w, int32_t x, int32_t y, int n) {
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
        if (o.pos.x <= bx1 && o.pos.x + o.width >= bx0 && o.pos.y <= by1 && o.pos.y + o.height >= by0) return true;
    }
    const SimSettings& s = w.A();
    if (!s.WrapLeftRight && (float(x) < r + 50 || float(x) + r + 50 > float(s.FieldWidth))) return true;
    if (!s.WrapTopDown && (float(y) < r + 50 || float(y) + r + 50 > float(s.FieldHeight))) return true;
    return false;
}

} // namespace ostrel

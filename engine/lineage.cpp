/*
 * Answers family questions by scanning the robot table for matching uniqueId and parentId, since
 * no child lists are kept here. Walks down the family recurse one generation per call; drawing a
 * tree first climbs with parent() and then has score() draw the lines on the way down.
 */
#include "engine/lineage.h"

#include <utility>
#include <vector>

#include "engine/numeric.h"
#include "engine/world.h"

namespace ostrel {

int16_t discendenti(const World& w, int t, int& disce) {
    // Tested on entry only, so a loop already running still counts its remaining children. It also
    // ends the recursion when repeated ids form a loop.
    if (disce >= 1000) return 0;
    int count = 0;
    const int32_t id = w.R(t).uniqueId;
    for (int c = 1; c <= w.HighestRobot; ++c) {
        if (!w.InUse(c) || w.R(c).parentId != id) continue;
        disce += 1;
        count += 1 + discendenti(w, c, disce);
    }
    return static_cast<int16_t>(count > 32767 ? 32767 : count);
}

float InvestedEnergy(const World&, int) { return 1; }

// Each child adds 1, plus its own score while reclev is below maxrec: from 1 to 2, three children
// and four grandchildren give 7.
float score(World& w, int r, int reclev, int maxrec, int tipo) {
    if (tipo == 2) DrawFamilyTree(w, r);
    float sum = 0;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (!w.InUse(i) || w.R(i).parentId != w.R(r).uniqueId) continue;
        if (reclev < maxrec) sum += score(w, i, reclev + 1, maxrec, tipo);
        sum += InvestedEnergy(w, i);
        if (tipo == 1) w.R(i).highlight = kTrue;
        if (tipo == 3) {
            const Robot& a = w.R(i);
            const Robot& b = w.R(r);
            const float mx = (a.pos.x + b.pos.x) / 2, my = (a.pos.y + b.pos.y) / 2;
            int32_t first = 0xFFFFFF, second = 0x808080;
            // The half line at the higher uniqueId gets 0xFFFFFF, the other 0x808080.
            if (a.uniqueId < b.uniqueId) std::swap(first, second);
            w.host->DrawFieldLine(a.pos.x, a.pos.y, mx, my, first);
            w.host->DrawFieldLine(mx, my, b.pos.x, b.pos.y, second);
        }
    }
    if (tipo == 1) w.host->Redraw();
    return sum;
}

int fittest(World& w) {
    int best = 0;
    float bestScore = 0;
    for (int c = 1; c <= w.HighestRobot; ++c) {
        if (!w.InUse(c) || w.R(c).veg) continue;
        const float s = score(w, c, 1, 2, 0);
        // With >= the later slot wins a tie, and a childless robot scoring 0 still beats the
        // initial 0.
        if (s >= bestScore) {
            best = c;
            bestScore = s;
        }
    }
    return best;
}

int parent(const World& w, int r) {
    int found = 0;
    for (int i = 1; i <= w.HighestRobot; ++i)
        if (w.InUse(i) && w.R(i).uniqueId == w.R(r).parentId) found = i;
    return found;
}

void DrawFamilyTree(World& w, int r) {
    // Inserted organisms can repeat ids, so the climb stops at a robot already visited.
    std::vector<char> visited(static_cast<size_t>(w.RobotTableTop()) + 1, 0);
    visited[r] = 1;
    for (int p = parent(w, r); p > 0 && !visited[p]; p = parent(w, r)) {
        visited[p] = 1;
        r = p;
    }
    score(w, r, 1, 1000, 3);
}

} // namespace ostrel

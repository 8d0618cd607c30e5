// Multi-cell organisms: collected breadth-first, then moved, killed or highlighted as wholes.
#include "engine/organism.h"

#include "engine/buckets.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/ties.h"
#include "engine/world.h"

namespace ostrel {

// `cells` is both the result and the queue: i walks it while newly found robots go into the first
// zero entry. An n of -1 stands for the focus robot; a robot not in use gives 0 and a list of
// zeros.
int CollectOrganismCells(World& w, int n, std::vector<int>& cells) {
    cells.assign(kOrganismListTop + 1, 0);
    if (n == -1) n = w.FocusRobot;
    if (!w.InUse(n)) return 0;
    cells[0] = n;
    int count = 1;
    for (int i = 0; i < kOrganismListTop; ++i) {
        const int r = cells[i];
        if (r < 1) break;
        // A robot that is not multi stays in the list, but its ties are not followed.
        if (!w.R(r).multi) continue;
        for (int k = 1; k <= kMaxTies && w.R(r).ties[k].other > 0; ++k) {
            if (!TieIsLive(w, r, k)) continue;
            const int t = w.R(r).ties[k].other;
            int e = 0;
            // Stops at t if it is already listed, so loops of ties add nobody twice, or else at
            // the first free entry.
            while (e < kOrganismListTop && cells[e] != 0 && cells[e] != t)
                ++e;
            // Entries 0..49 hold the cells: a walk never goes past 50 of them.
            if (e < kOrganismListTop && cells[e] == 0) {
                cells[e] = t;
                ++count;
            }
        }
    }
    cells[kOrganismListTop] = 0;
    return count;
}

void MoveOrganism(World& w, int n, float x, float y) {
    std::vector<int> cells;
    if (CollectOrganismCells(w, n, cells) == 0) return;
    // Entry 0 stands when every cell is more than 1,000,000 away.
    double best = 1e12;
    int nearest = cells[0];
    for (int i = 0; i < kOrganismListTop && cells[i] > 0; ++i) {
        const Robot& r = w.R(cells[i]);
        const double dx = double(x) - r.pos.x, dy = double(y) - r.pos.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= best) {
            best = d2;
            nearest = cells[i];
        }
    }
    // The nearest cell lands one twip short of the point on each axis.
    float dx = x - w.R(nearest).pos.x;
    // One offset serves all cells, which keeps the organism's shape; it is taken before any cell
    // moves.
    float dy = y - w.R(nearest).pos.y;
    // Subtracts the sign: 100 becomes 99, -100 becomes -99, 0 stays.
    dx -= (dx > 0) - (dx < 0);
    dy -= (dy > 0) - (dy < 0);
    for (int i = 0; i < kOrganismListTop && cells[i] > 0; ++i) {
        const Robot& r = w.R(cells[i]);
        MoveRobotTo(w, cells[i], VecMake(r.pos.x + dx, r.pos.y + dy));
        // MoveRobotTo does not refile the robot in its bucket.
        RebucketRobot(w, cells[i]);
    }
}

void KillOrganism(World& w, int n) {
    std::vector<int> cells;
    if (CollectOrganismCells(w, n, cells) == 0) return;
    const int16_t keep = w.nopoff;
    // Set for the whole run of removals, then put back to the caller's value.
    w.nopoff = kTrue;
    for (int i = 0; i < kOrganismListTop && cells[i] > 0; ++i) {
        int cell = cells[i];
        RemoveRobot(w, cell);
    }
    w.nopoff = keep;
}

void HighlightOrganism(World& w, int n) {
    std::vector<int> cells;
    // The count can be ignored: with no cells entry 0 is 0 and the loop ends at once.
    CollectOrganismCells(w, n, cells);
    for (int i = 0; i < kOrganismListTop && cells[i] > 0; ++i)
        w.R(cells[i]).highlight = kTrue;
}

} // namespace ostrel

/*
 * Carries freshly calculated statistics into the graph models, one point per feed. The values of
 * the chosen kinds are calculated once into a shared table, then written to the current point of
 * each filled slot. Only after that do the graphs step to their next point and redraw.
 */
#include "engine/graph_feed.h"

#include <algorithm>

#include "engine/species_stats.h"
#include "engine/world.h"
#include "net/internet_exchange.h"
#include "storage/population_file.h"

namespace ostrel {

namespace {

const char* const kCostSeries[7] = {
    "",           "Cost Multiplier",    "Population / Target", "Upper Range", "Lower Range",
    "Zero Level", "Reinstatement Level"};

// Kind 12's exchange: this simulation's report is written and all reports are read.
void ExchangeReports(World& w) {
    RefreshInternetPopulations(w);
}

} // namespace

void FeedGraph(World& w, GraphSlots& slots, int n) {
    if (n < 0 || n > kGraphKinds) return;
    GraphNames names = EmptyGraphNames();
    GraphValues values = EmptyGraphValues();
    CalcGraphData(w, names, values, n);

    const int first = n == 0 ? 1 : n;
    const int last = n == 0 ? kGraphKinds : n;
    for (int k = first; k <= last; ++k) {
        int count = CountNames(names);
        // The cost graph has fixed series names, so a count of 1 makes the loop below run once and
        // write its six rows together.
        if (k == 10) count = 1;
        if (k == 12) {
            ExchangeReports(w);
            count = CountNames(w.NetGraphNames);
        }
        if (k == 13) {
            if (slots[13]) {
                const int sims = std::min<int>(w.NetSimCount, kNetSimSlots - 1);
                for (int i = 1; i <= sims; ++i)
                    slots[13]->SetValues(w, w.NetSimTable[i].label, values[i][13]);
            }
            // The simulations were already fed under their own labels, so the general loop must
            // add nothing.
            count = 0;
        }
        GraphModel* g = slots[k];
        if (!g) continue;
        for (int j = 1; j <= count; ++j) {
            if (k == 12) {
                g->SetValues(w, w.NetGraphNames[j], values[j][12]);
            } else if (k == 10) {
                for (int row = 1; row <= 6; ++row)
                    g->SetValues(w, kCostSeries[row], values[row][10]);
            } else {
                g->SetValues(w, names[j], values[j][k]);
            }
        }
    }
    // This step is apart from the feeding because NewPoints moves currentPoint on; a value set
    // afterwards would land in the next point. Graphs that received no value advance too.
    for (int k = first; k <= last; ++k)
        if (slots[k]) slots[k]->NewPoints(ChartIntervalOf(w.A()));
}

void FeedHeldGraphs(World& w, GraphSlots& slots) {
    for (int k = 1; k <= kGraphKinds; ++k)
        if (slots[k]) FeedGraph(w, slots, k);
}

} // namespace ostrel

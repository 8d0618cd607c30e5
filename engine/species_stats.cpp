/*
 * Fills the columns of the graph table, one column per kind, for a single kind or for all.
 * CalcGraphData works out which kinds are wanted, RobotPass adds up the robots in the row of their
 * species name, and the sums of kinds 2 to 8 are then divided by the count in column 1. Kinds 10,
 * 12 and 13 come from the costs and the network tables and need no pass over the robots. Sums are
 * added to what the values already hold, so a fresh reading needs cleared rows from the caller.
 */
#include "engine/species_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/numeric.h"
#include "engine/species.h"
#include "engine/world.h"

namespace ostrel {

// Returns 0 when no slot is left. A new name goes in the first empty slot, but the last slot is
// only matched, not filled: with 5 slots, names fit in 1 to 3 and a fourth new one gets 0.
int16_t FindOrAddName(const std::string& name, GraphNames& list) {
    const int ub = static_cast<int>(list.size()) - 1;
    if (ub < 1) return 0;
    int i = 1;
    while (i < ub && !list[i].empty() && list[i] != name)
        ++i;
    if (i < ub || list[i] == name) {
        list[i] = name;
        return static_cast<int16_t>(i);
    }
    return 0;
}

// Names are packed from slot 1, so the first gap ends the count, which is at most kGraphFedNames.
int16_t CountNames(const GraphNames& list) {
    int i = 1;
    while (i < static_cast<int>(list.size()) && !list[i].empty() && i <= kGraphFedNames)
        ++i;
    return static_cast<int16_t>(i - 1);
}

// 3.14159 to 2 decimals goes through 314.159 and 314 to 3.14.
double RoundDecimals(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return RoundEven(v * scale) / scale;
}

namespace {

struct Wanted {
    bool kind[kGraphKinds + 1] = {};
    bool robotPass = false;
};

Wanted KindsOf(int n) {
    Wanted k;
    if (n == 0) {
        for (int i = 1; i <= kGraphKinds; ++i)
            k.kind[i] = true;
    } else if (n >= 1 && n <= kGraphKinds) {
        k.kind[n] = true;
        // The averages need the count of their own pass.
        if (n >= 2 && n <= 8) k.kind[1] = true;
    }
    // Kind 5 alone marks kinds 1 and 5 and needs the robots; kind 10 alone does not.
    for (int i = 1; i <= kGraphKinds; ++i)
        if (k.kind[i] && i != 10 && i != 12 && i != 13) k.robotPass = true;
    return k;
}

void RobotPass(World& w, GraphNames& names, GraphValues& values, const Wanted& k, bool allKinds) {
    // Sub-species numbers met under each name slot, searched in the order recorded.
    std::vector<std::vector<int16_t>> seen;
    if (k.kind[11]) seen.resize(kGraphNameSlots);
    const int top = std::min<int>(w.HighestRobot, w.RobotTableTop());
    for (int r = 1; r <= top; ++r) {
        if (!w.InUse(r)) continue;
        const Robot& rob = w.R(r);
        const int i = FindOrAddName(rob.speciesName, names);
        // Species that found no slot share row 0, which the averages leave out because they start
        // at row 1.
        auto& v = values[i];
        const int32_t mutationsAll = static_cast<int32_t>(rob.mutations) + rob.newMutations;
        if (k.kind[1]) v[1] += 1;
        if (k.kind[2]) v[2] += static_cast<float>(mutationsAll);
        if (k.kind[3]) v[3] = static_cast<float>(v[3] + rob.age / 100.0);
        if (k.kind[4]) v[4] += rob.offspring;
        if (k.kind[5]) v[5] += rob.nrg;
        if (k.kind[6]) v[6] += rob.dnalen;
        if (k.kind[7]) v[7] += rob.condCount;
        // A DNA without places would divide by zero; such a record adds nothing.
        if (k.kind[8] && rob.dnalen > 0)
            v[8] = static_cast<float>(v[8] + static_cast<double>(mutationsAll) / rob.dnalen);
        if (k.kind[9]) {
            // 5000 nrg and 1000 body give 15000 * 0.001 = 15. With all kinds the running total is
            // rounded after each robot, with this kind alone it is not, so the two results can
            // differ slightly.
            const double term = (static_cast<double>(rob.nrg) + 10.0 * rob.body) * 0.001;
            v[9] = static_cast<float>(allKinds ? RoundDecimals(v[9] + term, 2) : v[9] + term);
        }
        if (k.kind[11]) {
            auto& list = seen[i];
            // A sub-species number counts once per name slot, and the count stops rising at
            // kSubSpeciesSeen.
            if (std::find(list.begin(), list.end(), rob.subSpecies) == list.end() &&
                static_cast<int>(list.size()) < kSubSpeciesSeen) {
                list.push_back(rob.subSpecies);
                v[11] += 1;
            }
        }
        if ((k.kind[14] || k.kind[15]) && !rob.corpse) {
            // Starting above r meets each pair once, and equal names mean that one row serves both
            // robots. The work grows with the square of the robot count.
            for (int j = r + 1; j <= top; ++j) {
                if (!w.InUse(j) || w.R(j).corpse || w.R(j).speciesName != rob.speciesName) continue;
                int32_t sim = 0;
                const int32_t a = FindCommonAncestor(w, r, j, sim);
                if (a == 0) continue;
                if (k.kind[14]) {
                    const int32_t g = GeneticDistance(w, r, j, a, sim);
                    if (g > v[14]) v[14] = static_cast<float>(g);
                }
                if (k.kind[15]) {
                    const int32_t d = GenerationalDistance(w, r, j, a, sim);
                    if (d > v[15]) v[15] = static_cast<float>(d);
                }
            }
        }
    }
}

} // namespace

void CalcGraphData(World& w, GraphNames& names, GraphValues& values, int n) {
    if (n < 0 || n > kGraphKinds) return;
    if (names.size() < kGraphNameSlots) names.resize(kGraphNameSlots);
    if (values.size() < kGraphNameSlots) values.resize(kGraphNameSlots);
    const Wanted k = KindsOf(n);
    const bool allKinds = n == 0;
    // Has to run before the averages, which divide its sums by its count.
    if (k.robotPass) RobotPass(w, names, values, k, allKinds);

    // Sums turn into averages in place: 7 offspring over 3 robots give 2.333, stored as 2.3. A
    // listed name without robots has a count of 0 and is skipped. Calling again on the same values
    // would add new sums to old averages.
    for (int kind = 2; kind <= 8; ++kind) {
        if (!k.kind[kind]) continue;
        const int count = CountNames(names);
        for (int j = 1; j <= count; ++j)
            if (values[j][1] != 0)
                values[j][kind] =
                    static_cast<float>(RoundDecimals(static_cast<double>(values[j][kind]) / values[j][1], 1));
    }

    const auto& costs = w.A().Costs;
    // The rows of this column are six fixed series, not species. Populations are relative to the
    // target: 150 robots at a target of 200 give 0.75, and an upper range of 20 gives 1.2. A
    // target of 0 leaves populations undivided.
    if (k.kind[10]) {
        float pop = w.RobsPopLast;
        if (costs[CostIncludeVegsFlag] != 0) pop += w.VegsPopLast;
        const float target = costs[CostTargetPop];
        const auto ratio = [&](float x) { return target == 0 ? x : x / target; };
        values[1][10] =
            allKinds ? costs[CostMultiplier] : static_cast<float>(RoundDecimals(costs[CostMultiplier], 4));
        values[2][10] = ratio(pop);
        values[3][10] = 1 + costs[CostUpperRange] * 0.01f;
        values[4][10] = 1 - costs[CostLowerRange] * 0.01f;
        values[5][10] = ratio(costs[CostZeroBelowPop]);
        values[6][10] = ratio(costs[CostReinstatePop]);
    }

    if (k.kind[12]) {
        const int count = std::min<int>(w.NetSpeciesCount, static_cast<int>(w.NetSpeciesTable.size()));
        // Rows here follow w.NetGraphNames, not names, so the same row can stand for another
        // species than in the robot columns.
        for (int idx = 0; idx < count; ++idx) {
            const int s = FindOrAddName(w.NetSpeciesTable[idx].Name, w.NetGraphNames);
            values[s][12] += w.NetSpeciesTable[idx].Population;
        }
    }

    if (k.kind[13]) {
        // This table is read from index 1, hence the size less one. The row is the table index,
        // and the number replaces the old value instead of adding to it.
        const int count = std::min<int>(w.NetSimCount, static_cast<int>(w.NetSimTable.size()) - 1);
        for (int i = 1; i <= count; ++i)
            values[i][13] = w.NetSimTable[i].number;
    }
}

} // namespace ostrel

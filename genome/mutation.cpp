// When robots mutate: the entry point, the per-cycle point and delta mutations, and what follows
// every mutation (colour drift, a new sub-species number, the recounted genes and length).
#include "genome/mutation.h"

#include <cmath>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/senses.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/robot_file.h"

namespace ostrel {

void MutateRobot(World& w, int n, bool reproducing) {
    if (!w.InUse(n)) return;
    const int16_t before = w.R(n).newMutations;
    {
        const Robot& r = w.R(n);
        if (!r.Mutables.Enabled || w.A().DisableAllMutations) return;
    }
    // Each operator may change the rates' floors, so the rates are read afresh before each.
    auto on = [&](int type) { return w.R(n).Mutables.Rate[type] > 0; };
    if (reproducing) {
        if (on(kMutCopyError)) CopyErrorMutation(w, n);
        if (on(kMutInsertion)) InsertionMutation(w, n);
        if (on(kMutReversal)) ReversalMutation(w, n);
        if (on(kMutMajorDeletion)) MajorDeletionMutation(w, n);
        if (on(kMutMinorDeletion)) MinorDeletionMutation(w, n);
    } else {
        if (on(kMutPoint)) PointMutationStep(w, n);
        if (on(kMutDelta)) DeltaMutation(w, n);
    }
    const int grown = w.R(n).newMutations - before;
    if (grown > 0) {
        ColorDrift(w, n, grown);
        int16_t sub = NextSubSpeciesNumber(w, n);
        Robot& r = w.R(n);
        r.subSpecies = sub;
        RefreshDnaLengths(r);
    }
}

void PointMutationStep(World& w, int n) {
    {
        const Robot& r = w.R(n);
        if (r.age == 0 || r.nextMutAge < r.age) SchedulePointMutation(w, w.rng.Next(), n);
    }
    for (;;) {
        const Robot& r = w.R(n);
        if (!(r.age == r.nextMutAge && r.age > 0 && r.dnalen > 1)) break;
        const MutationSettings& m = r.Mutables;
        int count =
            static_cast<int>(std::floor(ClampedGauss(w.rng, m.StdDev[kMutPoint], m.Mean[kMutPoint]))) %
            kMemLimit;
        ChangeTokens(w, n, r.nextMutPos, count, m.PointValueChangePercent, kMutPoint);
        SchedulePointMutation(w, w.rng.Next(), n);
    }
}

void SchedulePointMutation(World& w, double u, int n) {
    Robot& r = w.R(n);
    if (r.dnalen <= 1) return;
    float& rate = r.Mutables.Rate[kMutPoint];
    if (rate > 0 && rate < 1) rate = 1;
    float x = static_cast<float>(std::log(1.0 - u) / std::log(1.0 - 1.0 / (double(rate) * 1000.0)));
    // A distance outside 0..2e9 (a huge or unusable rate) puts the next hit out of reach.
    double xd = x;
    if (!std::isfinite(xd) || xd > 2e9) xd = 2e9;
    if (xd < 0) xd = 0;
    const int span = r.dnalen - 1;
    r.nextMutPos = static_cast<int32_t>(static_cast<int64_t>(RoundEven(xd)) % span) + 1;
    r.nextMutAge = RoundToInt32(xd / span + double(r.age));
}

void DeltaMutation(World& w, int n) {
    Robot& r = w.R(n);
    MutationSettings& m = r.Mutables;
    float u = w.rng.Next();
    if (!(u > 1.0 - 1.0 / (double(m.Rate[kMutDelta]) * 100.0))) return;
    if (m.StdDev[kMutDelta] == 0) m.Mean[kMutDelta] = 50;
    if (m.Mean[kMutDelta] == 0) m.Mean[kMutDelta] = 25;
    bool any = false;
    for (int k = 0; k <= 7; ++k)
        any |= m.Rate[k] > 0;
    if (!any) return; // nothing to pick; only a direct call with every rate off gets here
    int k;
    do
        k = static_cast<int>(RandomInRange(w.rng, 0, 7));
    while (!(m.Rate[k] > 0));
    const float old = m.Rate[k];
    float rate;
    do
        rate = ClampedGauss(w.rng, m.Mean[kMutDelta], old);
    while (!(rate > 0 && rate != old));
    r.mutationLog = "Delta mutations changed " + MutationTypeName(k) + " from 1 in" + SignedNumberText(old) +
                    " to 1 in" + SignedNumberText(rate) + "\r\n" + r.mutationLog;
    CountMutation(r);
    m.Rate[k] = rate;
}

void ColorDrift(World& w, int n, int count) {
    Robot& r = w.R(n);
    int ch[4] = {0, (r.color >> 16) & 255, (r.color >> 8) & 255, r.color & 255}; // 1 blue, 2 green, 3 red
    for (int i = 0; i < count; ++i) {
        int pick = static_cast<int>(RandomInRange(w.rng, 1, 3));
        ch[pick] += static_cast<int>(RandomInRange(w.rng, 0, 1)) * 40 - 20;
        for (int c = 1; c <= 3; ++c)
            ch[c] = ClampRange(ch[c], 0, 255);
    }
    r.color = ch[1] * 65536 + ch[2] * 256 + ch[3];
}

int16_t NextSubSpeciesNumber(World& w, int n) {
    int k = FindSpeciesIndex(w, n);
    // With all 77 entries in use a robot of no listed species finds none; it gets no number.
    if (k < 0 || k >= kSpeciesSlots) return 0;
    SpeciesEntry& e = w.A().Specie[k];
    int next = e.SubSpeciesCounter + 1;
    if (next > kMemLimit) next = -kMemLimit;
    e.SubSpeciesCounter = static_cast<int16_t>(next);
    return e.SubSpeciesCounter;
}

} // namespace ostrel

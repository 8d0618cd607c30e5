// DNA crossover of a sexual birth: the two sequences are aligned on their longest common runs,
// then aligned tails are exchanged from random points.
#include <cstdlib>
#include <vector>

#include "engine/births.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/world.h"

namespace ostrel {

namespace {

// A working copy of one parent sequence without its end token; a length that the array
// cannot back is cut to what the array holds.
void LoadSequence(World& w, int h, const Dna& src, int16_t len) {
    Dna& d = w.CrossDna[h];
    d = src;
    if (d.empty()) d.resize(1);
    int top = len - 1;
    if (top > int(d.size()) - 1) top = int(d.size()) - 1;
    if (top < 0) top = 0;
    w.CrossLen[h] = static_cast<int16_t>(top);
    d.resize(size_t(top) + 1);
}

} // namespace

int LongestCommonRun(const Dna& a, int a0, int aLen, const Dna& b, int b0, int bLen, Dna& run) {
    int best = 0, bestStart = 0;
    for (int i = 1; i <= aLen; ++i) {
        int c = 0;
        for (int j = 1; j <= bLen; ++j) {
            if (i + c > aLen) goto done;
            // On a mismatch B(j) is not compared with A(i) again.
            if (a[a0 + i + c] == b[b0 + j])
                ++c;
            else
                c = 0;
            if (c > best) {
                best = c;
                bestStart = i;
            }
        }
    }
done:
    run.assign(size_t(best) + 1, DnaToken{});
    for (int t = 1; t <= best; ++t)
        run[t] = a[a0 + bestStart + t - 1];
    return best;
}

int FindRunOccurrences(const Dna& seq, int s0, int sLen, const Dna& run, int runLen,
                       std::vector<int16_t>& starts) {
    starts.assign(size_t(sLen > 0 ? sLen : 0) + 1, 0);
    int count = 0;
    for (int i = 1; i + runLen - 1 <= sLen; ++i) {
        bool match = true;
        for (int t = 1; t <= runLen && match; ++t)
            match = seq[s0 + i + t - 1] == run[t];
        if (match) starts[++count] = static_cast<int16_t>(i);
    }
    return count;
}

void AlignRuns(World& w, int start1, int length1, int start2, int length2) {
    struct Segment {
        int s1, l1, s2, l2;
    };
    // Depth-first in the order of the recursion: the part before a run, then the part after.
    // An explicit stack keeps long sequences from exhausting the call stack.
    std::vector<Segment> todo{{start1, length1, start2, length2}};
    Dna run;
    std::vector<int16_t> inA, inB;
    const Dna& s1 = w.CrossDna[1];
    const Dna& s2 = w.CrossDna[2];
    const int mapTop = int(w.CrossMap.size()) - 1;
    while (!todo.empty()) {
        const Segment g = todo.back();
        todo.pop_back();
        if (g.l1 < 3 || g.l2 < 3) continue;
        const int len = LongestCommonRun(s1, g.s1, g.l1, s2, g.s2, g.l2, run);
        if (len < 3) continue;
        const int na = FindRunOccurrences(s1, g.s1, g.l1, run, len, inA);
        const int nb = FindRunOccurrences(s2, g.s2, g.l2, run, len, inB);
        if (na == 0 || nb == 0) continue;
        int best = 32001, pA = 0, pB = 0;
        for (int ia = 1; ia <= na; ++ia) {
            for (int ib = 1; ib <= nb; ++ib) {
                const int a = inA[ia], b = inB[ib];
                const int tailA = g.l1 - a - len + 1, tailB = g.l2 - b - len + 1;
                const int cost = std::abs(a - b) + std::abs(tailA - tailB);
                // Only a strictly smaller cost replaces the best: the first pair wins a tie.
                if (cost < best) {
                    best = cost;
                    pA = a;
                    pB = b;
                }
            }
        }
        // On very long segments every cost can pass the starting bound: take the first pair.
        if (pA == 0) {
            pA = inA[1];
            pB = inB[1];
        }
        for (int t = 1; t <= len; ++t) {
            const int k = g.s1 + pA + t - 1;
            if (k <= mapTop) w.CrossMap[k] = static_cast<int16_t>(g.s2 + pB + t - 1);
        }
        todo.push_back({g.s1 + pA + len, g.l1 - pA - len, g.s2 + pB + len, g.l2 - pB - len});
        todo.push_back({g.s1, pA, g.s2, pB});
    }
}

void CrossoverStep(World& w) {
    const int n = w.CrossLen[2];
    bool any = false;
    for (int j = 1; j <= n && !any; ++j)
        any = w.CrossMap[j] > 0;
    if (!any) return;
    int j = static_cast<int>(RandomInRange(w.rng, 1, n));
    while (w.CrossMap[j] == 0)
        j = j % n + 1;
    Dna& d1 = w.CrossDna[1];
    Dna& d2 = w.CrossDna[2];
    for (int k = w.CrossMap[j]; k <= n; ++k) {
        const int m = w.CrossMap[k];
        if (m != 0 && k <= w.CrossLen[1]) std::swap(d1[k], d2[m]);
    }
}

void CrossoverDna(World& w, int mother, int child) {
    const Robot& m = w.R(mother);
    const bool spermFirst = m.spermLen > m.dnalen;
    const int16_t longer = spermFirst ? m.spermLen : m.dnalen;
    LoadSequence(w, 1, spermFirst ? m.spermDna : m.dna, longer);
    LoadSequence(w, 2, spermFirst ? m.dna : m.spermDna, spermFirst ? m.dnalen : m.spermLen);
    const int steps = static_cast<int>(RoundEven(double(longer) / 10));
    w.CrossMap.assign(size_t(w.CrossLen[2]) + 1, 0);
    AlignRuns(w, 0, w.CrossLen[1], 0, w.CrossLen[2]);
    for (int i = 0; i < steps; ++i)
        CrossoverStep(w);
    const int h = static_cast<int>(RandomInRange(w.rng, 1, 2));
    Dna& dna = w.R(child).dna;
    dna = w.CrossDna[h];
    dna.resize(size_t(w.CrossLen[h]) + 2);
    dna[size_t(w.CrossLen[h]) + 1] = kEndToken;
}

} // namespace ostrel

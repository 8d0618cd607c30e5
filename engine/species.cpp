/*
 * Decides when robots of one species have drifted apart and splits them off under a new name.
 * CheckSpeciation compares living robots with the same species name in pairs, measures both
 * distances back to their common ancestor, and hands the second robot of a distant pair to
 * MakeNewSpeciesFromBot. That renames the robot and registers the name, then spreads it to
 * descendants and close relatives; the rename has to come first, since the later steps copy the
 * name from the robot. Lineage is read from each robot's ring of ancestors, walked backwards from
 * its head.
 */
#include "engine/species.h"

#include <vector>

#include "engine/world.h"
#include "storage/organism_file.h"

namespace ostrel {

namespace {

// The ring wraps from index 0 to kAncestorSlots, one index more than the steps of a walk, so a
// walk does not reach the slot just after the head.
int Previous(int i) { return i == 0 ? kAncestorSlots : i - 1; }

// Steps 2..5 of the common-ancestor search, without the species test.
int32_t CommonAncestorOfRings(const Robot& A, const Robot& B, int32_t& sim) {
    // A direct line is tried first: B itself in A's ring, then A in B's. An id counts only
    // together with its simId. After a result of 0 the caller must not rely on sim.
    int i = A.ancestorHead;
    for (int k = 0; k < kAncestorSlots; ++k, i = Previous(i)) {
        if (A.ancestors[i].id == B.uniqueId && A.ancestors[i].simId == B.simId) {
            sim = A.ancestors[i].simId;
            return A.ancestors[i].id;
        }
    }
    i = B.ancestorHead;
    for (int k = 0; k < kAncestorSlots; ++k, i = Previous(i)) {
        if (B.ancestors[i].id == A.uniqueId && B.ancestors[i].simId == A.simId) {
            sim = B.ancestors[i].simId;
            return B.ancestors[i].id;
        }
    }
    // The first entry of A's ring that B's ring also holds wins. Two entries with id 0 and equal
    // simId match as well, and the 0 they return reads as no ancestor.
    i = A.ancestorHead;
    for (int k = 0; k < kAncestorSlots; ++k, i = Previous(i)) {
        const Ancestor& a = A.ancestors[i];
        int j = B.ancestorHead;
        for (int m = 0; m < kAncestorSlots; ++m, j = Previous(j)) {
            if (a.id == B.ancestors[j].id && a.simId == B.ancestors[j].simId) {
                sim = a.simId;
                return a.id;
            }
        }
    }
    return 0;
}

bool LivingBody(const World& w, int i) { return w.InUse(i) && !w.R(i).corpse; }

} // namespace

int32_t FindCommonAncestor(const World& w, int a, int b, int32_t& sim) {
    const Robot& A = w.R(a);
    const Robot& B = w.R(b);
    if (A.speciesName != B.speciesName) return 0;
    return CommonAncestorOfRings(A, B, sim);
}

int32_t GeneticDistanceTo(const World& w, int r, int32_t id, int32_t sim) {
    const Robot& R = w.R(r);
    if (R.uniqueId == id) return 0;
    // The sum takes in the matching ancestor's own count: 3 new mutations here, 2 in the head
    // entry and 4 in the next, which matches, give 9.
    int64_t d = R.newMutations;
    int i = R.ancestorHead;
    for (int k = 0; k < kAncestorSlots; ++k, i = Previous(i)) {
        d += R.ancestors[i].newMutations;
        if (R.ancestors[i].id == id && R.ancestors[i].simId == sim) return static_cast<int32_t>(d);
    }
    return -1;
}

int32_t GenerationsTo(const World& w, int r, int32_t id, int32_t sim) {
    const Robot& R = w.R(r);
    if (R.uniqueId == id) return 0;
    int i = R.ancestorHead;
    // The head entry is one generation away, so two siblings that share it are 1 + 1 = 2 apart in
    // GenerationalDistance.
    for (int k = 0; k < kAncestorSlots; ++k, i = Previous(i))
        if (R.ancestors[i].id == id && R.ancestors[i].simId == sim) return k + 1;
    return -1;
}

int32_t GeneticDistance(const World& w, int a, int b, int32_t id, int32_t sim) {
    // A side whose ring lacks the id adds -1 to the sum, so the id should come from a search over
    // the same two robots.
    if (id == 0) return -1;
    return GeneticDistanceTo(w, a, id, sim) + GeneticDistanceTo(w, b, id, sim);
}

int32_t GenerationalDistance(const World& w, int a, int b, int32_t id, int32_t sim) {
    if (id == 0) return -1;
    return GenerationsTo(w, a, id, sim) + GenerationsTo(w, b, id, sim);
}

int SpeciesIndexOf(const World& w, int n) {
    const SimSettings& s = w.A();
    for (int k = 0; k < s.SpeciesCount && k < kSpeciesSlots; ++k)
        if (SameSpeciesName(s.Specie[k].Name, w.R(n).speciesName)) return k;
    return 0;
}

bool RelatedEnough(const World& w, int a, int b, int maxGenetic, int maxGenerational) {
    int32_t sim = 0;
    const int32_t id = FindCommonAncestor(w, a, b, sim);
    // A pair with no known ancestor counts as related and causes no split. Otherwise one distance
    // under its limit is enough, so a split needs both at or over.
    if (id == 0) return true;
    return GenerationalDistance(w, a, b, id, sim) < maxGenerational || GeneticDistance(w, a, b, id, sim) < maxGenetic;
}

void CheckSpeciation(World& w, int maxGenetic, int maxGenerational, int minPopulation) {
    const int top = w.HighestRobot;
    for (int i = 1; i <= top; ++i) {
        if (!LivingBody(w, i)) continue;
        for (int e = i + 1; e <= w.HighestRobot; ++e) {
            // A split renames e and can rename i too, for instance when i descends from e, so the
            // state and name of i are read again for each pair.
            if (!LivingBody(w, i)) break;
            if (!LivingBody(w, e)) continue;
            if (w.R(i).speciesName != w.R(e).speciesName) continue;
            if (RelatedEnough(w, i, e, maxGenetic, maxGenerational)) continue;
            if (w.A().Specie[SpeciesIndexOf(w, i)].Population > minPopulation) MakeNewSpeciesFromBot(w, e);
        }
    }
}

void MakeNewSpeciesFromBot(World& w, int n) {
    if (!LivingBody(w, n)) return;
    // A copy, because the robot's name is overwritten below while RecruitSimilarRude still has to
    // search for the old one.
    const std::string oldName = w.R(n).speciesName;
    std::string name = oldName;
    // "Swimmer.txt" with 4821 drawn becomes "Swimmer4821". Cutting the length before the number is
    // added keeps the number whole.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0) name.resize(name.size() - 4);
    if (name.size() > 28) name.resize(28);
    name += std::to_string(static_cast<long>(RandomInRange(w.rng, 1, 10000)));
    w.R(n).speciesName = name;
    AddSpeciesForRobot(w, n, false);
    RelabelDescendants(w, n, oldName);
    RecruitSimilarRude(w, n, oldName);
}

namespace {
// Inserted organisms can repeat ids, so parent links may loop: each robot is relabelled once.
void Relabel(World& w, int n, const std::string& oldName, std::vector<char>& visited) {
    // A robot with no offspring counted ends its branch without a scan of the table. Children take
    // n's name whatever name they carried; a corpse is passed over, so the walk does not go on
    // through it.
    if (w.R(n).offspring == 0) return;
    visited[n] = 1;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (i == n || visited[i] || !LivingBody(w, i)) continue;
        if (w.R(i).parentId != w.R(n).uniqueId) continue;
        w.R(i).speciesName = w.R(n).speciesName;
        visited[i] = 1;
        Relabel(w, i, oldName, visited);
    }
}
} // namespace

void RelabelDescendants(World& w, int n, const std::string& oldName) {
    std::vector<char> visited(static_cast<size_t>(w.RobotTableTop()) + 1, 0);
    Relabel(w, n, oldName, visited);
}

void RecruitSimilarRude(World& w, int n, const std::string& oldName) {
    // Joining is stricter than staying: both distances must be under a third of their settings,
    // where RelatedEnough accepts either one. A generational setting of 10 gives 3.33, so a
    // distance of 3 joins and 4 does not.
    const float maxGen = w.A().MaxGenerationalDistance / 3.0f;
    const float maxGenetic = w.A().MaxGeneticDistance / 3.0f;
    for (int i = 1; i <= w.HighestRobot; ++i) {
        if (i == n || !LivingBody(w, i) || w.R(i).speciesName != oldName) continue;
        int32_t sim = 0;
        // FindCommonAncestor would give 0 here, since n already carries its new name and the
        // species test would fail.
        const int32_t id = CommonAncestorOfRings(w.R(i), w.R(n), sim);
        if (id == 0) continue;
        if (GenerationalDistance(w, i, n, id, sim) < maxGen && GeneticDistance(w, i, n, id, sim) < maxGenetic)
            w.R(i).speciesName = w.R(n).speciesName;
    }
}

void MakeNewSpeciesCommand(World& w) {
    if (w.FocusRobot < 1 || !w.InUse(w.FocusRobot)) return;
    // Handled here because MakeNewSpeciesFromBot returns silently for a corpse. This path checks
    // neither distances nor population.
    if (w.R(w.FocusRobot).corpse) {
        w.host->Message("Sorry, but you cannot make a new species from a corpse.", Buttons::Ok);
        return;
    }
    if (w.host->Message("Start new species using this robot?", Buttons::YesNo, "Warning!") == Answer::Yes)
        MakeNewSpeciesFromBot(w, w.FocusRobot);
}

} // namespace ostrel

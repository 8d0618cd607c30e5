// Species bookkeeping: common ancestors, lineage distances and the automatic fork of a species
// whose members have drifted apart.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ostrel {

struct World;

// The same answer as a == b, without a library call for the usual file-sized names: the species
// table is searched by name for every robot every cycle.
inline bool SameSpeciesName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8 && n <= 16) {
        uint64_t p0, q0, p1, q1;
        std::memcpy(&p0, p, 8);
        std::memcpy(&q0, q, 8);
        std::memcpy(&p1, p + n - 8, 8);
        std::memcpy(&q1, q + n - 8, 8);
        return p0 == q0 && p1 == q1;
    }
    return std::memcmp(p, q, n) == 0;
}

// The uniqueId of the newest common ancestor of a and b (its simulation id in `sim`), 0 for none.
int32_t FindCommonAncestor(const World& w, int a, int b, int32_t& sim);
int32_t GeneticDistanceTo(const World& w, int r, int32_t id, int32_t sim);
int32_t GenerationsTo(const World& w, int r, int32_t id, int32_t sim);
int32_t GeneticDistance(const World& w, int a, int b, int32_t id, int32_t sim);
int32_t GenerationalDistance(const World& w, int a, int b, int32_t id, int32_t sim);
// First species entry named like the robot's species, 0 when none.
int SpeciesIndexOf(const World& w, int n);
bool RelatedEnough(const World& w, int a, int b, int maxGenetic, int maxGenerational);
void CheckSpeciation(World& w, int maxGenetic, int maxGenerational, int minPopulation);
void MakeNewSpeciesFromBot(World& w, int n);
void RelabelDescendants(World& w, int n, const std::string& oldName);
void RecruitSimilarRude(World& w, int n, const std::string& oldName);
// The "Make New Species" command for the selected robot.
void MakeNewSpeciesCommand(World& w);

} // namespace ostrel

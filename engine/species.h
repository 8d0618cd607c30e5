// Species bookkeeping: common ancestors, lineage distances and the automatic fork of a species
// whose members have drifted apart.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

struct World;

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

/*
 * Builds robots with hand-written ancestor rings and checks how kinship decides species names. The
 * id and simulation number found by FindCommonAncestor are what the two distance functions measure
 * to, and RelatedEnough weighs both distances against maxima. MakeNewSpeciesFromBot and
 * CheckSpeciation act on such kinship by renaming robots, while RelabelDescendants passes a new
 * name down parent links. Rings refer to ids, so an ancestor that is a real robot has to be added
 * before its descendants. The last test checks the fast name comparison against the plain one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/species.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// A robot of species "bot.txt" whose ring holds the given ancestors, newest last.
int Add(World& w, std::initializer_list<Ancestor> ring, int16_t newMutations = 0, const char* species = "bot.txt") {
    // The id comes from the allocation, not from this helper, so tests read it back from the
    // record before naming the robot in another ring.
    int n = AllocateRobotSlot(w);
    Robot& r = w.R(n);
    r.inuse = -1;
    r.speciesName = species;
    r.newMutations = newMutations;
    int head = 0;
    for (const Ancestor& a : ring) {
        // The first ancestor lands in slot 1, and slot 0 is used only after the ring wraps. An
        // empty list leaves the head at 0, as for a founder.
        head = head == kAncestorSlots ? 0 : head + 1;
        r.ancestors[head] = a;
    }
    r.ancestorHead = static_cast<int16_t>(head);
    return n;
}

TEST(Species, ParentChildAndSiblings) {
    World w;
    test::UseDefaults(w);
    int parent = Add(w, {}, 4);
    int32_t pid = w.R(parent).uniqueId;
    int child = Add(w, {{pid, 4, 0}}, 2);
    // Starts at a value no robot here carries, so the 0 checked below must have been written by
    // the call.
    int32_t sim = -7;
    EXPECT_EQ(FindCommonAncestor(w, child, parent, sim), pid);
    EXPECT_EQ(sim, 0);
    EXPECT_EQ(GenerationalDistance(w, child, parent, pid, 0), 1);
    int sibling = Add(w, {{pid, 4, 0}}, 3);
    EXPECT_EQ(FindCommonAncestor(w, child, sibling, sim), pid);
    EXPECT_EQ(GenerationalDistance(w, child, sibling, pid, 0), 2);
    // Each sibling's own mutations plus the parent's count as stored in each ring.
    EXPECT_EQ(GeneticDistance(w, child, sibling, pid, 0), 2 + 4 + 3 + 4);
    // A run whose SimRunId is 1 stamps its births with 1: the parent (simId 0) is not matched.
    int child1 = Add(w, {{pid, 4, 1}}, 0);
    EXPECT_EQ(FindCommonAncestor(w, child1, parent, sim), 0);
}

TEST(Species, FoundersAndOtherSpeciesNeverFork) {
    World w;
    test::UseDefaults(w);
    int a = Add(w, {});
    int b = Add(w, {});
    int32_t sim;
    EXPECT_EQ(FindCommonAncestor(w, a, b, sim), 0);
    // Without a common ancestor there is no distance to measure, and the pair counts as related
    // even under maxima of 1.
    EXPECT_TRUE(RelatedEnough(w, a, b, 1, 1));
    // The ring does name robot a, so only the differing species name can prevent the match.
    int c = Add(w, {{w.R(a).uniqueId, 0, 0}}, 0, "other.txt");
    EXPECT_EQ(FindCommonAncestor(w, a, c, sim), 0);
}

// The maxima are 50 mutations and 10 generations. Robot a, at 60 and 12, reaches both and is
// unrelated; robot b, at 36 and 12, reaches only the second and stays related.
TEST(Species, RelatedEnoughNeedsBothMaximaReached) {
    World w;
    test::UseDefaults(w);
    const int32_t root = 900;
    std::vector<Ancestor> far;
    // A descendant 12 generations below root, 5 mutations a generation: 60 mutations apart.
    auto build = [&](int perGeneration) {
        int n = AllocateRobotSlot(w);
        Robot& r = w.R(n);
        r.inuse = -1;
        r.speciesName = "bot.txt";
        r.ancestors[1] = {root, 0, 0};
        // Eleven ancestors plus the robot's own newMutations make twelve steps of mutations, 12 *
        // 5 = 60. The ids depend on n, so two built robots share nothing but root.
        for (int g = 2; g <= 12; ++g) r.ancestors[g] = {5000 + n * 100 + g, perGeneration, 0};
        r.ancestorHead = 12;
        r.newMutations = static_cast<int16_t>(perGeneration);
        return n;
    };
    int root_bot = AllocateRobotSlot(w);
    w.R(root_bot).inuse = -1;
    w.R(root_bot).speciesName = "bot.txt";
    w.R(root_bot).uniqueId = root;
    int a = build(5);
    EXPECT_EQ(GenerationalDistance(w, a, root_bot, root, 0), 12);
    EXPECT_EQ(GeneticDistance(w, a, root_bot, root, 0), 60);
    EXPECT_FALSE(RelatedEnough(w, a, root_bot, 50, 10));
    int b = build(3); // 12 generations, 36 mutations
    EXPECT_TRUE(RelatedEnough(w, b, root_bot, 50, 10));
}

TEST(Species, ForkNamesRelabelsAndRecruits) {
    World w;
    test::UseDefaults(w);
    w.A().MaxGenerationalDistance = 30;
    w.A().MaxGeneticDistance = 30;
    int founder = Add(w, {}, 0, "a-very-long-species-name-of-forty-chars.txt");
    // A copy is needed because the fork renames the founder too, and the expected name is built
    // from the old one.
    const std::string oldName = w.R(founder).speciesName;
    int32_t fid = w.R(founder).uniqueId;
    int forker = Add(w, {{fid, 0, 0}}, 1, oldName.c_str());
    w.R(forker).offspring = 1;
    int32_t kid = w.R(forker).uniqueId;
    int child = Add(w, {{fid, 0, 0}, {kid, 1, 0}}, 0, oldName.c_str());
    // Descent is recorded by parentId as well as by the ring, so a hand-made family has to set
    // both, along with the parent's offspring count.
    w.R(child).parentId = kid;
    int grandchild = Add(w, {{fid, 0, 0}, {kid, 1, 0}, {w.R(child).uniqueId, 0, 0}}, 0, oldName.c_str());
    w.R(child).offspring = 1;
    w.R(grandchild).parentId = w.R(child).uniqueId;
    // Not a descendant of the forker, so it can take the new name only by being close enough: both
    // distances lie well below 30.
    int cousin = Add(w, {{fid, 0, 0}}, 2, oldName.c_str()); // 2 generations, 3 mutations from forker
    // Fixes the random draw so that the suffix is known: 0.4711 gives 4712.
    w.rng.Script({0.4711f});
    MakeNewSpeciesFromBot(w, forker);
    const std::string newName = w.R(forker).speciesName;
    // The extension goes first, then the remaining 39 characters are cut to 28, which with four
    // digits makes a name of 32.
    EXPECT_EQ(newName, oldName.substr(0, 28) + "4712");
    EXPECT_EQ(w.R(child).speciesName, newName);
    EXPECT_EQ(w.R(grandchild).speciesName, newName);
    EXPECT_EQ(w.R(cousin).speciesName, newName);
    EXPECT_EQ(w.R(founder).speciesName, newName); // the founder is the forker's parent: 1 generation
}

TEST(Species, ForkOfANameWithoutExtension) {
    World w;
    test::UseDefaults(w);
    int n = Add(w, {}, 0, "plain");
    // The lowest draw gives suffix 1, not 0.
    w.rng.Script({0});
    MakeNewSpeciesFromBot(w, n);
    EXPECT_EQ(w.R(n).speciesName, "plain1");
}

// Each robot is the other's parent, so following the links would go round forever. The test passes
// only if the call returns with b renamed.
TEST(Species, LoopingParentLinksEndTheRelabelling) {
    World w;
    test::UseDefaults(w);
    int a = Add(w, {});
    int b = Add(w, {});
    w.R(a).parentId = w.R(b).uniqueId;
    w.R(b).parentId = w.R(a).uniqueId;
    w.R(a).offspring = 1;
    w.R(b).offspring = 1;
    w.R(a).speciesName = "new";
    RelabelDescendants(w, a, "bot.txt");
    EXPECT_EQ(w.R(b).speciesName, "new");
}

TEST(Species, CheckSpeciationForksALargeDriftedSpecies) {
    World w;
    test::UseDefaults(w);
    w.A().SpeciesCount = 1;
    w.A().Specie[0].Name = "bot.txt";
    // The size test uses this recorded figure, not the two robots in the table: 10 is above the
    // minimum of 5 in the first call but not above 10 in the second.
    w.A().Specie[0].Population = 10;
    const int32_t root = 77;
    int a = AllocateRobotSlot(w);
    w.R(a).inuse = -1;
    int b = AllocateRobotSlot(w);
    w.R(b).inuse = -1;
    for (int n : {a, b}) {
        Robot& r = w.R(n);
        r.speciesName = "bot.txt";
        r.ancestors[1] = {root, 0, 0};
        // Nine ancestors of 4 mutations put each robot 36 from root, and ids based on n leave root
        // as the only shared one.
        for (int g = 2; g <= 10; ++g) r.ancestors[g] = {1000 * n + g, 4, 0};
        r.ancestorHead = 10;
    }
    // 20 generations and 72 mutations apart.
    CheckSpeciation(w, 50, 10, 5);
    // Only one robot of the drifted pair takes a new name; the other keeps the old species going.
    EXPECT_EQ(w.R(a).speciesName, "bot.txt");
    EXPECT_NE(w.R(b).speciesName, "bot.txt");
    // A species not above the minimum population does not fork.
    w.R(b).speciesName = "bot.txt";
    CheckSpeciation(w, 50, 10, 10);
    EXPECT_EQ(w.R(b).speciesName, "bot.txt");
}

// The quick name test answers as the string comparison does, at every length and wherever
// two names of one length first differ.
TEST(Species, SameNameAgreesWithStringCompare) {
    // The last literal is read up to its first null, so that pair is two equal strings. Names with
    // a null inside come from the loop below.
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"", ""}, {"", "a"}, {"Grazer.txt", "Sprout.txt"}, {"Grazer.txt", "Grazer.txt"}, {"a.txt", "a.txt\0"}};
    for (size_t n = 1; n <= 40; ++n) {
        const std::string a(n, 'q');
        pairs.push_back({a, a});
        pairs.push_back({a, a + "q"});
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = 'r';
            pairs.push_back({a, b});
            // A null inside a name must count as an ordinary character: both names keep the same
            // length, and a comparison that stopped there would miss what follows.
            b[at] = '\0';
            pairs.push_back({b, a});
        }
    }
    for (const auto& [a, b] : pairs)
        EXPECT_EQ(SameSpeciesName(a, b), a == b) << a.size() << " " << b.size();
}

} // namespace
} // namespace ostrel

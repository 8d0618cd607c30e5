/*
 * Builds small families of robots and checks the descendant counts, the choice of the fittest, the
 * parent lookup and the drawn tree. Family links go through uniqueId rather than slot numbers.
 * LineHost takes the place of the display and records line colours in drawing order.
 */
#include <gtest/gtest.h>

#include "engine/lineage.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

class LineHost : public EngineHost {
public:
    void DrawFieldLine(float, float, float, float, int32_t color) override { colors.push_back(color); }
    std::vector<int32_t> colors;
};

// A parentSlot of 0 makes a robot without a parent link. Otherwise the parent must already be in
// its slot, because its uniqueId is copied here.
int Add(World& w, int parentSlot, bool veg = false) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    w.R(n).veg = veg ? -1 : 0;
    if (parentSlot) w.R(n).parentId = w.R(parentSlot).uniqueId;
    return n;
}

TEST(Lineage, CountsChildrenAndGrandchildren) {
    World w;
    test::UseDefaults(w);
    int r = Add(w, 0);
    int c1 = Add(w, r);
    Add(w, r);
    Add(w, r);
    Add(w, c1);
    Add(w, c1);
    int disce = 0;
    EXPECT_EQ(discendenti(w, r, disce), 5);
    // The fourth argument limits the generations: 2 takes 3 children and 2 grandchildren, 1 takes
    // the children only.
    EXPECT_FLOAT_EQ(score(w, r, 1, 2, 0), 5);
    EXPECT_FLOAT_EQ(score(w, r, 1, 1, 0), 3);
    EXPECT_EQ(fittest(w), r);
    disce = 0;
    // With slots handed out in order, c1 + 4 is the last grandchild, which has no children.
    EXPECT_EQ(discendenti(w, c1 + 4, disce), 0);
}

TEST(Lineage, FittestTiesAndVegetables) {
    World w;
    test::UseDefaults(w);
    EXPECT_EQ(fittest(w), 0);
    Add(w, 0, true);
    EXPECT_EQ(fittest(w), 0); // only vegetables
    int a = Add(w, 0);
    int b = Add(w, 0);
    EXPECT_EQ(fittest(w), b); // all scores 0: the last
    Add(w, a);
    Add(w, b);
    EXPECT_EQ(fittest(w), b); // equal scores: the higher index
}

TEST(Lineage, ParentAndHighlight) {
    World w;
    test::UseDefaults(w);
    int p = Add(w, 0);
    int c = Add(w, p);
    EXPECT_EQ(parent(w, c), p);
    // With a last argument of 1, score also marks the descendants it reaches.
    score(w, p, 1, 2, 1);
    EXPECT_EQ(w.R(c).highlight, -1);
    int removed = p;
    RemoveRobot(w, removed);
    EXPECT_EQ(parent(w, c), 0);
}

TEST(Lineage, FamilyTreeLinesAndLoopingIds) {
    World w;
    test::UseDefaults(w);
    LineHost host;
    w.host = &host;
    int a = Add(w, 0);
    int b = Add(w, a);
    DrawFamilyTree(w, b);
    ASSERT_EQ(host.colors.size(), 2u);
    EXPECT_EQ(host.colors[0], 0xFFFFFF); // child id above parent id: white first
    EXPECT_EQ(host.colors[1], 0x808080);
    // Two robots naming each other as parent: the climb ends.
    w.R(a).parentId = w.R(b).uniqueId;
    host.colors.clear();
    DrawFamilyTree(w, b);
    EXPECT_FALSE(host.colors.empty());
}

} // namespace
} // namespace ostrel

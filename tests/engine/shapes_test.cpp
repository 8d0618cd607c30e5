/*
 * Checks how shapes enter and leave the obstacle table and where the preset layouts put them.
 * Field sets a field of 16000 by 12000 with corridors of 500 and walls of 50, Fill loads small
 * shapes to stand for a used table, and scripted random numbers fix the places and colours that
 * are drawn. Live shapes sit in slots 1 to ObstacleCount without holes, so a deletion renumbers
 * the shapes after it and the two compactor wall numbers have to follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/shapes.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Black shapes draw no colour, so by default the draw counts below come from placement alone; pass
// false to test colours. One corridor and one wall make a pitch of 550.
void Field(World& w, bool black = true) {
    test::UseDefaults(w);
    w.A().FieldWidth = 16000;
    w.A().FieldHeight = 12000;
    w.A().ShapesBlack = black ? -1 : 0;
    w.A().ShapeDriftRate = 20;
    w.MazeCorridor = 500;
    w.MazeWall = 50;
}

// Slot k + 1 gets x position k, so a test can tell by x which shapes survived a deletion and in
// what order.
void Fill(World& w, int count) {
    for (int k = 0; k < count; ++k)
        AddObstacle(w, float(k), 0, 10, 10);
}

struct Box {
    float x, y, w, h;
};

void ExpectShape(const World& w, int k, Box b) {
    const Obstacle& o = w.ObstacleTable[k];
    EXPECT_TRUE(o.inuse) << k;
    EXPECT_FLOAT_EQ(o.pos.x, b.x) << k;
    EXPECT_FLOAT_EQ(o.pos.y, b.y) << k;
    EXPECT_FLOAT_EQ(o.width, b.w) << k;
    EXPECT_FLOAT_EQ(o.height, b.h) << k;
}

TEST(Shapes, AddFillsTheNextSlot) {
    World w;
    Field(w);
    EXPECT_EQ(AddObstacle(w, 10, 20, 30, 40), 1);
    w.ObstacleTable[2].vel = VecMake(5, 5); // a stale slot from earlier use
    EXPECT_EQ(AddObstacle(w, 1, 2, 3, 4), 2);
    EXPECT_EQ(w.ObstacleCount, 2);
    ExpectShape(w, 1, {10, 20, 30, 40});
    ExpectShape(w, 2, {1, 2, 3, 4});
    EXPECT_EQ(w.ObstacleTable[2].vel.x, 0);
    EXPECT_EQ(w.ObstacleTable[2].color, 0); // black
    EXPECT_EQ(w.rng.Draws(), 0u);
}

TEST(Shapes, RandomColours) {
    World w;
    Field(w, false);
    // 0.75 x 65536 + 0.5 x 255 + 0.25 = 49279.75, rounded to 49280.
    w.rng.Script({0.5f, 0.25f, 0.75f}); // r1, r2, r3: r3 x 65536 + r1 x 255 + r2
    AddObstacle(w, 0, 0, 1, 1);
    EXPECT_EQ(w.ObstacleTable[1].color, 49280);
    AddObstacle(w, 0, 0, 1, 1);
    ChangeAllObstacleColors(w, 0x123456);
    EXPECT_EQ(w.ObstacleTable[1].color, 0x123456);
    EXPECT_EQ(w.ObstacleTable[2].color, 0x123456);
    w.rng.Script({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    ChangeAllObstacleColors(w, -1); // each its own
    EXPECT_EQ(w.ObstacleTable[1].color, 19687);
    EXPECT_EQ(w.ObstacleTable[2].color, 39424);
}

TEST(Shapes, AFullTableRefusesAndChangesNothing) {
    World w;
    Field(w, false);
    Fill(w, 1000);
    // Colours are on here, so a refused shape that had already drawn its colour would show in the
    // draw count.
    const uint64_t draws = w.rng.Draws();
    EXPECT_EQ(AddObstacle(w, 1, 1, 1, 1), -1);
    EXPECT_EQ(w.ObstacleCount, 1000);
    EXPECT_EQ(w.rng.Draws(), draws);
}

TEST(Shapes, DeleteMovesLaterShapesDown) {
    World w;
    Field(w);
    Fill(w, 5);
    DeleteObstacle(w, 3);
    ASSERT_EQ(w.ObstacleCount, 4);
    const float xs[] = {0, 1, 3, 4};
    for (int k = 1; k <= 4; ++k)
        EXPECT_FLOAT_EQ(w.ObstacleTable[k].pos.x, xs[k - 1]) << k;
    EXPECT_FALSE(w.ObstacleTable[5].inuse);
    // Numbers outside 1 to ObstacleCount are ignored; 5 has just fallen outside, as four shapes
    // are left.
    for (int bad : {0, -1, 5, 1001})
        DeleteObstacle(w, bad);
    EXPECT_EQ(w.ObstacleCount, 4);
    DeleteObstacle(w, 4); // the last
    EXPECT_EQ(w.ObstacleCount, 3);
    EXPECT_FALSE(w.ObstacleTable[4].inuse);
}

TEST(Shapes, CompactorWallNumbersFollowDeletions) {
    World w;
    Field(w);
    Fill(w, 3);
    MakeTrashCompactor(w); // walls 4 and 5
    AddObstacle(w, 0, 0, 1, 1);
    ASSERT_EQ(w.CompactorWallA, 4);
    ASSERT_EQ(w.CompactorWallB, 5);
    DeleteObstacle(w, 6); // after both: unchanged
    EXPECT_EQ(w.CompactorWallA, 4);
    DeleteObstacle(w, 2); // before both: both move down
    EXPECT_EQ(w.CompactorWallA, 3);
    EXPECT_EQ(w.CompactorWallB, 4);
    EXPECT_FLOAT_EQ(w.ObstacleTable[w.CompactorWallA].pos.x, -999);
    DeleteObstacle(w, 3); // wall A itself
    EXPECT_EQ(w.CompactorWallA, 0);
    EXPECT_EQ(w.CompactorWallB, 3);
    EXPECT_FLOAT_EQ(w.ObstacleTable[w.CompactorWallB].pos.x, 15999);

    // Emptying the table must reset both numbers too. Otherwise they would point at whatever
    // shapes next took those slots, and StepTrashCompactor would drive them.
    MakeTrashCompactor(w);
    DeleteAllObstacles(w);
    EXPECT_EQ(w.CompactorWallA, 0);
    EXPECT_EQ(w.CompactorWallB, 0);
    MakeTrashCompactor(w);
    ClearObstacleTable(w); // as at a new start
    EXPECT_EQ(w.CompactorWallA, 0);
    EXPECT_EQ(w.CompactorWallB, 0);
}

TEST(Shapes, DeleteAllAndClear) {
    World w;
    Field(w);
    Fill(w, 4);
    w.ObstacleTable[900].inuse = -1; // a stale slot beyond the count
    DeleteAllObstacles(w);
    EXPECT_EQ(w.ObstacleCount, 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(w.ObstacleTable[k].inuse);
    // DeleteAllObstacles stops at the count, whereas ClearObstacleTable reaches the whole table.
    EXPECT_TRUE(w.ObstacleTable[900].inuse);
    ClearObstacleTable(w);
    for (const Obstacle& o : w.ObstacleTable)
        EXPECT_FALSE(o.inuse);
}

TEST(Shapes, DeleteTenRandom) {
    World w;
    Field(w);
    Fill(w, 12); // x = 0..11 in slots 1..12
    // floor(u x count) + 1 with the count current at each draw.
    w.rng.Script({0.0f, 0.99f, 0.5f, 0, 0, 0, 0, 0, 0, 0});
    DeleteTenRandomObstacles(w);
    EXPECT_EQ(w.ObstacleCount, 2);
    // 1st removes x=0; 2nd slot 11 (x=11); 3rd slot 6 of 10 (x=6); then the first seven times.
    EXPECT_FLOAT_EQ(w.ObstacleTable[1].pos.x, 9);
    EXPECT_FLOAT_EQ(w.ObstacleTable[2].pos.x, 10);

    World few;
    Field(few);
    Fill(few, 3);
    DeleteTenRandomObstacles(few);
    EXPECT_EQ(few.ObstacleCount, 0);
    EXPECT_EQ(few.rng.Draws(), 3u); // an empty table draws no more

    World none;
    Field(none);
    DeleteTenRandomObstacles(none);
    EXPECT_EQ(none.rng.Draws(), 0u);
}

TEST(Shapes, RandomShapesPlacedAndClipped) {
    World w;
    Field(w);
    int n = 3;
    // Four draws a shape: x, y, width, height. Here x is the draw times 16000 less 1600, and the
    // width is the draw times 3200. The second shape's x, 800 - 1600, is raised to 0 and its width
    // stays 400; the third starts at 14240, so its width of 3168 is cut to the 1760 left before
    // the edge.
    w.rng.Script({0.5f, 0.5f, 0.5f, 0.5f,        // centred
                  0.05f, 0.02f, 1.0f / 8, 0.25f, // held to the top-left corner
                  0.99f, 0.99f, 0.99f, 0.99f});  // cut at the right and bottom edges
    EXPECT_EQ(AddRandomObstacles(w, n), 0);
    EXPECT_EQ(n, 0);
    ExpectShape(w, 1, {6400, 4800, 1600, 1200});
    ExpectShape(w, 2, {0, 0, 400, 600});
    ExpectShape(w, 3, {14240, 10680, 1760, 1320});
}

TEST(Shapes, RandomShapesStopWhenTheTableFills) {
    World w;
    Field(w);
    Fill(w, 995);
    int n = 10;
    // Five shapes fit. The sixth makes its four draws and lowers n before it is refused, hence 10
    // - 6 = 4 and 6 x 4 = 24 draws.
    EXPECT_EQ(AddRandomObstacles(w, n), -1);
    EXPECT_EQ(w.ObstacleCount, 1000);
    EXPECT_EQ(n, 4); // counted down through the failed addition
    EXPECT_EQ(w.rng.Draws(), 24u);
    int zero = 0;
    // A full table reports -1 even when no shape is asked for.
    EXPECT_EQ(AddRandomObstacles(w, zero), -1);
}

TEST(Shapes, HorizontalMaze) {
    World w;
    Field(w);
    // The gap of 500 can start from 0 to 12000 - 500 = 11500, which makes 11501 whole values.
    // Walls run 100 past the field, so the lower part ends at 6250 + 5850 = 12100.
    w.rng.Script({0.5f}); // first gap: floor(0.5 x 11501) = 5750
    MakeHorizontalMaze(w);
    EXPECT_EQ(w.ObstacleCount, 56); // 28 walls of two parts: the gap never reaches the bottom
    EXPECT_EQ(w.rng.Draws(), 28u);
    ExpectShape(w, 1, {550, -100, 50, 5750});
    ExpectShape(w, 2, {550, 6250, 50, 5850});
    EXPECT_FLOAT_EQ(w.ObstacleTable[55].pos.x, 28 * 550);
}

TEST(Shapes, VerticalMaze) {
    World w;
    Field(w);
    w.rng.Script({0.0f}); // first gap at the left edge
    MakeVerticalMaze(w);
    EXPECT_EQ(w.ObstacleCount, 42); // N = 22
    // A gap at 0 leaves a first part of width 0, which still takes a slot.
    ExpectShape(w, 1, {-100, 550, 0, 50});
    ExpectShape(w, 2, {500, 550, 15600, 50});
}

TEST(Shapes, MazeDrawsGapThenColours) {
    World w;
    Field(w, false);
    w.A().FieldWidth = 1100; // one wall
    // The width of 1100 is two pitches and gives one wall. Its gap is drawn first, then three
    // numbers for the colour of each part.
    w.rng.Script({0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    MakeHorizontalMaze(w);
    ASSERT_EQ(w.ObstacleCount, 2);
    EXPECT_FLOAT_EQ(w.ObstacleTable[1].height, 5750);
    EXPECT_EQ(w.ObstacleTable[1].color, 19687);
    EXPECT_EQ(w.ObstacleTable[2].color, 39424);
}

TEST(Shapes, CheckerMaze) {
    World w;
    Field(w);
    // Seven blocks and six corridors take 7 x 1600 + 6 x 500 = 14200, leaving 900 on either side;
    // five rows take 10000, leaving 1000 above and below.
    MakeCheckerMaze(w);
    ASSERT_EQ(w.ObstacleCount, 35); // 7 x 5 blocks of 1600
    ExpectShape(w, 1, {900, 1000, 1600, 1600});
    ExpectShape(w, 2, {900, 3100, 1600, 1600}); // rows inside each column
    ExpectShape(w, 35, {13500, 9400, 1600, 1600});
    EXPECT_EQ(w.rng.Draws(), 0u);
}

TEST(Shapes, Spiral) {
    World w;
    Field(w);
    MakeSpiral(w);
    // A ring has four bars. The left bar of ring 1 starts at y 1000, 500 below the top bar, which
    // leaves a way in. Ring 10 begins at shape 9 x 4 + 1 = 37, moved in by 9 x 500 = 4500 and
    // shorter by 9 x 1000.
    ASSERT_EQ(w.ObstacleCount, 40); // F = 21: 10 rings
    ExpectShape(w, 1, {0, 500, 15500, 50});
    ExpectShape(w, 2, {500, 11500, 15050, 50});
    ExpectShape(w, 3, {15500, 500, 50, 11000});
    ExpectShape(w, 4, {500, 1000, 50, 10500});
    ExpectShape(w, 37, {4500, 5000, 6500, 50}); // ring 10
}

TEST(Shapes, PolarIce) {
    World w;
    Field(w);
    // The nine shapes are laid on one spot, so only drift can part them. Drift starts switched off
    // here to show that the preset turns it on itself.
    w.A().ShapeDriftRate = 0;
    w.A().ShapesDriftHorizontal = 0;
    w.A().ShapesDriftVertical = 0;
    MakePolarIce(w);
    ASSERT_EQ(w.ObstacleCount, 9);
    for (int k = 1; k <= 9; ++k)
        ExpectShape(w, k, {4000, 3000, 8000, 6000});
    EXPECT_EQ(w.A().ShapeDriftRate, 20);
    EXPECT_EQ(w.A().ShapesDriftHorizontal, -1);
    EXPECT_EQ(w.A().ShapesDriftVertical, -1);
}

TEST(Shapes, TrashCompactor) {
    World w;
    Field(w);
    MakeTrashCompactor(w);
    ASSERT_EQ(w.ObstacleCount, 2);
    EXPECT_EQ(w.CompactorWallA, 1);
    EXPECT_EQ(w.CompactorWallB, 2);
    // Both walls reach one unit into the field, A from -999 to 1 and B from 15999, and stand out
    // 1200 beyond its top and bottom.
    ExpectShape(w, 1, {-999, -1200, 1000, 14400});
    ExpectShape(w, 2, {15999, -1200, 1000, 14400});
    EXPECT_FLOAT_EQ(w.ObstacleTable[1].vel.x, 2);
    EXPECT_FLOAT_EQ(w.ObstacleTable[2].vel.x, -2);

    World full;
    Field(full);
    Fill(full, 999);
    MakeTrashCompactor(full);
    // Wall A takes the last free slot and wall B keeps the -1 of the refused addition, at which
    // StepTrashCompactor moves nothing.
    EXPECT_EQ(full.CompactorWallA, 1000);
    EXPECT_EQ(full.CompactorWallB, -1);
}

TEST(Shapes, PresetsStopAtAFullTable) {
    World w;
    Field(w);
    // Ten free slots for the spiral's 40 bars: ten go in and the rest are dropped.
    Fill(w, 990);
    MakeSpiral(w);
    EXPECT_EQ(w.ObstacleCount, 1000);
    MakeCheckerMaze(w);
    EXPECT_EQ(w.ObstacleCount, 1000);
}

TEST(Shapes, MazesWithoutAPitchAddNothing) {
    World w;
    Field(w);
    // The pitch is then 0, by which no field can be divided into walls, so the presets must give
    // up before any draw.
    w.MazeCorridor = 0;
    w.MazeWall = 0;
    MakeHorizontalMaze(w);
    MakeVerticalMaze(w);
    MakeSpiral(w);
    EXPECT_EQ(w.ObstacleCount, 0);
    EXPECT_EQ(w.rng.Draws(), 0u);
}

} // namespace
} // namespace ostrel

/*
 * Checks how the environment grid is sized, filled and looked up. Grid sets only the settings and
 * leaves the cells unbuilt; InitEgrid then works out the columns and rows and fills the cells from
 * w.rng, so scripted draws have to be queued before it runs. Cell reads the stored table directly,
 * which gives the lookups something independent to be compared with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/envgrid.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

struct MenuHost : EngineHost {
    std::vector<int> marks;
    int offs = 0;
    void SetEgridMenu(int size) override { marks.push_back(size); }
    void EgridMenuOff() override { ++offs; }
};

// The three strengths are 10, 100 and 1000, so a draw scaled by the wrong one misses its expected
// value by a factor of ten or more.
void Grid(World& w, int32_t width, int32_t height, int16_t size) {
    test::UseDefaults(w);
    SimSettings& s = w.A();
    s.FieldWidth = width;
    s.FieldHeight = height;
    s.EGridEnabled = -1;
    s.EGridSize = size;
    s.YGravity = 10;
    s.BrownianMotion = 100;
    s.ZGravity = 1000;
}

// The stride is EGridCols + 1 because the table holds one extra column and row: with 4 x 3 cells,
// (4, 3) sits at 4 + 3 x 5 = 19, the last of 20.
const World::EnvCell& Cell(const World& w, int i, int j) {
    return w.EnvCells[size_t(i) + size_t(j) * size_t(w.EGridCols + 1)];
}

TEST(EnvGrid, DrawsColumnByColumnBuoyancyBrownianFriction) {
    World w;
    Grid(w, 16000, 12000, 4000);
    std::vector<float> draws;
    for (int k = 1; k <= 36; ++k)
        draws.push_back(k / 64.0f);
    for (float d : draws)
        w.rng.Script({d});
    InitEgrid(w);
    ASSERT_EQ(w.EGridCols, 4);
    ASSERT_EQ(w.EGridRows, 3);
    EXPECT_EQ(w.EnvCells.size(), 5u * 4u);
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const World::EnvCell& c = Cell(w, i, j);
            // Cell (0, 0) takes the draws 1/64, 2/64 and 3/64; the next three go to (0, 1), since
            // rows run inside columns.
            EXPECT_FLOAT_EQ(c.buoyancy, draws[k++] * 10) << i << "," << j;
            EXPECT_FLOAT_EQ(c.brownian, draws[k++] * 100) << i << "," << j;
            EXPECT_FLOAT_EQ(c.friction, draws[k++] * 1000) << i << "," << j;
        }
    }
    // The last column and row keep zeros.
    for (int j = 0; j <= 3; ++j)
        EXPECT_EQ(Cell(w, 4, j).friction, 0);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(Cell(w, i, 3).buoyancy, 0);
}

// Halves decide the third case: 10000 / 4000 = 2.5 gives 2 columns, while 14000 / 4000 = 3.5 gives
// 4 rows.
TEST(EnvGrid, CellCountsRoundHalvesToEven) {
    struct Case {
        int32_t width, height;
        int16_t size;
        int cols, rows;
    } cases[] = {
        {16000, 12000, 4000, 4, 3}, {9327, 6928, 4000, 2, 2},    {10000, 14000, 4000, 2, 4},
        {16000, 12000, 2500, 6, 5}, {16000, 12000, 10000, 2, 1},
    };
    for (const auto& c : cases) {
        World w;
        Grid(w, c.width, c.height, c.size);
        InitEgrid(w);
        EXPECT_EQ(w.EGridCols, c.cols) << c.width << "/" << c.size;
        EXPECT_EQ(w.EGridRows, c.rows) << c.height << "/" << c.size;
        EXPECT_EQ(w.rng.Draws(), uint64_t(3 * c.cols * c.rows));
    }
}

TEST(EnvGrid, SizesOutsideTheMenuBecomeMedium) {
    struct Case {
        int16_t in, out;
    } cases[] = {{0, 4000}, {5000, 4000}, {-7, 4000}, {2500, 2500}, {4000, 4000}, {10000, 10000}};
    for (const auto& c : cases) {
        World w;
        MenuHost host;
        w.host = &host;
        Grid(w, 16000, 12000, c.in);
        InitEgrid(w);
        EXPECT_EQ(w.A().EGridSize, c.out) << c.in;
        // Comparing the whole list also shows that the menu was marked once, with the corrected
        // size.
        EXPECT_EQ(host.marks, std::vector<int>{c.out}) << c.in;
        EXPECT_EQ(host.offs, 0);
    }
}

TEST(EnvGrid, OffClearsTheMenuAndDrawsNothing) {
    World w;
    MenuHost host;
    w.host = &host;
    Grid(w, 16000, 12000, 0);
    w.A().EGridEnabled = 0;
    InitEgrid(w);
    EXPECT_EQ(host.offs, 1);
    EXPECT_TRUE(host.marks.empty());
    EXPECT_EQ(w.A().EGridSize, 0);
    EXPECT_EQ(w.rng.Draws(), 0u);
}

// The lookups need only the settings, as no grid is built here, and they are not clamped: -3000 /
// 4000 = -0.75 gives row -1.
TEST(EnvGrid, LookupsRound) {
    World w;
    Grid(w, 16000, 12000, 4000);
    struct Case {
        float x, y;
        int col, row;
    } cases[] = {
        {1900, 1900, 0, 0}, {2100, 2100, 1, 1},   {2000, 6000, 0, 2},
        {6000, 2000, 2, 0}, {14500, 11999, 4, 3}, {-1000, -3000, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnvCellColumn(w, VecMake(c.x, c.y)), c.col) << c.x;
        EXPECT_EQ(EnvCellRow(w, VecMake(c.x, c.y)), c.row) << c.y;
    }
    // A size of 0 counts as 4000 on both axes.
    w.A().EGridSize = 0;
    EXPECT_EQ(EnvCellColumn(w, VecMake(6000, 6000)), 2);
    EXPECT_EQ(EnvCellRow(w, VecMake(6000, 6000)), 2);
}

TEST(EnvGrid, CellAtStaysInsideTheGrid) {
    World w;
    Grid(w, 16000, 12000, 4000);
    EXPECT_EQ(EnvCellAt(w, VecMake(100, 100)), nullptr); // not built yet
    w.rng.Script({0.5f, 0.5f, 0.5f});
    InitEgrid(w);
    EXPECT_EQ(EnvCellAt(w, VecMake(100, 100)), &Cell(w, 0, 0));
    EXPECT_FLOAT_EQ(EnvCellAt(w, VecMake(100, 100))->friction, 500);
    EXPECT_EQ(EnvCellAt(w, VecMake(14500, 100)), &Cell(w, 4, 0)); // the zero column
    // -90000 / 4000 rounds far below 0, so EnvCellAt clamps both indices before it reads the
    // table.
    EXPECT_EQ(EnvCellAt(w, VecMake(-90000, -90000)), &Cell(w, 0, 0));
    EXPECT_EQ(EnvCellAt(w, VecMake(1e9f, 1e9f)), &Cell(w, 4, 3));
}

} // namespace
} // namespace ostrel

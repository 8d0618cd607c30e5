// A graph's series, ring, ordering, pruning and drawing geometry without its window, and the
// slot feed that fills it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/graph_feed.h"
#include "engine/graph_model.h"
#include "engine/world.h"
#include "storage/population_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Keeps what a redraw puts on the canvas. Clear drops the recorded shapes but not the counters, so
// the lists hold the latest redraw while clears and done add up. A dot is stored as a segment of
// no length.
struct Recorder : GraphCanvas {
    struct Seg {
        float x1, y1, x2, y2;
        int32_t color;
    };
    std::vector<Seg> lines, dots;
    int clears = 0, done = 0;
    void Clear() override {
        ++clears;
        lines.clear();
        dots.clear();
    }
    void Line(float x1, float y1, float x2, float y2, int32_t color) override {
        lines.push_back({x1, y1, x2, y2, color});
    }
    void Dot(float x, float y, int32_t color) override { dots.push_back({x, y, x, y, color}); }
    void RedrawDone() override { ++done; }
};

// A model with two coloured species and no canvas; the drawing tests attach a Recorder themselves.
// The caption matters beyond the title, because it decides how a new series gets its colour.
struct Graph : ::testing::Test {
    World w;
    GraphModel g;
    void SetUp() override {
        test::UseDefaults(w);
        SimSettings& s = w.A();
        s.SpeciesCount = 2;
        s.Specie[0].Name = "abc.txt";
        s.Specie[0].Color = 0x0000FF;
        s.Specie[1].Name = "def.txt";
        s.Specie[1].Color = 0x00FF00;
        g.caption = "Populations";
        g.ResetGraph();
    }
    // Rows change places in NewPoints, so a test looks up a series by name rather than keep its
    // index. The result is -1 for an unknown name and must not be used as an index then.
    int Find(const std::string& name) {
        for (int i = 0; i < g.seriesCount; ++i)
            if (g.rows[i].seriesName == name) return i;
        return -1;
    }
};

TEST_F(Graph, ZeroAddsNothingAndTheFirstValueTakesTheSpeciesColour) {
    g.SetValues(w, "abc.txt", 0);
    EXPECT_EQ(g.seriesCount, 0);
    g.SetValues(w, "abc.txt", 5);
    ASSERT_EQ(g.seriesCount, 1);
    EXPECT_EQ(g.rows[0].seriesName, "abc.txt");
    EXPECT_EQ(g.rows[0].label, "abc");
    EXPECT_EQ(g.rows[0].seriesColor, 0x0000FF);
    EXPECT_TRUE(g.rows[0].visible);
    EXPECT_EQ(g.Value(0, 0), 5);
    g.SetValues(w, "abc.txt", 7); // the same point again: the value is replaced
    EXPECT_EQ(g.seriesCount, 1);
    EXPECT_EQ(g.Value(0, 0), 7);
}

// Names are sought in the species list, then among the first NetSpeciesCount entries of the net
// table. A name found in neither takes the colour left in the entry just past them, here entry 1.
TEST_F(Graph, ColourOfANameOutsideTheSpeciesList) {
    w.NetSpeciesTable[0].Name = "net.txt";
    w.NetSpeciesTable[0].Color = 0x123456;
    w.NetSpeciesTable[1].Color = 0x654321; // the first free entry, left from an earlier read
    w.NetSpeciesCount = 1;
    g.SetValues(w, "net.txt", 1);
    g.SetValues(w, "stranger.txt", 1);
    EXPECT_EQ(g.rows[Find("net.txt")].seriesColor, 0x123456);
    EXPECT_EQ(g.rows[Find("stranger.txt")].seriesColor, 0x654321);
    w.NetSpeciesCount = 501; // a full table: the value is dropped
    g.SetValues(w, "nobody.txt", 1);
    EXPECT_EQ(Find("nobody.txt"), -1);
}

// One draw per colour byte, lowest byte first: 0 gives 100, 0.5 gives 178 and 0.999 gives 255, so
// a draw of 0 still leaves the byte at 100.
TEST_F(Graph, DynamicCostAndSimSeriesDrawRandomColours) {
    g.caption = "Dynamic Costs";
    w.rng.Script({0.0f, 0.5f, 0.999f});
    g.SetValues(w, "Cost Multiplier", 1);
    EXPECT_EQ(g.rows[0].seriesColor, 100 + 256 * 178 + 65536 * 255);
}

// Adding strips ".txt" only in lower case and cuts a longer name to 25 characters plus three dots,
// 28 in total. Activating allows longer names, and a cut one keeps its last four characters as
// well.
TEST_F(Graph, LegendCaptions) {
    EXPECT_EQ(LegendCaptionOnAdd("abc.txt"), "abc");
    EXPECT_EQ(LegendCaptionOnAdd("abc.TXT"), "abc.TXT");
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz1234";
    EXPECT_EQ(LegendCaptionOnAdd(thirty + ".txt"), "abcdefghijklmnopqrstuvwxy...");
    EXPECT_EQ(LegendCaptionOnAdd(std::string(28, 'x')), std::string(28, 'x'));
    EXPECT_EQ(LegendCaptionOnActivate(thirty + ".txt"), thirty);
    EXPECT_EQ(LegendCaptionOnActivate(std::string(33, 'y') + "wxyz"), std::string(25, 'y') + "...wxyz");
    g.SetValues(w, thirty + ".txt", 3);
    EXPECT_EQ(g.rows[0].label, "abcdefghijklmnopqrstuvwxy...");
    // The full caption can come back because it is built from seriesName again, not from the
    // shortened label.
    g.Activate();
    EXPECT_EQ(g.rows[0].label, thirty);
}

// Rows 0 to 64 are the room there is. The late name replaces "s64" in the last row, where its 99
// overwrites the 65 stored for this point.
TEST_F(Graph, The66thNameTakesOverSeries64AndItsValues) {
    for (int i = 0; i < 65; ++i)
        g.SetValues(w, "s" + std::to_string(i), static_cast<float>(i + 1));
    ASSERT_EQ(g.seriesCount, 65);
    g.SetValues(w, "late", 99);
    EXPECT_EQ(g.seriesCount, 65);
    EXPECT_EQ(g.rows[64].seriesName, "late");
    EXPECT_EQ(g.Value(0, 64), 99);
    EXPECT_EQ(Find("s64"), -1);
}

// NewPoints sorts the rows by the values just set, with names and colours moving along, and then
// goes on to a new point. The axis labels of a redraw use the scale found by the one before, so
// the first shows 0.5 and 1 and only the second shows half of 9 and 9.
TEST_F(Graph, NewPointsOrdersByTheNewestValue) {
    g.SetValues(w, "abc.txt", 2);
    g.SetValues(w, "def.txt", 9);
    g.SetValues(w, "ghi.txt", 5);
    g.NewPoints(200);
    EXPECT_EQ(g.currentPoint, 1);
    EXPECT_EQ(g.rows[0].seriesName, "def.txt");
    EXPECT_EQ(g.rows[1].seriesName, "ghi.txt");
    EXPECT_EQ(g.rows[2].seriesName, "abc.txt");
    EXPECT_EQ(g.rows[0].value, "9");
    EXPECT_EQ(g.rows[0].seriesColor, 0x00FF00);
    EXPECT_EQ(g.scaleMax, 9);
    EXPECT_EQ(g.xLabel, "200 cycles per data point. 1 data points.");
    EXPECT_EQ(g.yLab[0], "0.5"); // the scale of this redraw was the previous one's
    EXPECT_EQ(g.yLab[1], "1");
    g.NewPoints(200);
    EXPECT_EQ(g.yLab[0], "4.5");
    EXPECT_EQ(g.yLab[1], "9");
}

TEST_F(Graph, ZeroSumSeriesGoOnlyAboveTen) {
    // Ten silent series stay; an eleventh makes every silent one go after the drawing.
    for (int i = 0; i < 10; ++i)
        g.AddSeries("quiet" + std::to_string(i), 0);
    g.NewPoints(200);
    EXPECT_EQ(g.seriesCount, 10);
    g.AddSeries("loud", 0);
    // Row 10 is "loud", added last and not sorted yet. Writing through Value gives it a sum above
    // 0 without going through SetValues.
    g.Value(g.currentPoint, 10) = 4;
    g.NewPoints(200);
    ASSERT_EQ(g.seriesCount, 1);
    EXPECT_EQ(g.rows[0].seriesName, "loud");
}

// The sums are above 0 throughout, so the rule for silent series removes nothing here. In the
// second round the 26 even names get 3 and the 25 odd ones have no newest value, which leaves 51 -
// 25 = 26.
TEST_F(Graph, AboveFiftySeriesTheNewestZerosGo) {
    // 51 series that all have values drawn, half of them without a newest value.
    for (int i = 0; i < 51; ++i) {
        g.SetValues(w, "s" + std::to_string(i), 1);
    }
    g.NewPoints(200);
    for (int i = 0; i < 51; i += 2)
        g.SetValues(w, "s" + std::to_string(i), 3);
    g.NewPoints(200);
    EXPECT_EQ(g.seriesCount, 26);
    for (int i = 0; i < g.seriesCount; ++i)
        EXPECT_EQ(g.Value(g.NewestPoint(), i), 3);
}

// The points are 0 to 1000. After the wrap currentPoint is 0 and the newest values lie at 1000, so
// sorting has to ask NewestPoint instead of subtracting 1. The label counts with currentPoint and
// therefore starts again at 0.
TEST_F(Graph, TheRingWrapsAfterThe1001stPoint) {
    for (int i = 0; i < 1000; ++i)
        g.NewPoints(200);
    EXPECT_EQ(g.currentPoint, 1000);
    g.SetValues(w, "abc.txt", 1);
    g.SetValues(w, "def.txt", 2);
    g.NewPoints(200);
    EXPECT_EQ(g.currentPoint, 0);
    EXPECT_EQ(g.NewestPoint(), 1000);
    EXPECT_EQ(g.rows[0].seriesName, "def.txt");
    EXPECT_EQ(g.xLabel, "200 cycles per data point. 0 data points.");
}

// The box starts at (120, 20) and is 3100 wide and 3150 high, which puts the middle line at y =
// 1595.
TEST_F(Graph, AnEmptyGraphDrawsOnlyTheReferenceLines) {
    Recorder rec;
    g.canvas = &rec;
    g.NewPoints(200);
    EXPECT_EQ(rec.clears, 1);
    EXPECT_EQ(rec.done, 1);
    ASSERT_EQ(rec.lines.size(), 2u);
    EXPECT_TRUE(rec.dots.empty());
    EXPECT_EQ(g.yLab[0], "0.5");
    EXPECT_EQ(g.yLab[1], "1");
    // The middle line halves the box; the top line runs along its top edge.
    EXPECT_FLOAT_EQ(rec.lines[0].y1, 20 + 3150 - 3150 / 2.0f);
    EXPECT_FLOAT_EQ(rec.lines[0].x2, 120 + 3100);
    EXPECT_FLOAT_EQ(rec.lines[1].y1, 20);
}

// 1001 points make 1000 segments, drawn after the two reference lines. The value lies at point 0
// and currentPoint has moved on to 1, so the walk starts at 1 and wraps to end at 0. With the
// scale still at 1, a value of 4 lands at 3120 - 2950 x 4 = -8680, above the box.
TEST_F(Graph, APolylineRunsFromTheOldestPointToTheNewest) {
    Recorder rec;
    g.canvas = &rec;
    g.SetValues(w, "abc.txt", 4);
    g.NewPoints(200); // scale 1 in this drawing
    const float xstep = (3100 - 200) / 1001.0f;
    const float yscale = (3150 - 200) / 1.0f;
    const float base = 20 + 3150 - 50;
    ASSERT_EQ(rec.dots.size(), 1u);
    ASSERT_EQ(rec.lines.size(), 2u + 1000u);
    const auto& first = rec.lines[2];
    EXPECT_FLOAT_EQ(first.x1, 120);
    EXPECT_FLOAT_EQ(first.y1, base);
    EXPECT_FLOAT_EQ(first.x2, 120 + 2 * xstep);
    const auto& last = rec.lines.back();
    EXPECT_FLOAT_EQ(last.x2, 120 + 1001 * xstep);
    EXPECT_FLOAT_EQ(last.y2, base - yscale * 4);
    EXPECT_EQ(last.color, 0x0000FF);
    EXPECT_FLOAT_EQ(g.rows[0].seriesSum, 4);
}

// The kept scale means that the first drawing after a reset still uses 8, while the point counter
// starts from 0 again.
TEST_F(Graph, ResetEmptiesSeriesButKeepsScaleAndGeometry) {
    g.SetValues(w, "abc.txt", 8);
    g.NewPoints(200);
    g.savedWidth = 7000;
    g.ResetGraph();
    EXPECT_EQ(g.seriesCount, 0);
    EXPECT_EQ(g.currentPoint, 0);
    EXPECT_FALSE(g.rows[0].visible);
    EXPECT_EQ(g.Value(0, 0), 0);
    EXPECT_EQ(g.scaleMax, 8);
    EXPECT_EQ(g.savedWidth, 7000);
    g.NewPoints(200);
    EXPECT_EQ(g.xLabel, "200 cycles per data point. 1 data points.");
}

// The kind is the position of the caption in kGraphCaptions. An unknown or empty caption gives 0,
// the value that FeedGraph takes as a request for all kinds.
TEST(GraphCaptions, KindsFromCaptions) {
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(GraphKindFromCaption(kGraphCaptions[k]), k);
    EXPECT_EQ(GraphKindFromCaption("Internet Populations"), 0);
    EXPECT_EQ(GraphKindFromCaption(""), 0);
}

// The text is short enough to hide float rounding: 10.3f prints as 10.3. Whole numbers get no
// decimal point.
TEST(GraphNumbers, GeneralForm) {
    EXPECT_EQ(GeneralNumber(0.5f), "0.5");
    EXPECT_EQ(GeneralNumber(10.3f), "10.3");
    EXPECT_EQ(GeneralNumber(375), "375");
    EXPECT_EQ(GeneralNumber(-2.25f), "-2.25");
    EXPECT_EQ(GeneralNumber(0), "0");
}

// Slot k stands for graph kind k, and a slot left null has no graph to feed, so each test connects
// only the graphs it wants. Entry 0 of graphs stays unused. The temporary directory serves as
// MainDir because the feed can write report files below it.
struct Feed : ::testing::Test {
    test::TempDir dir;
    World w;
    std::array<GraphModel, 16> graphs;
    GraphSlots slots{};
    void SetUp() override {
        test::UseDefaults(w);
        w.MainDir = dir.path();
        w.A().ChartInterval = 200;
        ResetRobotTable(w, 100);
        for (int k = 1; k <= 15; ++k)
            graphs[k].caption = kGraphCaptions[k];
        Robots("a.txt", 3);
        Robots("b.txt", 2);
    }
    // Appends after HighestRobot, so repeated calls add up. The robots must fit into the 100
    // places given by ResetRobotTable, as the table is not grown here.
    void Robots(const std::string& species, int count) {
        for (int i = 0; i < count; ++i) {
            const int n = ++w.HighestRobot;
            w.R(n).inuse = -1;
            w.R(n).speciesName = species;
            w.R(n).nrg = 100;
        }
    }
    int Find(const GraphModel& g, const std::string& name) {
        for (int i = 0; i < g.seriesCount; ++i)
            if (g.rows[i].seriesName == name) return i;
        return -1;
    }
};

TEST_F(Feed, OneKindGetsItsPoint) {
    slots[1] = &graphs[1];
    slots[5] = &graphs[5];
    FeedGraph(w, slots, 1);
    EXPECT_EQ(graphs[1].currentPoint, 1);
    EXPECT_EQ(graphs[5].currentPoint, 0);
    const GraphModel& g = graphs[1];
    // The values are at point 0: the feed fills the current point first and advances afterwards.
    EXPECT_EQ(g.Value(0, Find(g, "a.txt")), 3);
    EXPECT_EQ(g.Value(0, Find(g, "b.txt")), 2);
    // Kinds outside 0 to 15 are ignored, so the graph gets no second point.
    FeedGraph(w, slots, 16);
    FeedGraph(w, slots, -1);
    EXPECT_EQ(graphs[1].currentPoint, 1);
}

// A point of an empty or zero "Update Interval" stands for 200 cycles, as the feed runs.
TEST_F(Feed, AnIntervalOfNoneCountsAs200CyclesAPoint) {
    slots[1] = &graphs[1];
    for (int16_t interval : {0, -3}) {
        w.A().ChartInterval = interval;
        EXPECT_EQ(ChartIntervalOf(w.A()), 200);
        FeedGraph(w, slots, 1);
        // A result of 0 means that the label begins with this text; the number of points after it
        // differs between the rounds.
        EXPECT_EQ(graphs[1].xLabel.rfind("200 cycles per data point.", 0), 0u) << graphs[1].xLabel;
    }
    w.A().ChartInterval = 50;
    EXPECT_EQ(ChartIntervalOf(w.A()), 50);
}

TEST_F(Feed, AllKindsFeedEveryHeldSlot) {
    for (int k : {1, 5, 10, 13})
        slots[k] = &graphs[k];
    FeedGraph(w, slots, 0);
    for (int k : {1, 5, 10, 13})
        EXPECT_EQ(graphs[k].currentPoint, 1) << k;
    // Three robots with 100 energy each give 100 and not 300, so this kind shows a mean per
    // species.
    EXPECT_EQ(graphs[5].Value(0, Find(graphs[5], "a.txt")), 100);
    // The six fixed series, each fed once; a zero figure adds no series.
    EXPECT_NE(Find(graphs[10], "Upper Range"), -1);
    EXPECT_NE(Find(graphs[10], "Lower Range"), -1);
    EXPECT_EQ(graphs[13].seriesCount, 0); // no sims: the ring only advances
}

// Each call adds one point to a held graph, and the empty slots between 2 and 9 are passed over.
TEST_F(Feed, HeldGraphsAreFedInSlotOrder) {
    slots[2] = &graphs[2];
    slots[9] = &graphs[9];
    FeedHeldGraphs(w, slots);
    FeedHeldGraphs(w, slots);
    EXPECT_EQ(graphs[2].currentPoint, 2);
    EXPECT_EQ(graphs[9].currentPoint, 2);
    EXPECT_EQ(graphs[1].currentPoint, 0);
}

// Names 66 to 76 take over the last row one after another, so "s76.txt" is the one that remains
// there.
TEST_F(Feed, The77thSpeciesIsNeverFed) {
    ResetRobotTable(w, 100);
    for (int i = 1; i <= 77; ++i)
        Robots("s" + std::to_string(i) + ".txt", 1);
    slots[1] = &graphs[1];
    FeedGraph(w, slots, 1);
    EXPECT_EQ(graphs[1].seriesCount, 65); // 76 names fed into 65 columns
    EXPECT_EQ(Find(graphs[1], "s77.txt"), -1);
    EXPECT_NE(Find(graphs[1], "s76.txt"), -1);
}

TEST_F(Feed, InternetSpeciesWriteTheOwnReportAndReadAllReports) {
    fs::create_directories(fs::path(dir.path()) / "Transfers" / "F1");
    w.NetNickname = "me";
    w.A().SpeciesCount = 1;
    w.A().Specie[0].Name = "a.txt";
    w.A().Specie[0].Population = 3;
    w.A().Specie[0].Color = 0x00AA00;
    // Another simulation's report, already fetched.
    {
        // A second world with its own nickname writes the file, so the feed meets a report that it
        // did not make itself.
        World other;
        test::UseDefaults(other);
        other.NetNickname = "you";
        other.A().SpeciesCount = 1;
        other.A().Specie[0].Name = "a.txt";
        other.A().Specie[0].Population = 4;
        ASSERT_TRUE(WritePopulationFile(other, dir.path() + "/Transfers/F1/you.pop"));
    }
    slots[12] = &graphs[12];
    slots[13] = &graphs[13];
    // The feed takes the values first, then writes the own report and reads the folder, so a
    // report shows up in the graphs one feed later.
    FeedGraph(w, slots, 0); // the values of this point are those of the previous read: none
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Transfers" / "F1" / "me.pop"));
    ASSERT_EQ(w.NetSimCount, 2);
    // Entries of NetSimTable count from 1. A set is compared because the order in which a folder
    // lists its files is not fixed.
    const std::set<std::string> sims = {w.NetSimTable[1].label, w.NetSimTable[2].label};
    EXPECT_EQ(sims, (std::set<std::string>{"me", "you"}));
    EXPECT_EQ(graphs[12].seriesCount, 0);
    // In the feed of all kinds kind 13 pairs the fresh read's sims with the values computed
    // before it, which were empty.
    EXPECT_EQ(graphs[13].seriesCount, 0);
    FeedGraph(w, slots, 0);
    ASSERT_EQ(graphs[12].seriesCount, 1);
    EXPECT_EQ(graphs[12].rows[0].seriesName, "a.txt");
    // The species total adds the reports up: 3 of our own and 4 from "you".
    EXPECT_EQ(graphs[12].Value(graphs[12].NewestPoint(), 0), 7);
    EXPECT_EQ(graphs[13].seriesCount, 2);
    EXPECT_EQ(graphs[13].Value(graphs[13].NewestPoint(), Find(graphs[13], "you")), 4);
}

// No slot is held here, yet other simulations depend on the report, so writing it must not hang on
// an open graph.
TEST_F(Feed, ReportsAreWrittenAndReadEvenWithoutTheirWindow) {
    fs::create_directories(fs::path(dir.path()) / "Transfers" / "F1");
    w.NetNickname = "me";
    w.A().SpeciesCount = 1;
    w.A().Specie[0].Name = "a.txt";
    w.A().Specie[0].Population = 3;
    FeedGraph(w, slots, 0);
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Transfers" / "F1" / "me.pop"));
    EXPECT_EQ(w.NetSimCount, 1);
}

// Without the folder no report can be written or read, but the points still advance, so the graphs
// keep in step.
TEST_F(Feed, AMissingTransferFolderDoesNotStopTheFeed) {
    w.NetNickname = "me";
    slots[1] = &graphs[1];
    slots[12] = &graphs[12];
    FeedGraph(w, slots, 0);
    EXPECT_EQ(graphs[1].currentPoint, 1);
    EXPECT_EQ(graphs[12].currentPoint, 1);
    EXPECT_EQ(w.NetSimCount, 0);
}

} // namespace
} // namespace ostrel

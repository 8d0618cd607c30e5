// The graph windows: slots and their feed, reset, closed windows that go on collecting points,
// the layout and pixels of a drawn graph, and a graph after a short real run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/cycle.h"
#include "engine/run_loop.h"
#include "engine/species_stats.h"
#include "engine/world.h"
#include "support/test_support.h"
#include "ui/stats/graph_window.h"
#include "ui/stats/stats_area.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

constexpr int32_t kRed = 0x0000FF; // red in the low byte
constexpr int32_t kBlue = 0xFF0000;

struct Graphs : ::testing::Test {
    test::ScriptedProgram sp;
    World& w() { return sp.program->world(); }
    void SetUp() override {
        test::UseDefaults(w());
        w().A().ChartInterval = 200;
        SimSettings& s = w().A();
        s.SpeciesCount = 2;
        s.Specie[0].Name = "red.txt";
        s.Specie[0].Color = kRed;
        s.Specie[1].Name = "blue.txt";
        s.Specie[1].Color = kBlue;
        Robots("red.txt", 3);
        Robots("blue.txt", 1);
    }
    void Robots(const std::string& species, int count) {
        for (int i = 0; i < count; ++i) {
            const int n = ++w().HighestRobot;
            w().R(n).inuse = -1;
            w().R(n).speciesName = species;
            w().R(n).nrg = 1000;
        }
    }
    GraphWindow& Open(int kind) {
        NewGraph(*sp.program, kind, kGraphCaptions[kind]);
        GraphWindow* g = GraphOfSlot(*sp.program, kind);
        EXPECT_NE(g, nullptr);
        return *g;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(Graphs, NewGraphFillsItsSlotShowsAndFeedsAtOnce) {
    EXPECT_EQ(GraphOfSlot(*sp.program, 1), nullptr);
    GraphWindow& g = Open(1);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.windowTitle(), "Populations");
    EXPECT_EQ(g.model().currentPoint, 1);
    ASSERT_EQ(g.model().seriesCount, 2);
    EXPECT_EQ(g.model().rows[0].seriesName, "red.txt");
    EXPECT_EQ(g.model().rows[0].seriesColor, kRed);
    // Choosing the kind again while it is open adds one more point to the same window.
    NewGraph(*sp.program, 1, "Populations");
    EXPECT_EQ(GraphOfSlot(*sp.program, 1), &g);
    EXPECT_EQ(g.model().currentPoint, 2);
    EXPECT_EQ(GraphOfSlot(*sp.program, 2), nullptr);
}

TEST_F(Graphs, AClosedWindowGoesOnCollectingPoints) {
    GraphWindow& g = Open(5);
    g.close();
    EXPECT_FALSE(g.isVisible());
    FeedAllGraphs(*sp.program);
    FeedAllGraphs(*sp.program);
    EXPECT_EQ(g.model().currentPoint, 3);
    CloseGraph(*sp.program, 5);
    NewGraph(*sp.program, 5, "Energy (Species Average)");
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.model().currentPoint, 4);
    EXPECT_EQ(g.model().Value(2, 0), 1000);
    // Activation shows the legend rows again.
    Settle();
    EXPECT_TRUE(g.isActiveWindow());
    EXPECT_TRUE(g.nameLabel(0)->isVisible());
    EXPECT_EQ(g.nameLabel(0)->text(), "red");
}

TEST_F(Graphs, ResetEmptiesEveryHeldWindow) {
    GraphWindow& a = Open(1);
    GraphWindow& b = Open(9);
    Settle();
    EXPECT_TRUE(a.nameLabel(0)->isVisible());
    ResetGraphs(*sp.program);
    EXPECT_FALSE(a.nameLabel(0)->isVisible());
    for (GraphWindow* g : {&a, &b}) {
        EXPECT_EQ(g->model().seriesCount, 0);
        EXPECT_EQ(g->model().currentPoint, 0);
        EXPECT_FALSE(g->model().rows[0].visible);
    }
    FeedGraph(*sp.program, 0);
    EXPECT_EQ(a.model().currentPoint, 1);
    EXPECT_EQ(b.model().currentPoint, 1);
    EXPECT_EQ(a.model().xLabel, "200 cycles per data point. 1 data points.");
    EXPECT_EQ(a.model().seriesCount, 2);
}

TEST_F(Graphs, UpdateNowFeedsTheKindOfTheCaption) {
    GraphWindow& pop = Open(1);
    GraphWindow& nrg = Open(5);
    nrg.updateNow()->click();
    EXPECT_EQ(nrg.model().currentPoint, 2);
    EXPECT_EQ(pop.model().currentPoint, 1);
    // A caption outside the table feeds every kind.
    nrg.SetCaption("Internet Populations");
    nrg.updateNow()->click();
    EXPECT_EQ(nrg.model().currentPoint, 3);
    EXPECT_EQ(pop.model().currentPoint, 2);
    EXPECT_EQ(nrg.updateNow()->text(), "Update Now");
    EXPECT_EQ(nrg.updateNow()->toolTip(), "Updates graph now without waiting for next update interval");
}

// True when a pixel of `color` lies within one pixel of (x, y).
bool Near(const QImage& img, int x, int y, QColor color) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.width() && py < img.height() &&
                img.pixelColor(px, py) == color)
                return true;
        }
    return false;
}

TEST_F(Graphs, DrawnGraphPixelsAndLegend) {
    GraphWindow& g = Open(1);
    Settle();
    // A new window opens 6500 by 4000 twips; the plot box follows the window.
    EXPECT_NEAR(g.width(), 433, 1);
    EXPECT_NEAR(g.height(), 267, 1);
    const GraphBox& box = g.model().box;
    EXPECT_FLOAT_EQ(box.height, g.height() * 15.0f - 850);
    EXPECT_FLOAT_EQ(box.width, g.width() * 15.0f - 3400);
    for (int i = 0; i < 3; ++i)
        FeedGraph(*sp.program, 1);
    Settle();
    const QImage& img = g.surface();
    const float scale = g.model().scaleMax; // the scale of the next drawing: 3
    ASSERT_EQ(scale, 3);
    // The last drawing used scale 3 too: red at its value 3, blue at 1, both at 0 before.
    const float xstep = (box.width - 200) / 1001;
    const float base = box.top + box.height - 50;
    const float yscale = (box.height - 200) / 3;
    const int xEnd = static_cast<int>((box.left + 1000.5f * xstep) / 15);
    EXPECT_TRUE(Near(img, xEnd, static_cast<int>(std::lround((base - yscale * 3) / 15)), QColor(255, 0, 0)));
    EXPECT_TRUE(Near(img, xEnd, static_cast<int>(std::lround((base - yscale * 1) / 15)), QColor(0, 0, 255)));
    const int xOld = static_cast<int>((box.left + 300 * xstep) / 15);
    const QColor zeroLine = img.pixelColor(xOld, static_cast<int>(std::lround(base / 15)));
    EXPECT_TRUE(zeroLine == QColor(255, 0, 0) || zeroLine == QColor(0, 0, 255));
    // The two black reference lines: the middle of the box and its top edge.
    const int xMid = static_cast<int>((box.left + box.width / 2) / 15);
    EXPECT_TRUE(Near(img, xMid, static_cast<int>((box.top + box.height / 2) / 15), QColor(0, 0, 0)));
    EXPECT_TRUE(Near(img, xMid, static_cast<int>(box.top / 15), QColor(0, 0, 0)));
    // Away from the lines the surface keeps the window colour.
    EXPECT_EQ(img.pixelColor(xMid, static_cast<int>((box.top + box.height * 0.25f) / 15)),
              g.palette().color(QPalette::Window));
    EXPECT_EQ(g.yLabel(0)->text(), "1.5");
    EXPECT_EQ(g.yLabel(1)->text(), "3");

    // The legend: newest value first, the name without ".txt", its swatch in the series colour.
    EXPECT_TRUE(g.nameLabel(0)->isVisible());
    EXPECT_EQ(g.nameLabel(0)->text(), "red");
    EXPECT_EQ(g.valueLabel(0)->text(), "3");
    EXPECT_EQ(g.nameLabel(0)->toolTip(), "3");
    EXPECT_EQ(g.swatch(0)->color(), kRed);
    EXPECT_EQ(g.nameLabel(1)->text(), "blue");
    EXPECT_FALSE(g.nameLabel(2)->isVisible());
    EXPECT_EQ(g.xLabel()->text(), "200 cycles per data point. 4 data points.");
    // Rows stand at a pitch of 200 twips to the right of the plot box.
    EXPECT_EQ(g.swatch(1)->y() - g.swatch(0)->y(), 13);
    EXPECT_GT(g.swatch(0)->x(), static_cast<int>((box.left + box.width) / 15));
}

// The plain way to draw a graph: a pen made for every line and dot.
struct PlainCanvas : GraphCanvas {
    QImage img;
    QColor back;
    std::unique_ptr<QPainter> pt;
    PlainCanvas(QSize size, QColor background) : img(size, QImage::Format_RGB32), back(background) {}
    QPainter& P() {
        if (!pt) {
            pt = std::make_unique<QPainter>(&img);
            pt->scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
        }
        return *pt;
    }
    void Clear() override {
        pt.reset();
        img.fill(back);
    }
    void Line(float x1, float y1, float x2, float y2, int32_t color) override {
        P().setPen(QPen(ColorOf(color), 0));
        P().drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void Dot(float x, float y, int32_t color) override {
        P().setPen(QPen(ColorOf(color), 0));
        P().drawPoint(QPointF(x, y));
    }
    void RedrawDone() override { pt.reset(); }
};

// Crossing series of many colours, drawn by the window, give the very pixels of the plain way.
TEST_F(Graphs, TheWindowDrawsThePixelsOfAPenPerLine) {
    GraphWindow& g = Open(1);
    g.resize(600, 400);
    Settle();
    GraphModel& m = g.model();
    m.ResetGraph();
    for (int s = 0; s < 12; ++s)
        m.AddSeries("s" + std::to_string(s), 0x102030 * (s + 1) + 0x0F * s);
    // The ring full and wrapped: every point holds values, the newest just before point 400.
    for (int p = 0; p < kGraphPoints; ++p)
        for (int s = 0; s < 12; ++s)
            m.Value(p, s) = 50 + 40 * std::sin(0.01f * p * (s + 1)) + s;
    m.currentPoint = 400;
    m.RedrawGraph(200);
    GraphModel plain = m;
    PlainCanvas canvas(g.surface().size(), g.palette().color(QPalette::Window));
    plain.canvas = &canvas;
    plain.RedrawGraph(200);
    m.RedrawGraph(200);
    ASSERT_EQ(g.surface().size(), canvas.img.size());
    EXPECT_TRUE(g.surface() == canvas.img);
    // The legend follows the newest values: the highest first.
    EXPECT_EQ(g.valueLabel(0)->text().toStdString(), m.rows[0].value);
    EXPECT_EQ(g.nameLabel(0)->text().toStdString(), m.rows[0].label);
    EXPECT_EQ(g.nameLabel(0)->size(), g.nameLabel(0)->sizeHint());
}

// Pruned series hand their rows to the next ones: each name label takes the new name's width.
TEST_F(Graphs, LegendLabelsFitTheNamesThatMoveIntoTheirRows) {
    GraphWindow& g = Open(1);
    Settle();
    GraphModel& m = g.model();
    m.ResetGraph();
    const std::vector<std::string> names = {
        "a", "quiet one", "bb", "a much longer name", "c", "quiet", "ddddddddddddddd", "e", "ff",
        "g", "hh",        "iii"};
    for (const std::string& n : names)
        m.AddSeries(n, 0x202020);
    // Every series but the two quiet ones gets a value that falls with its place.
    for (int s = 0; s < static_cast<int>(names.size()); ++s)
        if (names[s].rfind("quiet", 0) != 0) m.Value(m.currentPoint, s) = 100.0f - s;
    m.NewPoints(200); // the quiet ones go, drawn this once
    m.NewPoints(200);
    Settle();
    ASSERT_EQ(m.seriesCount, 10);
    for (int i = 0; i < m.seriesCount; ++i) {
        QLabel* l = g.nameLabel(i);
        EXPECT_EQ(l->text().toStdString(), m.rows[i].label) << i;
        EXPECT_EQ(l->size(), l->sizeHint()) << m.rows[i].label;
    }
    EXPECT_EQ(m.rows[1].label, "bb");
    EXPECT_FALSE(g.nameLabel(10)->isVisible());
}

// The text under the plot stays readable beside "Update Now" at the opening size and larger.
TEST_F(Graphs, UpdateNowNeverCoversTheDataPointText) {
    GraphWindow& g = Open(1);
    Settle();
    for (QSize size : {QSize(433, 267), QSize(300, 200), QSize(900, 600)}) {
        g.resize(size);
        for (int i = 0; i < 120; ++i)
            FeedGraph(*sp.program, 1);
        Settle();
        QLabel* text = g.xLabel();
        ASSERT_TRUE(text->text().startsWith("200 cycles per data point. ") &&
                    text->text().endsWith(" data points."));
        const QRect shown(text->pos(), text->sizeHint());
        EXPECT_FALSE(shown.intersects(g.findChild<QPushButton*>("UpdateNow")->geometry())) << size.width();
        EXPECT_TRUE(g.rect().contains(shown)) << size.width();
    }
}

TEST_F(Graphs, ResizingLaysOutAndKeepsTheGeometry) {
    GraphWindow& g = Open(1);
    Settle();
    g.resize(600, 400);
    Settle();
    EXPECT_FLOAT_EQ(g.model().box.width, 600 * 15.0f - 3400);
    EXPECT_FLOAT_EQ(g.model().box.height, 400 * 15.0f - 850);
    EXPECT_EQ(g.model().savedWidth, 9000);
    EXPECT_EQ(g.model().savedHeight, 6000);
    EXPECT_EQ(g.surface().size(), QSize(600, 400));
    // Too small a window keeps its layout and is neither redrawn nor saved.
    g.resize(150, 50);
    Settle();
    EXPECT_FLOAT_EQ(g.model().box.width, 600 * 15.0f - 3400);
    EXPECT_EQ(g.model().savedWidth, 9000);
    // Closed and opened again, it comes back at its saved size.
    g.resize(500, 300);
    Settle();
    g.close();
    NewGraph(*sp.program, 1, "Populations");
    Settle();
    EXPECT_EQ(g.size(), QSize(500, 300));
}

// A running simulation of the shipped robots, passes run by hand.
struct RunningGraphs : ::testing::Test {
    test::DataRoot root;
    test::ScriptedProgram sp{Answer::Yes, Answer::No};
    World& w() { return sp.program->world(); }
    void SetUp() override {
        test::WriteExitSettings(root, 9000);
        ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 4), 0);
        sp.program->StartUp("", root.path);
        ASSERT_TRUE(RunLoopActive(w()));
        ASSERT_TRUE(w().Active);
    }
};

TEST_F(RunningGraphs, TheRunLoopFeedsAtTheChartInterval) {
    NewGraph(*sp.program, 1, "Populations");
    NewGraph(*sp.program, 5, "Energy (Species Average)");
    GraphWindow& pop = *GraphOfSlot(*sp.program, 1);
    GraphWindow& nrg = *GraphOfSlot(*sp.program, 5);
    nrg.close();
    w().A().ChartInterval = 4;
    w().A().TotalCycles = 0;
    for (int i = 0; i < 10; ++i)
        RunLoopPass(w());
    // Cycles 4 and 8 of the ten gave points, to the shown and the closed window alike.
    EXPECT_EQ(w().A().TotalCycles, 10);
    EXPECT_EQ(pop.model().currentPoint, 1 + 2);
    EXPECT_EQ(nrg.model().currentPoint, 1 + 2);
    EXPECT_EQ(pop.model().xLabel, "4 cycles per data point. 3 data points.");
    EXPECT_EQ(GraphOfSlot(*sp.program, 2), nullptr);
}

// A short real run of the shipped robots; with OSTREL_GRAB_DIR set the window is saved there.
TEST(GraphAfterARun, PopulationsOfTheShippedRobots) {
    test::DataRoot root;
    test::WriteExitSettings(root, 9000);
    ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 4), 0);
    test::ScriptedProgram sp({Answer::Yes, Answer::No});
    sp.program->StartUp("", root.path);
    World& w = sp.program->world();
    w.A().ChartInterval = 5;
    NewGraph(*sp.program, 1, "Populations");
    GraphWindow* g = GraphOfSlot(*sp.program, 1);
    ASSERT_NE(g, nullptr);
    const int32_t start = w.A().TotalCycles;
    while (w.A().TotalCycles < start + 300 && !sp.program->ended())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(sp.program->ended());
    EXPECT_GE(g->model().currentPoint, 60);
    EXPECT_GE(g->model().seriesCount, 1);
    EXPECT_TRUE(g->nameLabel(0)->isVisible());
    if (const char* dir = std::getenv("OSTREL_GRAB_DIR"))
        g->grab().save(QString(dir) + "/graph_populations.png");
    NewGraph(*sp.program, 5, "Energy (Species Average)");
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (const char* dir = std::getenv("OSTREL_GRAB_DIR"))
        GraphOfSlot(*sp.program, 5)->grab().save(QString(dir) + "/graph_energy.png");
}

} // namespace
} // namespace ostrel

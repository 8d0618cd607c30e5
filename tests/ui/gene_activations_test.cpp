// The gene activations window: fed by the DNA pass from the selected robot while shown, its
// levels, strip, numbers, blanking and reloading.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

#include "engine/world.h"
#include "genome/dna_text.h"
#include "genome/genes.h"
#include "genome/interpreter.h"
#include "genome/robot_file.h"
#include "support/test_support.h"
#include "ui/stats/gene_activations.h"
#include "ui/stats/stats_area.h"
#include "ui_fixtures.h"

namespace ostrel {
namespace {

using Win = GeneActivationsWindow;

struct Activations : ::testing::Test {
    test::ScriptedProgram sp;
    World& w() { return sp.program->world(); }
    void SetUp() override { test::UseDefaults(w()); }
    // A robot whose genes 1 and 3 run every cycle and gene 2 never.
    int Robot() {
        const int n = AllocateRobotSlot(w());
        w().R(n).inuse = -1;
        w().R(n).nextDef = 1;
        w().R(n).nrg = 1000;
        const std::string text = "cond 1 2 < start 5 50 store stop\r\n"
                                 "cond 1 2 > start 6 51 store stop\r\n"
                                 "cond start 7 52 store stop\r\n";
        EXPECT_TRUE(LoadDnaText(w(), std::string_view(text), "three.txt", n));
        w().R(n).dnalen = DnaLength(w().R(n).dna);
        w().R(n).genes = GeneCount(w().R(n).dna);
        EXPECT_EQ(w().R(n).genes, 3);
        return n;
    }
    Win& Show() {
        ShowGeneActivationsWindow(*sp.program);
        Win* a = GeneActivations(*sp.program);
        EXPECT_NE(a, nullptr);
        return *a;
    }
    // The colour in the middle of cell g of n in the area starting at `top` twips.
    static QColor CellColor(const Win& a, int g, int n, float top, float height) {
        const float w = Win::kWidth / n;
        return a.surface().pixelColor(static_cast<int>(((g - 0.5f) * w) / 15),
                                      static_cast<int>((top + height / 2) / 15));
    }
};

TEST_F(Activations, TheDnaPassShowsTheSelectedRobotsGenes) {
    const int n = Robot();
    w().FocusRobot = static_cast<int16_t>(n);
    // Not shown: the pass does not feed it.
    ExecuteAllRobots(w());
    EXPECT_EQ(GeneActivations(*sp.program), nullptr);
    EXPECT_FALSE(GeneActivationsVisible(*sp.program));

    Win& a = Show();
    EXPECT_TRUE(GeneActivationsVisible(*sp.program));
    EXPECT_EQ(a.windowTitle(), "Genes Activations");
    EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
    ExecuteAllRobots(w());
    EXPECT_EQ(a.ActivityLevel(), (std::vector<int16_t>{0, 20, 0, 20}));
    const QColor green(0, 255, 0), red(255, 0, 0);
    EXPECT_EQ(CellColor(a, 1, 3, Win::kStripTop, Win::kStripHeight), green);
    EXPECT_EQ(CellColor(a, 2, 3, Win::kStripTop, Win::kStripHeight), red);
    EXPECT_EQ(CellColor(a, 3, 3, Win::kStripTop, Win::kStripHeight), green);
    // Level bars: cyan grows from the bottom, blue above it; gene 2 is all blue.
    const float w3 = Win::kWidth / 3;
    const auto at = [&](int g, float y) {
        return a.surface().pixelColor(static_cast<int>((g - 0.5f) * w3 / 15), static_cast<int>(y / 15));
    };
    EXPECT_EQ(at(1, Win::kBarsHeight - 30), QColor(0, 255, 255));
    EXPECT_EQ(at(1, 60), QColor(0, 0, 255));
    EXPECT_EQ(at(2, Win::kBarsHeight - 30), QColor(0, 0, 255));

    // Another robot is not drawn.
    const int other = Robot();
    w().FocusRobot = static_cast<int16_t>(other);
    w().R(n).disableDNA = -1;
    ExecuteAllRobots(w());
    EXPECT_EQ(a.ActivityLevel(), (std::vector<int16_t>{0, 36, 0, 36}));
    if (const char* dir = std::getenv("OSTREL_GRAB_DIR"))
        a.grab().save(QString(dir) + "/gene_activations.png");
}

TEST_F(Activations, LevelsRiseAndFall) {
    Win a;
    const int16_t on[] = {0, -1}, off[] = {0, 0};
    a.DrawGrid(on, 2); // one gene: the levels start with that bound, so no renumbering
    std::vector<int> rise, fall;
    for (int i = 0; i < 19; ++i) {
        a.DrawGrid(on, 2);
        rise.push_back(a.ActivityLevel()[1]);
    }
    for (int i = 0; i < 19; ++i) {
        a.DrawGrid(off, 2);
        fall.push_back(a.ActivityLevel()[1]);
    }
    EXPECT_EQ(rise,
              (std::vector<int>{36, 49, 59, 67, 74, 79, 83, 86, 89, 91, 93, 94, 95, 96, 97, 98, 98, 98, 98}));
    EXPECT_EQ(fall, (std::vector<int>{78, 62, 50, 40, 32, 26, 21, 17, 14, 11, 9, 7, 6, 5, 4, 3, 2, 2, 2}));
}

// The columns of the number strip that hold ink (text or ticks).
std::vector<int> InkColumns(const QImage& img, QColor background) {
    std::vector<int> cols;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) != background) {
                cols.push_back(x);
                break;
            }
    return cols;
}

TEST_F(Activations, GeneNumbersAndTicks) {
    Win a;
    const QColor bg = a.palette().color(QPalette::Window);
    std::vector<int16_t> flags(25, 0);
    a.DrawGrid(flags.data(), 2); // one gene at first: the strip stays empty
    EXPECT_TRUE(InkColumns(a.numbers(), bg).empty());
    a.DrawGrid(flags.data(), 25); // 24 genes: every one numbered, no ticks
    const std::vector<int> ink24 = InkColumns(a.numbers(), bg);
    ASSERT_FALSE(ink24.empty());
    EXPECT_LT(ink24.front(), 381 / 24); // "1" over the first cell
    std::vector<int16_t> flags26(26, 0);
    a.DrawGrid(flags26.data(), 26); // 25 genes: labels 5, 10, 15, 20 and a tick after each
    const QImage& img = a.numbers();
    const float c = Win::kWidth / 25;
    for (int k : {5, 10, 15, 20}) {
        const int x = static_cast<int>(k * c / 15);
        bool tick = false;
        for (int dx = -1; dx <= 1 && !tick; ++dx)
            tick = img.pixelColor(x + dx, 2) == QColor(0, 0, 0);
        EXPECT_TRUE(tick) << k;
    }
    // Nothing is written over the first five genes.
    const std::vector<int> ink25 = InkColumns(img, bg);
    EXPECT_GE(ink25.front(), static_cast<int>(5 * c / 15) - 1);
    // No genes: the strip and bars keep their picture, the numbers show a single "1".
    const QImage before = a.surface();
    const int16_t none[] = {0};
    a.DrawGrid(none, 1);
    EXPECT_EQ(a.surface(), before);
    const std::vector<int> ink0 = InkColumns(a.numbers(), bg);
    ASSERT_FALSE(ink0.empty());
    EXPECT_NEAR((ink0.front() + ink0.back()) / 2.0, 381 / 2.0, 8);
}

TEST_F(Activations, NoFocusBlacksOutAndClosingStartsAfresh) {
    const int n = Robot();
    w().FocusRobot = static_cast<int16_t>(n);
    Win& a = Show();
    ExecuteAllRobots(w());
    const QImage numbers = a.numbers();
    GeneActivationsNoFocus(*sp.program);
    EXPECT_EQ(CellColor(a, 1, 3, Win::kStripTop, Win::kStripHeight), QColor(0, 0, 0));
    EXPECT_EQ(CellColor(a, 2, 3, Win::kBarsTop, Win::kBarsHeight), QColor(0, 0, 0));
    EXPECT_EQ(a.numbers(), numbers);
    EXPECT_EQ(a.ActivityLevel()[1], 20);
    ExecuteAllRobots(w());
    EXPECT_EQ(CellColor(a, 1, 3, Win::kStripTop, Win::kStripHeight), QColor(0, 255, 0));
    EXPECT_EQ(a.ActivityLevel()[1], 36);
    a.close();
    EXPECT_FALSE(GeneActivationsVisible(*sp.program));
    ExecuteAllRobots(w());
    Show();
    ExecuteAllRobots(w());
    EXPECT_EQ(a.ActivityLevel(), (std::vector<int16_t>{0, 20, 0, 20}));
}

} // namespace
} // namespace ostrel

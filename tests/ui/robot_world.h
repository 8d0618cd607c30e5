// A small world in a program with its simulation window on screen (offscreen), for the robot
// windows' tests: species from our shipped robots, robots placed where a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "engine/headless.h"
#include "engine/start.h"
#include "engine/world.h"
#include "support/test_support.h"
#include "ui/main/main_window.h"
#include "ui/main/sim_view.h"
#include "ui/main/windows.h"
#include "ui_fixtures.h"

namespace ostrel::test {

struct RobotWorldTest : ::testing::Test {
    DataRoot root;
    ScriptedProgram sp;

    Program& p() { return *sp.program; }
    World& w() { return sp.program->world(); }
    SimView& view() { return *p().window().simView(); }

    void SetUp() override {
        UseDefaults(w());
        w().MainDir = root.path;
        SimWindowLoad(w());
        w().A().FieldWidth = 4000;
        w().A().FieldHeight = 3000;
        ASSERT_EQ(SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 0), 3);
        StartSimul(w(), RunOrigin::StartUp);
        w().Active = 0;
        AttachSimulationWindow(p());
        p().window().resize(1000, 800);
        p().window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p().window()));
        p().Redraw();
        p().view().ShowWholeField(4000, 3000);
    }
    // The species entry whose DNA file is `name`.
    int Species(const std::string& name) {
        for (int k = 0; k < w().A().SpeciesCount; ++k)
            if (w().A().Specie[k].Name == name) return k;
        ADD_FAILURE() << name;
        return 0;
    }
    // A robot of the species at (x, y) with the given radius.
    int Robot(float x, float y, float radius = 150, const std::string& species = "Grazer.txt") {
        const int n = AddRobotFromSpecies(w(), Species(species), x, y);
        EXPECT_GT(n, 0);
        if (n > 0) {
            w().R(n).pos = VecMake(x, y);
            w().R(n).radius = radius;
        }
        return n;
    }
    // The pixel of a world point on the simulation window.
    QPoint Pixel(double x, double y) {
        return QPoint(int(std::lround(p().view().PixelX(x))), int(std::lround(p().view().PixelY(y))));
    }
    // A move with no button held over a world point: it anchors clicks.
    void Hover(double x, double y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(Pixel(x, y)), view().mapToGlobal(QPointF(Pixel(x, y))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &e);
    }
    void Drag(double x, double y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(Pixel(x, y)), view().mapToGlobal(QPointF(Pixel(x, y))),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &e);
    }
    void Click(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        Hover(x, y);
        QTest::mouseClick(&view(), b, Qt::NoModifier, Pixel(x, y));
    }
    // What a window system delivers: press, release, the double click for the second press,
    // and its release.
    void DoubleClick(double x, double y) {
        Click(x, y);
        QTest::mouseDClick(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(x, y));
        QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, Pixel(x, y));
    }
};

} // namespace ostrel::test

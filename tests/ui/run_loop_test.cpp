// The run loop on the window timers: passes, the pause of limitgraphics, the one-second timer
// and the fatal-error path through the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <fstream>

#include <filesystem>

#include "engine/cycle.h"
#include "engine/digest.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/world.h"
#include "storage/simulation_file.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"
#include "ui/main/sim_view.h"
#include "ui/main/windows.h"
#include "ui/robot/details_window.h"
#include "ui/robot/robot_area.h"
#include "ui_fixtures.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

struct RunningProgram : ::testing::Test {
    test::DataRoot root;
    test::ScriptedProgram sp;
    void SetUp() override {
        test::WriteExitSettings(root, 8000);
        ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
        sp.prompter->answers = {Answer::Yes, Answer::No};
        sp.program->StartUp("", root.path);
        ASSERT_TRUE(RunLoopActive(w()));
        sp.prompter->asked.clear();
    }
    World& w() { return sp.program->world(); }
    // Serves the event loop for `ms` milliseconds; returns the time it took.
    qint64 Serve(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !sp.program->ended())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return t.elapsed();
    }
    // Waits in the event loop as the program's own loop does, for `ms` milliseconds; returns
    // the processor time the process used meanwhile, in milliseconds.
    double Idle(int ms) {
        const std::clock_t c0 = std::clock();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    }
    // Runs what is due now, without waiting for anything to become due.
    void Turn() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    void Press(const char* key) { Commands(*sp.program).ToolbarButton(key)->trigger(); }
};

// The fatal-error path of a running program: the message through the windows' prompter, the
// save beside the other saves, and the end with code 1 (the loop's own triggers are the core's
// tests).
TEST_F(RunningProgram, FatalErrorTellsSavesAndEnds) {
    Serve(100);
    FatalError(w(), "File not found");
    ASSERT_TRUE(sp.program->ended());
    EXPECT_EQ(sp.endCalls, 1);
    EXPECT_EQ(sp.lastEndCode, 1);
    ASSERT_FALSE(sp.Asked().empty());
    EXPECT_EQ(sp.Asked()[0], "Error. File not found.  Saving sim in saves directory as error.sim");
    EXPECT_GT(fs::file_size(root.SavesFile("error.sim")), 0u);
    EXPECT_FALSE(RunLoopActive(w()));
}

TEST_F(RunningProgram, LimitGraphicsSpacesThePasses) {
    w().limitgraphics = -1;
    Serve(100); // a pass already scheduled without the pause runs first
    const int32_t cycles = w().A().TotalCycles;
    const qint64 took = Serve(500);
    EXPECT_LE(w().A().TotalCycles - cycles, took / 67 + 1);
    EXPECT_GT(w().A().TotalCycles, cycles);
}

TEST_F(RunningProgram, OneSecondTimerCountsTheRunTime) {
    const int32_t seconds = w().A().RunSeconds;
    Serve(1300);
    EXPECT_GE(w().A().RunSeconds, seconds + 1);
    EXPECT_GE(sp.program->cyclesPerSecond(), 0.0f);
}

TEST_F(RunningProgram, PausedSimulationRunsNoCycles) {
    w().Active = 0;
    const int32_t cycles = w().A().TotalCycles;
    Serve(200);
    EXPECT_EQ(w().A().TotalCycles, cycles);
    EXPECT_TRUE(RunLoopActive(w()));
}

// The autosave timer's tick, as the minute timer runs it.
TEST_F(RunningProgram, AutosavesMakeTheirFolderAndTellAFailureOnce) {
    const fs::path folder = fs::path(root.path) / "autosave";
    fs::remove_all(folder);
    w().A().AutoSimMinutes = 1;
    w().A().AutoRobMinutes = 1;
    w().A().AutoSimPath = "run";
    w().A().AutoRobPath = "best";
    AutoSaveTick(w());
    EXPECT_GT(fs::file_size(folder / "run1.sim"), 0u);
    EXPECT_GT(fs::file_size(folder / "best1.ogn"), 0u);
    EXPECT_TRUE(sp.Asked().empty());

    // A file where the folder should be: every save fails, each kind is told once.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    for (int minute = 0; minute < 3; ++minute)
        AutoSaveTick(w());
    ASSERT_EQ(sp.Asked().size(), 2u);
    EXPECT_EQ(sp.Asked()[0].rfind("The autosave of the simulation failed: ", 0), 0u);
    EXPECT_EQ(sp.Asked()[1].rfind("The autosave of the fittest organism failed: ", 0), 0u);
    EXPECT_EQ(w().AutoSimNumber, 4);
    const int32_t cycles = w().A().TotalCycles;
    Serve(100);
    EXPECT_FALSE(sp.program->ended());
    EXPECT_GT(w().A().TotalCycles, cycles);

    // Saves that work again are quiet; a failure after them is told again.
    fs::remove(folder);
    AutoSaveTick(w());
    EXPECT_TRUE(fs::exists(folder / "run5.sim"));
    EXPECT_EQ(sp.Asked().size(), 2u);
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    AutoSaveTick(w());
    EXPECT_EQ(sp.Asked().size(), 4u);
}

TEST_F(RunningProgram, PausedSimulationHoldsNoProcessor) {
    Idle(100); // the running world's passes
    Press("stop");
    const int32_t cycles = w().A().TotalCycles;
    const double cpu = Idle(600);
    EXPECT_EQ(w().A().TotalCycles, cycles);
    EXPECT_LT(cpu, 150.0) << "a paused world used " << cpu << " ms of processor in 600 ms";

    // Play wakes the loop at once: the pass is due now, not at the paused world's slow tick,
    // so a few turns of the event loop without waiting run it.
    Press("play");
    Turn();
    EXPECT_GT(w().A().TotalCycles, cycles);

    // So does the File menu's pause, the second time.
    Commands(*sp.program).Action("pause")->trigger();
    Idle(300);
    const int32_t paused = w().A().TotalCycles;
    Commands(*sp.program).Action("pause")->trigger();
    Turn();
    EXPECT_GT(w().A().TotalCycles, paused);
}

// The run loop draws no more frames than a screen can show, but never at the cost of a result:
// the world runs as it runs without a window, and once it stops the newest state is on screen.
TEST_F(RunningProgram, FewerFramesChangeNoResultAndTheLastStateIsShown) {
    const int32_t start = w().A().TotalCycles;
    QElapsedTimer t;
    t.start();
    while (w().A().TotalCycles < start + 60 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w().Active = 0;
    Serve(150);
    const int32_t ran = w().A().TotalCycles - start;
    ASSERT_GE(ran, 60);

    QImage fresh(sp.program->window().simView()->BackImage().size(), QImage::Format_RGB32);
    sp.program->painter().Redraw(w(), sp.program->view(), sp.program->switches(), fresh);
    EXPECT_TRUE(fresh == sp.program->window().simView()->BackImage().convertToFormat(QImage::Format_RGB32));

    World headless;
    headless.MainDir = root.path;
    headless.settings.pending = w().settings.pending;
    headless.settings.CommitAll();
    ASSERT_TRUE(LoadSimulationFile(headless, root.SavesFile("lastexit.sim")));
    startloaded(headless);
    for (int k = 0; k < ran; ++k)
        SimulationCycle(headless);
    EXPECT_EQ(headless.A().TotalCycles, w().A().TotalCycles);
    EXPECT_EQ(WorldDigest(headless), WorldDigest(w()));
}

// Inside a pass the cycle's yields turn the event loop once its interval has passed since it
// last ran, and only then: a yield before that lets nothing run, and tells the passes that no
// robot can have moved.
TEST_F(RunningProgram, YieldsInsideAPassServeWaitingEventsOnceTheirIntervalHasPassed) {
    auto* host = dynamic_cast<QtHost*>(w().host);
    ASSERT_NE(host, nullptr);
    bool served = false;
    QElapsedTimer since;
    host->EventsServed();
    since.start();
    QObject target;
    QMetaObject::invokeMethod(
        &target, [&served] { served = true; }, Qt::QueuedConnection);
    host->Yield();
    if (since.elapsed() < QtHost::kYieldMs) {
        EXPECT_FALSE(served);
        EXPECT_FALSE(host->YieldMayMoveRobots());
    }
    QThread::msleep(QtHost::kYieldMs + 2);
    host->Yield();
    EXPECT_TRUE(served);
    EXPECT_TRUE(host->YieldMayMoveRobots());
}

// The details window is refreshed after every cycle, though the field is drawn at most once per
// screen refresh, and once the world stops it shows the newest state.
TEST_F(RunningProgram, DetailsFollowEveryCycleAndEndOnTheNewestState) {
    int n = 0;
    for (int k = 1; k <= w().HighestRobot && n == 0; ++k)
        if (w().InUse(k) && w().R(k).veg) n = k;
    ASSERT_GT(n, 0);
    w().R(n).nrg = 30000; // it should outlive the run
    w().FocusRobot = static_cast<int16_t>(n);
    ShowRobotDetails(*sp.program, n);
    DetailsWindow& d = sp.program->Area<RobotArea>(AreaId::Robot).Details();
    d.MemoryClick(); // the memory dump: rewritten at every refresh
    auto* box = d.findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    int refreshes = 0;
    QObject::connect(box, &QPlainTextEdit::textChanged, [&refreshes] { ++refreshes; });

    const int32_t start = w().A().TotalCycles;
    QElapsedTimer t;
    t.start();
    while (w().A().TotalCycles < start + 200 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 took = t.elapsed();
    const int ran = w().A().TotalCycles - start;
    ASSERT_GE(ran, 200);
    // The dump holds the robot's age, so each refresh rewrites it; the first cycle may have run
    // before the count began.
    EXPECT_GE(refreshes, ran - 1) << ran << " cycles in " << took << " ms";

    w().Active = 0;
    Serve(150);
    ASSERT_EQ(w().FocusRobot, n) << "the selected robot died";
    QString dump = QString::fromStdString(d.GetRobMemoryString(n));
    dump.replace("\r\n", "\n");
    EXPECT_EQ(d.PaneText(), dump);
    EXPECT_EQ(d.Value("robage").trimmed().toInt(), w().R(n).age);
}

} // namespace
} // namespace ostrel

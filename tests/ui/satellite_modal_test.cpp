// The modal satellite dialogs through their entry points: shown modally, counted into the
// program's modal depth so the run loop holds, and their edits kept when they close.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include "engine/run_loop.h"
#include "satellite_support.h"
#include "ui/main/windows.h"

namespace ostrel {
namespace {

using test::Child;

// Opens dialogs through their Show functions, which do not return until the dialog is closed. A
// test therefore queues a timer callback first; the dialog's own event loop runs it, and there the
// callback finds the active modal widget, works on it and closes it. Results go into locals
// captured by reference and are checked once the Show function has returned.
struct ModalTest : test::SatelliteProgram {};

TEST_F(ModalTest, EachModalDialogCountsItselfAndKeepsItsEdits) {
    struct Case {
        const char* form;
        const char* caption;
        std::function<void(Program&)> show;
        const char* box;
        const char* typed;
        const char* okay;
        std::function<bool(World&)> written;
    };
    // Typed numbers are converted on the way: "2" becomes 2000 for PlanetEatersG, and the comma in
    // "3,5" is read as a decimal point, giving 3.5. The mutation row looks at Specie[50] because
    // CurrSpec is set to that slot below.
    const Case cases[] = {
        {"PhysicsOptions", "Advanced Physics Options", ShowPhysicsDialog, "PlanetEatersText", "2",
         "Command(2)", [](World& w) { return w.settings.pending.PlanetEatersG == 2000; }},
        {"EnergyForm", "Energy Management", ShowEnergyDialog, "SunUpThreshold", "4321", "OKButton",
         [](World& w) { return w.settings.pending.SunUpThreshold == 4321; }},
        {"CostsForm", "Costs", ShowCostsDialog, "Costs(22)", "3,5", "ExitButton",
         [](World& w) { return w.settings.pending.Costs[CostTie] == 3.5f; }},
        {"MutationsProbability", "Mutation Probabilities", ShowMutationsDialog, "Probs(0)", "777",
         "Command1(1)", [](World& w) { return w.settings.pending.Specie[50].Mutables.Rate[0] == 777; }},
    };
    const int savedSpec = CurrSpec(p());
    CurrSpec(p()) = 50;          // the robot command's scratch slot
    pending().PlanetEaters = -1; // so that the boxes typed into are enabled
    pending().SunUpEnabled = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Starting values that fail the checks if the callback finds no dialog.
        int depthInside = -1;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = d->objectName() == c.form && d->windowTitle() == c.caption && d->isModal();
            depthInside = p().modalDepth();
            if (auto* box = d->findChild<QLineEdit*>(c.box)) test::Type(box, c.typed);
            if (auto* ok = d->findChild<QAbstractButton*>(c.okay)) ok->click();
            if (d->isVisible()) d->reject(); // never leave the test waiting
        });
        c.show(p());
        EXPECT_TRUE(seen);
        EXPECT_EQ(depthInside, 1);
        EXPECT_EQ(p().modalDepth(), 0);
        // Checked after closing, so it covers both the write and the edit surviving the close.
        EXPECT_TRUE(c.written(w()));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    CurrSpec(p()) = savedSpec;
}

TEST_F(ModalTest, MutationRatesNeedASpeciesEntry) {
    const int savedSpec = CurrSpec(p());
    for (int spec : {-1, kSpeciesSlots}) {
        CurrSpec(p()) = spec;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* d = QApplication::activeModalWidget()) {
                opened = true;
                d->close();
            }
        });
        ShowMutationsDialog(p());
        // Without a dialog no nested event loop runs, so the callback is still queued. It is run
        // here while the local it captures still exists.
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened) << spec;
    }
    CurrSpec(p()) = savedSpec;
}

// A running simulation makes no cycles while a modal satellite dialog is open.
struct RunningModalTest : ::testing::Test {
    test::DataRoot root;
    test::ScriptedProgram sp;
    void SetUp() override {
        // The saved files and the prompter's answers are put in place before StartUp, which has to
        // come up with a running simulation.
        test::WriteExitSettings(root, 8000);
        ASSERT_GT(test::WriteSimulation(root, root.SavesFile("lastexit.sim"), 1), 0);
        sp.prompter->answers = {Answer::Yes, Answer::No};
        sp.program->StartUp("", root.path);
        // Without a running loop, equal cycle counts in the test would prove nothing.
        ASSERT_TRUE(RunLoopActive(sp.program->world()));
    }
};

TEST_F(RunningModalTest, TheRunLoopHoldsBehindTheDialog) {
    World& w = sp.program->world();
    // Different starting values, so the equality below fails if neither callback runs.
    int32_t atOpen = -1, atClose = -2;
    QTimer::singleShot(0, [&] {
        atOpen = w.A().TotalCycles;
        // Reads the count again after 400 ms with the dialog still open, then closes it, which
        // lets ShowEnergyDialog return.
        QTimer::singleShot(400, [&] {
            atClose = w.A().TotalCycles;
            if (auto* d = QApplication::activeModalWidget()) d->close();
        });
    });
    ShowEnergyDialog(*sp.program);
    EXPECT_EQ(atOpen, atClose);
    // Closed, the loop goes on.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Shows that the count stood still because of the dialog and not because the simulation had
    // ended.
    EXPECT_GT(w.A().TotalCycles, atClose);
}

} // namespace
} // namespace ostrel

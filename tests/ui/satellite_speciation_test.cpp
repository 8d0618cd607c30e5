// The speciation dialog: writes ActiveSettings on OK, and forks species at once on request.
#include <QCheckBox>
#include <QCoreApplication>
#include <QSlider>

#include "engine/species.h"
#include "satellite_support.h"
#include "ui/dialogs/satellites/satellite_area.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/windows.h"

namespace ostrel {
namespace {

using test::Child;

// Compared verbatim with the prompt the dialog raises, including the two spaces after the period,
// so a change of wording in the dialog has to be repeated here.
const char* const kProliferation =
    "Choosing to automatically fork species when the genetic and/or generational distance is "
    "below 100 may result in species proliferation.  Do you really want to do this?";

// The stored settings start at 0, 200, 300 and 40, values the tests move the controls away from,
// so a write by the dialog can be told from none. Open fetches d from the satellite area as a
// plain pointer. Once Unloaded has returned true that dialog is destroyed and d must not be used
// until Open has run again.
struct SpeciationTest : test::SatelliteProgram {
    SpeciationDialog* d = nullptr;
    void SetUp() override {
        SatelliteProgram::SetUp();
        active().AutoSpeciation = 0;
        active().MaxGeneticDistance = 200;
        active().MaxGenerationalDistance = 300;
        active().SpeciationMinPopulation = 40;
    }
    void Open() {
        ShowSpeciationDialog(p());
        d = p().Area<SatelliteArea>(AreaId::Satellites).speciation.data();
        ASSERT_NE(d, nullptr);
    }
    QSlider* Slider(const char* name) { return Child<QSlider>(d, name); }
    // A deferred deletion is only a posted event, and no event loop runs between the steps of a
    // test. Delivering these events by hand lets the dialog go, after which the area's guarded
    // pointer reads null.
    bool Unloaded() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return p().Area<SatelliteArea>(AreaId::Satellites).speciation.isNull();
    }
    // Two robots of "bot.txt" 20 generations and 72 mutations from their common ancestor.
    int a = 0, b = 0;
    // The shared entry 1 is the common ancestor. Entries 2 to 10 differ between the robots because
    // their numbers contain the slot n. Nine entries of 4 mutations make 36 on one side and 72 for
    // the pair; nine ancestors plus the robot itself make 10 generations on one side and 20 for
    // the pair.
    void DriftedPair(int population) {
        active().SpeciesCount = 1;
        active().Specie[0].Name = "bot.txt";
        active().Specie[0].Population = int16_t(population);
        for (int i = 0; i < 2; ++i) {
            const int n = AllocateRobotSlot(w());
            (i == 0 ? a : b) = n;
            Robot& r = w().R(n);
            r.inuse = -1;
            r.speciesName = "bot.txt";
            r.ancestors[1] = {77, 0, 0};
            for (int g = 2; g <= 10; ++g)
                r.ancestors[g] = {1000 * n + g, 4, 0};
            // Marks entry 10, the last one written by the loop, as the newest ancestor.
            r.ancestorHead = 10;
        }
    }
};

TEST_F(SpeciationTest, OpensOnTheRunningSimulationsSettings) {
    // True is stored as -1. The fixture left 0 here, so a ticked box can only come from this
    // write.
    active().AutoSpeciation = -1;
    Open();
    EXPECT_TRUE(d->isVisible());
    // The dialog is modeless and leaves the modal depth at 0.
    EXPECT_EQ(p().modalDepth(), 0);
    EXPECT_TRUE(Child<QCheckBox>(d, "EnableAutoSpeciation")->isChecked());
    EXPECT_EQ(Slider("GeneticDistanceSlider")->value(), 200);
    EXPECT_EQ(Slider("GenerationalDistanceSlider")->value(), 300);
    EXPECT_EQ(Slider("SpeciationPopulationSlider")->value(), 40);
    for (const char* s :
         {"GeneticDistanceSlider", "GenerationalDistanceSlider", "SpeciationPopulationSlider"}) {
        EXPECT_EQ(Slider(s)->minimum(), 10);
        EXPECT_EQ(Slider(s)->maximum(), 1000);
        EXPECT_EQ(Slider(s)->pageStep(), 100);
    }
    // The menu only brings an open dialog forward.
    SpeciationDialog* first = d;
    Open();
    EXPECT_EQ(d, first);
}

TEST_F(SpeciationTest, OKStoresIntoActiveSettingsAfterTheWarningWhereItApplies) {
    // The warning needs the tick and at least one distance below 100: 99/500 and 500/99 ask,
    // 100/100 is just outside, and 20/20 without the tick passes silently. Where nothing is asked,
    // the scripted No stays unused and the values are still stored.
    struct Case {
        bool ticked;
        int genetic, generational, population;
        Answer answer;
        bool warned, stored;
    };
    const Case cases[] = {
        {true, 99, 500, 30, Answer::No, true, false}, {true, 99, 500, 30, Answer::Yes, true, true},
        {true, 500, 99, 30, Answer::Yes, true, true}, {true, 100, 100, 10, Answer::No, false, true},
        {false, 20, 20, 20, Answer::No, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.genetic) + "/" + std::to_string(c.generational) +
                     (c.answer == Answer::Yes ? " yes" : " no"));
        // An earlier row may have stored its values, so the settings go back to 200/300/40 before
        // the next dialog opens.
        SetUp();
        sp.prompter->asked.clear();
        sp.prompter->answers = {c.answer};
        Open();
        auto* check = Child<QCheckBox>(d, "EnableAutoSpeciation");
        // A click toggles, so it is sent only when the box differs from the wanted state.
        if (check->isChecked() != c.ticked) check->click();
        Slider("GeneticDistanceSlider")->setValue(c.genetic);
        Slider("GenerationalDistanceSlider")->setValue(c.generational);
        Slider("SpeciationPopulationSlider")->setValue(c.population);
        EXPECT_EQ(active().MaxGeneticDistance, 200); // sliders store nothing by themselves
        test::Click(d, "OKButton");
        // Fatal on purpose: the checks below index the first prompt.
        ASSERT_EQ(sp.prompter->asked.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(sp.prompter->asked[0].text, kProliferation);
            EXPECT_EQ(sp.prompter->asked[0].buttons, Buttons::YesNo);
            EXPECT_EQ(sp.prompter->asked[0].title, "Warning!");
            EXPECT_EQ(sp.prompter->asked[0].icon, MessageIcon::Warning);
        }
        if (c.stored) {
            EXPECT_EQ(active().AutoSpeciation, c.ticked ? -1 : 0);
            EXPECT_EQ(active().MaxGeneticDistance, c.genetic);
            EXPECT_EQ(active().MaxGenerationalDistance, c.generational);
            EXPECT_EQ(active().SpeciationMinPopulation, c.population);
            EXPECT_TRUE(Unloaded());
        } else {
            // After No the dialog stays open with nothing stored. Cancel then closes it, so that
            // the next row's Open builds a new dialog instead of raising this one.
            EXPECT_EQ(active().AutoSpeciation, 0);
            EXPECT_EQ(active().MaxGeneticDistance, 200);
            EXPECT_TRUE(d->isVisible());
            test::Click(d, "CancelButton");
            EXPECT_TRUE(Unloaded());
        }
        // The working copy is not the dialog's business.
        EXPECT_EQ(pending().MaxGeneticDistance, 0);
    }
}

TEST_F(SpeciationTest, ForkNowUsesTheSlidersAndStoresNothing) {
    DriftedPair(20); // above the minimum of 10
    Open();
    Slider("GeneticDistanceSlider")->setValue(100); // 72 mutations apart: not far enough
    // The generational distance of 20 and the population of 20 both exceed their limits of 10, so
    // the genetic distance alone holds the fork back.
    Slider("GenerationalDistanceSlider")->setValue(10);
    Slider("SpeciationPopulationSlider")->setValue(10);
    test::Click(d, "ForkSpeciesButton");
    EXPECT_EQ(w().R(b).speciesName, "bot.txt");
    // Now 72 exceeds the limit of 50. Nothing else changed since the first click, so the fork is
    // due to this slider.
    Slider("GeneticDistanceSlider")->setValue(50);
    test::Click(d, "ForkSpeciesButton");
    // One robot of the pair keeps the old species name; the second one moves to the new species.
    EXPECT_EQ(w().R(a).speciesName, "bot.txt");
    EXPECT_NE(w().R(b).speciesName, "bot.txt");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(active().AutoSpeciation, 0);
    // The fork worked with 50 and 10 from the sliders, yet the stored 200 and 40 are untouched.
    EXPECT_EQ(active().MaxGeneticDistance, 200);
    EXPECT_EQ(active().SpeciationMinPopulation, 40);
    test::Click(d, "CancelButton");
    EXPECT_TRUE(Unloaded());
    EXPECT_EQ(active().MaxGeneticDistance, 200);
}

} // namespace
} // namespace ostrel

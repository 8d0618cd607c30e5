// The settings dialog's opening, its filling from the working copy, and the buttons that
// leave it: Cancel, Change and Start new.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/headless.h"
#include "engine/run_loop.h"
#include "engine/start.h"
#include "engine/teleporters.h"
#include "net/league.h"
#include "settings_fixture.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"
#include "ui/main/commands.h"
#include "ui/main/main_window.h"

namespace ostrel {
namespace {

using Fixture = test::SettingsFixture;

// The other tests open tabs by number, so this order is also their key: 0 is Species, 1 General, 4
// Restart and League, 5 Internet. Moving a tab means changing those numbers too.
TEST_F(Fixture, OpensOnEachTabWithTheSevenTabsInOrder) {
    const char* captions[7] = {"Species",  "General",  "Physics and Costs", "Mutations", "Restart and League",
                               "Internet", "Recording"};
    for (int tab = 0; tab < 7; ++tab) {
        QWidget* d = Open(tab);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), "Simulation Settings");
        auto* tabs = Get<QTabWidget>("SSTab1");
        ASSERT_EQ(tabs->count(), 7);
        EXPECT_EQ(tabs->currentIndex(), tab);
        EXPECT_EQ(tabs->tabText(tab), captions[tab]);
        EXPECT_TRUE(SettingsDialogVisible(p()));
        HideSettingsDialog(p());
        EXPECT_FALSE(SettingsDialogVisible(p()));
    }
    // -1 keeps the tab last shown.
    Open(4);
    HideSettingsDialog(p());
    Open(-1);
    EXPECT_EQ(Get<QTabWidget>("SSTab1")->currentIndex(), 4);
}

// Each tab, filled with species and a selected one, fits a 1280 x 800 screen with room for a
// title bar.
TEST_F(Fixture, EveryTabFitsA1280By800Screen) {
    SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 3);
    // Pond and corpse mode enable the controls that depend on them, so the tabs are measured with
    // these in use.
    A().PondMode = kTrue;
    A().CorpseMode = kTrue;
    Open(0);
    Get<QListWidget>("SpecList")->setCurrentRow(0);
    for (int tab = 0; tab < 7; ++tab) {
        Get<QTabWidget>("SSTab1")->setCurrentIndex(tab);
        // The layout of a newly shown page settles only when events are handled; measured earlier,
        // the dialog could still have the size of the previous tab.
        QApplication::processEvents();
        EXPECT_LE(Dialog()->width(), 1280) << tab;
        // Leaves 32 pixels for the title bar, so the dialog itself may be 768 high.
        EXPECT_LE(Dialog()->height(), 800 - 32) << tab;
    }
}

// No frame sits inside a frame of the same caption, and a unit label sits beside its box.
TEST_F(Fixture, FramesAreNotDoubledAndUnitsSitByTheirBoxes) {
    Open(0);
    for (QGroupBox* g : Dialog()->findChildren<QGroupBox*>()) {
        // Climbs through all ancestors and not just the direct parent, because plain container
        // widgets can lie between two frames.
        for (QWidget* up = g->parentWidget(); up; up = up->parentWidget()) {
            if (auto* outer = qobject_cast<QGroupBox*>(up)) {
                EXPECT_NE(outer->title(), g->title()) << g->title().toStdString();
            }
        }
    }
    // Positions on a page that has not been shown are not laid out yet, so the tab is brought up
    // and its events handled before anything is measured.
    Get<QTabWidget>("SSTab1")->setCurrentIndex(4);
    QApplication::processEvents();
    QWidget* box = Get<QLineEdit>("MaxRoundsToDrawText");
    QLabel* rounds = nullptr;
    for (QLabel* l : Dialog()->findChildren<QLabel*>())
        if (l->text() == "rounds") rounds = l;
    ASSERT_NE(rounds, nullptr);
    // Box and label may have different parents. Mapping both to the dialog puts their x positions
    // on one scale.
    const int boxRight = box->mapTo(Dialog(), QPoint(box->width(), 0)).x();
    const int labelLeft = rounds->mapTo(Dialog(), QPoint(0, 0)).x();
    EXPECT_GT(labelLeft, boxRight);
    // Together with the check above, the gap must lie strictly between 0 and 60 pixels.
    EXPECT_LT(labelLeft - boxRight, 60);
}

TEST_F(Fixture, ShutDownAsksTheDialogsVisibility) {
    Open(1);
    // Asks the program object instead of the dialog's own function, in both states, since that is
    // the answer the shutdown uses.
    EXPECT_TRUE(p().settingsDialogVisible());
    HideSettingsDialog(p());
    EXPECT_FALSE(p().settingsDialogVisible());
}

TEST_F(Fixture, ModalOpeningHoldsTheRunLoopAndCancelSetsCanc) {
    // Stays -1 if the timer's lambda does not run, which the check for 1 would then report.
    int depthInside = -1;
    // Queued before the modal opening, because that call does not return until the dialog is
    // closed. The timer fires inside the dialog's own event loop, reads the depth there and
    // presses Cancel; without it the test would hang.
    QTimer::singleShot(0, [&] {
        depthInside = p().modalDepth();
        Click("Cancel");
    });
    OpenSettingsDialog(p(), 3, true);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(p().modalDepth(), 0);
    EXPECT_TRUE(SettingsDialogCancelled(p()));
    EXPECT_FALSE(SettingsDialogVisible(p()));
}

TEST_F(Fixture, OpeningCopiesTheActiveSettingsAndSwitchesTheSecondTimerOff) {
    w().SecTimerOn = kTrue;
    // The two copies start with different values, 321 and 5, so the 321 found afterwards proves
    // that the copy was made and which way it went.
    A().MaxVegPopulation = 321;
    P().MaxVegPopulation = 5;
    // A width of 0 means that no field size is set; the working copy then gets 16000.
    A().FieldWidth = 0;
    Open(1);
    EXPECT_EQ(P().MaxVegPopulation, 321);
    EXPECT_EQ(P().FieldWidth, 16000);
    EXPECT_EQ(w().SecTimerOn, kFalse);
    // -1 stands for no selected species.
    EXPECT_EQ(CurrSpec(p()), -1);
}

// Every box, check and button from a settings record, then read back through the controls.
TEST_F(Fixture, FillsEveryControlFromTheWorkingCopy) {
    // The values go into the active settings because opening copies these over the working copy.
    // Written into P() directly, they would be overwritten before the controls are filled.
    SimSettings& a = A();
    a.FieldSizeStep = 3;
    a.FieldWidth = 24000;
    a.FieldHeight = 18000;
    a.MaxVegPopulation = 700;
    a.RepopThreshold = 15;
    a.RepopAmount = 7;
    a.RepopCooldown = 3;
    a.DecaySize = 2.5f;
    a.LightIntensity = 250;
    a.SedimentLevel = 2;
    a.UserSeedNumber = 987654;
    a.UserSeedEnabled = kTrue;
    a.DecayPeriod = 4;
    a.VegEnergyMode = 1;
    a.Toroidal = kFalse;
    a.WrapTopDown = kTrue;
    a.WrapLeftRight = kFalse;
    a.PondMode = kTrue;
    a.CorpseMode = kFalse;
    // Type 0 has no button of its own. It selects the first option, whose handler writes 1 back
    // into the working copy.
    a.DecayType = 0;
    // Held as a fraction and shown in percent: 0.5 appears as "50".
    a.ShotExchangeProportion = 0.5f;
    a.ShotExchangeFixed = 120;
    a.ShotExchangeProportional = kFalse;
    a.AutoSimPath = "Mine";
    a.AutoSimMinutes = 15;
    a.AutoRobPath = "Best";
    a.AutoRobMinutes = 9;
    a.SaveWithoutMutations = kTrue;
    a.KeepLastTenSaves = kFalse;
    a.KeepLastTenRude = kTrue;
    // The slider holds the power of two, so 4 puts it at 2.
    a.MutationMultiplier = 4;
    a.MutationOscillation = kTrue;
    a.DisableAllMutations = kTrue;
    a.OscillationCyclesHigh = 20000;
    a.OscillationCyclesLow = 40000;
    a.DatabaseName = "rob.txt";
    a.DatabaseEnabled = kFalse;
    a.DatabaseExcludeVegs = kTrue;
    a.VegEnergyPerCycle = 55;
    a.F1Conditions = kTrue;
    a.RestartWhenAllDead = kTrue;
    a.YGravity = 0.1f;
    a.FluidSolidMode = 2;
    a.CostMode = 2;
    a.StaticFriction = 0.6f;
    a.KineticFriction = 0.4f;
    // Part of the friction preset: 0.6 and 0.4 count as Metal with a z-gravity of 2, and with 3
    // they no longer do.
    a.ZGravity = 2;
    a.BrownianMotion = 0.5f;
    a.MoveEfficiency = 0.66f;
    a.Viscosity = 0.0005;
    a.Density = 0;
    // The slider holds whole numbers, so 37.4 becomes 37, and its handler writes 37 back to the
    // working copy.
    a.MaxVelocity = 37.4f;
    // The slider counts in hundredths, so 0.25 stands at 25; the elasticity slider below counts in
    // tenths, so 0.7 stands at 7.
    a.VegBodyFraction = 0.25f;
    a.ChartInterval = 300;
    a.WasteThreshold = 500;
    a.Elasticity = 0.7f;
    a.FixBotRadius = kTrue;
    w().NetNickname = "Rudi";
    w().NetServer = "ftp.example.org";
    w().NetLogin = "rudi";
    w().NetFolder = "/F1";
    w().NetPassword = "pw";
    // No valid number of rounds: the box falls back to 5, and that 5 is written back to the world.
    w().ContestRounds = 0;
    w().Active = kTrue;
    Open(1);

    const std::pair<const char*, const char*> texts[] = {
        {"MaxPopText", "700"},
        {"MinVegText", "15"},
        {"RepopAmountText", "7"},
        {"RepopCooldownText", "3"},
        {"DecayText", "2.5"},
        {"LightText", "250"},
        {"Gradient", "2"},
        {"UserSeedText", "987654"},
        {"FrequencyText", "4"},
        {"Prop", "50"},
        {"Fixed", "120"},
        {"AutoSimPath", "Mine"},
        {"AutoSimTxt", "15"},
        {"AutoRobPath", "Best"},
        {"AutoRobTxt", "9"},
        {"CyclesHi", "20000"},
        {"CyclesLo", "40000"},
        {"DBName", "rob.txt"},
        {"IntName", "Rudi"},
        {"IntFolder", "/F1"},
        {"FtpSrv", "ftp.example.org"},
        {"password", "pw"},
        {"Loginname", "rudi"},
        {"MaxNRGText", "55"},
        {"ContestsText", "5"},
        {"ChartInterval", "300"},
        {"CustomWaste", "500"},
    };
    for (auto [name, text] : texts)
        EXPECT_EQ(Box(name)->text().toStdString(), text) << name;

    const std::pair<const char*, bool> checks[] = {
        {"ToroidCheck", false},
        {"TopDownCheck", true},
        {"RightLeftCheck", false},
        {"Pondcheck", true},
        {"CorpseCheck", false},
        {"UserSeed", true},
        {"StripMutationsCheck", true},
        {"DeleteOldFiles", false},
        {"DeleteOldBotFilesCheck", true},
        {"MutOscill", true},
        {"DisableMutationsCheck", true},
        {"DBEnable", false},
        {"DBExcludeVegs", true},
        {"F1Check", true},
        {"RestartSimCheck", true},
        {"FixBotRadius", true},
        {"VEGNrgType(1)", true},
        {"DecayOption(0)", true},
        {"ExchangeFix", true},
        {"ExchangeProp", false},
        {"FluidSolidRadio(2)", true},
        {"CostRadio(2)", true},
    };
    for (auto [name, on] : checks)
        EXPECT_EQ(Button(name)->isChecked(), on) << name;

    EXPECT_EQ(Get<QLabel>("FWidthLab")->text(), "24000");
    EXPECT_EQ(Get<QLabel>("FHeightLab")->text(), "18000");
    EXPECT_EQ(Get<QSlider>("FieldSizeSlide")->value(), 3);
    EXPECT_EQ(Get<QSlider>("MutSlide")->value(), 2);
    EXPECT_EQ(Get<QLabel>("MutLab")->text(), "4 X");
    EXPECT_EQ(Get<QSlider>("MaxVelSlider")->value(), 37);
    EXPECT_EQ(Get<QSlider>("BodyNrgDist")->value(), 25);
    EXPECT_EQ(Get<QSlider>("Elasticity")->value(), 7);
    EXPECT_EQ(Get<QLabel>("ElasticityText")->text(), "0.7");
    // An up-down control keeps a value of its own beside the text box, so the two must agree after
    // the filling: 120 here, as in the "Fixed" box.
    EXPECT_EQ(Get<UpDown>("FixUpDn")->value(), 120);
    EXPECT_EQ(Get<UpDown>("AutoSimUpDn")->value(), 15);
    EXPECT_EQ(Get<UpDown>("ContestsUpDn")->value(), 5);
    EXPECT_EQ(Button("PauseButton")->text(), "Unpaused");
    EXPECT_EQ(Get<QLabel>("VegNRGTypeText")->text(), "Veggy nrg is independant of reproduction methods.");
    EXPECT_EQ(Get<QComboBox>("GravityCombo")->currentText(), "Moon");
    EXPECT_EQ(Get<QComboBox>("FrictionCombo")->currentText(), "Metal");
    EXPECT_EQ(Get<QComboBox>("BrownianCombo")->currentText(), "Bacteria");
    EXPECT_EQ(Get<QComboBox>("EfficiencyCombo")->currentText(), "Biological");
    EXPECT_EQ(Get<QComboBox>("DragCombo")->currentText(), "Custom");
    EXPECT_TRUE(Box("UserSeedText")->isEnabled());
    // Pond mode is on, so the light box is enabled; corpse mode is off, so the decay box is not.
    EXPECT_TRUE(Box("LightText")->isEnabled());
    EXPECT_FALSE(Box("DecayText")->isEnabled());

    // What the handlers wrote back while the dialog filled.
    EXPECT_EQ(P().DecayType, 1);
    EXPECT_EQ(w().ContestRounds, 5);
    // These writes go to the world and not to the working copy: contest mode follows F1Conditions,
    // and the automatic restart follows RestartWhenAllDead.
    EXPECT_EQ(w().ContestMode, kTrue);
    EXPECT_EQ(w().AutoRestart, kTrue);
    EXPECT_EQ(w().RoundInterval, 10);
    EXPECT_FLOAT_EQ(P().MaxVelocity, 37);
    EXPECT_FLOAT_EQ(P().SedimentLevel, 2);
    EXPECT_FLOAT_EQ(P().Elasticity, 0.7f);
    EXPECT_EQ(P().ShotExchangeProportional, kFalse);
    EXPECT_EQ(P().WrapTopDown, kTrue);
    EXPECT_EQ(P().WrapLeftRight, kFalse);
}

TEST_F(Fixture, FillingAppliesWhatTheHandlersDerive) {
    // In each row, set changes the active settings before the opening, and holds looks at the
    // controls and the working copy after it. To add a derived rule, add a row; the loop resets
    // the settings between rows.
    struct Case {
        const char* what;
        std::function<void(SimSettings&)> set;
        std::function<bool(Fixture&)> holds;
    };
    const Case cases[] = {
        {"multiplier 0 becomes 1", [](SimSettings& s) { s.MutationMultiplier = 0; },
         [](Fixture& f) {
             // Zero has no power of two, so it is replaced by 1. That sits at slider position 0,
             // and the label takes the fraction form "1/1 X".
             return f.P().MutationMultiplier == 1 && f.Get<QLabel>("MutLab")->text() == "1/1 X" &&
                    f.Get<QSlider>("MutSlide")->value() == 0;
         }},
        {"multiplier -2 becomes 1", [](SimSettings& s) { s.MutationMultiplier = -2; },
         [](Fixture& f) { return f.P().MutationMultiplier == 1; }},
        {"multiplier 16", [](SimSettings& s) { s.MutationMultiplier = 16; },
         [](Fixture& f) {
             // 16 is two to the power 4, which gives the slider position.
             return f.Get<QLabel>("MutLab")->text() == "16 X" && f.Get<QSlider>("MutSlide")->value() == 4;
         }},
        {"multiplier 1/16", [](SimSettings& s) { s.MutationMultiplier = 0.0625f; },
         [](Fixture& f) {
             // 0.0625 is 1/16, two to the power -4. Below 1 the label shows the reciprocal as a
             // fraction.
             return f.Get<QLabel>("MutLab")->text() == "1/16 X" && f.Get<QSlider>("MutSlide")->value() == -4;
         }},
        {"decay type 3 selects NRG", [](SimSettings& s) { s.DecayType = 3; },
         [](Fixture& f) { return f.Button("DecayOption(2)")->isChecked() && f.P().DecayType == 3; }},
        {"gravity 0.3 is Earth", [](SimSettings& s) { s.YGravity = 0.3f; },
         [](Fixture& f) { return f.Get<QComboBox>("GravityCombo")->currentText() == "Earth"; }},
        {"gravity 0.04 is None", [](SimSettings& s) { s.YGravity = 0.04f; },
         [](Fixture& f) { return f.Get<QComboBox>("GravityCombo")->currentText() == "None"; }},
        {"metal with z-gravity 3 is Custom",
         [](SimSettings& s) {
             // The same frictions as the Metal preset; the z-gravity alone differs, which is
             // enough to make the choice Custom.
             s.FluidSolidMode = 2;
             s.StaticFriction = 0.6f;
             s.KineticFriction = 0.4f;
             s.ZGravity = 3;
         },
         [](Fixture& f) { return f.Get<QComboBox>("FrictionCombo")->currentText() == "Custom"; }},
        {"efficiency 0.65 is Mechanical", [](SimSettings& s) { s.MoveEfficiency = 0.65f; },
         [](Fixture& f) { return f.Get<QComboBox>("EfficiencyCombo")->currentText() == "Mechanical"; }},
        {"waste threshold 0 becomes -1", [](SimSettings& s) { s.WasteThreshold = 0; },
         [](Fixture& f) { return f.P().WasteThreshold == -1; }},
        {"toroidal sets both wraps",
         [](SimSettings& s) {
             // The wraps are switched off here on purpose: the toroidal flag must override both.
             s.Toroidal = kTrue;
             s.WrapTopDown = kFalse;
             s.WrapLeftRight = kFalse;
         },
         [](Fixture& f) { return f.P().WrapTopDown == kTrue && f.P().WrapLeftRight == kTrue; }},
        {"fluid mode clears friction",
         [](SimSettings& s) {
             // Every friction and fluid value is set, so the row shows which ones the mode clears.
             // Z-gravity and static friction drop to 0, while the viscosity of 0.01 survives and
             // still matches a drag preset.
             s.FluidSolidMode = 0;
             s.ZGravity = 4;
             s.StaticFriction = 0.9f;
             s.KineticFriction = 0.75f;
             s.Viscosity = 0.01;
             s.Density = 1E-7;
         },
         [](Fixture& f) {
             return f.P().ZGravity == 0 && f.P().StaticFriction == 0 && f.P().Viscosity == 0.01 &&
                    f.Get<QComboBox>("FrictionCombo")->currentText() == "No Surface Friction" &&
                    f.Get<QComboBox>("DragCombo")->currentText() == "Thick Fluid";
         }},
        {"cost mode 1 puts the F1 costs back, with the running multiplier",
         [](SimSettings& s) {
             // Filling the table with 3 first makes every cost that the preset puts back visible.
             // The multiplier is the exception: it keeps its 2.5, and the button to the cost
             // editor is disabled.
             s.CostMode = 1;
             s.Costs.fill(3);
             s.Costs[CostMultiplier] = 2.5f;
         },
         [](Fixture& f) {
             return f.P().Costs[CostNumber] == 0 && f.P().Costs[CostStores] == 0.04f &&
                    f.P().Costs[CostTurn] == 0 && f.P().Costs[CostMultiplier] == 2.5f &&
                    !f.Button("ToCosts")->isEnabled();
         }},
        {"cost mode 2 keeps custom costs",
         [](SimSettings& s) {
             s.CostMode = 2;
             s.Costs.fill(3);
         },
         [](Fixture& f) { return f.P().Costs[CostTurn] == 3 && f.Button("ToCosts")->isEnabled(); }},
    };
    for (const Case& c : cases) {
        // Starts each row from the built-in defaults, so a value set by one row cannot help the
        // next one pass.
        SetBuiltInDefaults(A());
        c.set(A());
        // Hides the previous row's dialog, so that the following Open is a real opening that
        // copies and fills again.
        HideSettingsDialog(p());
        Open(1);
        EXPECT_TRUE(c.holds(*this)) << c.what;
    }
}

// The light preview shows the working copy's light from the opening on, also when the light
// and sediment boxes keep the texts they were designed with.
TEST_F(Fixture, OpeningDrawsTheLightPreview) {
    A().PondMode = kTrue;
    A().LightIntensity = 100; // the boxes' design texts: filling them changes no text
    A().SedimentLevel = 1;
    A().FieldHeight = 12000;
    Open(2);
    // The expected levels come from the same function the engine side offers, fed with the light,
    // sediment and field height set above. The test thus checks that the preview was drawn, not
    // the formula.
    const std::array<int, 16> levels = LightStrataLevels(100, 1, 12000, 40);
    EXPECT_EQ(Get<LightStrata>("LightStrata")->Levels(), levels);
    // Rules out that the two arrays agree merely because both are zero.
    EXPECT_GT(levels[15], 0);
}

// Contest mode belongs to the world and is written while the dialog fills, so Cancel does not take
// it back.
TEST_F(Fixture, OpeningSetsContestModeEvenWhenCancelled) {
    A().F1Conditions = kTrue;
    w().ContestMode = kFalse;
    Open(4);
    Click("Cancel");
    EXPECT_EQ(w().ContestMode, kTrue);
    EXPECT_FALSE(SettingsDialogVisible(p()));
    EXPECT_TRUE(SettingsDialogCancelled(p()));
}

TEST_F(Fixture, CancelLeavesTheActiveSettingsAlone) {
    // Read before the opening, so the comparison does not depend on the default value.
    const int16_t before = A().MaxVegPopulation;
    Open(1);
    Type("MaxPopText", "1234");
    Type("CustomWaste", "999");
    Click("Cancel");
    EXPECT_EQ(A().MaxVegPopulation, before);
    EXPECT_NE(A().WasteThreshold, 999);
    // The working copy keeps the edits until the next opening.
    EXPECT_EQ(P().MaxVegPopulation, 1234);
}

TEST_F(Fixture, ChangeCommitsAndKeepsTheRunsCounters) {
    // Starts paused, so that the run state found after Change must have been set by Change.
    w().Active = kFalse;
    Open(1);
    Type("MaxPopText", "444");
    Type("ChartInterval", "150");
    Type("AutoSimTxt", "12");
    // Change trims the nickname to "Nick". The start button does not: the internet test below
    // keeps its blanks.
    Type("IntName", "  Nick  ");
    // A slider step is worth 8000 in width, with the height at three quarters: 8 gives 64000 x
    // 48000, just as 3 gives 24000 x 18000.
    Get<QSlider>("FieldSizeSlide")->setValue(8); // 64000 x 48000
    // The run went on while the dialog was open.
    A().TotalCycles = 1234;
    // Written to the active settings after the opening, so the working copy holds older values.
    // Committing must carry these counters over; a plain copy of the working settings would set
    // the run back.
    A().TotalBorn = 77;
    A().RunSeconds = 50;
    A().DayNightCounter = 9;
    A().Daytime = kFalse;
    // With the day and night cycle off, Change sets the time to day, which is why the false
    // written just above comes back as true.
    P().DayNightEnabled = kFalse;
    // Unlike in the contest test below, the F1 box is not ticked, so a round above 0 does not
    // block the commit; it is reset to 0 along with the restart count.
    w().ContestRound = 3;
    w().RestartCount = 4;
    Click("OKButton");
    EXPECT_FALSE(SettingsDialogVisible(p()));
    EXPECT_FALSE(SettingsDialogCancelled(p()));
    EXPECT_EQ(A().MaxVegPopulation, 444);
    EXPECT_EQ(A().ChartInterval, 150);
    EXPECT_EQ(A().AutoSimMinutes, 12);
    EXPECT_EQ(A().FieldWidth, 64000);
    EXPECT_EQ(A().TotalCycles, 1234);
    EXPECT_EQ(A().TotalBorn, 77);
    EXPECT_EQ(A().RunSeconds, 50);
    EXPECT_EQ(A().DayNightCounter, 9);
    EXPECT_EQ(A().Daytime, kTrue);
    EXPECT_EQ(w().NetNickname, "Nick");
    EXPECT_EQ(w().Active, kTrue);
    EXPECT_EQ(w().SecTimerOn, kTrue);
    EXPECT_EQ(w().ContestRound, 0);
    EXPECT_EQ(w().RestartCount, 0);
    // The divisor follows the width: 64000 gives 2 here, and 32000 gives 1 in the teleporter test.
    EXPECT_FLOAT_EQ(xDivisor(w()), 2);
    EXPECT_FLOAT_EQ(p().view().ScaleWidth, 64000);
    // The view is fitted to the new field, so the whole width is visible again.
    EXPECT_FLOAT_EQ(w().visiblew, 64000);
}

TEST_F(Fixture, ChangeRefusesDuringAContest) {
    Open(4);
    Click("F1Check");
    Type("MaxPopText", "444");
    // A ticked F1 box together with a round above 0 is what makes Change refuse. Set after the
    // click, so that nothing the click does can clear it.
    w().ContestRound = 2;
    Click("OKButton");
    EXPECT_TRUE(
        sp.prompter->AskedText("You cannot change settings in the middle of a contest. Please restart the "
                               "SIM or disable F1 mode if you wish to continue."));
    EXPECT_TRUE(SettingsDialogVisible(p()));
    EXPECT_NE(A().MaxVegPopulation, 444);
    // The refusal has one effect on the run all the same: the round goes back to 0.
    EXPECT_EQ(w().ContestRound, 0);
}

TEST_F(Fixture, EscapeCancelsButTheCloseBoxLeavesCancAlone) {
    Open(1);
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    EXPECT_FALSE(SettingsDialogVisible(p()));
    EXPECT_TRUE(SettingsDialogCancelled(p()));

    HideSettingsDialog(p());
    Open(1);
    // The Escape above left the cancelled flag set. A successful Change clears it, so the close
    // box can then be shown not to set it.
    Click("OKButton");
    ASSERT_FALSE(SettingsDialogCancelled(p()));
    // Change switched the second timer on. Switched off again here, it must still be off at the
    // end: closing by the title bar does not restart it.
    w().SecTimerOn = kFalse;
    Open(1);
    Dialog()->close();
    EXPECT_FALSE(SettingsDialogVisible(p()));
    EXPECT_FALSE(SettingsDialogCancelled(p()));
    EXPECT_EQ(w().SecTimerOn, kFalse);
}

TEST_F(Fixture, ChangeResizesTheInternetTeleporter) {
    A().FieldWidth = 16000;
    A().FieldHeight = 12000;
    w().NetModeOn = kTrue;
    // Made 500 high, far from the size expected after the change, so that the resize can be seen.
    const int k = NewTeleporter(w(), false, false, 500, true);
    ASSERT_GT(k, 0);
    Open(1);
    Get<QSlider>("FieldSizeSlide")->setValue(4); // 32000 x 24000
    Click("OKButton");
    // The internet teleporter's height is one 150th of the field's: 24000 / 150 = 160.
    EXPECT_FLOAT_EQ(w().TeleporterTable[k].height, 24000.0f / 150);
    EXPECT_FLOAT_EQ(xDivisor(w()), 1);
}

// Paths that write the working copy while the dialog is on the screen: the dialog then shows
// the working copy, and "Change" commits what it shows.
struct OpenDialogFixture : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 2);
        // The active settings hold 100, while the box and the working copy hold 333. After an
        // outside write, the number on the screen tells which source the dialog was filled from.
        A().MaxVegPopulation = 100;
        Open(1);
        Type("MaxPopText", "333");
        ASSERT_EQ(P().MaxVegPopulation, 333);
    }
    // The species list shows the working copy's native species in entry order.
    void ExpectListShowsTheWorkingCopy() {
        // Species that are not native are left out of the list, so the expected names are filtered
        // the same way. The order must match as well, because the two vectors are compared entry
        // by entry.
        auto* list = Get<QListWidget>("SpecList");
        std::vector<std::string> shown, native;
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->item(i)->text().toStdString());
        for (int i = 0; i < P().SpeciesCount; ++i)
            if (P().Specie[i].Native) native.push_back(P().Specie[i].Name);
        EXPECT_EQ(shown, native);
        // A refill drops the selection; an index kept from before could point at another species
        // or past the end.
        EXPECT_EQ(CurrSpec(p()), -1);
    }
    // "Change" commits what the boxes show.
    void ExpectChangeCommitsTheScreen() {
        // Read before the click, because the comparison is with what the user saw when pressing
        // the button.
        const QString shown = Box("MaxPopText")->text();
        const QString seed = Box("UserSeedText")->text();
        Click("OKButton");
        ASSERT_FALSE(SettingsDialogVisible(p()));
        EXPECT_EQ(QString::number(A().MaxVegPopulation), shown);
        EXPECT_EQ(QString::number(A().UserSeedNumber), seed);
    }
};

TEST_F(OpenDialogFixture, NewSimulationShowsTheActiveSettingsAgain) {
    // Selects a row first, so that the refill has a selection to drop.
    Get<QListWidget>("SpecList")->setCurrentRow(0);
    // Shortens the active list while the dialog still shows the longer one, so entries left over
    // from before would be noticed.
    A().SpeciesCount = 1;
    Commands(p()).Action("newsim")->trigger();
    EXPECT_TRUE(SettingsDialogVisible(p()));
    EXPECT_EQ(Get<QTabWidget>("SSTab1")->currentIndex(), 0);
    EXPECT_EQ(P().MaxVegPopulation, 100);
    EXPECT_EQ(Box("MaxPopText")->text(), "100");
    ExpectListShowsTheWorkingCopy();
    ExpectChangeCommitsTheScreen();
    EXPECT_EQ(A().MaxVegPopulation, 100);
}

TEST_F(OpenDialogFixture, LoadingASimulationShowsItsSettings) {
    const std::string file = root.SavesFile("other.sim");
    // The width of 12345 is no multiple of the slider's step of 8000, so the label can show it
    // only if it was taken from the loaded file.
    ASSERT_GT(test::WriteSimulation(root, file, 1, 12345), 0);
    // Puts 777 on the screen before the load; the box must then show the file's seed, 3.
    Type("UserSeedText", "777");
    sp.prompter->answers = {Answer::No}; // no internet mode
    p().LoadSimDialog(file);
    ASSERT_EQ(A().FieldWidth, 12345);
    EXPECT_EQ(Get<QLabel>("FWidthLab")->text(), "12345");
    EXPECT_EQ(Box("UserSeedText")->text(), "3");
    // The typed 333 has to give way to the loaded limit too.
    EXPECT_EQ(Box("MaxPopText")->text(), QString::number(A().MaxVegPopulation));
    ExpectListShowsTheWorkingCopy();
    ExpectChangeCommitsTheScreen();
    EXPECT_EQ(A().UserSeedNumber, 3);
}

TEST_F(OpenDialogFixture, TheLeaguesEndShowsTheActiveSettingsAgain) {
    w().LeagueMode = kTrue;
    w().Active = kFalse;
    sp.prompter->answers = {Answer::No}; // the league file is not saved
    LeagueDefenderWinsByDraw(w());       // no challenger is left: the league ends
    // Confirms that the league really ended, since the checks below would otherwise say nothing
    // about this path.
    ASSERT_FALSE(w().LeagueMode);
    EXPECT_EQ(P().MaxVegPopulation, 100);
    EXPECT_EQ(Box("MaxPopText")->text(), "100");
    ExpectListShowsTheWorkingCopy();
    ExpectChangeCommitsTheScreen();
}

TEST_F(OpenDialogFixture, TheLeagueStartShowsTheWorkingCopyAgain) {
    std::filesystem::create_directories(root.path + "/Leagues");
    // One ranked entry is enough for the league to start. Binary mode writes the carriage return
    // and line feed exactly as given on any platform.
    std::ofstream(root.path + "/Leagues/F1leaguetable.txt", std::ios::binary) << "1 - Grazer\r\n";
    w().LeagueName = "F1";
    w().Active = kTrue;
    Get<QTabWidget>("SSTab1")->setCurrentIndex(0);
    // Selects the second species, so that the start has a selection to clear.
    Get<QListWidget>("SpecList")->setCurrentRow(1);
    ASSERT_EQ(CurrSpec(p()), 1);
    StartLeagueOnStart(p());
    ASSERT_TRUE(w().LeagueMode);
    // The match's colours went into the working copy: no species shows an old one.
    ExpectListShowsTheWorkingCopy();
    // Compared with the working copy and not with a fixed number, because this path writes the
    // working copy itself and does not take it from the active settings.
    EXPECT_EQ(Box("MaxPopText")->text(), QString::number(P().MaxVegPopulation));
}

struct StartNewFixture : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        SetUpSpeciesFromFiles(w(), DnaFilesIn(root.path + "/Robots"), 3);
        ASSERT_EQ(A().SpeciesCount, 3);
        // A fixed seed makes the random part of the start the same in each run of the tests.
        A().UserSeedEnabled = kTrue;
        A().UserSeedNumber = 7;
    }
};

TEST_F(StartNewFixture, StartsTheWorldsRobots) {
    w().SecTimerOn = kFalse;
    Open(0);
    Type("MaxPopText", "50");
    Click("StartNew");
    EXPECT_FALSE(SettingsDialogVisible(p()));
    EXPECT_TRUE(RunLoopActive(w()));
    EXPECT_EQ(A().MaxVegPopulation, 50);
    // Three species with a quantity of 3 make 9 robots.
    EXPECT_EQ(RobotsInUse(w()), 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(A().Specie[i].Population, A().Specie[i].Quantity);
        EXPECT_EQ(A().Specie[i].Native, kTrue);
    }
    EXPECT_EQ(w().visualize, kTrue);
}

TEST_F(StartNewFixture, ContestPresetMakesTheFirstSpeciesTheVegetable) {
    // A cost that the contest leaves alone: it is still 0.5 after the start, while the shot cost
    // has become 2.
    A().Costs[CostNumber] = 0.5f;
    Open(4);
    Click("F1Check");
    Click("StartNew");
    const SimSettings& a = A();
    EXPECT_EQ(a.Specie[0].IsVeg, kTrue);
    EXPECT_EQ(a.Specie[0].Quantity, 10);
    // The roles go by position: the first species becomes the vegetable, the others the
    // contestants.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(a.Specie[i].IsVeg, kFalse);
        EXPECT_EQ(a.Specie[i].Quantity, 5);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.Specie[i].Mutables.Enabled, kFalse);
    EXPECT_EQ(a.FieldWidth, 9237);
    // The contest field keeps the usual shape, with a height about three quarters of the width:
    // 9237 * 0.75 is 6927.75.
    EXPECT_EQ(a.FieldHeight, 6928);
    EXPECT_EQ(a.WrapTopDown, kTrue);
    EXPECT_EQ(a.WrapLeftRight, kTrue);
    EXPECT_FLOAT_EQ(a.Costs[CostNumber], 0.5f);
    EXPECT_FLOAT_EQ(a.Costs[CostShot], 2);
    EXPECT_EQ(w().ContestMode, kTrue);
    // 10 vegetables and twice 5 contestants add up to 20.
    EXPECT_EQ(RobotsInUse(w()), 20);
}

TEST_F(StartNewFixture, KeepsOnlyTheListedNativeSpecies) {
    // Found by name, so the test does not depend on the order in which the files were read.
    for (int i = 0; i < A().SpeciesCount; ++i)
        if (A().Specie[i].Name == "Sprout.txt") A().Specie[i].Native = kFalse;
    Open(0);
    Click("StartNew");
    // The list shows the native entries, sorted by name; exactly those stay.
    ASSERT_EQ(A().SpeciesCount, 2);
    EXPECT_EQ(A().Specie[0].Name, "Grazer.txt");
    EXPECT_EQ(A().Specie[1].Name, "Stalker.txt");
    EXPECT_EQ(A().Specie[1].Native, kTrue);
}

TEST_F(StartNewFixture, KeepsEverySpeciesWhenTheListShowsThemAll) {
    A().Specie[0].Native = kFalse;
    Open(0);
    // Makes the list show the species that is not native too. Starting then keeps what is listed
    // and marks it native, so the first species is not dropped.
    Click("NativeSpeciesButton");
    Click("StartNew");
    ASSERT_EQ(A().SpeciesCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(A().Specie[i].Native, kTrue);
    // The species that was not native takes part with its 3 robots as well; without it there would
    // be 6.
    EXPECT_EQ(RobotsInUse(w()), 9);
}

TEST_F(StartNewFixture, AsksOnlyOverAVisibleSimulationAndNoStopsIt) {
    p().window().show();
    // The question depends on the main window being visible, so the test waits until the window
    // system has really shown it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p().window()));
    sp.prompter->answers = {Answer::No};
    Open(0);
    Click("StartNew");
    EXPECT_TRUE(sp.prompter->AskedText("Are you sure?"));
    EXPECT_EQ(sp.prompter->asked.back().title, "About to start a new simulation");
    // A No leaves the dialog up and the run loop idle, so the user can go on editing.
    EXPECT_TRUE(SettingsDialogVisible(p()));
    EXPECT_FALSE(RunLoopActive(w()));
}

TEST_F(StartNewFixture, LeagueWithoutANameStops) {
    Open(4);
    // The league box is ticked and no name typed, so the start must stop before it creates any
    // robots.
    Click("LeagueCheck");
    Click("StartNew");
    EXPECT_TRUE(sp.prompter->AskedText("No league name.  League must have a name."));
    EXPECT_EQ(sp.prompter->asked.back().title, "League Name Needed");
    EXPECT_TRUE(SettingsDialogVisible(p()));
    EXPECT_FALSE(RunLoopActive(w()));
}

TEST_F(StartNewFixture, EndsInternetModeBeforeTheStart) {
    InternetModeSwitch(p());
    // Makes sure the mode is on first; otherwise the check that it is off afterwards would prove
    // nothing.
    ASSERT_EQ(w().NetModeOn, kTrue);
    Open(5);
    Type("IntName", " Nick ");
    Click("StartNew");
    EXPECT_EQ(w().NetModeOn, kFalse);
    // The start stores the name with its blanks, where Change would trim it.
    EXPECT_EQ(w().NetNickname, " Nick ");
    EXPECT_TRUE(RunLoopActive(w()));
}

TEST_F(StartNewFixture, LeagueResetStartsFromAFreshlyFilledDialog) {
    A().MaxVegPopulation = 66;
    // No dialog is open, so its controls hold nothing current. The start must fill them from the
    // active settings first, or the limit of 66 would be lost when they are committed.
    ASSERT_FALSE(SettingsDialogVisible(p()));
    SettingsStartNew(p());
    EXPECT_TRUE(RunLoopActive(w()));
    EXPECT_EQ(A().MaxVegPopulation, 66);
    EXPECT_EQ(A().TotalCycles, -1); // the first cycle counts it to 0
    EXPECT_EQ(RobotsInUse(w()), 9);
}

} // namespace
} // namespace ostrel

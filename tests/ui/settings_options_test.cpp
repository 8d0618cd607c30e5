// The option controls: what each writes as the user works, the rules that tie controls
// together, and the handler-once convention.
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "settings_fixture.h"
#include "storage/database.h"
#include "ui/dialogs/settings/settings_dialog.h"
#include "ui/dialogs/settings/settings_rules.h"

namespace ostrel {
namespace {

using Fixture = test::SettingsFixture;

// sendEvent delivers the event before it returns and does not take ownership, so the event can
// live on the stack and the box's focus rule has run when the next line reads the result. No
// window needs real focus for this.
void LoseFocus(QWidget* box) {
    QFocusEvent e(QEvent::FocusOut);
    QApplication::sendEvent(box, &e);
}

// Each case types a text into one box and reads the field its handler wrote. All cases share one
// dialog, so a box that appears several times goes straight from one case to the next.
TEST_F(Fixture, TypedNumbersWriteTheirFields) {
    struct Case {
        const char* box;
        const char* text;
        // Returning double lets integer and fractional fields share one table and one comparison.
        std::function<double(World&)> field;
        double expected;
    };
    auto Pw = [](World& w) -> SimSettings& { return w.settings.pending; };
    // Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 30001.5 gives 30002.
    // The population and energy boxes store 32000 less for the large inputs: 40000 becomes 8000,
    // 32000 becomes 0 and 40001 becomes 8001, while -5 passes unchanged. For the waste threshold
    // 0, an empty text and a text without a number are all stored as -1. The seed is read up to
    // the first character that does not fit, so " 42abc" gives 42, and an exponent counts, so
    // "1e3" gives 1000.
    const Case cases[] = {
        {"MaxPopText", "40000", [&](World& w) { return Pw(w).MaxVegPopulation; }, 8000},
        {"MaxPopText", "32000", [&](World& w) { return Pw(w).MaxVegPopulation; }, 0},
        {"MaxPopText", "-5", [&](World& w) { return Pw(w).MaxVegPopulation; }, -5},
        {"MinVegText", "12.5", [&](World& w) { return Pw(w).RepopThreshold; }, 12},
        {"RepopAmountText", "7", [&](World& w) { return Pw(w).RepopAmount; }, 7},
        {"RepopCooldownText", "3.5", [&](World& w) { return Pw(w).RepopCooldown; }, 4},
        {"MaxNRGText", "40001", [&](World& w) { return Pw(w).VegEnergyPerCycle; }, 8001},
        {"CustomWaste", "400", [&](World& w) { return Pw(w).WasteThreshold; }, 400},
        {"CustomWaste", "12.5", [&](World& w) { return Pw(w).WasteThreshold; }, 12},
        {"CustomWaste", "13.5", [&](World& w) { return Pw(w).WasteThreshold; }, 14},
        {"CustomWaste", "0", [&](World& w) { return Pw(w).WasteThreshold; }, -1},
        {"CustomWaste", "", [&](World& w) { return Pw(w).WasteThreshold; }, -1},
        {"CustomWaste", "abc", [&](World& w) { return Pw(w).WasteThreshold; }, -1},
        // A comma is no decimal point here: the number ends before it.
        {"CustomWaste", "1,5", [&](World& w) { return Pw(w).WasteThreshold; }, 1},
        {"DecayText", "2,5", [&](World& w) { return Pw(w).DecaySize; }, 2},
        {"DecayText", "2.5", [&](World& w) { return Pw(w).DecaySize; }, 2.5},
        {"FrequencyText", "2.5", [&](World& w) { return Pw(w).DecayPeriod; }, 2},
        {"UserSeedText", " 42abc", [&](World& w) { return Pw(w).UserSeedNumber; }, 42},
        {"UserSeedText", "1e3", [&](World& w) { return Pw(w).UserSeedNumber; }, 1000},
        {"LightText", "250", [&](World& w) { return Pw(w).LightIntensity; }, 250},
        {"Gradient", "1.5", [&](World& w) { return Pw(w).SedimentLevel; }, 1.5},
        {"CyclesHi", "20000.5", [&](World& w) { return Pw(w).OscillationCyclesHigh; }, 20000},
        {"CyclesLo", "30001.5", [&](World& w) { return Pw(w).OscillationCyclesLow; }, 30002},
        {"ContestsText", "7", [](World& w) { return w.ContestRounds; }, 7},
        {"MaxRoundsToDrawText", "4", [](World& w) { return w.DrawRoundLimit; }, 4},
    };
    Open(1);
    for (const Case& c : cases) {
        Type(c.box, "999"); // a different text first, so that the case's text is a change
        Type(c.box, c.text);
        EXPECT_DOUBLE_EQ(c.field(w()), c.expected) << c.box << " \"" << c.text << "\"";
    }
    // The database name is text and does not fit the table of numbers, so it is checked on its
    // own.
    Type("DBName", "rob.txt");
    EXPECT_EQ(P().DatabaseName, "rob.txt");
}

// The starting tick is read rather than assumed, so the cases do not depend on the defaults. Two
// clicks test both directions and leave the box as it was found, which keeps one case from
// changing the conditions of the next.
TEST_F(Fixture, ChecksWriteTheirTruthValues) {
    struct Case {
        const char* box;
        std::function<int16_t(World&)> field;
    };
    auto Pw = [](World& w) -> SimSettings& { return w.settings.pending; };
    const Case cases[] = {
        {"FixBotRadius", [&](World& w) { return Pw(w).FixBotRadius; }},
        {"DeleteOldFiles", [&](World& w) { return Pw(w).KeepLastTenSaves; }},
        {"StripMutationsCheck", [&](World& w) { return Pw(w).SaveWithoutMutations; }},
        {"DeleteOldBotFilesCheck", [&](World& w) { return Pw(w).KeepLastTenRude; }},
        {"DisableMutationsCheck", [&](World& w) { return Pw(w).DisableAllMutations; }},
        {"UserSeed", [&](World& w) { return Pw(w).UserSeedEnabled; }},
        {"MutOscill", [&](World& w) { return Pw(w).MutationOscillation; }},
        {"DBEnable", [&](World& w) { return Pw(w).DatabaseEnabled; }},
        {"DBExcludeVegs", [&](World& w) { return Pw(w).DatabaseExcludeVegs; }},
        {"F1Check", [&](World& w) { return Pw(w).F1Conditions; }},
        {"CorpseCheck", [&](World& w) { return Pw(w).CorpseMode; }},
        {"Pondcheck", [&](World& w) { return Pw(w).PondMode; }},
        {"RestartSimCheck", [](World& w) { return w.AutoRestart; }},
        {"RerunCheck", [](World& w) { return w.LeagueRerun; }},
    };
    Open(1);
    for (const Case& c : cases) {
        const bool was = Button(c.box)->isChecked();
        Click(c.box);
        EXPECT_EQ(c.field(w()), was ? kFalse : kTrue) << c.box;
        Click(c.box);
        EXPECT_EQ(c.field(w()), was ? kTrue : kFalse) << c.box;
    }
}

TEST_F(Fixture, ButtonsAndSlidersWriteTheirFields) {
    Open(2);
    // click() does nothing on a disabled button, and the decay options are greyed while corpses
    // are off, so corpses have to be on first.
    if (!Button("CorpseCheck")->isChecked()) Click("CorpseCheck");
    Click("DecayOption(1)");
    // The decay buttons store their index plus one, so button 1 gives 2. The vegetable energy
    // buttons below store the index itself, so button 2 also gives 2.
    EXPECT_EQ(P().DecayType, 2);
    Click("VEGNrgType(2)");
    EXPECT_EQ(P().VegEnergyMode, 2);
    EXPECT_EQ(Get<QLabel>("VegNRGTypeText")->text(),
              "Favors massive, slow reproducing or even sterile veggies.");
    Click("ExchangeFix");
    EXPECT_EQ(P().ShotExchangeProportional, kFalse);
    Click("ExchangeProp");
    EXPECT_EQ(P().ShotExchangeProportional, kTrue);

    // The slider counts tenths: -10 is -1.0 and 7 is 0.7. Zero comes last, after another position,
    // because setValue signals only a change.
    const std::pair<int, float> elasticity[] = {{-10, -1.0f}, {7, 0.7f}, {0, 0.0f}};
    for (auto [pos, value] : elasticity) {
        Get<QSlider>("Elasticity")->setValue(pos);
        EXPECT_FLOAT_EQ(P().Elasticity, value);
    }
    Get<QSlider>("MaxVelSlider")->setValue(100);
    EXPECT_FLOAT_EQ(P().MaxVelocity, 100);
    // This slider counts hundredths, so 30 is stored as 0.3, while the velocity slider above
    // stores its position as it is.
    Get<QSlider>("BodyNrgDist")->setValue(30);
    EXPECT_FLOAT_EQ(P().VegBodyFraction, 0.3f);

    // The position is an exponent of two: 5 gives 32, -2 gives a quarter and -5 gives 1/32, which
    // is 0.03125. The label shows positive positions as whole numbers and the others as fractions,
    // so position 0 reads "1/1 X".
    const struct {
        int pos;
        float multiplier;
        const char* label;
    } mult[] = {
        {5, 32, "32 X"}, {-5, 0.03125f, "1/32 X"}, {0, 1, "1/1 X"}, {3, 8, "8 X"}, {-2, 0.25f, "1/4 X"}};
    for (const auto& m : mult) {
        Get<QSlider>("MutSlide")->setValue(m.pos);
        EXPECT_FLOAT_EQ(P().MutationMultiplier, m.multiplier);
        EXPECT_EQ(Get<QLabel>("MutLab")->text(), m.label);
    }

    // Steps 2 and 12 are multiples of 8000 by 6000, so 12 gives 96000 by 72000. Above 12 the unit
    // is 192000 by 144000, counted from 12: step 13 is one unit and step 25 is 13 units, 2496000
    // by 1872000. Step 1 does not follow the multiples and has a size of its own.
    const struct {
        int step;
        int32_t w, h;
    } sizes[] = {
        {12, 96000, 72000}, {1, 9327, 6928}, {13, 192000, 144000}, {25, 2496000, 1872000}, {2, 16000, 12000}};
    for (const auto& z : sizes) {
        Get<QSlider>("FieldSizeSlide")->setValue(z.step);
        EXPECT_EQ(P().FieldSizeStep, z.step);
        EXPECT_EQ(P().FieldWidth, z.w);
        EXPECT_EQ(P().FieldHeight, z.h);
        EXPECT_EQ(Get<QLabel>("FWidthLab")->text().toInt(), z.w);
    }
}

// Setting a pair's value changes the text of its box, and the box's own handler then stores the
// number. Checking the box as well as the field covers both halves of that path.
TEST_F(Fixture, UpDownsWriteThroughTheirBoxes) {
    Open(4);
    Get<UpDown>("ContestsUpDn")->setValue(7);
    EXPECT_EQ(Box("ContestsText")->text(), "7");
    EXPECT_EQ(w().ContestRounds, 7);
    Get<UpDown>("FixUpDn")->setValue(30);
    EXPECT_EQ(Box("Fixed")->text(), "30");
    EXPECT_EQ(P().ShotExchangeFixed, 30);
    // The result is compared with the pair's own value, so the test does not depend on the default
    // threshold or the size of a step.
    Get<UpDown>("WasteThresholdUpDown")->StepUp();
    EXPECT_EQ(P().WasteThreshold, Get<UpDown>("WasteThresholdUpDown")->value());
    // One unit of this pair is 0.2 in the box, so 3 shows as 0.6.
    Get<UpDown>("GradientUpDn")->setValue(3);
    EXPECT_EQ(Box("Gradient")->text(), "0.6");
    EXPECT_FLOAT_EQ(P().SedimentLevel, 0.6f);
    // Outside its range an up-down does not take the value.
    EXPECT_FALSE(Get<UpDown>("ContestsUpDn")->setValue(101));
    // The refused 101 leaves the earlier 7 in place; it is not pulled to the nearest bound.
    EXPECT_EQ(Get<UpDown>("ContestsUpDn")->value(), 7);
}

// One click on an arrow steps the number its box shows by the pair's step, from the first
// click on, and the box's handler stores the result.
TEST_F(Fixture, ArrowsStepTheNumberTheirBoxShows) {
    struct Case {
        const char* pair;
        const char* box;
        int tab;
        // Puts the starting number into the world before the dialog opens, so the box is filled
        // the way it is in use and the very first click is tested.
        std::function<void(World&)> set;
        bool up;
        const char* shows;
        // Left null for the chart interval and the autosave minutes; for those two only the box's
        // text is checked.
        std::function<double(World&)> stored;
    };
    auto Pw = [](World& w) -> SimSettings& { return w.settings.pending; };
    // Starting values go into the running settings because opening the dialog fills the pending
    // ones from them. A value set in the pending settings beforehand would be lost.
    auto Aw = [](World& w) -> SimSettings& { return w.A(); };
    // The expected texts show the step of each pair: 100 goes to 125 or 75 by 25, and light goes
    // from 250 to 252. A step that would pass the bound stops there, so 4990 gives 5000 and not
    // 5015. One click on the gradient moves two of its 0.2 units, from 2 to 2.4. CycLoUpDn belongs
    // to the box CyclesHi and CycHiUpDn to CyclesLo, so go by the pairing in this table and not by
    // the names.
    const Case cases[] = {
        {"MaxPopUpDn", "MaxPopText", 1, [&](World& w) { Aw(w).MaxVegPopulation = 100; }, true, "125",
         [&](World& w) { return Pw(w).MaxVegPopulation; }},
        {"MaxPopUpDn", "MaxPopText", 1, [&](World& w) { Aw(w).MaxVegPopulation = 100; }, false, "75",
         [&](World& w) { return Pw(w).MaxVegPopulation; }},
        {"MaxPopUpDn", "MaxPopText", 1, [&](World& w) { Aw(w).MaxVegPopulation = 4990; }, true, "5000",
         [&](World& w) { return Pw(w).MaxVegPopulation; }},
        {"MinVegUpDn", "MinVegText", 1, [&](World& w) { Aw(w).RepopThreshold = 30; }, true, "40",
         [&](World& w) { return Pw(w).RepopThreshold; }},
        {"RepopAmountUpDown", "RepopAmountText", 1, [&](World& w) { Aw(w).RepopAmount = 4; }, true, "5",
         [&](World& w) { return Pw(w).RepopAmount; }},
        {"RepopCooldownUpDown", "RepopCooldownText", 1, [&](World& w) { Aw(w).RepopCooldown = 3; }, false,
         "2", [&](World& w) { return Pw(w).RepopCooldown; }},
        {"WasteThresholdUpDown", "CustomWaste", 1, [&](World& w) { Aw(w).WasteThreshold = 400; }, true, "450",
         [&](World& w) { return Pw(w).WasteThreshold; }},
        {"UpDown4", "ChartInterval", 1, [&](World& w) { Aw(w).ChartInterval = 300; }, true, "310", nullptr},
        {"LightUpDn", "LightText", 2,
         [&](World& w) {
             // The light box and its arrows are greyed while pond mode is off, and a click on a
             // greyed arrow would do nothing.
             Aw(w).PondMode = kTrue;
             Aw(w).LightIntensity = 250;
         },
         true, "252", [&](World& w) { return Pw(w).LightIntensity; }},
        {"GradientUpDn", "Gradient", 2,
         [&](World& w) {
             Aw(w).PondMode = kTrue;
             Aw(w).SedimentLevel = 2;
         },
         true, "2.4", [&](World& w) { return Pw(w).SedimentLevel; }},
        {"DecayUpDn(0)", "DecayText", 2,
         [&](World& w) {
             // The decay box and its arrows depend on corpse mode in the same way.
             Aw(w).CorpseMode = kTrue;
             Aw(w).DecaySize = 5;
         },
         true, "6", [&](World& w) { return Pw(w).DecaySize; }},
        {"DecayUpDn(1)", "FrequencyText", 2,
         [&](World& w) {
             Aw(w).CorpseMode = kTrue;
             Aw(w).DecayPeriod = 3;
         },
         true, "4", [&](World& w) { return Pw(w).DecayPeriod; }},
        {"FixUpDn", "Fixed", 2, [&](World& w) { Aw(w).ShotExchangeFixed = 120; }, true, "130",
         [&](World& w) { return Pw(w).ShotExchangeFixed; }},
        {"CycLoUpDn", "CyclesHi", 3, [&](World& w) { Aw(w).OscillationCyclesHigh = 20000; }, true, "25000",
         [&](World& w) { return Pw(w).OscillationCyclesHigh; }},
        {"CycHiUpDn", "CyclesLo", 3, [&](World& w) { Aw(w).OscillationCyclesLow = 40000; }, false, "35000",
         [&](World& w) { return Pw(w).OscillationCyclesLow; }},
        {"ContestsUpDn", "ContestsText", 4, [&](World& w) { w.ContestRounds = 7; }, true, "8",
         [&](World& w) { return w.ContestRounds; }},
        {"AutoSimUpDn", "AutoSimTxt", 6, [&](World& w) { Aw(w).AutoSimMinutes = 15; }, true, "16", nullptr},
    };
    for (const Case& c : cases) {
        // The running settings outlive the dialog, so they are reset before each case. The reset
        // has to come before the case's own starting value or it would wipe it.
        SetBuiltInDefaults(A());
        c.set(w());
        Open(c.tab);
        auto* pair = Get<UpDown>(c.pair);
        ASSERT_NE(pair, nullptr);
        // A mouse click on the arrow itself goes through the path a user takes, which setting the
        // pair's value from code would skip.
        QTest::mouseClick(c.up ? pair->upButton() : pair->downButton(), Qt::LeftButton);
        EXPECT_EQ(Box(c.box)->text(), c.shows) << c.pair;
        if (c.stored) {
            // The text is read as a float so that a number such as 2.4 rounds the same way as in a
            // float field. Read as a double it would differ from the stored value in the later
            // digits.
            EXPECT_DOUBLE_EQ(c.stored(w()), Box(c.box)->text().toFloat()) << c.pair;
        }
        // Closing the dialog makes the next case open a new one filled from its own starting
        // values.
        HideSettingsDialog(p());
    }
}

// The number typed into a box is where the next click starts, and a click at a bound stays.
TEST_F(Fixture, ArrowsStartFromATypedNumberAndStopAtTheirBounds) {
    A().MaxVegPopulation = 100;
    Open(1);
    auto* pair = Get<UpDown>("MaxPopUpDn");
    // The step is added to exactly what the box shows: 977 plus 25 is 1002. A click that went on
    // from the opening value of 100 would give 125, and one that kept to multiples of 25 would
    // give 1000.
    Type("MaxPopText", "977");
    QTest::mouseClick(pair->upButton(), Qt::LeftButton);
    EXPECT_EQ(Box("MaxPopText")->text(), "1002");
    EXPECT_EQ(P().MaxVegPopulation, 1002);
    // The first click reaches the bound from just below it, and the second shows that a click at
    // the bound changes nothing.
    Type("MaxPopText", "4999.6");
    QTest::mouseClick(pair->upButton(), Qt::LeftButton);
    QTest::mouseClick(pair->upButton(), Qt::LeftButton);
    EXPECT_EQ(Box("MaxPopText")->text(), "5000");
    // A typed number may lie above the bound. The click starts from the bound instead, so 9000
    // counts as 5000 and one step down gives 4975.
    Type("MaxPopText", "9000");
    QTest::mouseClick(pair->downButton(), Qt::LeftButton);
    EXPECT_EQ(Box("MaxPopText")->text(), "4975");
    EXPECT_EQ(P().MaxVegPopulation, 4975);
}

// Every pair beside a box is greyed out exactly when its box is, whatever greys the box.
TEST_F(Fixture, ArrowsGreyOutWithTheirBoxes) {
    // Both modes start switched off, so the test sees the light and decay arrows greyed first and
    // then enabled by the clicks.
    A().PondMode = kFalse;
    A().CorpseMode = kFalse;
    Open(2);
    auto pairs = Dialog()->findChildren<UpDown*>();
    int bound = 0;
    // Compares the pairs of the whole dialog, whatever tab they are on. A pair without a box has
    // nothing to follow and is skipped.
    auto agree = [&] {
        for (UpDown* u : pairs)
            if (u->buddy()) {
                EXPECT_EQ(u->isEnabled(), u->buddy()->isEnabled()) << u->objectName().toStdString();
            }
    };
    for (UpDown* u : pairs)
        bound += u->buddy() ? 1 : 0;
    // Without this floor, agree() would pass without comparing anything if the pairs had lost
    // their boxes.
    EXPECT_GE(bound, 15);
    agree();
    EXPECT_FALSE(Get<UpDown>("LightUpDn")->isEnabled());
    Click("Pondcheck");
    Click("CorpseCheck");
    EXPECT_TRUE(Get<UpDown>("LightUpDn")->isEnabled());
    EXPECT_TRUE(Get<UpDown>("DecayUpDn(1)")->isEnabled());
    agree();
    // No rule of the dialog is involved here. The box is greyed directly, which shows that the
    // arrows follow the state of the box and not the switches that usually set it.
    Box("MaxPopText")->setEnabled(false);
    EXPECT_FALSE(Get<UpDown>("MaxPopUpDn")->isEnabled());
    Box("MaxPopText")->setEnabled(true);
    EXPECT_TRUE(Get<UpDown>("MaxPopUpDn")->isEnabled());
}

// Numbers are pulled into the range of 0 to 10000 while they are typed: 25000 becomes 10000 and -5
// becomes 0. A text that is no number is left as it stands, and OK then stores it as 0.
TEST_F(Fixture, AutosaveBoxesKeepWithinRange) {
    Open(6);
    Type("AutoSimTxt", "25000");
    EXPECT_EQ(Box("AutoSimTxt")->text(), "10000");
    Type("AutoRobTxt", "-5");
    EXPECT_EQ(Box("AutoRobTxt")->text(), "0");
    Type("AutoSimTxt", "abc");
    EXPECT_EQ(Box("AutoSimTxt")->text(), "abc");
    Click("OKButton");
    EXPECT_EQ(A().AutoSimMinutes, 0);
}

// The three boxes change one another from code, so this follows one dialog through a chain of
// states: ticking toroidal ticks both wraps, unticking one wrap clears all three, and ticking one
// wrap afterwards leaves the other two alone. The fields are checked with the boxes because both
// must stay in step.
TEST_F(Fixture, WrapBoxesFollowTheirRules) {
    Open(1);
    Click("ToroidCheck");
    EXPECT_TRUE(Button("TopDownCheck")->isChecked());
    EXPECT_TRUE(Button("RightLeftCheck")->isChecked());
    EXPECT_EQ(P().Toroidal, kTrue);
    // Unticking one wrap while toroidal unticks everything.
    Click("TopDownCheck");
    EXPECT_FALSE(Button("ToroidCheck")->isChecked());
    EXPECT_FALSE(Button("RightLeftCheck")->isChecked());
    EXPECT_EQ(P().Toroidal, kFalse);
    EXPECT_EQ(P().WrapTopDown, kFalse);
    EXPECT_EQ(P().WrapLeftRight, kFalse);
    // One wrap alone never ticks toroidal.
    Click("RightLeftCheck");
    EXPECT_EQ(P().WrapLeftRight, kTrue);
    EXPECT_FALSE(Button("ToroidCheck")->isChecked());
    EXPECT_EQ(P().WrapTopDown, kFalse);
}

// Switching an option off greys its controls but keeps the number behind them: the seed stays 77
// and the decay size stays 3. The current tick is looked at before each first click because a
// click only toggles.
TEST_F(Fixture, SeedAndCorpseAndPondSwitchTheirControls) {
    Open(1);
    Type("UserSeedText", "77");
    if (Button("UserSeed")->isChecked()) Click("UserSeed");
    EXPECT_FALSE(Box("UserSeedText")->isEnabled());
    EXPECT_EQ(P().UserSeedNumber, 77);
    if (!Button("CorpseCheck")->isChecked()) Click("CorpseCheck");
    Type("DecayText", "3");
    Click("CorpseCheck");
    EXPECT_FALSE(Box("DecayText")->isEnabled());
    EXPECT_FALSE(Button("DecayOption(0)")->isEnabled());
    EXPECT_FLOAT_EQ(P().DecaySize, 3);
    if (Button("Pondcheck")->isChecked()) Click("Pondcheck");
    EXPECT_FALSE(Box("LightText")->isEnabled());
    EXPECT_FALSE(Get<QLabel>("GradientLabel")->isEnabled());
    Click("Pondcheck");
    EXPECT_TRUE(Box("Gradient")->isEnabled());
}

// These limits apply when the box loses focus, not while the user types, so each number is typed
// and the focus loss is then sent by hand. Light is held between 0 and 1000, and both the field
// and the box take the limited number.
TEST_F(Fixture, FocusLossRulesClampTheirBoxes) {
    Open(2);
    Type("LightText", "5000");
    LoseFocus(Box("LightText"));
    EXPECT_EQ(P().LightIntensity, 1000);
    EXPECT_EQ(Box("LightText")->text(), "1000");
    Type("LightText", "-3");
    LoseFocus(Box("LightText"));
    EXPECT_EQ(P().LightIntensity, 0);

    Type("Gradient", "25");
    LoseFocus(Box("Gradient"));
    EXPECT_EQ(Box("Gradient")->text(), "20");
    EXPECT_FLOAT_EQ(P().SedimentLevel, 20);
    // The pair beside the box follows the corrected text: 20 at 0.2 a unit is 100 units.
    EXPECT_EQ(Get<UpDown>("GradientUpDn")->value(), 100);

    // The box holds a percentage and the field a fraction, so 50 is stored as 0.5.
    Type("Prop", "50");
    LoseFocus(Box("Prop"));
    EXPECT_FLOAT_EQ(P().ShotExchangeProportion, 0.5f);
    Type("Fixed", "20000");
    LoseFocus(Box("Fixed"));
    EXPECT_EQ(P().ShotExchangeFixed, 10000);
    // Here only the field is limited. The box goes on showing the 20000 that was typed, unlike the
    // light and gradient boxes.
    EXPECT_EQ(Box("Fixed")->text(), "20000");
    Type("Fixed", "-5");
    LoseFocus(Box("Fixed"));
    EXPECT_EQ(P().ShotExchangeFixed, 0);
}

TEST_F(Fixture, LightPreviewFollowsItsFormula) {
    // The arguments are light, gradient, field height and scaling factor. The last level is 255
    // because light and factor are equal there.
    const std::array<int, 16> expected{204, 182, 146, 122, 105, 92, 82, 74, 67, 62, 57, 53, 49, 46, 44, 255};
    EXPECT_EQ(LightStrataLevels(100, 1, 12000, 100), expected);
    for (int v : LightStrataLevels(0, 1, 12000, 40))
        EXPECT_EQ(v, 0);
    // With no gradient all levels are the same, light over factor times 255: 20 over 40 gives
    // 127.5, which rounds to the even 128.
    for (int v : LightStrataLevels(20, 0, 12000, 40))
        EXPECT_EQ(v, RoundEven(20.0 / 40 * 255));
    Open(2);
    // The factor is a divisor, so a zero or an empty text is replaced by 1 at once, without
    // waiting for the focus to leave.
    Type("EnergyScalingFactor", "0");
    EXPECT_EQ(Box("EnergyScalingFactor")->text(), "1");
    Type("EnergyScalingFactor", "");
    EXPECT_EQ(Box("EnergyScalingFactor")->text(), "1");
    // Writing the field directly runs no handler and so redraws nothing. It has to come before the
    // boxes are typed, whose handlers bring the preview up to date with the new height.
    P().FieldHeight = 12000;
    Type("EnergyScalingFactor", "100");
    Type("Gradient", "1");
    Type("LightText", "100");
    EXPECT_EQ(Get<LightStrata>("LightStrata")->Levels(), expected);
}

TEST_F(Fixture, PresetBoxesApplyOnlyAListChoice) {
    Open(2);
    auto* gravity = Get<QComboBox>("GravityCombo");
    P().YGravity = 0.123f;
    gravity->setEditText("Earth ");
    EXPECT_FLOAT_EQ(P().YGravity, 0.123f);
    gravity->setCurrentIndex(2);
    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // test sends it itself. The text typed above sends none, and gravity stays at 0.123.
    Q_EMIT gravity->activated(2);
    EXPECT_FLOAT_EQ(P().YGravity, 0.2f);

    Click("FluidSolidRadio(1)"); // solid: the drag box leaves the way for friction
    auto* drag = Get<QComboBox>("DragCombo");
    EXPECT_EQ(P().Viscosity, 0);
    EXPECT_EQ(P().Density, 0);
    EXPECT_EQ(drag->currentText(), "No Fluid Resistance");
    EXPECT_FALSE(drag->isEnabled());
    auto* friction = Get<QComboBox>("FrictionCombo");
    friction->setCurrentIndex(1);
    Q_EMIT friction->activated(1);
    EXPECT_FLOAT_EQ(P().StaticFriction, 0.6f);

    // The text is set while the box is still disabled. Switching to fluid then applies the preset
    // that the box shows, so viscosity and density change without a choice from the list.
    drag->setEditText("Thin Fluid");
    Click("FluidSolidRadio(0)");
    // Fluid clears what belongs to the solid mode: the friction of 0.6 chosen above is back at 0.
    EXPECT_EQ(P().ZGravity, 0);
    EXPECT_EQ(P().StaticFriction, 0);
    EXPECT_DOUBLE_EQ(P().Viscosity, 0.000025);
    EXPECT_DOUBLE_EQ(P().Density, 1E-7);
    EXPECT_TRUE(drag->isEnabled());
    EXPECT_FALSE(Button("ToPhysics")->isEnabled());
    // Mode 2 opens the way to the physics dialog, which fluid mode had greyed out.
    Click("FluidSolidRadio(2)");
    EXPECT_TRUE(Button("ToPhysics")->isEnabled());
    EXPECT_EQ(P().FluidSolidMode, 2);

    auto* efficiency = Get<QComboBox>("EfficiencyCombo");
    efficiency->setCurrentIndex(2);
    Q_EMIT efficiency->activated(2);
    EXPECT_FLOAT_EQ(P().MoveEfficiency, 0.33f);
    auto* brownian = Get<QComboBox>("BrownianCombo");
    brownian->setCurrentIndex(0);
    Q_EMIT brownian->activated(0);
    EXPECT_FLOAT_EQ(P().BrownianMotion, 0.5f);
}

TEST_F(Fixture, CostButtonsApplyTheirPresets) {
    Open(2);
    // No cost is zero at the start, so a cost that the preset skipped would still show its 3.
    P().Costs.fill(3);
    Click("CostRadio(0)");
    for (float c : P().Costs)
        EXPECT_EQ(c, 0);
    Click("CostRadio(2)");
    EXPECT_TRUE(Button("ToCosts")->isEnabled());
    // Mode 2 enables the cost dialog but leaves the costs as they were, here the zeros of the
    // preset before it.
    EXPECT_EQ(P().Costs[CostShot], 0);
    // A leftover cost that the next preset has as zero shows that the preset overwrites the old
    // values and is not merely laid over them.
    P().Costs[CostNumber] = 3;
    Click("CostRadio(1)");
    EXPECT_EQ(P().Costs[CostNumber], 0);
    EXPECT_FLOAT_EQ(P().Costs[CostCondition], 0.004f);
    EXPECT_FLOAT_EQ(P().Costs[CostMultiplier], 1);
    EXPECT_EQ(P().CostMode, 1);
    EXPECT_FALSE(Button("ToCosts")->isEnabled());
}

// Ticking the league also ticks the F1 conditions, but unticking it does not take them back. Each
// click must change both the setting for the start and the league mode of the world, and none of
// this waits for OK.
TEST_F(Fixture, LeagueBoxesWriteTheLeagueState) {
    Open(4);
    ASSERT_FALSE(Button("F1Check")->isChecked());
    Click("LeagueCheck");
    EXPECT_TRUE(Button("F1Check")->isChecked());
    EXPECT_EQ(P().F1Conditions, kTrue);
    EXPECT_EQ(P().LeagueOnStart, kTrue);
    EXPECT_EQ(w().LeagueMode, kTrue);
    EXPECT_TRUE(Button("Leaguetype(0)")->isChecked());
    Click("LeagueCheck");
    EXPECT_EQ(P().LeagueOnStart, kFalse);
    EXPECT_EQ(w().LeagueMode, kFalse);
    EXPECT_TRUE(Button("F1Check")->isChecked());

    // Choosing one of these league kinds fills in the league's name and switches the league on by
    // itself, although it was unticked just before.
    Click("LeageSBOption");
    EXPECT_EQ(Box("LeaguenameControl")->text(), "Shortbot");
    EXPECT_TRUE(Button("LeagueCheck")->isChecked());
    EXPECT_EQ(w().LeagueMode, kTrue);
    Click("LeagueMBOption");
    EXPECT_EQ(Box("LeaguenameControl")->text(), "Multibot");
    EXPECT_TRUE(Button("LeagueCheck")->isChecked());
    EXPECT_FALSE(Button("Leaguetype(1)")->isEnabled());
}

// A negative number is ignored and the earlier 6 stays. A text that is no number reads as 0, which
// is not negative, so it is stored.
TEST_F(Fixture, DrawLimitIgnoresNegativeNumbers) {
    Open(4);
    Type("MaxRoundsToDrawText", "6");
    Type("MaxRoundsToDrawText", "-3");
    EXPECT_EQ(w().DrawRoundLimit, 6);
    Type("MaxRoundsToDrawText", "abc");
    EXPECT_EQ(w().DrawRoundLimit, 0);
}

// The button acts on the running world at once, without OK. Its text names the state just reached,
// not what the next click will do.
TEST_F(Fixture, PauseTogglesTheRunAndNamesItsState) {
    w().Active = kTrue;
    Open(1);
    Click("PauseButton");
    EXPECT_EQ(w().Active, kFalse);
    EXPECT_EQ(Button("PauseButton")->text(), "Paused");
    Click("PauseButton");
    EXPECT_EQ(w().Active, kTrue);
    EXPECT_EQ(Button("PauseButton")->text(), "Unpaused");
}

// A value set from code runs the handler once, and only when it changes.
TEST_F(Fixture, HandlersRunOnlyOnAChange) {
    Open(1);
    Type("CustomWaste", "300");
    // The field is changed behind the box's back. If the handler ran for the same text, it would
    // put 300 back and give itself away.
    P().WasteThreshold = 55;
    Type("CustomWaste", "300"); // the same text: no handler
    EXPECT_EQ(P().WasteThreshold, 55);
    Type("CustomWaste", "301");
    EXPECT_EQ(P().WasteThreshold, 301);

    // The existing-database question comes once while the dialog fills.
    const std::string db = root.path + "/rob.txt";
    // The question is about appending to a file that exists, so the file has to be there before
    // the dialog fills.
    std::ofstream(db) << "x\n";
    A().DatabaseName = db;
    A().DatabaseEnabled = kTrue;
    sp.prompter->answers = {Answer::Ok};
    // Earlier questions are dropped from the record so that the count covers this opening alone.
    sp.prompter->asked.clear();
    HideSettingsDialog(p());
    Open(6);
    // Filling the dialog sets both the name and the recording tick, and either could bring up the
    // question. Only this text is counted, so other prompts do not disturb the result.
    int asked = 0;
    for (const auto& q : sp.prompter->asked)
        asked += q.text == "Existing database: append new records?";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(P().DatabaseName, db);
    EXPECT_TRUE(Button("DBEnable")->isChecked());
}

// The question needs both recording switched on and a name that already exists. Declining it
// undoes both: the name is emptied in box and field, and recording is switched off and unticked.
TEST_F(Fixture, DeclinedDatabaseEmptiesTheNameAndRecording) {
    const std::string db = root.path + "/rob.txt";
    std::ofstream(db) << "x\n";
    Open(6);
    Type("DBName", db.c_str()); // recording off: no question
    EXPECT_FALSE(sp.prompter->AskedText("Existing database: append new records?"));
    // The box is emptied so that typing the same path again counts as a change and runs the
    // handler.
    Type("DBName", "");
    Click("DBEnable");
    sp.prompter->answers = {Answer::Cancel};
    Type("DBName", db.c_str());
    EXPECT_TRUE(sp.prompter->AskedText("Existing database: append new records?"));
    EXPECT_EQ(Box("DBName")->text(), "");
    EXPECT_EQ(P().DatabaseName, "");
    EXPECT_EQ(P().DatabaseEnabled, kFalse);
    EXPECT_FALSE(Button("DBEnable")->isChecked());
}

TEST_F(Fixture, DatabaseBrowseAndLocking) {
    Open(6);
    // Only one file is scripted, so the second browse finds none and counts as cancelled.
    sp.prompter->files = {root.path + "/database/new.txt"};
    Click("DBBrowse");
    EXPECT_EQ(Box("DBName")->text().toStdString(), root.path + "/database/new.txt");
    EXPECT_EQ(sp.prompter->filePrompts.back(), "Select a name for the DataBase.");
    Click("DBBrowse"); // cancelled: the name stays
    EXPECT_EQ(Box("DBName")->text().toStdString(), root.path + "/database/new.txt");

    EXPECT_TRUE(Button("DBEnable")->isEnabled());
    EXPECT_FALSE(Button("StopDBRec")->isEnabled());
    // Locking greys the name, its label, the ticks and the browse button together, and enables the
    // stop button, which is greyed while the options are open.
    DBOptsEnable(p(), false);
    for (const char* c : {"DBEnable", "DBBrowse", "DBExcludeVegs"})
        EXPECT_FALSE(Button(c)->isEnabled()) << c;
    EXPECT_FALSE(Box("DBName")->isEnabled());
    EXPECT_FALSE(Get<QLabel>("Label50")->isEnabled());
    EXPECT_TRUE(Button("StopDBRec")->isEnabled());
    // Recording is switched on in the running settings because those are what the stop button
    // changes, not the pending ones.
    A().DatabaseEnabled = kTrue;
    Click("StopDBRec");
    EXPECT_EQ(A().DatabaseEnabled, kFalse);
    // A dialog opened while the options are locked starts locked.
    DBOptsEnable(p(), false);
    // The lock belongs to the program and not to the window, so it has to survive closing the
    // dialog and reach the new one.
    HideSettingsDialog(p());
    Open(6);
    EXPECT_FALSE(Button("DBEnable")->isEnabled());
}

} // namespace
} // namespace ostrel

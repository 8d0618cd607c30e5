// The energy management dialog: day/night cycle and sun thresholds of PendingSettings.
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include "satellite_support.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"

namespace ostrel {
namespace {

using test::Child;

// Types into and clicks the controls of the energy dialog, then checks that the matching field of
// the pending settings has changed without any confirming step. Open builds the dialog, loads it
// from the settings and shows it, so a test writes its starting fields before that call and looks
// up widgets after it. Switches are stored as -1 for on and 0 for off, and a switch that is off
// disables the boxes that depend on it.
struct EnergyTest : test::SatelliteProgram {
    std::unique_ptr<EnergyDialog> d;
    void Open() {
        d = std::make_unique<EnergyDialog>(p());
        d->Load();
        d->show();
    }
    QLineEdit* Box(const char* name) { return Child<QLineEdit>(d.get(), name); }
};

// Ties go to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4. The cap rewrites the visible
// text too: 50000 becomes 32000, which still fits int16_t. Typing has no floor at 0, as -5 is
// kept, and a word stores 0 while its text stays.
TEST_F(EnergyTest, PeriodBoxCapsAt32000AndStoresRoundedNumbers) {
    struct Case {
        const char* typed;
        const char* shown;
        int16_t stored;
    };
    const Case cases[] = {
        {"50000", "32000", 32000}, {"20000", "20000", 20000}, {"-5", "-5", -5},
        {"2.5", "2.5", 2},         {"3.5", "3.5", 4},         {"day", "day", 0},
    };
    // Enables the period box, which is disabled while day cycles are off.
    pending().DayNightEnabled = -1;
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::Type(Box("DNLength"), c.typed);
        EXPECT_EQ(Box("DNLength")->text().toStdString(), c.shown);
        EXPECT_EQ(pending().DayNightPeriod, c.stored);
    }
}

TEST_F(EnergyTest, ThresholdBoxesStoreRoundedWholeNumbers) {
    pending().SunUpEnabled = -1;
    pending().SunDownEnabled = -1;
    Open();
    test::Type(Box("SunDownThreshold"), "1e6");
    EXPECT_EQ(pending().SunDownThreshold, 1000000);
    // Halfway between 123456 and 123457, so the even one is stored.
    test::Type(Box("SunUpThreshold"), "123456.5");
    EXPECT_EQ(pending().SunUpThreshold, 123456);
    // The arrows step the box within their bounds, and the box stores it.
    auto* upDn = Child<UpDown>(d.get(), "SunDownUpDn");
    upDn->StepUp();
    EXPECT_EQ(Box("SunDownThreshold")->text(), "1010000");
    EXPECT_EQ(pending().SunDownThreshold, 1010000);
    // A step adds 10000, so the next one would reach 10005000; it stops at the upper bound of
    // 10000000.
    test::Type(Box("SunDownThreshold"), "9995000");
    upDn->StepUp();
    EXPECT_EQ(pending().SunDownThreshold, 10000000);
    auto* period = Child<UpDown>(d.get(), "DNCycleUpDn");
    test::Type(Box("DNLength"), "50");
    QTest::mouseClick(period->downButton(), Qt::LeftButton);
    EXPECT_EQ(pending().DayNightPeriod, 0);
}

TEST_F(EnergyTest, DayCyclesSwitchGatesThePeriodAndSetsDaytimeWhenOff) {
    pending().DayNightEnabled = -1;
    pending().Daytime = 0;
    Open();
    auto* check = Child<QCheckBox>(d.get(), "DNCheck");
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(Box("DNLength")->isEnabled());
    check->click();
    EXPECT_EQ(pending().DayNightEnabled, 0);
    EXPECT_EQ(pending().Daytime, -1);
    EXPECT_FALSE(Box("DNLength")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d.get(), "DNCycleUpDn")->isEnabled());
    // Switching off has just forced Daytime to -1. Putting 0 back shows that switching on leaves
    // the field as it is.
    pending().Daytime = 0;
    check->click();
    EXPECT_EQ(pending().DayNightEnabled, -1);
    EXPECT_EQ(pending().Daytime, 0);
    EXPECT_TRUE(Box("DNLength")->isEnabled());
}

TEST_F(EnergyTest, OpeningShowsTheStoredStateOfEachControl) {
    pending().DayNightPeriod = 4000;
    pending().SunUpEnabled = 0;
    // The two thresholds differ so that swapped boxes would be noticed. A disabled box still
    // displays its stored number.
    pending().SunUpThreshold = 700000;
    pending().SunDownEnabled = -1;
    pending().SunDownThreshold = 900000;
    pending().SunThresholdMode = 1;
    Open();
    EXPECT_EQ(Box("DNLength")->text(), "4000");
    EXPECT_FALSE(Child<QCheckBox>(d.get(), "SunUp")->isChecked());
    EXPECT_FALSE(Box("SunUpThreshold")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(d.get(), "SunUpUpDn")->isEnabled());
    EXPECT_EQ(Box("SunUpThreshold")->text(), "700000");
    EXPECT_TRUE(Child<QCheckBox>(d.get(), "SunDown")->isChecked());
    EXPECT_TRUE(Box("SunDownThreshold")->isEnabled());
    EXPECT_EQ(Box("SunDownThreshold")->text(), "900000");
    EXPECT_TRUE(Child<QRadioButton>(d.get(), "ThresholdMode(1)")->isChecked());

    Child<QRadioButton>(d.get(), "ThresholdMode(2)")->click();
    EXPECT_EQ(pending().SunThresholdMode, 2);
    Child<QCheckBox>(d.get(), "SunUp")->click();
    EXPECT_EQ(pending().SunUpEnabled, -1);
    EXPECT_TRUE(Box("SunUpThreshold")->isEnabled());
    Child<QCheckBox>(d.get(), "SunDown")->click();
    EXPECT_EQ(pending().SunDownEnabled, 0);
    EXPECT_FALSE(Box("SunDownThreshold")->isEnabled());
}

TEST_F(EnergyTest, AModeOutsideTheChoicesSelectsNoButton) {
    pending().SunThresholdMode = 7;
    Open();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Child<QRadioButton>(d.get(), QString("ThresholdMode(%1)").arg(i))->isChecked());
    // Opening must not write a choice back, or mode 7 would be lost just by looking at the dialog.
    EXPECT_EQ(pending().SunThresholdMode, 7);
}

} // namespace
} // namespace ostrel

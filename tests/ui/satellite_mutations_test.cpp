// The mutation rates dialog on a scratch species slot: every change goes into the record at once.
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "genome/mutation_settings.h"
#include "satellite_support.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"
#include "ui/main/windows.h"

namespace ostrel {
namespace {

using test::Child;

// Edits the mutation record of one species slot through the dialog and compares the record with
// the boxes, the toggle and the slider. The sign of a rate carries its on/off state: a positive
// rate is on, a negative one is off but remembers its number, and 0 has nothing to remember. The
// dialog shows one mutation type at a time, so a test selects the type first and then reads or
// types into the shared boxes.
constexpr int kSlot = 12;

struct MutationsTest : test::SatelliteProgram {
    // Derived members are destroyed before those of the base, so the dialog goes before anything
    // the base fixture holds.
    std::unique_ptr<MutationsDialog> d;
    int savedSpec = -1;
    // CurrSpec must name kSlot before Open, since the dialog edits the current species while M()
    // reads kSlot directly. Enabled is set after the default rates so that the tests start with it
    // on.
    void SetUp() override {
        SatelliteProgram::SetUp();
        savedSpec = CurrSpec(p());
        CurrSpec(p()) = kSlot;
        SetDefaultMutationRates(M());
        M().Enabled = -1;
    }
    void TearDown() override { CurrSpec(p()) = savedSpec; }
    MutationSettings& M() { return pending().Specie[kSlot].Mutables; }
    void Open() {
        d = std::make_unique<MutationsDialog>(p());
        d->Load();
        d->show();
    }
    QLineEdit* Box(const char* name) { return Child<QLineEdit>(d.get(), name); }
    QPushButton* Toggle() { return Child<QPushButton>(d.get(), "MutTypeEnabled"); }
    void Select(int k) { Child<QPushButton>(d.get(), QString("TypeOption(%1)").arg(k))->click(); }
};

TEST_F(MutationsTest, OpeningRoundsEveryRateAndEndsOnPoint) {
    M().Rate[kMutMinorDeletion] = 2.5f;
    M().Rate[kMutReversal] = 3.5f;
    M().Rate[kMutInsertion] = -7.5f;
    M().Rate[kMutPoint] = 1234.4f;
    Open();
    EXPECT_FLOAT_EQ(M().Rate[kMutMinorDeletion], 2);
    EXPECT_FLOAT_EQ(M().Rate[kMutReversal], 4);
    EXPECT_FLOAT_EQ(M().Rate[kMutInsertion], -8); // still off
    EXPECT_FLOAT_EQ(M().Rate[kMutPoint], 1234);
    EXPECT_EQ(d->currentType(), 0);
    EXPECT_TRUE(Child<QPushButton>(d.get(), "TypeOption(0)")->isChecked());
    EXPECT_EQ(Box("Probs(0)")->text(), "1234");
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_EQ(Toggle()->text(), "Enabled");
    EXPECT_EQ(Child<QWidget>(d.get(), "Label3(0)")->property("caption").toString(),
              "1 chance in  XXXXXXX 000 per bp per cycle");
    EXPECT_FALSE(Child<QPushButton>(d.get(), "TypeOption(4)")->isVisibleTo(d.get()));
    EXPECT_FALSE(Child<QPushButton>(d.get(), "TypeOption(8)")->isVisibleTo(d.get()));
    EXPECT_FALSE(Child<QGroupBox>(d.get(), "CustGauss(1)")->isVisibleTo(d.get()));
}

// Typing sets the magnitude and the toggle sets the sign: with -50 stored, typing 300 gives -300,
// and a click turns that into 300.
TEST_F(MutationsTest, RateBoxKeepsTheSignAndTheToggleFlipsIt) {
    M().Rate[kMutInsertion] = -50;
    M().Rate[kMutMajorDeletion] = 0;
    Open();
    Select(kMutInsertion);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(Toggle()->text(), "Disabled");
    test::Type(Box("Probs(0)"), "300");
    EXPECT_FLOAT_EQ(M().Rate[kMutInsertion], -300); // off, new magnitude
    Toggle()->click();
    EXPECT_FLOAT_EQ(M().Rate[kMutInsertion], 300);
    EXPECT_EQ(Toggle()->text(), "Enabled");
    Toggle()->click();
    EXPECT_FLOAT_EQ(M().Rate[kMutInsertion], -300);
    EXPECT_EQ(Toggle()->text(), "Disabled");

    // A zero rate stays 0 whatever the toggle shows; a typed number turns the type on.
    Select(kMutMajorDeletion);
    EXPECT_EQ(Toggle()->text(), "Disabled");
    // There is no sign to flip on 0, so the click switches nothing on and the caption stays at
    // Disabled.
    Toggle()->click();
    EXPECT_FLOAT_EQ(M().Rate[kMutMajorDeletion], 0);
    EXPECT_EQ(Toggle()->text(), "Disabled");
    test::Type(Box("Probs(0)"), "25");
    EXPECT_FLOAT_EQ(M().Rate[kMutMajorDeletion], 25);
    // Leaving the type and returning reloads the toggle from the stored 25, so the next checks
    // read the record's state and not what the earlier click left behind.
    Select(kMutPoint);
    Select(kMutMajorDeletion);
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_EQ(Toggle()->text(), "Enabled");
    // Text that is no number turns the type off until a number is typed.
    test::Type(Box("Probs(0)"), "x");
    EXPECT_FLOAT_EQ(M().Rate[kMutMajorDeletion], 0);
}

TEST_F(MutationsTest, SumOfTheCopyTimeChances) {
    struct Case {
        float rate; // for all five copy-time types
        const char* shown;
    };
    // Five chances of 1 in 10 add up to 5/10, shown as 2, meaning 1 in 2. Rates that are off or 0
    // add no chance, which leaves Inf. At 5000 the expected text is 1001, not 1000.
    const Case cases[] = {{5000, "1001"}, {-5000, "Inf"}, {0, "Inf"}, {10, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        for (int j : {kMutMinorDeletion, kMutReversal, kMutInsertion, kMutMajorDeletion, kMutCopyError})
            M().Rate[j] = c.rate;
        M().Rate[kMutPoint] = 77; // its box changes at the last selection, which sums
        Open();
        EXPECT_EQ(Box("Probs(1)")->text().toStdString(), c.shown);
        EXPECT_FALSE(Box("Probs(1)")->isEnabled());
    }
}

// The range spans two deviations to either side of the mean. From 2 to 10 the mean is (2 + 10) / 2
// = 6 and the deviation (10 - 2) / 4 = 2. A mean of 20 then moves the range to 16..24 without
// changing its width, and a deviation of 3 widens it to 14..26 around the same mean.
TEST_F(MutationsTest, GaussianBoxesKeepMeanRangeAndDeviationTogether) {
    Open();
    Select(kMutInsertion);
    test::Type(Box("Lower(0)"), "2");
    test::Type(Box("Upper(0)"), "10");
    test::Leave(Box("Upper(0)"));
    EXPECT_EQ(Box("Mean(0)")->text(), "6");
    EXPECT_EQ(Box("StdDev(0)")->text(), "2");
    EXPECT_FLOAT_EQ(M().Mean[kMutInsertion], 6);
    EXPECT_FLOAT_EQ(M().StdDev[kMutInsertion], 2);
    test::Type(Box("Mean(0)"), "20");
    EXPECT_EQ(Box("Lower(0)")->text(), "16");
    EXPECT_EQ(Box("Upper(0)")->text(), "24");
    EXPECT_EQ(Box("StdDev(0)")->text(), "2");
    EXPECT_FLOAT_EQ(M().Mean[kMutInsertion], 20);
    test::Type(Box("StdDev(0)"), "3");
    EXPECT_EQ(Box("Lower(0)")->text(), "14");
    EXPECT_EQ(Box("Upper(0)")->text(), "26");
    EXPECT_FLOAT_EQ(M().StdDev[kMutInsertion], 3);
    EXPECT_FLOAT_EQ(M().Mean[kMutInsertion], 20);
    // Other types keep their own values.
    EXPECT_FLOAT_EQ(M().Mean[kMutPoint], 1);
    EXPECT_FLOAT_EQ(M().StdDev[kMutReversal], 1);
}

TEST_F(MutationsTest, EachTypeShowsItsOwnPanel) {
    struct Case {
        int k;
        const char* frame;
        const char* caption;
        bool slider;
        const char* mean;
        const char* dev;
        const char* lower;
        const char* upper;
        const char* text;
    };
    // The range columns follow from mean and deviation: 500 with 150 gives 200 and 800. Point
    // comes last because the dialog opens on it, so selecting it here is a real change.
    const Case cases[] = {
        {kMutReversal, "Length of Reversal", "1 chance in  XXXXXXX per bp per copy", false, "3", "1", "1",
         "5", "A series of bp are reversed in the genome."},
        {kMutDelta, "Standard Deviation", "1 chance in  XXXXXXX 00 per cycle", false, "500", "150", "200",
         "800", "The mutation rates of a bot are allowed to change slowly"},
        {kMutCopyError, "Length", "1 chance in  XXXXXXX per bp per copy", true, "1", "0", "1", "1",
         "Similar to point mutations"},
        {kMutMajorDeletion, "Length", "1 chance in  XXXXXXX per bp per copy", false, "3", "1", "1", "5",
         "A relatively long series of bp"},
        {kMutPoint, "Length", "1 chance in  XXXXXXX 000 per bp per cycle", true, "1", "0", "1", "1",
         "A small scale mutation"},
    };
    Open();
    // Copied after Open, because opening rounds the rates.
    const MutationSettings before = M();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        Select(c.k);
        EXPECT_EQ(Child<QGroupBox>(d.get(), "CustGauss(0)")->title().toStdString(), c.frame);
        EXPECT_EQ(Child<QWidget>(d.get(), "Label3(0)")->property("caption").toString().toStdString(),
                  c.caption);
        EXPECT_EQ(Child<QSlider>(d.get(), "Slider1")->isVisibleTo(d.get()), c.slider);
        EXPECT_EQ(Box("Mean(0)")->text().toStdString(), c.mean);
        EXPECT_EQ(Box("StdDev(0)")->text().toStdString(), c.dev);
        EXPECT_EQ(Box("Lower(0)")->text().toStdString(), c.lower);
        EXPECT_EQ(Box("Upper(0)")->text().toStdString(), c.upper);
        EXPECT_TRUE(Child<QPlainTextEdit>(d.get(), "Text2")->toPlainText().startsWith(c.text));
    }
    EXPECT_TRUE(M() == before); // moving between types changes no value
}

// Point and CopyError share the slider, so the type selected when focus leaves decides which field
// is written. Until then the record keeps its old value: 40 stays after setValue(25).
TEST_F(MutationsTest, SliderWritesOnlyForPointAndCopyErrorWhenItLosesFocus) {
    M().PointValueChangePercent = 40;
    M().CopyErrorValueChangePercent = 60;
    Open();
    auto* slider = Child<QSlider>(d.get(), "Slider1");
    EXPECT_EQ(slider->value(), 40);
    slider->setValue(25);
    EXPECT_EQ(M().PointValueChangePercent, 40);
    test::Leave(slider);
    EXPECT_EQ(M().PointValueChangePercent, 25);
    Select(kMutCopyError);
    EXPECT_EQ(slider->value(), 60);
    slider->setValue(90);
    test::Leave(slider);
    EXPECT_EQ(M().CopyErrorValueChangePercent, 90);
    EXPECT_EQ(M().PointValueChangePercent, 25);
    Select(kMutInsertion);
    slider->setValue(5);
    test::Leave(slider);
    EXPECT_EQ(M().PointValueChangePercent, 25);
    EXPECT_EQ(M().CopyErrorValueChangePercent, 90);
}

TEST_F(MutationsTest, DefaultRatesResetTheRecordAndLeaveTheShownBoxesStale) {
    Open();
    Select(kMutReversal);
    test::Type(Box("Probs(0)"), "42");
    test::Type(Box("Mean(0)"), "9");
    // Changed directly in the record, so the reset has to cover types other than the shown one.
    // Enabled is set to 0 to show that the reset leaves it alone.
    M().Rate[kMutCopyError] = -17;
    M().Enabled = 0;
    test::Click(d.get(), "Command1(0)");
    MutationSettings want;
    SetDefaultMutationRates(want);
    want.Enabled = 0;
    EXPECT_TRUE(M() == want);
    // The sum box is recomputed, while the boxes of the shown type keep the typed 42 and 9
    // although the record no longer holds them.
    EXPECT_EQ(Box("Probs(1)")->text(), "1001");
    EXPECT_EQ(Box("Probs(0)")->text(), "42");
    EXPECT_EQ(Box("Mean(0)")->text(), "9");
}

} // namespace
} // namespace ostrel

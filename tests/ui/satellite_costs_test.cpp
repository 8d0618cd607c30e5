// The costs dialog: cost entries of PendingSettings, the multiplier into both records, F1 costs.
#include <QCheckBox>
#include <QSlider>

#include "satellite_support.h"
#include "ui/dialogs/satellites/dialog_kit.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"

namespace ostrel {
namespace {

using test::Child;

// Opens the costs dialog over the pending and active settings records, works its widgets by object
// name and reads the cost entries back. A test fills the records before calling Open, since
// loading reads them and may also correct them, as with two age modes stored as on. Edits reach
// the pending record at once, with no confirming button. The cost multiplier is special: it is
// also written to the active record and to the saved multiplier.
struct CostsTest : test::SatelliteProgram {
    // Destroyed before the base fixture's members, so the dialog goes while the program it was
    // built on still exists.
    std::unique_ptr<CostsDialog> d;
    void Open() {
        // Makes a new dialog and drops any earlier one, then loads it before showing it, so the
        // widgets already hold the records' values when they appear.
        d = std::make_unique<CostsDialog>(p());
        d->Load();
        d->show();
    }
    QLineEdit* Box(const QString& name) { return Child<QLineEdit>(d.get(), name); }
    // The widget's number is the cost entry's index, so a test can pass an entry constant
    // directly: 5 finds "Costs(5)".
    QLineEdit* Cost(int i) { return Box(QString("Costs(%1)").arg(i)); }
    QCheckBox* Check(const char* name) { return Child<QCheckBox>(d.get(), name); }
};

TEST_F(CostsTest, BoxesStoreTheirEntriesWithCommasReadAsPointsWhereTheyShould) {
    struct Case {
        QString box;
        const char* typed;
        int entry;
        float want;
    };
    // Most boxes take a comma as the decimal point, so "0,004" gives 0.004. The target population
    // and upper range stop at it, so "2,5" gives 2. Parsing keeps a leading number ("3x" gives 3)
    // and text without one gives 0.
    const Case cases[] = {
        {"Costs(5)", "0,004", CostCondition, 0.004f},
        {"Costs(7)", ".04", CostStores, 0.04f},
        {"Costs(20)", "1e-2", CostMove, 0.01f},
        {"Costs(30)", "0,00001", CostBodyUpkeep, 0.00001f},
        {"Costs(33)", "3x", CostAgeIncrease, 3},
        {"Costs(31)", "cost", CostAge, 0},
        {"BotNoCostThreshold", "0,5", CostZeroBelowPop, 0.5f},
        {"CostReinstate", "12,5", CostReinstatePop, 12.5f},
        {"DynamicCostTargetPopulation", "2,5", CostTargetPop, 2},
        {"DynamicCostsRangeU", "2,5", CostUpperRange, 2},
        {"DynamicCostsRangeL", "7.5", CostLowerRange, 7.5f},
    };
    // The dynamic costs must be on before opening, or the target and range boxes would be greyed
    // out.
    pending().Costs[CostDynamicFlag] = -1;
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        test::Type(Box(c.box), c.typed);
        EXPECT_FLOAT_EQ(pending().Costs[size_t(c.entry)], c.want);
    }
    struct Flag {
        const char* name;
        int entry;
        float on;
    };
    const Flag flags[] = {{"AllowNegativeCostXCheck", CostAllowNegativeFlag, 1},
                          {"DynamicCostsIncludePlantsCheck", CostIncludeVegsFlag, 1},
                          {"DynamicCosts", CostDynamicFlag, -1}};
    // The test need not know how a box starts: two clicks pass through both states, and the final
    // tick tells which reading was the ticked one. DynamicCosts starts ticked, so it reads 0, then
    // -1, and ends ticked; the second reading is compared with its on value.
    for (const Flag& c : flags) {
        SCOPED_TRACE(c.name);
        QCheckBox* box = Check(c.name);
        box->click();
        const float first = pending().Costs[size_t(c.entry)];
        box->click();
        const float second = pending().Costs[size_t(c.entry)];
        EXPECT_EQ(box->isChecked() ? second : first, c.on);
        EXPECT_EQ(box->isChecked() ? first : second, 0);
    }
    // The slider's position is stored as it is, without scaling.
    Child<QSlider>(d.get(), "DynamicCostSensitivitySlider")->setValue(350);
    EXPECT_FLOAT_EQ(pending().Costs[CostSensitivity], 350);
}

TEST_F(CostsTest, MultiplierBoxWritesBothRecordsAndTheSavedMultiplier) {
    Open();
    test::Type(Box("CostX"), "2,5");
    EXPECT_FLOAT_EQ(pending().Costs[CostMultiplier], 2.5f);
    EXPECT_FLOAT_EQ(active().Costs[CostMultiplier], 2.5f);
    EXPECT_FLOAT_EQ(pending().SavedCostMultiplier, 2.5f);
    // The rest of the table stays in the working copy until the settings dialog commits it.
    test::Type(Cost(CostShot), "7");
    // An ordinary entry shows the contrast with the multiplier: the pending record changes and the
    // running simulation's does not.
    EXPECT_FLOAT_EQ(pending().Costs[CostShot], 7);
    EXPECT_NE(active().Costs[CostShot], 7);
}

TEST_F(CostsTest, OpeningShowsTheMultiplierTheRunningSimulationPays) {
    pending().Costs[CostMultiplier] = 1;
    pending().SavedCostMultiplier = 1;
    // Differs from the 1 in both pending fields, so the checks below can tell which record the
    // dialog read. Opening also copies it into those two fields.
    active().Costs[CostMultiplier] = 1.75f; // moved by the dynamic costs
    pending().Costs[CostCondition] = 0.004f;
    Open();
    EXPECT_EQ(Box("CostX")->text(), "1.75");
    EXPECT_FLOAT_EQ(pending().Costs[CostMultiplier], 1.75f);
    EXPECT_FLOAT_EQ(pending().SavedCostMultiplier, 1.75f);
    // The text must be the short form; widening the float to double would show digits such as
    // 0.0040000001. The next check makes sure that filling the box did not alter the stored value.
    EXPECT_EQ(Cost(CostCondition)->text(), "0.004");
    EXPECT_FLOAT_EQ(pending().Costs[CostCondition], 0.004f);
    // isVisibleTo asks whether the box would show along with the dialog, so the answer does not
    // depend on the dialog's own visibility. These entries have boxes that stay hidden.
    EXPECT_FALSE(Cost(CostHiddenNumber)->isVisibleTo(d.get()));
    EXPECT_FALSE(Cost(CostDnaCopy)->isVisibleTo(d.get()));
    EXPECT_FALSE(Cost(CostFuture10)->isVisibleTo(d.get()));
    EXPECT_TRUE(Cost(CostBodyUpkeep)->isVisibleTo(d.get()));
}

TEST_F(CostsTest, AgeCostModesExcludeEachOther) {
    pending().Costs[CostAgeLogFlag] = 1;
    pending().Costs[CostAgeLinearFlag] = 1;
    Open();
    // Both stored as on: opening clears both.
    EXPECT_FALSE(Check("AgeCostLog")->isChecked());
    EXPECT_FALSE(Check("LinearAgeCostCheck")->isChecked());
    EXPECT_FLOAT_EQ(pending().Costs[CostAgeLogFlag], 0);
    EXPECT_FLOAT_EQ(pending().Costs[CostAgeLinearFlag], 0);
    EXPECT_TRUE(Check("LinearAgeCostCheck")->isEnabled());
    EXPECT_TRUE(Check("AgeCostLog")->isEnabled());
    EXPECT_TRUE(Cost(CostAgeIncrease)->isEnabled());

    // The logarithmic mode locks both the linear box and the increase amount.
    Check("AgeCostLog")->click();
    EXPECT_FLOAT_EQ(pending().Costs[CostAgeLogFlag], 1);
    EXPECT_FALSE(Check("LinearAgeCostCheck")->isEnabled());
    EXPECT_FALSE(Cost(CostAgeIncrease)->isEnabled());
    // A disabled box ignores clicks, so the first mode has to be unticked before the other can be
    // chosen.
    Check("AgeCostLog")->click();
    EXPECT_TRUE(Check("LinearAgeCostCheck")->isEnabled());
    Check("LinearAgeCostCheck")->click();
    EXPECT_FLOAT_EQ(pending().Costs[CostAgeLinearFlag], 1);
    EXPECT_FALSE(Check("AgeCostLog")->isEnabled());
    // Unlike the logarithmic mode, the linear one leaves the increase amount editable.
    EXPECT_TRUE(Cost(CostAgeIncrease)->isEnabled());
}

TEST_F(CostsTest, DynamicCostsGateTheirControls) {
    pending().Costs[CostDynamicFlag] = 0;
    Open();
    // The range boxes' arrows grey out with their boxes.
    const char* gated[] = {"DynamicCostTargetPopulation",
                           "DynamicCostsUpDown",
                           "DynamicCostSensitivitySlider",
                           "DynamicCostsRangeU",
                           "UpDown1",
                           "DynamicCostsRangeL",
                           "UpDown3"};
    for (const char* name : gated)
        EXPECT_FALSE(Child<QWidget>(d.get(), name)->isEnabled()) << name;
    // The no-cost threshold works without dynamic costs, so it stays outside the gated group.
    EXPECT_TRUE(Box("BotNoCostThreshold")->isEnabled());
    Check("DynamicCosts")->click();
    EXPECT_FLOAT_EQ(pending().Costs[CostDynamicFlag], -1);
    for (const char* name : gated)
        EXPECT_TRUE(Child<QWidget>(d.get(), name)->isEnabled()) << name;
    // The target's arrows step it by 10 within 0..5000, and the box stores it.
    test::Type(Box("DynamicCostTargetPopulation"), "4995");
    // 4995 plus 10 would be 5005, so the step ends at the limit of 5000.
    Child<UpDown>(d.get(), "DynamicCostsUpDown")->StepUp();
    EXPECT_EQ(Box("DynamicCostTargetPopulation")->text(), "5000");
    EXPECT_FLOAT_EQ(pending().Costs[CostTargetPop], 5000);
    test::Type(Box("DynamicCostsRangeL"), "7");
    // The lower range moves by 1, from 7 to 6; the next step down, tried from 1, leaves it at 1.
    Child<UpDown>(d.get(), "UpDown3")->StepDown();
    EXPECT_FLOAT_EQ(pending().Costs[CostLowerRange], 6);
    test::Type(Box("DynamicCostsRangeL"), "1");
    Child<UpDown>(d.get(), "UpDown3")->StepDown();
    EXPECT_FLOAT_EQ(pending().Costs[CostLowerRange], 1);
    // Switching off must write 0 and grey the whole group again, not just at opening.
    Check("DynamicCosts")->click();
    EXPECT_FLOAT_EQ(pending().Costs[CostDynamicFlag], 0);
    for (const char* name : gated)
        EXPECT_FALSE(Child<QWidget>(d.get(), name)->isEnabled()) << name;
}

TEST_F(CostsTest, F1DefaultFillsTheContestCostsAndLeavesTheRest) {
    // 9 is not among the values the button writes, so an entry still at 9 afterwards was left
    // alone.
    for (float& c : pending().Costs)
        c = 9;
    pending().Costs[CostDynamicFlag] = -1;
    // The two age flags must not both be non-zero here: opening would clear them, and the zero
    // expected later would no longer prove that the button cleared the logarithmic one.
    pending().Costs[CostAgeLogFlag] = 1;
    pending().Costs[CostAgeLinearFlag] = 0;
    Open();
    test::Click(d.get(), "Default");
    struct Want {
        int entry;
        float value;
    };
    // The upper part lists what the button writes; the part after the inner comment guards against
    // it writing too much.
    const Want wants[] = {
        {CostNumber, 0},
        {CostStarNumber, 0},
        {CostBasicCommand, 0},
        {CostAdvancedCommand, 0},
        {CostBitwiseCommand, 0},
        {CostCondition, 0.004f},
        {CostLogic, 0},
        {CostStores, 0.04f},
        {CostHiddenNumber, 0},
        {CostFlowCommand, 0},
        {CostMove, 0.05f},
        {CostTurn, 0},
        {CostTie, 2},
        {CostShot, 2},
        {CostDnaUpkeep, 0},
        {CostDnaCopy, 0},
        {CostVenom, 0.01f},
        {CostPoison, 0.01f},
        {CostSlime, 0.1f},
        {CostShell, 0.1f},
        {CostBodyUpkeep, 0.00001f},
        {CostAge, 0.01f},
        {CostAgeStart, 0},
        {CostAgeLogFlag, 0},
        {CostZeroBelowPop, 0},
        {CostReinstatePop, 0},
        {CostMultiplier, 1},
        // Left as they were.
        {CostFuture10, 9},
        {CostFuture19, 9},
        {CostAgeIncrease, 9},
        {CostDynamicFlag, -1},
        {CostTargetPop, 9},
        {CostUpperRange, 9},
        {CostLowerRange, 9},
        {CostSensitivity, 9},
        {CostAllowNegativeFlag, 9},
        {CostIncludeVegsFlag, 1}, // the opening ticked its box for a non-zero flag
    };
    for (const Want& x : wants)
        EXPECT_FLOAT_EQ(pending().Costs[size_t(x.entry)], x.value) << "entry " << x.entry;
    // The button's multiplier takes the same route as a typed one, into the active record and the
    // saved multiplier too.
    EXPECT_FLOAT_EQ(active().Costs[CostMultiplier], 1);
    EXPECT_FLOAT_EQ(pending().SavedCostMultiplier, 1);
    // The dynamic switch is greyed in its state; the range boxes and slider keep theirs.
    EXPECT_FALSE(Check("DynamicCosts")->isEnabled());
    // The box is locked but still ticked, which matches the -1 kept in the record.
    EXPECT_TRUE(Check("DynamicCosts")->isChecked());
    EXPECT_FALSE(Box("DynamicCostTargetPopulation")->isEnabled());
    EXPECT_TRUE(Box("DynamicCostsRangeU")->isEnabled());
    EXPECT_TRUE(Child<QSlider>(d.get(), "DynamicCostSensitivitySlider")->isEnabled());
    // The logarithmic mode had locked this box at opening; clearing that flag must also free it.
    EXPECT_TRUE(Check("LinearAgeCostCheck")->isEnabled());
}

} // namespace
} // namespace ostrel

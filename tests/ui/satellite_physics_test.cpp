// The advanced physics dialog: each control writes its field of PendingSettings at once.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>

#include <functional>

#include "satellite_support.h"
#include "ui/dialogs/satellites/satellite_dialogs.h"

namespace ostrel {
namespace {

using test::Child;

// Works the controls of the physics dialog and checks the scaled number they store, the text they
// show and the help they bring up. Open calls Activate, which fills the controls from the pending
// settings and can be called again on an open dialog. Box 0 takes the viscosity, box 1 the
// density, and box 2 shows the Reynolds number computed from them. Filling the controls can itself
// change settings, because a slider holds whole positions and its rounded or limited value is
// written back.
struct PhysicsTest : test::SatelliteProgram {
    std::unique_ptr<PhysicsDialog> d;
    void Open() {
        d = std::make_unique<PhysicsDialog>(p());
        d->Activate();
        d->show();
    }
    QLineEdit* Box(int i) { return Child<QLineEdit>(d.get(), QString("FluidText(%1)").arg(i)); }
    QString Info() { return Child<QPlainTextEdit>(d.get(), "Text1")->toPlainText(); }
};

TEST_F(PhysicsTest, FluidBoxesStoreScaledValuesAndShowTheReynoldsNumber) {
    struct Case {
        const char* viscosity;
        const char* density;
        double wantViscosity;
        double wantDensity;
        const char* reynolds;
    };
    // A typed viscosity is stored times 1e-5 and a density times 1e-7, and the Reynolds number is
    // 120 * density / viscosity. For 100 and 10 that is 120 * 1e-6 / 1e-3 = 0.12; for 1 and 10000
    // it is 12000, shown in exponent form. With zero viscosity the result is 120 * 1e-6 / 1e-7 =
    // 1200.
    const Case cases[] = {
        {"100", "10", 1e-3, 1e-6, "0.12"},
        {"0", "10", 0, 1e-6, "1200"}, // no viscosity divides by 1E-7
        {"1", "10000", 1e-5, 1e-3, "1.20E+04"},
        {"abc", "10", 0, 1e-6, "1200"}, // no number reads as 0
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viscosity) + " / " + c.density);
        test::Type(Box(1), c.density);
        test::Type(Box(0), c.viscosity);
        EXPECT_DOUBLE_EQ(pending().Viscosity, c.wantViscosity);
        EXPECT_DOUBLE_EQ(pending().Density, c.wantDensity);
        EXPECT_EQ(Box(2)->text().toStdString(), c.reynolds);
    }
    EXPECT_FALSE(Box(2)->isEnabled());
}

TEST_F(PhysicsTest, LeavingAFluidBoxRewritesBothBoxesFromTheFields) {
    Open();
    test::Type(Box(0), "1e2");
    // The leading number counts and the rest is ignored, so this reads as 2.5. Leaving box 1 also
    // tidies box 0, where 1e2 becomes 100.
    test::Type(Box(1), " 2.50xyz");
    test::Leave(Box(1));
    EXPECT_EQ(Box(0)->text(), "100");
    EXPECT_EQ(Box(1)->text(), "2.5");
    EXPECT_DOUBLE_EQ(pending().Density, 2.5e-7);
}

TEST_F(PhysicsTest, SlidersStoreTheirScaledPositionAndLabelIt) {
    struct Case {
        const char* slider;
        int position;
        std::function<float(const SimSettings&)> field;
        float want;
        const char* label;
        const char* labelText;
    };
    // The scale differs by slider: efficiency and the two friction coefficients divide the
    // position by 100, gravity and Brownian motion by 10. So 66 stores 0.66, while 37 stores 3.7.
    const Case cases[] = {
        {"MiscSlider(0)", 66, [](const SimSettings& s) { return s.MoveEfficiency; }, 0.66f, "MiscText(0)",
         "66%"},
        {"MiscSlider(1)", 5, [](const SimSettings& s) { return s.YGravity; }, 0.5f, "MiscText(1)", "0.5"},
        {"MiscSlider(2)", 37, [](const SimSettings& s) { return s.BrownianMotion; }, 3.7f, "MiscText(2)",
         "3.7"},
        {"Friction(0)", 9, [](const SimSettings& s) { return s.ZGravity; }, 0.9f, "FrictionText(0)", "0.9"},
        {"Friction(1)", 75, [](const SimSettings& s) { return s.KineticFriction; }, 0.75f, "FrictionText(1)",
         "0.75"},
        {"Friction(2)", 150, [](const SimSettings& s) { return s.StaticFriction; }, 1.5f, "FrictionText(2)",
         "1.5"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        auto* s = Child<QSlider>(d.get(), c.slider);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->singleStep(), 1);
        EXPECT_EQ(s->pageStep(), 5);
        // The value change alone must store the number; no loss of focus is needed.
        s->setValue(c.position);
        EXPECT_FLOAT_EQ(c.field(pending()), c.want);
        EXPECT_EQ(Child<QLabel>(d.get(), c.label)->text().toStdString(), c.labelText);
    }
    // A key step moves by 1 and stores at once.
    auto* eff = Child<QSlider>(d.get(), "MiscSlider(0)");
    // Continues from the 66 left by the first case, hence 0.67.
    QTest::keyClick(eff, Qt::Key_Right);
    EXPECT_FLOAT_EQ(pending().MoveEfficiency, 0.67f);
}

TEST_F(PhysicsTest, OpeningFillsTheControlsAndQuantisesTheSliders) {
    pending().ZeroMomentum = -1;
    pending().PlanetEaters = -1;
    pending().PlanetEatersG = 14400;
    // Position 75.12 rounds to 75, so the stored 0.7512 becomes 0.75 as soon as the dialog opens.
    pending().KineticFriction = 0.7512f;
    pending().YGravity = 0.05f;      // rounds to position 0: no change, no rule
    // This would be position 200, but the slider ends at 150, so 1.5 is written back.
    pending().StaticFriction = 2.0f; // beyond the slider: taken at its end
    // Viscosity and density appear as 50 and 3, the fields divided by 1e-5 and 1e-7; the Reynolds
    // box then reads 120 * 3e-7 / 5e-4 = 0.072.
    pending().Viscosity = 0.0005;
    pending().Density = 3e-7;
    Open();
    EXPECT_TRUE(Child<QCheckBox>(d.get(), "Toggles(0)")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(d.get(), "Toggles(1)")->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(d.get(), "PlanetEatersText")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(d.get(), "PlanetEatersText")->text(), "14.4");
    EXPECT_FLOAT_EQ(pending().PlanetEatersG, 14400);
    EXPECT_EQ(Child<QSlider>(d.get(), "Friction(1)")->value(), 75);
    EXPECT_FLOAT_EQ(pending().KineticFriction, 0.75f);
    EXPECT_FLOAT_EQ(pending().YGravity, 0.05f);
    EXPECT_FLOAT_EQ(pending().StaticFriction, 1.5f);
    EXPECT_EQ(Box(0)->text(), "50");
    EXPECT_EQ(Box(1)->text(), "3");
    EXPECT_EQ(Box(2)->text(), "0.072");
    // Activated again (the user comes back to it): nothing moves.
    d->Activate();
    EXPECT_FLOAT_EQ(pending().KineticFriction, 0.75f);
    EXPECT_EQ(Box(0)->text(), "50");
}

TEST_F(PhysicsTest, TogglesStoreTruthValuesAndPlanetEatersGatesItsBox) {
    Open();
    auto* g = Child<QLineEdit>(d.get(), "PlanetEatersText");
    EXPECT_FALSE(g->isEnabled());
    test::Click(d.get(), "Toggles(1)");
    EXPECT_EQ(pending().PlanetEaters, -1);
    EXPECT_TRUE(g->isEnabled());
    EXPECT_TRUE(Info().startsWith("Planet Eaters gives all bots an attractive force"));
    // The box counts in thousands, so 14.4 is stored as 14400. Switching planet eaters off below
    // disables the box but keeps this number.
    test::Type(g, "14.4");
    EXPECT_FLOAT_EQ(pending().PlanetEatersG, 14400);
    test::Click(d.get(), "Toggles(1)");
    EXPECT_EQ(pending().PlanetEaters, 0);
    EXPECT_FALSE(g->isEnabled());
    EXPECT_FLOAT_EQ(pending().PlanetEatersG, 14400);
    test::Click(d.get(), "Toggles(0)");
    EXPECT_EQ(pending().ZeroMomentum, -1);
    EXPECT_TRUE(Info().startsWith("Zero momentum simply prevents"));
}

TEST_F(PhysicsTest, HelpTextsFollowTheControlInUse) {
    Open();
    // Moving into a control is enough to change the help text; nothing is typed or dragged.
    test::Enter(Box(0));
    EXPECT_TRUE(Info().startsWith("Viscosity currently only effects bots under laminar flow"));
    test::Enter(Box(1));
    EXPECT_TRUE(Info().startsWith("Density controls Bouyancy"));
    test::Enter(Child<QSlider>(d.get(), "Friction(2)"));
    EXPECT_TRUE(Info().startsWith("Coefficient of Static Friction."));
    test::Enter(Child<QSlider>(d.get(), "MiscSlider(0)"));
    EXPECT_TRUE(Info().contains("\n\nThis is technically impossible"));
    test::Click(d.get(), "Command1");
    EXPECT_TRUE(Info().startsWith("Reynolds number is a unitless"));
    test::Click(d.get(), "Command(0)");
    EXPECT_TRUE(Info().startsWith("Ostrelbots uses the following units:\n\nDistance : Twip."));
    // Six blank-line breaks, so seven paragraphs.
    EXPECT_EQ(Info().count("\n\n"), 6);
    test::Click(d.get(), "Command(3)");
    EXPECT_EQ(Info().count("\n\n"), 2);
    // Only laminar flow can be chosen; choosing it stores 0 and explains it.
    pending().FlowType = 2;
    EXPECT_FALSE(Child<QAbstractButton>(d.get(), "FlowType(1)")->isEnabled());
    EXPECT_FALSE(Child<QAbstractButton>(d.get(), "FlowType(2)")->isEnabled());
    test::Click(d.get(), "FlowType(0)");
    EXPECT_EQ(pending().FlowType, 0);
}

} // namespace
} // namespace ostrel

/*
 * Checks how vegetables are fed and added: light by day and night, energy limits and modes, pond
 * depth, sun thresholds, repopulation and the use of waste. Most tests place a vegetable, call the
 * feeding step and compare the energy gained with the light given. Within one feeding call the day
 * and night state is settled before the light is handed out, so a change takes effect in that same
 * call.
 */
#include <gtest/gtest.h>

#include "engine/vegetables.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// Body defaults to 1000 because the energy modes give equal results there, and tests not about
// modes need not care which is set.
int MakeVeg(World& w, float nrg, float body = 1000, float y = 1000) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = -1;
    w.R(n).veg = -1;
    w.R(n).nrg = nrg;
    w.R(n).body = body;
    w.R(n).pos = VecMake(1000, y);
    return n;
}

// Records how often the engine reports the sun and what it last said.
class SunHost : public EngineHost {
public:
    void SunChanged(bool up) override {
        ++calls;
        last = up;
    }
    int calls = 0;
    bool last = false;
};

TEST(Vegetables, DayNightFlipsOnTheEleventhCall) {
    World w;
    test::UseDefaults(w);
    SunHost host;
    w.host = &host;
    w.A().DayNightEnabled = -1;
    w.A().DayNightPeriod = 10;
    int n = MakeVeg(w, 100);
    // Ten calls add 10 each, taking 100 to 200, and the period of 10 is not yet exceeded. The next
    // call passes it and turns to night before feeding.
    for (int i = 0; i < 10; ++i) FeedVegetables(w, 10);
    EXPECT_EQ(w.A().Daytime, -1);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 200);
    FeedVegetables(w, 10);
    EXPECT_EQ(w.A().Daytime, 0);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 200); // no light at night
    // The host hears from the engine on each call, not only when the sun changes.
    EXPECT_EQ(host.calls, 11);
    EXPECT_FALSE(host.last);
}

TEST(Vegetables, FeedingCapsAndSkipsTheStarved) {
    World w;
    test::UseDefaults(w);
    int starved = MakeVeg(w, 0);
    int full = MakeVeg(w, 31990);
    // A vegetable at 0 energy gets nothing and so cannot be revived by light. The other would
    // reach 32040 and is held at 32000.
    FeedVegetables(w, 50);
    EXPECT_EQ(w.R(starved).nrg, 0);
    EXPECT_EQ(w.R(full).nrg, 32000);
}

TEST(Vegetables, EnergyModesAgreeAtOneThousandBody) {
    float gains[3][2];
    for (int mode = 0; mode < 3; ++mode) {
        World w;
        test::UseDefaults(w);
        w.A().VegEnergyMode = static_cast<int16_t>(mode);
        w.A().VegBodyFraction = 0.4f;
        int n = MakeVeg(w, 100);
        FeedVegetables(w, 100);
        gains[mode][0] = w.R(n).nrg - 100;
        gains[mode][1] = w.R(n).body - 1000;
    }
    for (int mode = 0; mode < 3; ++mode) {
        // With a body fraction of 0.4, 60 of the 100 points become energy. The other 40 become
        // body at ten points to one, which gives 4.
        EXPECT_FLOAT_EQ(gains[mode][0], 60) << mode;
        EXPECT_FLOAT_EQ(gains[mode][1], 4) << mode;
    }
}

// Only the first two rows depend on body: 100 × 2000 / 1000 = 200, and 100 × 301 / 256, about
// 117.58. The body fraction is left at its default, and the whole gain is expected as energy.
TEST(Vegetables, ModesAtOtherBodies) {
    struct Case {
        int mode;
        float body;
        float nrgGain;
    } cases[] = {
        {1, 2000, 200},                     // doubles with body
        {2, 2000, 100 * (241 + 60) / 256.0f}, // quadratic in body
        {0, 2000, 100},
    };
    for (const auto& c : cases) {
        World w;
        test::UseDefaults(w);
        w.A().VegEnergyMode = static_cast<int16_t>(c.mode);
        int n = MakeVeg(w, 100, c.body);
        FeedVegetables(w, 100);
        EXPECT_FLOAT_EQ(w.R(n).nrg - 100, c.nrgGain) << c.mode;
    }
}

TEST(Vegetables, PondDepth) {
    World w;
    test::UseDefaults(w);
    w.A().PondMode = -1;
    w.A().LightIntensity = 100;
    w.A().SedimentLevel = 1;
    // y = 5000: level 3.5 rounds to 4, light 100 / 4 + 1.
    int deep = MakeVeg(w, 100, 1000, 5000);
    int top = MakeVeg(w, 100, 1000, 0);
    // The amount passed in is not used in pond mode; light comes from intensity and depth. At y =
    // 0 the level is 1, so the gain is 100 / 1 + 1 = 101.
    FeedVegetables(w, 999);
    EXPECT_FLOAT_EQ(w.R(deep).nrg, 126);
    EXPECT_FLOAT_EQ(w.R(top).nrg, 201);
}

TEST(Vegetables, SunThresholdModes) {
    struct Case {
        int mode;
        bool up; // use the sun-up threshold (else sun-down)
        int16_t daytimeBefore;
        int32_t counterBefore;
        int16_t daytimeAfter;
        int32_t counterAfter;
    } cases[] = {
        {0, true, 0, 5, -1, 5},   // suspend: counter frozen, Daytime follows the sun
        {1, true, 0, 5, -1, 6},   // toggle: Daytime set, counting goes on
        {2, true, 0, 5, -1, 1},   // dawn: counter restarts
        {0, false, -1, 5, 0, 5},
        {2, false, -1, 5, 0, 1},
    };
    for (const auto& c : cases) {
        World w;
        test::UseDefaults(w);
        w.A().DayNightEnabled = -1;
        // A period of 100 is far above the counter values used, so the ordinary day change cannot
        // interfere with the thresholds.
        w.A().DayNightPeriod = 100;
        w.A().SunThresholdMode = static_cast<int16_t>(c.mode);
        w.A().Daytime = c.daytimeBefore;
        w.A().DayNightCounter = c.counterBefore;
        if (c.up) {
            w.A().SunUpEnabled = -1;
            w.A().SunUpThreshold = 1000;
            // The sun rises when total energy is below its threshold, here 10 against 1000, and
            // sets when energy is above it, here 5000 against 1000.
            w.TotalEnergy = 10;
        } else {
            w.A().SunDownEnabled = -1;
            w.A().SunDownThreshold = 1000;
            w.TotalEnergy = 5000;
        }
        FeedVegetables(w, 10);
        EXPECT_EQ(w.A().Daytime, c.daytimeAfter) << c.mode << c.up;
        // In mode 2 the counter goes back to 0 and is then counted up in the same call, hence 1.
        EXPECT_EQ(w.A().DayNightCounter, c.counterAfter) << c.mode << c.up;
    }
}

TEST(Vegetables, RepopulationEveryCooldown) {
    World w;
    test::UseDefaults(w);
    w.A().RepopCooldown = 10;
    w.A().RepopAmount = 5;
    w.Active = -1;
    uint64_t before = w.rng.Draws();
    // Nine calls only run the timer; the tenth reaches the cooldown, adds 5 and resets the timer
    // to 0.
    for (int i = 0; i < 9; ++i) RepopulateVegs(w);
    EXPECT_EQ(w.VegsPop, 0);
    RepopulateVegs(w);
    EXPECT_EQ(w.VegsPop, 5);
    EXPECT_EQ(w.VegRepopTimer, 0);
    // Two draws for each point, whether or not a species can be placed there.
    EXPECT_GE(w.rng.Draws() - before, 10u);
    // Paused: the event passes without adding anything.
    w.Active = 0;
    for (int i = 0; i < 10; ++i) RepopulateVegs(w);
    EXPECT_EQ(w.VegsPop, 5);
}

TEST(Vegetables, WasteToEnergy) {
    World w;
    test::UseDefaults(w);
    int a = MakeVeg(w, 20000);
    w.R(a).waste = 30000;
    // Waste converts at half its value. 30000 would add 15000 and lift energy to 35000, over the
    // 32000 limit, so the whole conversion is refused and nothing is lost. 10000 adds 5000 and
    // uses up the waste.
    VegWasteToEnergy(w, a);
    EXPECT_EQ(w.R(a).nrg, 20000);
    EXPECT_EQ(w.R(a).waste, 30000);
    w.R(a).waste = 10000;
    VegWasteToEnergy(w, a);
    EXPECT_EQ(w.R(a).nrg, 25000);
    EXPECT_EQ(w.R(a).waste, 0);
}

} // namespace
} // namespace ostrel

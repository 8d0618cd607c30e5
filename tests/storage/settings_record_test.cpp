/*
 * Checks the starting values of settings records and the copying between the pending and the
 * active one. Setting defaults clears a used record before filling it, and both copy directions
 * carry the whole species table. Default mutation rates, in contrast, leave the on/off field as it
 * was.
 */
#include <gtest/gtest.h>

#include "storage/settings.h"

namespace ostrel {
namespace {

TEST(SettingsRecord, BuiltInDefaults) {
    SimSettings s;
    // Leftovers in an ordinary field and in a species slot; both must be gone after the call.
    s.TotalCycles = 99;
    s.Specie[3].Name = "stale";
    SetBuiltInDefaults(s);
    EXPECT_EQ(s.FieldWidth, 16000);
    EXPECT_EQ(s.FieldHeight, 12000);
    EXPECT_EQ(s.MaxVelocity, 60);
    EXPECT_EQ(s.ChartInterval, 200);
    EXPECT_EQ(s.Costs[CostSensitivity], 50);
    EXPECT_EQ(s.Daytime, -1);
    EXPECT_EQ(s.WasteThreshold, -1);
    EXPECT_EQ(s.FluidSolidMode, 2);
    EXPECT_EQ(s.CostMode, 2);
    EXPECT_EQ(s.SunUpThreshold, 500000);
    EXPECT_EQ(s.SunDownThreshold, 1000000);
    EXPECT_FLOAT_EQ(s.MoveEfficiency, 0.66f);
    EXPECT_EQ(s.ShotExchangeProportional, -1);
    EXPECT_EQ(s.ShotExchangeFixed, 200);
    EXPECT_EQ(s.ShotExchangeProportion, 1.0f);
    EXPECT_EQ(s.VegEnergyPerCycle, 100);
    EXPECT_EQ(s.MaxVegPopulation, 100);
    EXPECT_EQ(s.RepopThreshold, 50);
    EXPECT_EQ(s.RepopAmount, 10);
    EXPECT_EQ(s.RepopCooldown, 10);
    EXPECT_FLOAT_EQ(s.BrownianMotion, 0.5f);
    // Everything else starts empty.
    EXPECT_EQ(s.TotalCycles, 0);
    EXPECT_EQ(s.SpeciesCount, 0);
    EXPECT_TRUE(s.Specie[3].Name.empty());
    EXPECT_EQ(s.Costs[CostMultiplier], 0);
    EXPECT_EQ(s.Density, 0.0);
}

TEST(SettingsRecord, WholeCopyTakesAllSpeciesSlots) {
    SettingsStore st;
    // Slot 76 lies far beyond the SpeciesCount of 1 set below, so a copy that stopped at the count
    // would lose it in either direction.
    st.pending.Specie[76].Name = "last.txt";
    st.pending.Specie[76].Mutables.Rate[3] = 12;
    st.pending.SpeciesCount = 1;
    st.CommitAll();
    EXPECT_EQ(st.active.Specie[76].Name, "last.txt");
    EXPECT_EQ(st.active.Specie[76].Mutables.Rate[3], 12);
    st.active.Specie[76].Name = "changed";
    st.PullFromActive();
    EXPECT_EQ(st.pending.Specie[76].Name, "changed");
}

TEST(MutationSettingsDefaults, Values) {
    MutationSettings m;
    // Set beforehand to show that filling in the rates does not switch mutations off.
    m.Enabled = -1;
    SetDefaultMutationRates(m);
    EXPECT_EQ(m.Enabled, -1);
    EXPECT_EQ(m.Rate[0], 5000);
    EXPECT_EQ(m.Rate[20], 5000);
    EXPECT_EQ(m.Mean[1], 1);
    EXPECT_EQ(m.Mean[2], 3);
    EXPECT_EQ(m.StdDev[5], 1);
    EXPECT_EQ(m.Mean[7], 500);
    EXPECT_EQ(m.StdDev[7], 150);
    EXPECT_EQ(m.PointValueChangePercent, 80);
    EXPECT_EQ(m.CopyErrorValueChangePercent, 80);
}

} // namespace
} // namespace ostrel

// The byte layout of the settings file and the simulation file, held against files this program
// wrote from a record with a value of its own in every stored field.
#include <gtest/gtest.h>

#include <string>

#include "engine/world.h"
#include "storage/settings_file.h"
#include "storage/simulation_file.h"
#include "storage/storage_fixtures.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

// The stored species paths begin with this, so that the files do not depend on where a test runs.
constexpr const char* kMainDir = "/layout";

std::string Fixture(const std::string& name) {
    return test::ReadBytes(test::SourceDir() + "/tests/storage/layout/" + name);
}

// Every field of the record that either file keeps gets a value that no neighbour has. Truth
// fields take turns between true and false so that two neighbours never look alike in the
// settings file, which writes them as #TRUE# and #FALSE#.
void FillEveryField(World& w) {
    test::UseDefaults(w);
    w.MainDir = kMainDir;
    test::FillWorldTables(w);
    SimSettings& s = w.A();
    s.SpeciesCount = 3;
    s.Specie[2] = test::MakeSpecies("gamma.txt", 2);
    s.Specie[2].Path = std::string(kMainDir) + "\\Robots\\set2";
    for (int i = 0; i < 3; ++i) {
        SpeciesEntry& e = s.Specie[i];
        for (int m = 0; m < kMutationTypes; ++m)
            e.Mutables.Rate[m] = 5000.0f + 100 * i + m;
        e.Mutables.Enabled = i == 1 ? 0 : -1;
        e.PlaceLeft = 0.0625f * (i + 1);
        e.PlaceRight = 0.5f + 0.0625f * i;
        e.PlaceTop = 0.03125f * (i + 1);
        e.PlaceBottom = 0.625f + 0.03125f * i;
        e.NoVision = i == 0 ? -1 : 0;
        e.NoDNA = i == 1 ? -1 : 0;
        e.NoMovement = i == 2 ? -1 : 0;
        e.NoReproduction = i == 1 ? -1 : 0;
        e.VirusImmune = i == 2 ? -1 : 0;
        e.Native = -1;
    }
    int16_t n = 100;
    for (int16_t* f :
         {&s.MaxVegPopulation, &s.RepopThreshold, &s.KillDistVegs, &s.PopControlMode, &s.RepopAmount,
          &s.RepopCooldown, &s.VegEnergyMode, &s.ShotExchangeFixed, &s.SunThresholdMode, &s.ShapeDriftRate,
          &s.EGridSize, &s.MaxGeneticDistance, &s.MaxGenerationalDistance, &s.SpeciationMinPopulation,
          &s.WasteThreshold, &s.ChartInterval, &s.LightIntensity, &s.DayNightPeriod})
        *f = n++;
    s.FluidSolidMode = 1;
    s.CostMode = 0;
    s.DecayType = 3;
    s.DecayPeriod = 11;
    s.Daytime = 0;
    bool on = true;
    for (int16_t* f : {&s.SpareFlag,
                       &s.DisableTies,
                       &s.Toroidal,
                       &s.ShotExchangeProportional,
                       &s.MutationOscillation,
                       &s.DatabaseEnabled,
                       &s.DatabaseExcludeVegs,
                       &s.PondMode,
                       &s.CorpseMode,
                       &s.DayNightEnabled,
                       &s.F1Conditions,
                       &s.RestartWhenAllDead,
                       &s.WrapLeftRight,
                       &s.WrapTopDown,
                       &s.ZeroMomentum,
                       &s.UserSeedEnabled,
                       &s.PlanetEaters,
                       &s.DontDecayNrgShots,
                       &s.SunUpEnabled,
                       &s.SunDownEnabled,
                       &s.SaveWithoutMutations,
                       &s.KeepLastTenSaves,
                       &s.FixBotRadius,
                       &s.KeepLastTenRude,
                       &s.ShapesVisible,
                       &s.ShapesDriftVertical,
                       &s.ShapesDriftHorizontal,
                       &s.ShapesSeeThrough,
                       &s.ShapesAbsorbShots,
                       &s.ShapesTransparent,
                       &s.ShapesBlack,
                       &s.EGridEnabled,
                       &s.DisableAllMutations,
                       &s.AutoSpeciation}) {
        *f = on ? -1 : 0;
        on = !on;
    }
    s.FieldWidth = 17000;
    s.FieldHeight = 13000;
    s.VegEnergyPerCycle = 4500;
    s.SunUpThreshold = 600000;
    s.SunDownThreshold = 1100000;
    s.ShotExchangeProportion = 0.45f;
    s.BrownianMotion = 0.15f;
    s.MoveEfficiency = 0.7f;
    s.KineticFriction = 0.35f;
    w.settings.pending = s;
    w.settings.scripts[3] = ScriptEntry{3, "Robot gains", ".nrg", "Kill robot"};
}

// A field from each run of fields that both files keep, and every species' mutation settings
// and placement.
void ExpectSharedFieldsRead(const SimSettings& p, const SimSettings& s) {
    EXPECT_EQ(p.VegEnergyMode, s.VegEnergyMode);
    EXPECT_EQ(p.VegBodyFraction, s.VegBodyFraction);
    EXPECT_EQ(p.KineticFriction, s.KineticFriction);
    EXPECT_EQ(p.PlanetEatersG, s.PlanetEatersG);
    EXPECT_EQ(p.Viscosity, s.Viscosity);
    EXPECT_EQ(p.Density, s.Density);
    EXPECT_EQ(p.Costs, s.Costs);
    EXPECT_EQ(p.WrapTopDown, s.WrapTopDown);
    EXPECT_EQ(p.RepopCooldown, s.RepopCooldown);
    EXPECT_EQ(p.SunDownThreshold, s.SunDownThreshold);
    EXPECT_EQ(p.KeepLastTenSaves, s.KeepLastTenSaves);
    EXPECT_EQ(p.FixBotRadius, s.FixBotRadius);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Specie[i].Mutables, s.Specie[i].Mutables) << i;
        EXPECT_EQ(p.Specie[i].PlaceLeft, s.Specie[i].PlaceLeft) << i;
        EXPECT_EQ(p.Specie[i].PlaceBottom, s.Specie[i].PlaceBottom) << i;
    }
}

class FileLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        FillEveryField(w);
        w.host = &host;
    }
    std::string Path(const std::string& name) { return dir.path() + "/" + name; }

    test::TempDir dir;
    test::ScriptedHost host;
    World w;
};

TEST_F(FileLayout, TheSettingsFileKeepsItsBytes) {
    ASSERT_TRUE(savesett(w, Path("every_field.set")));
    EXPECT_EQ(test::ReadBytes(Path("every_field.set")), Fixture("every_field.set"));
}

TEST_F(FileLayout, TheSettingsFileReadsEveryFieldWhereItWasWritten) {
    test::WriteBytes(Path("in.set"), Fixture("every_field.set"));
    World back;
    test::UseDefaults(back);
    back.MainDir = kMainDir;
    back.host = &host;
    ASSERT_EQ(ReadSett(back, Path("in.set")), SettingsRead::Read);
    EXPECT_TRUE(host.messages.empty());
    ExpectSharedFieldsRead(back.settings.pending, w.settings.pending);
    // Every field read where it stands: written again, the file is the same.
    ASSERT_TRUE(savesett(back, Path("again.set")));
    EXPECT_EQ(test::ReadBytes(Path("again.set")), Fixture("every_field.set"));
}

TEST_F(FileLayout, TheSimulationFileKeepsItsBytes) {
    EXPECT_EQ(EncodeSimulation(w), Fixture("every_field.sim"));
}

TEST_F(FileLayout, TheSimulationFileReadsEveryFieldWhereItWasWritten) {
    World back;
    test::UseDefaults(back);
    back.MainDir = kMainDir;
    back.host = &host;
    ASSERT_TRUE(LoadSimulationData(back, Fixture("every_field.sim"), "every_field.sim"));
    ExpectSharedFieldsRead(back.A(), w.A());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.A().Specie[i].Path, w.A().Specie[i].Path) << i;
    EXPECT_EQ(EncodeSimulation(back), Fixture("every_field.sim"));
}

} // namespace
} // namespace ostrel

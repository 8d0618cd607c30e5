/*
 * Fills settings records with preset values and checks single values taken from them.
 * SetBuiltInDefaults replaces the whole record, while SetContestWorld changes just the fields it
 * names, so the contest preset has to come second when both are used.
 */
#include "storage/settings.h"

#include "engine/numeric.h"

namespace ostrel {

void SetBuiltInDefaults(SimSettings& s) {
    // Clears everything first, species and texts included, so fields not named below end up at
    // zero or empty.
    s = SimSettings{};
    s.FieldWidth = 16000;
    s.FieldHeight = 12000;
    s.MaxVelocity = 60;
    s.ChartInterval = 200;
    s.Costs[CostSensitivity] = 50;
    s.Daytime = -1;
    s.DayNightCounter = 0;
    s.WasteThreshold = -1;
    s.FluidSolidMode = 2;
    s.CostMode = 2;
    s.Elasticity = 0;
    s.SunUpThreshold = 500000;
    s.SunDownThreshold = 1000000;
    s.SunUpEnabled = 0;
    s.SunDownEnabled = 0;
    s.SaveWithoutMutations = 0;
    s.KeepLastTenSaves = 0;
    s.FixBotRadius = 0;
    s.SunThresholdMode = 0;
    s.DisableTies = 0;
    s.DontDecayNrgShots = 0;
    s.MoveEfficiency = 0.66f;
    s.ShotExchangeProportional = -1;
    s.ShotExchangeFixed = 200;
    s.ShotExchangeProportion = 1.0f;
    s.VegEnergyPerCycle = 100;
    s.MaxVegPopulation = 100;
    s.RepopThreshold = 50;
    s.RepopAmount = 10;
    s.RepopCooldown = 10;
    s.BrownianMotion = 0.5f;
}

bool FieldSidesUsable(int32_t width, int32_t height) {
    // Both limits are allowed: a side of 1 or 2496000 passes, 0 or 2496001 does not.
    return width >= 1 && width <= kMaxFieldSide && height >= 1 && height <= kMaxFieldSide;
}

int16_t ChartIntervalOf(const SimSettings& s) {
    return s.ChartInterval > 0 ? s.ChartInterval : int16_t(200);
}

void SetContestWorld(SimSettings& s) {
    s.CorpseMode = kFalse;
    s.DayNightEnabled = kFalse;
    s.FieldWidth = 9237;
    s.FieldHeight = 6928;
    s.FieldSizeStep = 1;
    s.VegEnergyPerCycle = 40;
    s.MaxVegPopulation = 25;
    s.RepopThreshold = 10;
    s.PondMode = kFalse;
    s.BrownianMotion = 0;
    s.Toroidal = kTrue;
}

} // namespace ostrel

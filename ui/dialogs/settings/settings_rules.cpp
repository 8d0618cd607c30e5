/*
 * Turns the dialog's choices into SimSettings values and SimSettings values back into display
 * text, without keeping state of its own. The preset functions overwrite the settings passed in,
 * while the text functions only read them and pick a preset name by threshold or by exact match.
 * The remaining helpers compute field sizes, preview levels, number texts and the compacted
 * species table.
 */
#include "ui/dialogs/settings/settings_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/numeric.h"

namespace ostrel {

FieldSize FieldSizeForStep(int n) {
    // Step 1 is 9327 wide, not the contest preset's 9237.
    if (n <= 1) return {9327, 6928};
    // Every step from here up keeps a 4:3 field. Step 12 gives 96000 x 72000, and step 13 jumps to
    // 192000 x 144000.
    if (n <= 12) return {8000 * n, 6000 * n};
    return {192000 * (n - 12), 144000 * (n - 12)};
}

namespace {
// Writes just the entries named here, so the caller clears the table first or old costs stay in
// the others.
void SetF1Costs(SimSettings& s) {
    auto& c = s.Costs;
    c[CostCondition] = 0.004f;
    c[CostStores] = 0.04f;
    c[CostMove] = 0.05f;
    c[CostTie] = 2;
    c[CostShot] = 2;
    c[CostVenom] = 0.01f;
    c[CostPoison] = 0.01f;
    c[CostSlime] = 0.1f;
    c[CostShell] = 0.1f;
    c[CostBodyUpkeep] = 0.00001f;
    c[CostAge] = 0.01f;
    c[CostMultiplier] = 1;
}
} // namespace

void ApplyCostPreset(SimSettings& s, int mode) {
    // An unknown mode must return before the fill, or it would wipe the costs without setting new
    // ones.
    if (mode != 0 && mode != 1) return;
    s.Costs.fill(0);
    if (mode == 1) SetF1Costs(s);
}

void ApplyContestPreset(SimSettings& s) {
    for (int i = 1; i < kCostEntries; ++i)
        s.Costs[i] = 0;
    SetF1Costs(s);

    SetContestWorld(s);
    s.WrapTopDown = kTrue;
    s.WrapLeftRight = kTrue;
    s.WasteThreshold = 10000;

    // The count is limited to the table's slots, so a count out of range cannot index past Specie.
    const int count = ClampRange<int>(s.SpeciesCount, 0, kSpeciesSlots);
    for (int i = 0; i < count; ++i) {
        SpeciesEntry& e = s.Specie[i];
        e.Fixed = kFalse;
        e.Mutables.Enabled = kFalse;
        e.NoVision = e.NoDNA = e.NoReproduction = e.NoMovement = kFalse;
        e.VirusImmune = kFalse;
        e.Quantity = 5;
        e.IsVeg = kFalse;
        e.Native = kTrue;
    }
    // Runs after the loop because it overrides entry 0: the first species becomes the vegetable
    // with 10, and the others stay at 5.
    if (count > 0) {
        s.Specie[0].IsVeg = kTrue;
        s.Specie[0].Quantity = 10;
    }

    s.FixBotRadius = kFalse;
    s.DontDecayNrgShots = kFalse;
    s.DisableTies = kFalse;
    s.RepopAmount = 10;
    s.RepopCooldown = 1;
    s.MaxVelocity = 180;
    s.VegEnergyMode = 0;
    s.VegBodyFraction = 0.5f;
    s.SunUpEnabled = kFalse;
    s.SunDownEnabled = kFalse;
    s.Elasticity = 0;
    s.YGravity = 0;
    s.ZGravity = 2;
    s.StaticFriction = 0.6f;
    s.KineticFriction = 0.4f;
    s.Density = 0;
    s.Viscosity = 0;
    s.ShotExchangeProportion = 1;
    s.ShotExchangeProportional = kTrue;
}

const std::array<DragPreset, 4> kDragPresets{{{"Thick Fluid", 0.01, 1E-7},
                                              {"Transitory", 0.0005, 1E-7},
                                              {"Thin Fluid", 0.000025, 1E-7},
                                              {"No Fluid Resistance", 0, 0}}};
const std::array<FrictionPreset, 4> kFrictionPresets{{{"Sandpaper", 4, 0.9f, 0.75f},
                                                      {"Metal", 2, 0.6f, 0.4f},
                                                      {"Teflon", 1, 0.05f, 0.05f},
                                                      {"No Surface Friction", 0, 0, 0}}};
const std::array<ValuePreset, 3> kEfficiencyPresets{
    {{"Ideal", 1}, {"Biological", 0.66f}, {"Mechanical", 0.33f}}};
const std::array<ValuePreset, 3> kGravityPresets{{{"None", 0}, {"Moon", 0.05f}, {"Earth", 0.2f}}};
const std::array<ValuePreset, 2> kBrownianPresets{{{"Bacteria", 0.5f}, {"Animal", 0}}};

std::string GravityText(const SimSettings& s) {
    // Thresholds run from high to low, so a value between presets takes the lower name: 0.1 reads
    // "Moon".
    if (s.YGravity >= 0.2f) return "Earth";
    if (s.YGravity >= 0.05f) return "Moon";
    return "None";
}

std::string FrictionText(const SimSettings& s) {
    // All three values must match exactly. The contest preset's 0.4, 0.6 and 2 give "Metal".
    for (const FrictionPreset& f : kFrictionPresets)
        if (s.KineticFriction == f.kineticFriction && s.StaticFriction == f.staticFriction &&
            s.ZGravity == f.zGravity)
            return f.name;
    return "Custom";
}

std::string BrownianText(const SimSettings& s) {
    return s.BrownianMotion >= 0.5f ? "Bacteria" : "Animal";
}

std::string EfficiencyText(const SimSettings& s) {
    if (s.MoveEfficiency >= 1) return "Ideal";
    if (s.MoveEfficiency >= 0.66f) return "Biological";
    return "Mechanical";
}

std::string DragText(const SimSettings& s) {
    for (const DragPreset& d : kDragPresets)
        if (s.Viscosity == d.viscosity && s.Density == d.density) return d.name;
    return "Custom";
}

std::array<int, 16> LightStrataLevels(double light, double sediment, double fieldHeight, double scaling) {
    const double k = 2 * scaling / std::pow(1.1, sediment);
    // With k put in, this is light / scaling * (1.1 / d)^sediment. For light / scaling 0.5 and
    // sediment 1, d = 1 gives 0.55, which is level 140.
    auto lightAt = [&](double d) { return 2 * light / std::pow(d, sediment) / k; };
    auto level = [](double v) {
        const double f = std::min(v, 1.0);
        double c = RoundEven(std::min(f * 255, 255.0));
        return static_cast<int>(std::fabs(c));
    };
    std::array<int, 16> out{};
    out[15] = level(lightAt(1));
    // Depth is counted from 1, so d is never 0 for a field of positive height. A height of 32000
    // adds 1 per band, so this one is taken at d = 2.
    out[0] = level(lightAt(fieldHeight / 16 / 2000 + 1));
    // Each of these bands averages the light at its two edges, and the cap at 255 comes after the
    // averaging.
    for (int i = 1; i <= 14; ++i)
        out[i] = level(
            (lightAt(fieldHeight * i / 16 / 2000 + 1) + lightAt(fieldHeight * (i + 1) / 16 / 2000 + 1)) / 2);
    return out;
}

std::string MultiplierLabel(double multiplier, int position) {
    if (multiplier > 1) return ShortestText(multiplier) + " X";
    // Uses the position, not the multiplier: position -2 gives 2^2, hence "1/4 X".
    return "1/" + ShortestText(std::pow(2.0, -position)) + " X";
}

std::string ShortestText(float v) {
    // The float overload stays separate because 0.1f widened to double would print its extra
    // digits instead of "0.1".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string ShortestText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

double TypedNumber(const std::string& text) {
    return ParseLeadingNumber(text);
}

int16_t RoundedMod32000(double v) {
    // The remainder lies within -31999 to 31999, so it fits int16_t: 40000 gives 8000 and -32005
    // gives -5.
    return static_cast<int16_t>(RoundToInt32(v) % 32000);
}

void KeepListedSpecies(SimSettings& s, const std::vector<int>& listed) {
    // Copied aside first, since writing in place could overwrite an entry still to be read. The
    // order of `listed` decides the slots: {3, 1} puts old entry 3 in slot 0 and old entry 1 in
    // slot 1. Indexes out of range are skipped.
    std::array<SpeciesEntry, kSpeciesSlots> kept{};
    int n = 0;
    for (int i : listed)
        if (i >= 0 && i < s.SpeciesCount && i < kSpeciesSlots && n < kSpeciesSlots) kept[n++] = s.Specie[i];
    for (int i = 0; i < n; ++i)
        s.Specie[i] = kept[i];
    // The slots above the count keep whatever they held, as the table always did.
    s.SpeciesCount = static_cast<int16_t>(n);
}

} // namespace ostrel

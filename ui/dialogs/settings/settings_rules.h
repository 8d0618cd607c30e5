// The settings dialog's rules that need no window: the presets its buttons and boxes apply,
// the field-size steps, the light preview's levels and the texts it shows for numbers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "storage/settings.h"

namespace ostrel {

// The field of slider step n (1..25).
struct FieldSize {
    int32_t width = 0;
    int32_t height = 0;
};
FieldSize FieldSizeForStep(int n);

// "No Costs" (0) and "F1 Default" (1) clear the whole table, 0 to 70, first; the contest
// preset of "Start new" leaves entry 0 as it is.
void ApplyCostPreset(SimSettings& s, int mode);
void ApplyContestPreset(SimSettings& s);

// The preset entries of the physics boxes, in list order.
struct DragPreset {
    const char* name;
    double viscosity, density;
};
struct FrictionPreset {
    const char* name;
    float zGravity, staticFriction, kineticFriction;
};
struct ValuePreset {
    const char* name;
    float value;
};
extern const std::array<DragPreset, 4> kDragPresets;
extern const std::array<FrictionPreset, 4> kFrictionPresets;
extern const std::array<ValuePreset, 3> kEfficiencyPresets;
extern const std::array<ValuePreset, 3> kGravityPresets;
extern const std::array<ValuePreset, 2> kBrownianPresets;

// The entry a box shows for the settings' values ("Custom" for friction and drag that match
// no preset exactly).
std::string GravityText(const SimSettings& s);
std::string FrictionText(const SimSettings& s);
std::string BrownianText(const SimSettings& s);
std::string EfficiencyText(const SimSettings& s);
std::string DragText(const SimSettings& s);

// The sixteen preview levels (0..255): entries 0..14 the bands from the top down, 15 the
// surface line.
std::array<int, 16> LightStrataLevels(double light, double sediment, double fieldHeight, double scaling);

// "8 X", "1/4 X": the multiplier's label for slider position `position`.
std::string MultiplierLabel(double multiplier, int position);

// Texts written into boxes: the shortest decimal text that reads back as the same value.
std::string ShortestText(float v);
std::string ShortestText(double v);

// The value of a typed number: its leading number.
double TypedNumber(const std::string& text);

// The rounded remainder that keeps the number's sign, as the vegetable boxes store it.
int16_t RoundedMod32000(double v);

// "Start new" keeps the listed entries, in entry order, closing the gaps.
void KeepListedSpecies(SimSettings& s, const std::vector<int>& listed);

} // namespace ostrel

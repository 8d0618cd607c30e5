// The texts of the status bar's thirteen panels, worked out apart from the widgets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ostrel {

struct World;
struct SharedTexts;

// A number as the panels write it: rounded half to even to `decimals` places, in the shortest
// plain decimal form (no exponent, no trailing zeros, no thousands separators).
std::string PanelNumber(double value, int decimals);
// A single-precision value in its shortest form of at most seven significant digits.
std::string PanelSingle(float value);

// The panel texts for the figures `infos` gets; the rest comes from the world.
std::array<std::string, 13> StatusPanelTexts(const World& w, const SharedTexts& t, float cyc, int16_t tot,
                                             int16_t tnv, int16_t tv, int32_t brn, int32_t totcyc,
                                             int32_t tottim);

// The tooltips of panels 10 to 13 (empty for the others).
const char* PanelTooltip(int panel);

} // namespace ostrel

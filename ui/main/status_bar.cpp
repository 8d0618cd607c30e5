/*
 * Formats the simulation's figures as short panel texts without touching a widget.
 * StatusPanelTexts takes some figures as arguments and reads the rest from the world, sending
 * fractional values through PanelNumber or PanelSingle, which both finish in Trimmed.
 */
#include "ui/main/status_bar.h"

#include <cmath>
#include <cstdio>

#include "engine/world.h"
#include "ui/main/texts.h"

namespace ostrel {

namespace {

// Zeros are cut only after a decimal point, so "100" keeps its own, while "2.500" becomes "2.5"
// and "3.000" becomes "3". A small negative value that ends as "-0" loses its sign.
std::string Trimmed(std::string s) {
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

} // namespace

std::string PanelNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    const double scale = std::pow(10.0, decimals);
    // Rounding happens here and not in the print: 0.125 at two places scales to 12.5, goes to the
    // even 12 and shows as 0.12.
    const double rounded = std::nearbyint(value * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    return Trimmed(buf);
}

std::string PanelSingle(float value) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", double(value));
    std::string s = buf;
    // Large or tiny values: plain decimals rather than an exponent.
    if (s.find('e') != std::string::npos) {
        // %.7g turns 20000000 into "2e+07", which is printed again as "20000000". Values below 1
        // get twelve decimals, so a smaller one than that can show comes out as 0.
        const int digits = std::fabs(value) < 1 ? 12 : 0;
        std::snprintf(buf, sizeof buf, "%.*f", digits, double(value));
        s = buf;
    }
    return Trimmed(s);
}

std::array<std::string, 13> StatusPanelTexts(const World& w, const SharedTexts& t, float cyc, int16_t tot,
                                             int16_t tnv, int16_t tv, int32_t brn, int32_t totcyc,
                                             int32_t tottim) {
    const SimSettings& s = w.A();
    std::array<std::string, 13> p;
    p[0] = t.TxtCyclesPerSec + PanelNumber(cyc, 3) + " ";
    p[1] = "Tot " + std::to_string(tot) + " ";
    p[2] = "Rude " + std::to_string(tnv) + " ";
    p[3] = "Vegs " + std::to_string(tv) + " ";
    p[4] = t.TxtBorn + std::to_string(brn) + " ";
    p[5] = "Cycles" + std::to_string(totcyc) + " ";
    // 3725 seconds give 62 whole minutes and 5 seconds, shown as 1h2m5s.
    const int32_t minutesAll = tottim / 60;
    const int32_t seconds = tottim % 60;
    p[6] = std::to_string(minutesAll / 60) + "h" + std::to_string(minutesAll % 60) + "m" +
           std::to_string(seconds) + "s  ";
    p[7] = "Mut " + PanelSingle(s.MutationMultiplier) + "x ";
    p[8] = "Restarts " + std::to_string(w.RestartCount) + " ";
    p[9] = "Shots " + std::to_string(w.ShotsCounted) + " ";
    p[10] = "Nrg " + std::to_string(w.TotalEnergy) + " ";
    // Adding 98 modulo 100 steps two places back in the ring: slot 5 reads 3, slot 1 reads 99. The
    // second modulo keeps the index in range for a negative slot too.
    const int slot = ((int(w.EnergyRingSlot) + 98) % 100 + 100) % 100;
    p[11] = "Delta " + PanelNumber(double(w.TotalEnergy) - double(w.EnergyRing[size_t(slot)]), 5) + " ";
    p[12] = "CostX " + PanelNumber(s.Costs[CostMultiplier], 5) + " ";
    return p;
}

// Panels count from 1 here but the text array counts from 0, so panel 13 describes p[12].
const char* PanelTooltip(int panel) {
    switch (panel) {
    case 10:
        return "The number of shots in the sim this cycle";
    case 11:
        return "The total energy present in the simulation";
    case 12:
        return "The ratio of the energy this cycle to the average";
    case 13:
        return "The multiple by which costs are multipled when using autocosting";
    default:
        return "";
    }
}

} // namespace ostrel

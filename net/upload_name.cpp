/*
 * Builds a file name that carries the date and a set of simulation settings as short tags, each
 * followed by its number. The overload without a time takes the current local time and passes it
 * to the other.
 */
#include "net/upload_name.h"

#include <cmath>
#include <cstdio>

#include "engine/world.h"

namespace ostrel {

namespace {
// The largest whole number not above the product, formed in double from the single setting, so
// that 0.04 (stored just below) gives 3.
std::string Hundredths(float v) { return std::to_string(static_cast<long long>(std::floor(double(v) * 100.0))); }
} // namespace

std::string MakeInternetBotFileName(World& w, const std::tm& when) {
    const SimSettings& s = w.A();
    char date[64];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 (124, 2, 5) becomes 240305.
    std::snprintf(date, sizeof date, "%02d%02d%02d", when.tm_year % 100, when.tm_mon + 1, when.tm_mday);
    std::string name = "dt";
    name += date;
    name += "cn00";
    name += "mf" + Hundredths(s.MoveEfficiency);
    name += "bm" + Hundredths(s.BrownianMotion);
    name += "sf" + Hundredths(s.TagSfValue);
    name += "ac" + Hundredths(s.TagAcValue);
    name += "sc" + Hundredths(s.Costs[CostStores]);
    name += "ce" + Hundredths(s.Costs[CostShot]);
    name += "et";
    // The closing tag tells the two modes apart: a proportion of 0.5 gives 50tt1, a fixed value of
    // 30 gives 3000tt2.
    if (s.ShotExchangeProportional) name += Hundredths(s.ShotExchangeProportion) + "tt1";
    else name += std::to_string(long(s.ShotExchangeFixed) * 100) + "tt2";
    name += "rc" + std::to_string(static_cast<long long>(RandomInRange(w.rng, 0, 99999)));
    name += ".ogn";
    return name;
}

std::string MakeInternetBotFileName(World& w) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return MakeInternetBotFileName(w, local);
}

} // namespace ostrel

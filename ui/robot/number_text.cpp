#include "ui/robot/number_text.h"

#include <cmath>
#include <cstdio>

#include "engine/numeric.h"

namespace ostrel {
namespace {

// Fixed-point digits without the trailing zeros (and a bare point) that add nothing.
std::string Trimmed(std::string s) {
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string WithSignPlace(std::string digits) {
    if (digits == "-0") digits = "0";
    return digits[0] == '-' ? digits : " " + digits;
}

} // namespace

std::string SignPlaceText(int64_t v) {
    return v < 0 ? std::to_string(v) : " " + std::to_string(v);
}

std::string SignPlaceText(double v) {
    if (!std::isfinite(v)) return WithSignPlace(std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf"));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    // Large or tiny values come out in exponent form; write them out in plain digits.
    if (s.find('e') != std::string::npos) {
        const int decimals = std::abs(v) >= 1 ? 0 : 12;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::stod(s));
        s = Trimmed(buf);
    }
    return WithSignPlace(s);
}

std::string TwoDecimalText(double v) {
    if (!std::isfinite(v)) return SignPlaceText(v);
    const double r = RoundEven(v * 100.0) / 100.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return WithSignPlace(Trimmed(buf));
}

} // namespace ostrel

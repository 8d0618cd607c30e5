// Numeric helpers shared by the engine, the genome, storage and the windows.
// The simulation's results depend on these exact rounding and wrapping rules.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace ostrel {

// Round to the nearest whole number, halves to the even neighbour (the default FP rounding mode).
inline double RoundEven(double v) { return std::nearbyint(v); }

// Rounded to even and saturated into 32 bits; NaN becomes 0.
inline int32_t RoundToInt32(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Rounded to even and saturated into 16 bits; NaN becomes 0.
inline int16_t RoundToInt16(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r >= 32767.0) return INT16_MAX;
    if (r <= -32768.0) return INT16_MIN;
    return static_cast<int16_t>(r);
}

// The run-time's Int: the largest whole number not above v.
inline double VbInt(double v) { return std::floor(v); }

// The run-time's Fix: the whole part, toward zero.
inline double VbFix(double v) { return std::trunc(v); }

// Integer division as the run-time does it: both operands rounded to even, then the quotient
// truncated toward zero. The caller guards against a zero divisor.
inline int64_t IntDiv(double a, double b) {
    int64_t ia = static_cast<int64_t>(std::nearbyint(a));
    int64_t ib = static_cast<int64_t>(std::nearbyint(b));
    return ia / ib;
}

// Modulo as the run-time does it: operands rounded to even, remainder with the sign of the
// dividend. The caller guards against a zero divisor.
inline int64_t ModSign(double a, double b) {
    int64_t ia = static_cast<int64_t>(std::nearbyint(a));
    int64_t ib = static_cast<int64_t>(std::nearbyint(b));
    return ia % ib;
}

// Pi in double precision, and in single precision where the physics keeps floats.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr float kPiF = float(kPi);
constexpr float kTwoPiF = float(kTwoPi);
// Pi to eight digits, as a double: the body-to-radius rule and the spin bound of ties use it.
constexpr double kPiRounded = 3.1415927;

// Robot memory values live in -32000..32000.
constexpr int kMemLimit = 32000;

template <typename T> inline T Clamp32000(T v) {
    if (v > T(32000)) return T(32000);
    if (v < T(-32000)) return T(-32000);
    return v;
}

template <typename T> inline T ClampRange(T v, T lo, T hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// A wider value held at the bounds of the integer type T.
template <typename T> inline T HoldTo(int64_t v) {
    if (v > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    if (v < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}
inline int16_t Hold16(int64_t v) {
    return HoldTo<int16_t>(v);
}

// 16-bit two's-complement wrap of a wider value.
inline int16_t Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// Truth values in memory and in files: -1 true, 0 false.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
inline int16_t Truth(bool b) { return b ? kTrue : kFalse; }

// The run-time's Val: the leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere in the number; an optional sign, digits, a decimal point, an exponent (E or D) and
// the &H / &O prefixes are understood. Reading stops at the first other character; no number
// gives 0. `consumed`, when given, receives how many characters made up the number (0 for none).
double ParseLeadingNumber(std::string_view text, size_t* consumed = nullptr);

// A number as the logs and messages write it: one leading space when not negative, else its
// minus sign. Whole numbers have no decimals; others up to seven significant digits.
std::string SignedNumberText(double v);

} // namespace ostrel

// Numbers as the robot windows write them: one leading space when the value is not negative (a
// minus sign takes that place otherwise), no thousands separators, only the decimals needed.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

std::string SignPlaceText(int64_t v);
// Single-precision values keep the seven significant digits they hold.
std::string SignPlaceText(double v);
// Rounded to two decimals, halves to even, then as above.
std::string TwoDecimalText(double v);

} // namespace ostrel

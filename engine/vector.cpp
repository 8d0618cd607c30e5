/*
 * Rotates a forward and sideways offset by an angle into world x and y.
 */
#include "engine/vector.h"

#include "engine/numeric.h"

namespace ostrel {

namespace {
// 20000 - (-20000) = 40000 wraps to -25536, so a large difference can change sign.
float FrameDiff(int16_t a, int16_t b) { return static_cast<float>(Clamp32000<int>(Wrap16(int(a) - int(b)))); }
} // namespace

float LocalToWorldX(float a, int16_t p1, int16_t p2, int16_t p3, int16_t p4) {
    float f = FrameDiff(p1, p2), s = FrameDiff(p3, p4);
    return std::cos(a) * f + std::sin(a) * s;
}

float LocalToWorldY(float a, int16_t p1, int16_t p2, int16_t p3, int16_t p4) {
    float f = FrameDiff(p1, p2), s = FrameDiff(p3, p4);
    return -std::sin(a) * f + std::cos(a) * s;
}

} // namespace ostrel

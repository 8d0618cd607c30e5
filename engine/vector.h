// Two-dimensional vectors in twips, with a cached length that only VecLength stores.
#pragma once

#include <cmath>
#include <cstdint>

namespace ostrel {

struct Vector {
    float x = 0;
    float y = 0;
    float len = 0;
};

inline Vector VecMake(float x, float y) {
    return Vector{x, y, 0};
}
inline Vector VecAdd(Vector a, Vector b) {
    return Vector{a.x + b.x, a.y + b.y, 0};
}
inline Vector VecSub(Vector a, Vector b) {
    return Vector{a.x - b.x, a.y - b.y, 0};
}
inline Vector VecScale(Vector v, float s) {
    return Vector{v.x * s, v.y * s, 0};
}
inline float VecLengthSquared(Vector v) {
    return v.x * v.x + v.y * v.y;
}
// The length of v, stored into v's cached length as well.
inline float VecLength(Vector& v) {
    v.len = std::sqrt(v.x * v.x + v.y * v.y);
    return v.len;
}
// The same length, leaving v as it is.
inline float VecLengthOf(const Vector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// -1 for the zero vector.
inline float VecInvLength(Vector v) {
    if (v.x == 0 && v.y == 0) return -1;
    return 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
}
inline Vector VecUnit(Vector v) {
    if (v.x == 0 && v.y == 0) return Vector{};
    return VecScale(v, VecInvLength(v));
}
inline float VecDot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}
inline float VecCross(Vector a, Vector b) {
    return a.x * b.y - a.y * b.x;
}
inline Vector VecMax(Vector a, Vector b) {
    return Vector{a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, 0};
}
inline Vector VecMin(Vector a, Vector b) {
    return Vector{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, 0};
}
template <typename T> inline T MaxOf(T a, T b) {
    return a > b ? a : b;
}
template <typename T> inline T MinOf(T a, T b) {
    return a >= b ? b : a;
}

// Robot frame to world frame: forward f = p1 - p2, sideways s = p3 - p4, each difference in
// 16-bit arithmetic and held to -32000..32000.
float LocalToWorldX(float a, int16_t p1, int16_t p2, int16_t p3, int16_t p4);
float LocalToWorldY(float a, int16_t p1, int16_t p2, int16_t p3, int16_t p4);

} // namespace ostrel

/*
 * Supplies uniform draws and the ranges and Gaussians built on them. The helpers all draw through
 * Rng::Next, so scripted values and the draw count cover them too. A change in how many draws a
 * helper takes shifts every later result for the same seed.
 */
#include "engine/random.h"

#include <cmath>

#include "engine/numeric.h"

namespace ostrel {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

// Scripted draws still waiting survive a reset.
void Rng::Reset(uint32_t seed) {
    uint64_t x = seed;
    // SplitMix advances x each time, so the four words differ and the state is never all zero,
    // where the generator would stick.
    for (auto& s : s_) s = SplitMix(x);
    gaussSpareValid = false;
    gaussSpare = 0;
    draws_ = 0;
}

float Rng::Next() {
    ++draws_;
    if (!scripted_.empty()) {
        // A scripted draw leaves the generator's state untouched.
        float v = scripted_.front();
        scripted_.pop_front();
        return v;
    }
    // xoshiro256**
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    // 24 significant bits: exactly representable as a float below 1.
    return static_cast<float>(result >> 40) * (1.0f / 16777216.0f);
}

void Rng::Script(std::initializer_list<float> draws) {
    for (float d : draws) scripted_.push_back(d);
}

double RandomInRange(Rng& rng, double lo, double hi) {
    // Returns without taking a draw.
    if (hi == 0 && hi < lo) return 0;
    double u = rng.Next();
    // For 1 to 6, a draw of 0.99 gives floor(6.94), which is 6.
    return std::floor(u * (hi - lo + 1) + lo);
}

int32_t RandomRoundedInRange(Rng& rng, int32_t lo, int32_t hi) {
    double u = rng.Next();
    return RoundToInt32(u * (double(hi) - double(lo) + 1) + double(lo));
}

float GaussRandom(Rng& rng) {
    if (rng.gaussSpareValid) {
        rng.gaussSpareValid = false;
        return rng.gaussSpare;
    }
    float u1, u2, s;
    do {
        u1 = 2.0f * rng.Next() - 1.0f;
        u2 = 2.0f * rng.Next() - 1.0f;
        // Points outside the unit circle are redrawn, and so is 0, whose logarithm is infinite.
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0f || s == 0.0f);
    float f = std::sqrt(-2.0f * std::log(s) / s);
    rng.gaussSpare = f * u1;
    rng.gaussSpareValid = true;
    return f * u2;
}

float ClampedGauss(Rng& rng, float deviation, float mean) {
    mean = Clamp32000(mean);
    float deviate;
    float a = std::fabs(deviation);
    if (deviation == 0) deviate = 0;
    else if (a < 1e-7f || a > 32000.0f) deviate = GaussRandom(rng);
    else deviate = deviation * GaussRandom(rng);
    return Clamp32000(deviate + mean);
}

} // namespace ostrel

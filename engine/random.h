// The one random generator of a world: reset and seeded at every simulation start; the same
// seed gives the same sequence. Tests may script the uniform draws.
#pragma once

#include <cstdint>
#include <deque>

namespace ostrel {

class Rng {
public:
    // Reset to the start of the sequence for `seed`; also clears the Gaussian spare so that
    // the same seed really gives the same sequence.
    void Reset(uint32_t seed);
    // A uniform single-precision draw in [0, 1).
    float Next();
    // Tests: the next draws come from this list (each in [0, 1)) before the generator resumes.
    void Script(std::initializer_list<float> draws);
    void ClearScript() { scripted_.clear(); }
    uint64_t Draws() const { return draws_; }

    // Cached second deviate of GaussRandom.
    bool gaussSpareValid = false;
    float gaussSpare = 0;

    uint64_t State() const { return s_[0] ^ (s_[1] << 1) ^ (s_[2] << 2) ^ (s_[3] << 3); }

private:
    uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
    std::deque<float> scripted_;
    uint64_t draws_ = 0;
};

// A whole number from lo to hi: Int(U * (hi - lo + 1) + lo). When hi is 0 and below lo, 0.
double RandomInRange(Rng& rng, double lo, double hi);
// U * (hi - lo + 1) + lo rounded to even; lies in lo..hi + 1.
int32_t RandomRoundedInRange(Rng& rng, int32_t lo, int32_t hi);
// A standard normal deviate by the polar method, with its cached spare.
float GaussRandom(Rng& rng);
// A Gaussian of `deviation` about `mean`, mean and result held to -32000..32000.
float ClampedGauss(Rng& rng, float deviation, float mean);

} // namespace ostrel

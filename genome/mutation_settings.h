// Per-species and per-robot mutation settings.
#pragma once

#include <array>
#include <cstdint>

namespace ostrel {

// Size of the setting arrays; MutationType names indexes 0 to 7 only.
constexpr int kMutationTypes = 21;

enum MutationType : int {
    kMutPoint = 0,
    kMutMinorDeletion = 1,
    kMutReversal = 2,
    kMutInsertion = 3,
    kMutAmplification = 4,
    kMutMajorDeletion = 5,
    kMutCopyError = 6,
    kMutDelta = 7,
};

struct MutationSettings {
    int16_t Enabled = 0;
    // One in this many; MutateRobot skips a type whose rate is not above zero.
    std::array<float, kMutationTypes> Rate{};
    std::array<float, kMutationTypes> Mean{};
    std::array<float, kMutationTypes> StdDev{};
    int16_t PointValueChangePercent = 0;
    int16_t CopyErrorValueChangePercent = 0;
    friend bool operator==(const MutationSettings&, const MutationSettings&) = default;
};

// The default rates; `Enabled` keeps its value.
inline void SetDefaultMutationRates(MutationSettings& s) {
    for (int k = 0; k < kMutationTypes; ++k) {
        s.Rate[k] = 5000;
        s.Mean[k] = 1;
        s.StdDev[k] = 0;
    }
    s.Mean[kMutReversal] = 3;
    s.StdDev[kMutReversal] = 1;
    s.Mean[kMutMajorDeletion] = 3;
    s.StdDev[kMutMajorDeletion] = 1;
    // DeltaMutation passes this mean as the deviation when it draws a new rate around the old one.
    // Its own deviation is merely tested: at 0 the mean is reset to 50.
    s.Mean[kMutDelta] = 500;
    s.StdDev[kMutDelta] = 150;
    s.PointValueChangePercent = 80;
    s.CopyErrorValueChangePercent = 80;
}

} // namespace ostrel

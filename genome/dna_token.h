// DNA tokens and labelled numbers: the two small records every DNA routine shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// One DNA token: its class and its code within the class (the number itself for classes 0, 1).
struct DnaToken {
    int16_t kind = 0;
    int16_t code = 0;
    friend bool operator==(const DnaToken&, const DnaToken&) = default;
};

// Token classes.
enum TokenKind : int16_t {
    kTokNumber = 0,
    kTokStarNumber = 1,
    kTokBasic = 2,
    kTokAdvanced = 3,
    kTokBit = 4,
    kTokCondition = 5,
    kTokLogic = 6,
    kTokStore = 7,
    kTokNone = 8,
    kTokFlow = 9,
    kTokEnd = 10,
};

constexpr DnaToken kEndToken{kTokEnd, 1};
constexpr DnaToken kBlankToken{-1, -1};

// A DNA is used from index 1; index 0 is never used. The token after the genome is the end token.
using Dna = std::vector<DnaToken>;

// A name with a 16-bit number: sysvars, a robot's defs, the internet list of simulations.
struct LabelNumber {
    std::string label;
    int16_t number = 0;
};

} // namespace ostrel

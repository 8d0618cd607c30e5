// Keyword tables and the word <-> token conversion.
#include "genome/tokens.h"

#include <array>
#include <span>
#include <string_view>
#include <unordered_map>

#include "engine/world.h"
#include "genome/sysvars.h"

namespace ostrel {

namespace {

// Each table is indexed by code; entry 0 is never a word.
constexpr std::array<std::string_view, 15> kBasic = {
    "", "add", "sub", "mult", "div", "rnd", "*", "mod", "sgn", "abs", "dup", "drop", "clear", "swap", "over"};
constexpr std::array<std::string_view, 8> kAdvanced = {"",      "angle", "dist", "ceil",
                                                       "floor", "sqr",   "pow",  "pyth"};
constexpr std::array<std::string_view, 10> kBit = {"", "~", "&", "|", "^", "++", "--", "-", "<<", ">>"};
constexpr std::array<std::string_view, 11> kCondition = {
    "", "<", ">", "=", "!=", "%=", "!%=", "~=", "!~=", ">=", "<="};
constexpr std::array<std::string_view, 12> kLogic = {"",          "and",     "or",       "xor",
                                                     "not",       "true",    "false",    "dropbool",
                                                     "clearbool", "dupbool", "swapbool", "overbool"};
constexpr std::array<std::string_view, 4> kStore = {"", "store", "inc", "dec"};
constexpr std::array<std::string_view, 5> kFlow = {"", "cond", "start", "else", "stop"};
constexpr std::array<std::string_view, 2> kEnd = {"", "end"};

// Read, never written: "dupint" comes back as "dup".
struct Alias {
    std::string_view word;
    // Has to equal the word's position in kBasic: dup is entry 10, so dupint carries 10. A word
    // inserted there before dup shifts these positions, and the codes here must move with them.
    int16_t code;
};
constexpr std::array<Alias, 5> kBasicAliases = {
    {{"dupint", 10}, {"dropint", 11}, {"clearint", 12}, {"swapint", 13}, {"overint", 14}}};

// A kind without a table, such as a number, gets an empty span, so the loops and bounds checks of
// the callers find nothing and need no special case. The spans view constant arrays that last as
// long as the program.
std::span<const std::string_view> TableOf(int kind) {
    switch (kind) {
    case kTokBasic:
        return kBasic;
    case kTokAdvanced:
        return kAdvanced;
    case kTokBit:
        return kBit;
    case kTokCondition:
        return kCondition;
    case kTokLogic:
        return kLogic;
    case kTokStore:
        return kStore;
    case kTokFlow:
        return kFlow;
    case kTokEnd:
        return kEnd;
    default:
        return {};
    }
}

// The order in which a word is looked up; the first table that holds it wins.
constexpr std::array<int16_t, 8> kLookupOrder = {kTokBasic, kTokAdvanced, kTokBit,  kTokCondition,
                                                 kTokLogic, kTokStore,    kTokFlow, kTokEnd};

// Every word with the token it reads as; where two tables held a word the first in lookup
// order would win (none does today, but the order is the rule).
const std::unordered_map<std::string_view, DnaToken>& WordIndex() {
    // Built on the first call, by one thread only as the language guarantees for a local static,
    // and unchanged afterwards. The keys are views of string literals, which outlive the map.
    static const auto index = [] {
        std::unordered_map<std::string_view, DnaToken> m;
        for (int16_t kind : kLookupOrder) {
            auto table = TableOf(kind);
            // Starts at 1 to leave out the empty entry 0. try_emplace keeps an entry that is
            // already there, which gives the earlier table its precedence.
            for (size_t c = 1; c < table.size(); ++c)
                m.try_emplace(table[c], DnaToken{kind, static_cast<int16_t>(c)});
            if (kind == kTokBasic)
                for (const Alias& a : kBasicAliases)
                    m.try_emplace(a.word, DnaToken{kind, a.code});
        }
        return m;
    }();
    return index;
}

} // namespace

std::string_view KeywordOf(int kind, int code) {
    auto table = TableOf(kind);
    // The table of kTokFlow has five entries, so code 4 gives "stop" and 5 gives an empty view. A
    // negative code is caught before it can serve as an index.
    if (code < 1 || code >= static_cast<int>(table.size())) return {};
    return table[code];
}

// Searches the table of one class, where ConvertToken looks through them together. Aliases count
// as basic words, so "dupint" gives 10, the same code as "dup".
int16_t KeywordCode(int kind, std::string_view word) {
    if (word.empty()) return 0;
    auto table = TableOf(kind);
    for (size_t c = 1; c < table.size(); ++c)
        if (word == table[c]) return static_cast<int16_t>(c);
    if (kind == kTokBasic)
        for (const Alias& a : kBasicAliases)
            if (word == a.word) return a.code;
    return 0;
}

int KeywordCount(int kind) {
    auto table = TableOf(kind);
    return table.empty() ? 0 : static_cast<int>(table.size()) - 1;
}

std::string TokenTypeName(int kind) {
    switch (kind) {
    case kTokNumber:
        return "number";
    case kTokStarNumber:
        return "*number";
    case kTokBasic:
        return "basic command";
    case kTokAdvanced:
        return "advanced command";
    case kTokBit:
        return "bit command";
    case kTokCondition:
        return "condition";
    case kTokLogic:
        return "logic operator";
    case kTokStore:
        return "store command";
    case kTokFlow:
        return "flow command";
    default:
        return {};
    }
}

bool ConvertToken(const World& w, std::string& text, DnaToken& token, int robot, bool useNames) {
    if (text.empty()) {
        switch (token.kind) {
        case kTokNumber:
            text = useNames ? NumberToSysvarText(w, token.code, robot) : std::to_string(token.code);
            break;
        case kTokStarNumber:
            text = "*" + NumberToSysvarText(w, token.code, robot);
            break;
        default:
            // A kind and code that no table holds leave the text empty, and the result is still
            // true.
            text = std::string(KeywordOf(token.kind, token.code));
            break;
        }
        return true;
    }

    const auto& index = WordIndex();
    // The whole word is tried before its first character is looked at. So a lone "*" reads as
    // basic code 6 and "-" as bit code 7, while "*5" and "-5" are not in the index and go on to
    // the number branches.
    if (auto it = index.find(text); it != index.end()) {
        token = it->second;
        return true;
    }

    bool overflow = false;
    if (text[0] == '*') {
        token.kind = kTokStarNumber;
        // The star is cut off before parsing, so a number or a dotted name may follow it. On
        // overflow the token has still been written, with code 0, and only the return value tells
        // the caller.
        token.code = ParseNumberOrSysvar(w, std::string_view(text).substr(1), robot, &overflow);
    } else {
        token.kind = kTokNumber;
        token.code = ParseNumberOrSysvar(w, text, robot, &overflow);
    }
    return !overflow;
}

} // namespace ostrel

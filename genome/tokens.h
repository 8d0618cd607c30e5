// DNA words and tokens: the keyword tables of the token classes and the one conversion between
// a word of DNA text and a token. Every other part turns words into tokens only through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

// When `text` is empty the token is written into `text` as its word (`useNames`: numbers become
// names where a cell has one); otherwise the word in `text` becomes `token`. `robot` 0 or less
// means no robot, so no `def` names. Returns false only when a number word does not fit 16 bits.
bool ConvertToken(const World& w, std::string& text, DnaToken& token, int robot, bool useNames);

// The class name of a token kind ("number", "*number", ...); empty for 8, 10 and unknown kinds.
std::string TokenTypeName(int kind);

// The keyword tables of classes 2, 3, 4, 5, 6, 7, 9 and 10, in both directions. A code that a
// table does not hold has the empty word; a word that it does not hold has code 0.
std::string_view KeywordOf(int kind, int code);
int16_t KeywordCode(int kind, std::string_view word);
// How many codes a class's table holds (its words run from code 1 without a gap); 0 for a class
// without a table.
int KeywordCount(int kind);

} // namespace ostrel

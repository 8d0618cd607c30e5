// Text inside stored files (names, captions, DNA, stored paths) is Windows-1252, one byte a
// character, and the core keeps those bytes. These turn it into characters and back where it
// meets Qt's text or the file system's names.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The character a byte stands for. The five bytes the code page leaves unassigned stand for the
// control characters of the same number, so every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);
// The byte of a character; '?' when the code page has none.
char UnicodeToCp1252(char32_t c);

std::string Cp1252ToUtf8(std::string_view text);
// A byte that begins no valid UTF-8 sequence becomes '?', as does a character with no byte.
std::string Utf8ToCp1252(std::string_view text);

} // namespace ostrel

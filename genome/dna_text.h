// DNA text in and out: the reader of DNA text files (comments, header lines, def / use / shp
// directives, the hash line), the rendering of a DNA as text with its gene markers, and the hash.
// Text is kept as bytes; any conversion of code pages happens at the windows and file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

// The most DNA words a file may hold; the end token then stands at 32001.
constexpr int kMaxDnaWords = 32000;
constexpr int kDnaHashLength = 20;

// Reads the DNA text file at `path` into the robot's DNA; true when it was read. A missing file
// is asked for through the host ("Cannot find " and the path); the chosen path replaces `path`.
// On every outcome the robot's DNA ends with the end token.
bool LoadDnaText(World& w, std::string& path, int robot);
// The same reader over text already in memory; `path` only names the text in messages.
bool LoadDnaText(World& w, std::string_view text, const std::string& path, int robot);

// The pieces of the reader. Each returns false with `error` set (the description shown in the
// failure message) when the line cannot be applied.
bool ParseHeaderComment(World& w, int robot, const std::string& line, std::string& hashText,
                        std::string& error);
bool DefDirective(World& w, int robot, const std::string& line, std::string& error);
void UseDirective(World& w, int robot, const std::string& line);

// The robot's DNA as text, one statement a line. `noBeginMarkers` 0 writes begin and end markers
// around each gene (details window, database); any other value end markers only (DNA files),
// and there a name only where the reader, knowing the robot's defs, finds the same cell under it.
std::string DnaToText(const World& w, int robot, int32_t noBeginMarkers);
// "'#generation: " and "'#mutations: " lines of the robot, each ending in CR LF.
std::string DnaHeaderText(const World& w, int robot);
// `length` printable characters that vouch for `text`; `text` is trimmed in place first.
std::string DnaHash(std::string& text, int length);

} // namespace ostrel

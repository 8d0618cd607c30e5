// What the species tab does to the species table, the robot table and the script table, kept
// free of widgets so the rules can be checked on a plain world.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "storage/settings.h"

namespace ostrel {

struct World;
class Rng;

// The colour box's named entries, positions 0..7; 8 is "Random", 9 "Custom".
struct NamedColour {
    const char* name;
    int32_t value;
};
inline constexpr std::array<NamedColour, 8> kSpeciesColours{{
    {"Green", 3983420},
    {"Red", 3947720},
    {"Blue", 13122620},
    {"Yellow", 3988700},
    {"Purple", 11810966},
    {"Cyan", 14995258},
    {"Orange", 3970780},
    {"Pink", 13803730},
}};
inline constexpr int kColourRandom = 8;
inline constexpr int kColourCustom = 9;

inline constexpr const char* kNotValidBotFile = "ATTENTION!  NOT A VALID BOT FILE.";

// Exchanges two whole entries.
void SwapSpecies(SimSettings& s, int a, int b);
// Exchange sort of the used entries by upper-case name, character code by character code.
void SortSpecies(SimSettings& s);
// The leading comment lines of a species file ("&#" and the empty folder mapped first).
void ReadSpeciesComment(SpeciesEntry& e, const std::string& path, const std::string& mainDir);
// Red, green and blue each a whole number 0..255, drawn in that order.
int32_t RandomColour(Rng& rng);
// Four random (length 0..60, angle 0..628) points in skin cells 0..7.
void MakeSkin(Rng& rng, SpeciesEntry& e);
// Fills entry `k` afresh from the DNA or organism file `path` (additem without its list item).
void FillNewSpecies(World& w, int k, const std::string& path);
// Copies entry b's settings into entry a, which keeps its own file, comment, colour and skin.
void duplitem(SimSettings& s, int b, int a);
// Removes a used entry; the later ones move down one place.
void RemoveSpeciesEntry(SimSettings& s, int k);
// Renames species `oldName` to `newName` in the robot table and in the pending species table;
// other entries already named `newName` are merged away.
void RenameSpecies(World& w, const std::string& oldName, const std::string& newName);

// --- the user scripts: entries 1..9 of the table, used ones packed at the front
using ScriptTableType = std::array<ScriptEntry, kScriptSlots + 1>;
// The list line of the script at position n.
std::string ScriptLine(const ScriptEntry& e, int n);
enum class ScriptAdd { Added, Invalid, Full };
// Adds a script from the three boxes' texts; `position` receives the entry it went to.
ScriptAdd AddScript(ScriptTableType& t, const std::string& condition, const std::string& item,
                    const std::string& action, int& position);
// Frees entry n (1..9) and closes the gap.
void DeleteScript(ScriptTableType& t, int n);

} // namespace ostrel

// The league table file: MainDir\Leagues\<league>leaguetable.txt (no separator after the name),
// its work copy ".tmp" and backup ".bak", and the league folder MainDir\Leagues\<league>league
// with copies of the entrants' DNA files. Header lines ("'" comments, "#" directives; "#F1"
// forces the contest settings), then one line per place: a four-character prefix, the entrant's
// name without ".txt" (or "EMPTY") and an optional comment from the first "'".
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

struct World;
struct SimSettings;

// Stored forms, with backslashes, below w.MainDir. `ending` is "txt", "tmp" or "bak".
std::string LeagueTableFile(const World& w, const std::string& league, const std::string& ending = "txt");
// The league folder, without its last backslash.
std::string LeagueFolder(const World& w, const std::string& league);

// 0 when read; -1 when the file cannot be opened or has no first line; -5 when it is bad
// (it ends inside the header, an entry line is too short, a name is no bare file name). A
// failure changes neither the league table nor the settings.
int16_t LoadLeagueTable(World& w, const std::string& league);
// 0 when written; -1 on a write error, after which the table file and backup are as before.
// Empty places are named "EMPTY.TXT" in the table.
int16_t SaveLeagueTable(World& w, const std::string& league);

// Place `place` (0..30) of the league table: an entrant from the DNA file `path` in the league
// folder, or nobody.
void SetLeagueEntrant(World& w, const std::string& path, int place, const std::string& comment);
void ClearLeagueEntrant(World& w, int place);

// The "#F1" directive's contest settings.
void ApplyLeagueF1Preset(SimSettings& s);

} // namespace ostrel

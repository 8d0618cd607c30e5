// The league: a ladder of thirty places kept in a league table file. The current challenger
// meets the defender of the place above it in a match, which is one contest; a winner takes
// the place and climbs on. Species 0 of the settings is the food of every match, species 1 the
// challenger and species 2 the defender. The "League Table" window shows World::LeagueShown.
#pragma once

#include <string>

namespace ostrel {

struct World;

constexpr int kLeaguePlaces = 30;

// An empty name, "EMPTY" or "EMPTY.TXT": a place or list entry that holds nobody.
bool IsEmptyLeagueName(const std::string& name);

// Fills the challenger list from the non-vegetable species of the active settings.
void LoadChallengersFromSpecies(World& w);
// Reads the league table and sets up the first match.
void StartLeague(World& w);
// Puts the current challenger and defender into species 1 and 2.
void SetupLeagueMatch(World& w);
// Moves the challenger list on, or ends the league.
void NextChallenger(World& w);
// A decided match: `winner` is the winner's species name without ".txt".
void LeagueStep(World& w, const std::string& winner);
// The draw limit was passed: the defender keeps its place.
void LeagueDefenderWinsByDraw(World& w);

// The league window's views: the places (F1ChallengeOption) or the challenger list.
void LeaguePlacesView(World& w);
void LeagueChallengersView(World& w);
void EraseLeagueHighlights(World& w);

} // namespace ostrel

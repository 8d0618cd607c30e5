/*
 * Runs a ladder contest: each match sets the current challenger against the holder of a place, and
 * a winner takes that place and climbs on. A result enters through LeagueStep or
 * LeagueDefenderWinsByDraw, which change the tables and the two positions; AfterMatch then has
 * SetupLeagueMatch prepare the next match and redraws the window. ChallengerRef and DefenderPlace
 * carry the state between matches. A negative ChallengerRef points into ChallengerTable, while 0
 * or more is an index into LeagueTable, where 0 is the top. FinishLeague clears LeagueMode and
 * Active, so callers must look at these after a step that may move the challenger list on.
 */
#include "net/league.h"

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/contest.h"
#include "net/league_table_file.h"

namespace ostrel {

namespace {

constexpr int32_t kFoodColour = 0x0000FF00;       // green
constexpr int32_t kChallengerColour = 0x000000FF; // red
constexpr int32_t kDefenderColour = 0x00FF0000;   // blue

// A set-up never needs more passes than the two tables have entries; past this something
// else changed the tables under it, and the search gives up instead of running for ever.
constexpr int kMaxSetupPasses = 200;

// Turns a negative ChallengerRef into an index of ChallengerTable: -1 is the head, slot 0, and -32
// is slot 31. Valid only while ChallengerRef is below 0.
int ListIndex(const World& w) {
    return -1 - w.ChallengerRef;
}

bool NameIsEmptyMark(const std::string& name) {
    return ContestName(name) == "EMPTY";
}

// The league is over: league and contest mode off, the simulation paused.
void FinishLeague(World& w) {
    // The flags must be down before control returns: SetupLeagueMatch and AfterMatch read them to
    // see that no further match may be set up.
    w.LeagueMode = kFalse;
    w.ContestMode = kFalse;
    w.Active = kFalse;
    w.SecTimerOn = kFalse;
    if (w.host->Message("The league has finished running.  Simulation paused.  Save league file?",
                        Buttons::YesNo, "League Finished.") == Answer::Yes)
        SaveLeagueTable(w, w.LeagueName);
    w.LeagueShown.visible = false;
    w.ContestShown.visible = false;
    w.host->ContestWindowsChanged();
    w.ChallengerRef = -1;
    w.DefenderPlace = 29;
    w.settings.PullFromActive();
    w.host->WorkingSettingsChanged();
}

// True while some entry can still become the challenger of a match: the list's head, the
// climber's place, or a place the search up from the bottom can reach.
bool AnyChallengerLeft(const World& w) {
    // Place 0 is left out of the loop below: nobody stands above it, so its holder has no one to
    // challenge.
    if (!IsEmptyLeagueName(w.ChallengerTable[0].species.Name)) return true;
    for (int i = 1; i < kLeaguePlaces; ++i)
        if (!IsEmptyLeagueName(w.LeagueTable[i].species.Name)) return true;
    return false;
}

void SetColours(SimSettings& s) {
    s.Specie[0].Color = kFoodColour;
    s.Specie[1].Color = kChallengerColour;
    s.Specie[2].Color = kDefenderColour;
}

// The steps after every decided match.
void AfterMatch(World& w) {
    w.ContestRound = 0;
    w.RestartCount = 0;
    ResetContestWindow(w);
    w.ContestRounds = 5;
    EraseLeagueHighlights(w);
    // An earlier step may have ended the league, and then Active is off and no match is set up.
    // SetupLeagueMatch can end it too, which is why RestartPending is taken from Active only
    // afterwards.
    if (w.Active) SetupLeagueMatch(w);
    if (w.LeagueShown.placesView)
        LeaguePlacesView(w);
    else
        LeagueChallengersView(w);
    w.RestartPending = w.Active ? kTrue : kFalse;
}

void ShowCurrentChallenger(World& w) {
    std::string name;
    if (w.ChallengerRef < 0) {
        const int s = ListIndex(w);
        if (s > 31) return;
        SpeciesEntry& e = w.ChallengerTable[s].species;
        if (e.Name.empty()) e.Name = "EMPTY.TXT";
        name = e.Name;
    } else if (w.ChallengerRef <= 30) {
        name = w.LeagueTable[w.ChallengerRef].species.Name;
    }
    w.LeagueShown.entries[30].name = name;
    w.LeagueShown.entries[30].visible = true;
}

void Highlight(World& w, int label) {
    if (label >= 0 && label < kLeaguePlaces) w.LeagueShown.entries[label].highlighted = true;
}

template <size_t N> void ShowEntries(World& w, const std::array<World::LeagueEntry, N>& table) {
    for (int i = 0; i < kLeaguePlaces; ++i) {
        const std::string& name = table[i].species.Name;
        World::LeagueShownState::Entry& l = w.LeagueShown.entries[i];
        if (name != "EMPTY.TXT" && !name.empty()) {
            l.name = name;
            l.visible = true;
        } else {
            l.visible = false;
        }
    }
}

} // namespace

bool IsEmptyLeagueName(const std::string& name) {
    return name.empty() || name == "EMPTY" || name == "EMPTY.TXT";
}

void LoadChallengersFromSpecies(World& w) {
    // A list left over from an earlier league must not send its challengers into this one.
    for (auto& e : w.ChallengerTable)
        e = World::LeagueEntry{};
    SimSettings& a = w.A();
    int v = 0;
    const int count = std::min<int>(a.SpeciesCount, kSpeciesSlots);
    for (int i = 0; i < count; ++i) {
        if (a.Specie[i].IsVeg) {
            ++v;
        } else {
            // i - v counts only the bots, so the list has no gaps: for plant, bot, plant, bot the
            // bots at i = 1 and 3 meet v = 1 and 2 and get slots 0 and 1.
            World::LeagueEntry& e = w.ChallengerTable[i - v];
            e.species = a.Specie[i];
            e.species.Mutables.Enabled = kFalse;
            if (i > 2) a.Specie[i] = SpeciesEntry{};
        }
        // True only once a 31st bot has gone into slot 30. NextChallenger later moves it to slot
        // 29 and clears its name there, so it gets no turn.
        if (i - v > 29) {
            w.host->Message(
                "Not enough challenger slots to accomodate so many.  Only running the first 30 bots.",
                Buttons::Ok, "Too Many Challengers");
            break;
        }
    }
}

void StartLeague(World& w) {
    if (LoadLeagueTable(w, w.LeagueName) == -1) {
        if (w.host->Message("League file does not exist.  Make a new one?", Buttons::YesNo,
                            "League Undetected") == Answer::No)
            return;
    }
    w.LeagueShown.started = true;
    w.LeagueShown.league = w.LeagueName;
    w.DefenderPlace = 29;
    w.ChallengerRef = -1;
    if (w.LeagueRerun) {
        int entrants = 0;
        for (int k = 0; k < kLeaguePlaces; ++k)
            if (!IsEmptyLeagueName(w.LeagueTable[k].species.Name)) ++entrants;
        // A rerun needs two entrants to make a match; with fewer the table stays as it is and the
        // league goes on with the challenger list.
        if (entrants <= 1) {
            w.host->Message("Can't rerun league.  Not enough league entrants.", Buttons::Ok);
            w.LeagueRerun = kFalse;
        } else {
            // In the order of the places; an empty place leaves no gap, which would end the
            // list there.
            int next = 0;
            for (int k = 0; k < kLeaguePlaces; ++k) {
                if (!IsEmptyLeagueName(w.LeagueTable[k].species.Name))
                    w.ChallengerTable[next++] = w.LeagueTable[k];
                w.LeagueTable[k].species.Name.clear();
            }
            for (; next < kLeaguePlaces; ++next)
                w.ChallengerTable[next] = World::LeagueEntry{};
        }
    }
    SetupLeagueMatch(w);
}

void SetupLeagueMatch(World& w) {
    // Each round of this loop either sets up the match or settles one challenger without one.
    for (;;) {
        w.A().SpeciesCount = 3;
        if (w.DefenderPlace < 0 || w.DefenderPlace >= kLeaguePlaces) w.DefenderPlace = 29;
        if (w.ChallengerRef < -32 || w.ChallengerRef >= kLeaguePlaces) w.ChallengerRef = -1;
        if (!AnyChallengerLeft(w)) {
            FinishLeague(w);
            return;
        }
        bool challenger = false, defender = false;
        int passes = 0;
        while (!(challenger && defender)) {
            if (++passes > kMaxSetupPasses) {
                FinishLeague(w);
                return;
            }
            w.host->Yield();
            SimSettings& a = w.A();
            SimSettings& pend = w.settings.pending;
            if (!challenger) {
                // Index 0 copies nothing: when the search up the ladder gets there, species 1
                // still holds the empty entry of place 1, so the test below moves ChallengerRef on
                // to -1, the head of the list.
                if (w.ChallengerRef < 0)
                    a.Specie[1] = w.ChallengerTable[ListIndex(w)].species;
                else if (w.ChallengerRef > 0)
                    a.Specie[1] = w.LeagueTable[w.ChallengerRef].species;
            }
            if (!defender) {
                a.Specie[2] = w.LeagueTable[w.DefenderPlace].species;
                a.Specie[2].PlaceBottom = a.Specie[1].PlaceBottom;
                a.Specie[2].PlaceRight = a.Specie[1].PlaceRight;
            }
            for (int k = 1; k <= 2; ++k)
                if (a.Specie[k].Name.empty()) {
                    a.Specie[k].Name = "EMPTY.TXT";
                    pend.Specie[k].Name = "EMPTY.TXT";
                }
            if (!challenger) {
                if (NameIsEmptyMark(a.Specie[1].Name)) {
                    // From an empty list head the reference goes -1, 0, 29 within one pass, then
                    // 28, 27 and so on until it meets an occupied place; that bot becomes the
                    // challenger.
                    if (w.ChallengerRef >= 0) {
                        w.ChallengerRef -= 1; // a climber looks one place up
                    } else {
                        w.ChallengerRef += 1;
                        if (w.ChallengerRef == 0) w.ChallengerRef = 29; // the bottom place
                    }
                } else {
                    challenger = true;
                }
            }
            if (!defender) {
                if (NameIsEmptyMark(a.Specie[2].Name)) {
                    w.DefenderPlace -= 1;
                    if (w.DefenderPlace < 0) {
                        // No place from the starting point up is occupied: the search stops at the
                        // free top place, which the code after the loop hands out without a match.
                        w.DefenderPlace = 0;
                        defender = true;
                    }
                } else {
                    defender = true;
                }
            }
            if (a.Specie[1].Name == a.Specie[2].Name) {
                // Two empty sides also have equal names, so the search just goes on while the
                // challenger is not found.
                if (!challenger) continue;
                if (defender &&
                    w.host->Message(
                        "Challenger and Defender are the same bot.  Continue with this Challenger?",
                        Buttons::YesNo, "Identical Rude") == Answer::No) {
                    // No: this challenger makes way for the next one.
                    NextChallenger(w);
                    if (!w.LeagueMode) return;
                    challenger = defender = false;
                    break;
                }
            }
        }
        if (!(challenger && defender)) continue;

        const std::string& first = w.LeagueTable[0].species.Name;
        if (first.empty() || first.rfind("EMPTY", 0) == 0) {
            // The first place is free: the challenger takes it without a match.
            if (w.ChallengerRef < 0) {
                w.LeagueTable[0] = w.ChallengerTable[ListIndex(w)];
                NextChallenger(w);
            } else {
                // A climber found every place above it free.
                const int from = w.ChallengerRef;
                w.LeagueTable[0] = w.LeagueTable[from];
                // The climber leaves its old place, or it would hold two. With from at 0 the copy
                // above was onto itself, and clearing would lose the bot.
                if (from > 0) w.LeagueTable[from] = World::LeagueEntry{};
                w.ChallengerRef = -1;
                w.DefenderPlace = 29;
                if (IsEmptyLeagueName(w.ChallengerTable[0].species.Name)) NextChallenger(w);
            }
            if (!w.LeagueMode) return;
            continue;
        }
        // A challenger from the list gets the free place right below the defender: with
        // DefenderPlace 4 it moves to place 5 and fights as a climber from there. Below place 29
        // there is none, so against that defender it stays in the list during the match.
        if (w.DefenderPlace != 29 && w.ChallengerRef < 0) {
            const int s = ListIndex(w);
            w.LeagueTable[w.DefenderPlace + 1] = w.ChallengerTable[s];
            w.ChallengerTable[s].species.Name.clear();
            w.ChallengerRef = static_cast<int16_t>(w.DefenderPlace + 1);
        }
        SetColours(w.A());
        SetColours(w.settings.pending);
        w.host->WorkingSettingsChanged();
        return;
    }
}

void NextChallenger(World& w) {
    // Slot 1 is tested because slot 0 holds the challenger that is done; the shift overwrites it.
    // An empty slot 1 ends the league, so the list must have no gaps.
    if (!IsEmptyLeagueName(w.ChallengerTable[1].species.Name)) {
        for (int i = 0; i <= 29; ++i)
            w.ChallengerTable[i] = w.ChallengerTable[i + 1];
        w.ChallengerTable[29].species.Name.clear();
        w.ChallengerRef = -1;
        w.DefenderPlace = 29;
        w.settings.PullFromActive();
        w.host->WorkingSettingsChanged();
    } else {
        FinishLeague(w);
    }
}

void LeagueStep(World& w, const std::string& winner) {
    const std::string name = winner + ".txt";
    if (w.DefenderPlace < 0 || w.DefenderPlace >= kLeaguePlaces) w.DefenderPlace = 29;
    World::LeagueEntry& defender = w.LeagueTable[w.DefenderPlace];
    // If the name fits neither side, nothing moves and AfterMatch sets up the same match again.
    if (name == defender.species.Name) {
        w.ChallengerRef = -1;
        w.DefenderPlace = 29;
        NextChallenger(w);
    } else if (w.ChallengerRef < 0 && ListIndex(w) <= 31 &&
               name == w.ChallengerTable[ListIndex(w)].species.Name) {
        // A win against place 29 swaps the bot into the ladder and leaves the loser in the list
        // slot. ChallengerRef becomes 29 and DefenderPlace 28, so the next match is one place
        // further up.
        const int s = ListIndex(w);
        if (!(defender.species.Name == "EMPTY.TXT" || defender.species.Name.empty()))
            std::swap(defender, w.ChallengerTable[s]);
        w.ChallengerRef = w.DefenderPlace;
        w.DefenderPlace -= 1;
    } else if (w.ChallengerRef > 0 && w.ChallengerRef < kLeaguePlaces &&
               name == w.LeagueTable[w.ChallengerRef].species.Name) {
        // The loser drops to the climber's old place: with the climber at 12 and the defender at
        // 11 they trade, and the next match is 11 against 10.
        std::swap(w.LeagueTable[w.ChallengerRef], defender);
        w.ChallengerRef = w.DefenderPlace;
        w.DefenderPlace -= 1;
    }
    if (w.DefenderPlace == -1) {
        // The climber has taken place 1; whoever it displaced from place 30 waits at the head.
        w.ChallengerRef = -1;
        w.DefenderPlace = 29;
        // The window marks an empty head "EMPTY.TXT"; that is no challenger either.
        if (IsEmptyLeagueName(w.ChallengerTable[0].species.Name)) NextChallenger(w);
    }
    AfterMatch(w);
}

void LeagueDefenderWinsByDraw(World& w) {
    // The same moves as for a defender's win in LeagueStep, but no winner's name is needed.
    w.DefenderPlace = 29;
    w.ContestOver = kTrue;
    w.ChallengerRef = -1;
    NextChallenger(w);
    AfterMatch(w);
}

void EraseLeagueHighlights(World& w) {
    for (int i = 0; i < kLeaguePlaces; ++i)
        w.LeagueShown.entries[i].highlighted = false;
}

void LeaguePlacesView(World& w) {
    EraseLeagueHighlights(w);
    ShowEntries(w, w.LeagueTable);
    Highlight(w, w.DefenderPlace);
    if (w.ChallengerRef >= -30 && w.ChallengerRef <= 29) ShowCurrentChallenger(w);
    if (w.ChallengerRef > 0) Highlight(w, w.ChallengerRef);
    w.LeagueShown.placesView = true;
    w.host->ContestWindowsChanged();
}

void LeagueChallengersView(World& w) {
    EraseLeagueHighlights(w);
    ShowEntries(w, w.ChallengerTable);
    ShowCurrentChallenger(w);
    // A climber has left the list, so only a challenger still in it has a row to mark.
    if (w.ChallengerRef < 0) Highlight(w, ListIndex(w));
    w.LeagueShown.placesView = false;
    w.host->ContestWindowsChanged();
}

} // namespace ostrel

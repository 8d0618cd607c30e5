/*
 * Scores a contest between species over several rounds, with its state kept in the World.
 * SetupContestRound deals the slots of ContestTable to the species it finds; EvaluateContestRound
 * later recounts them by name, gives a sole survivor a win, and then starts the next round, adds a
 * round or ends the contest. Setup has to come first, because evaluation looks only at the first
 * ContestEntrants slots. The window reads a copy in ContestShown, which FillRows refreshes.
 */
#include "net/contest.h"

#include <cmath>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/league.h"

namespace ostrel {

namespace {

bool IsContestant(const Robot& r) {
    return r.inuse && !r.veg && !r.corpse;
}

// Rows 1..5 of the window from slots 1..5.
void FillRows(World& w) {
    for (int i = 1; i <= 5; ++i)
        w.ContestShown.rows[i] = w.ContestTable[i];
}

} // namespace

std::string ContestName(const std::string& speciesName) {
    return speciesName.size() >= 4 ? speciesName.substr(0, speciesName.size() - 4) : std::string();
}

// Five rounds give 2.24 + 2.5 = 4.74, so five wins are needed. Four rounds give exactly 4, which
// even four wins do not exceed, so such a contest has to grow.
float ContestWinThreshold(int16_t rounds) {
    return std::sqrt(float(rounds)) + float(rounds) / 2.0f;
}

void ResetContestWindow(World& w) {
    w.ContestRound = 0;
    w.ContestShown.verdict = World::ContestVerdict::None;
    w.ContestShown.winner.clear();
    for (int i = 1; i <= kContestSlots; ++i) {
        w.ContestTable[i].robname.clear();
        w.ContestTable[i].pop = 0;
        w.ContestTable[i].wins = 0;
    }
}

void SetupContestRound(World& w) {
    w.ContestEntrants = 0;
    // Wins are cleared only at round 0; later rounds empty the names and populations but keep the
    // wins by slot number. Slots are dealt in the order in which species turn up among the robots,
    // so that order has to hold from round to round for wins to stay with their species.
    if (w.ContestRound == 0) ResetContestWindow(w);
    for (int i = 1; i <= kContestSlots; ++i) {
        w.ContestTable[i].robname.clear();
        w.ContestTable[i].pop = 0;
    }
    w.ContestShown.visible = true;
    w.ContestShown.round = w.ContestRound;

    for (int n = 1; n <= w.HighestRobot && n <= w.RobotTableTop(); ++n) {
        const Robot& r = w.R(n);
        if (!IsContestant(r)) continue;
        const std::string name = ContestName(r.speciesName);
        int slot = 0;
        for (int i = 1; i <= kContestSlots && slot == 0; ++i)
            if (w.ContestTable[i].robname == name) slot = i;
        if (slot == 0) {
            for (int i = 1; i <= kContestSlots && slot == 0; ++i)
                if (w.ContestTable[i].robname.empty()) slot = i;
            if (slot == 0) continue; // a species beyond the twentieth is no contestant
            w.ContestTable[slot].robname = name;
            w.ContestTable[slot].color = r.color;
            w.ContestEntrants += 1;
        }
        w.ContestTable[slot].pop += 1;
    }

    // A single species has no opponent, so the mode is switched off and setup ends here. With no
    // entrants this branch is not taken.
    if (w.ContestEntrants == 1) {
        w.ContestMode = kFalse;
        w.host->ContestPictureVisible(false);
        w.ContestShown.visible = false;
        w.host->ContestWindowsChanged();
        w.host->Message("You have only selected one species for combat. Formula 1 mode disabled",
                        Buttons::Ok);
        return;
    }
    FillRows(w);
    if (w.ContestMode) w.ContestShown.visible = true;
    w.host->ContestWindowsChanged();
}

void EvaluateContestRound(World& w) {
    for (int i = 1; i <= kContestSlots; ++i) {
        w.ContestTable[i].pop = 0;
        w.ContestTable[i].alive = 0;
    }
    const int entrants = std::min<int>(w.ContestEntrants, kContestSlots);
    for (int n = 1; n <= w.HighestRobot && n <= w.RobotTableTop(); ++n) {
        const Robot& r = w.R(n);
        if (!IsContestant(r)) continue;
        const std::string name = ContestName(r.speciesName);
        for (int i = 1; i <= entrants; ++i)
            if (w.ContestTable[i].robname == name) {
                w.ContestTable[i].pop += 1;
                w.ContestTable[i].alive = 1;
                break;
            }
    }
    if (w.ContestRound < w.ContestRounds) w.ContestShown.round = int16_t(w.ContestRound + 1);
    w.ContestShown.rounds = w.ContestRounds;

    int survivors = 0;
    for (int i = 1; i <= entrants; ++i)
        survivors += w.ContestTable[i].alive;
    // ContestRound counts from 0: with ContestRounds at 5 the last round is 4, where 4 + 1 <= 5
    // still holds.
    const bool roundLeft = w.ContestRound + 1 <= w.ContestRounds;
    if (survivors == 1 && roundLeft && !w.ContestOver)
        for (int i = 1; i <= entrants; ++i)
            if (w.ContestTable[i].pop > 0) w.ContestTable[i].wins += 1;

    w.ContestShown.visible = true;
    FillRows(w);
    w.RoundCycles = 0;
    const float threshold = ContestWinThreshold(w.ContestRounds);

    // With no species or several alive the round is undecided: the window is refreshed, and
    // ContestRound and RestartPending stay as they were.
    if (survivors != 1 || !roundLeft) {
        w.host->ContestWindowsChanged();
        return;
    }
    if (w.ContestRound + 1 == w.ContestRounds && !w.ContestOver) {
        int winner = 0;
        for (int i = 1; i <= entrants && winner == 0; ++i)
            if (float(w.ContestTable[i].wins) > threshold) winner = i;
        if (winner != 0) {
            w.ContestOver = kTrue;
            if (w.LeagueMode) {
                w.host->ContestWindowsChanged();
                LeagueStep(w, w.ContestTable[winner].robname);
                return;
            }
            w.ContestShown.verdict = World::ContestVerdict::Won;
            w.ContestShown.winner = w.ContestTable[winner].robname;
        } else {
            // No slot passed, so one round is added and the wins are compared again at its end.
            // After one loss in five, 4 wins fail 4.74, 5 of 6 fail 5.45, 6 of 7 fail 6.15, and 7
            // of 8 pass 6.83.
            w.ContestRounds += 1;
            // Tests the raised count: a limit of 12 ends the contest when 12 rounds become 13,
            // while a limit of 5 waits until 9 become 10.
            if (w.LeagueMode && w.DrawRoundLimit != 0 && w.ContestRounds >= 10 &&
                w.ContestRounds > w.DrawRoundLimit) {
                w.ContestShown.verdict = World::ContestVerdict::DefenderByDraw;
                w.host->ContestWindowsChanged();
                LeagueDefenderWinsByDraw(w);
                return;
            }
            w.ContestShown.verdict = World::ContestVerdict::Extended;
            w.ContestOver = kFalse;
        }
    }
    if (w.ContestRound + 1 > w.ContestRounds || w.ContestOver) {
        w.RestartPending = kFalse;
    } else {
        w.ContestRound += 1;
        w.RestartPending = kTrue;
    }
    w.host->ContestWindowsChanged();
}

void ContestInstaWin(World& w, int row) {
    if (row < 1 || row > 5) return;
    const std::string keep = w.ContestTable[row].robname;
    if (keep.empty()) return; // an empty row has no button
    // Removal can lower HighestRobot; the bound is read again on every step.
    for (int n = 1; n <= w.HighestRobot && n <= w.RobotTableTop(); ++n) {
        const Robot& r = w.R(n);
        if (IsContestant(r) && ContestName(r.speciesName) != keep) RemoveRobot(w, int(n));
    }
    // Vegetables and corpses were left in place, but they are not counted, so a kept species that
    // still has robots is the sole survivor and is scored by the usual path.
    EvaluateContestRound(w);
}

} // namespace ostrel

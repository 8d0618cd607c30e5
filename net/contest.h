// Contest mode ("F1"): rounds between the non-vegetable species present at a start. A round is
// won at the first evaluation that finds exactly one contestant alive; the simulation then
// starts again for the next round. The "Contest Results" window shows World::ContestShown.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

struct World;

constexpr int kContestSlots = 20;

// A species name less its last four characters (".txt"); empty for a shorter name.
std::string ContestName(const std::string& speciesName);
// Wins must exceed this for a contest of `rounds` rounds to be decided: sqrt(rounds) + rounds / 2.
float ContestWinThreshold(int16_t rounds);

// StartSimul calls it after placing the robots, while ContestMode is on.
void SetupContestRound(World& w);
// The robot pass calls it every RoundInterval cycles while the contest has rounds left.
void EvaluateContestRound(World& w);
// A new contest: round 0, no verdict, every slot emptied with no wins.
void ResetContestWindow(World& w);
// InstaWin on row `row` (1..5): every other contestant's robots are removed and the round is
// evaluated at once.
void ContestInstaWin(World& w, int row);

} // namespace ostrel

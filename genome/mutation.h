// Mutation: the entry point with its schedule (point and delta mutations each cycle, the
// copy-time operators at a birth), the colour drift and sub-species number that follow every
// mutation, the operators that change a DNA, and the mutation log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct Robot;

struct World;

// --- schedule
// Applies the enabled mutations: the copy-time types for a newborn when `reproducing`, else
// the per-cycle types.
void MutateRobot(World& w, int n, bool reproducing);
void PointMutationStep(World& w, int n);
// Draws the next point mutation from the uniform draw `u` in 0..1.
void SchedulePointMutation(World& w, double u, int n);
void DeltaMutation(World& w, int n);
void ColorDrift(World& w, int n, int count);
int16_t NextSubSpeciesNumber(World& w, int n);

// --- operators
// Changes up to `length` tokens from `start`; `valuePercent` of them change their value, the
// rest their class. `type` names the mutation in the log (0 point, 3 insertion, 6 copy error).
void ChangeTokens(World& w, int n, int start, int length, int valuePercent, int type);
void CopyErrorMutation(World& w, int n);
void InsertionMutation(World& w, int n);
void ReversalMutation(World& w, int n);
void MinorDeletionMutation(World& w, int n);
void MajorDeletionMutation(World& w, int n);

// Opens n blank tokens after position `after`; `length` is the end token's position (found
// when negative). False, changing nothing, when the place or n is bad or the DNA would pass
// 32000 positions.
bool InsertBlankBlocks(Dna& dna, int after, int n, int16_t& length);
void MakeBlankToken(DnaToken& token);
// Removes tokens start .. start + n - 1 and cuts the array after the end token.
bool DeleteRun(Dna& dna, int start, int n, int16_t& length);
bool DeleteRobotGene(World& w, int robot, int n);
void DeleteGene(Dna& dna, int n);

// One more mutation in the robot's counts, held at the top of their 16-bit fields.
void CountMutation(Robot& r);

// --- log texts
std::string MutationTypeName(int type);

} // namespace ostrel

// Births: asexual (a share of the parent and a copy of its DNA) and sexual (the same with a
// crossover of the mother's DNA and the sperm DNA), and the memory a newborn inherits.
#pragma once

#include <cstdint>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

// `parent` -1 means the selected robot; `percent` is taken modulo 100.
void BirthAsexual(World& w, int parent, int percent);
void BirthSexual(World& w, int mother);
void InheritBirthMemory(World& w, int n);

// --- DNA crossover (crossover.cpp), working on World::CrossDna, CrossLen and CrossMap
void CrossoverDna(World& w, int mother, int child);
// Records matches between the segment (start1, length1) of sequence 1 and (start2, length2)
// of sequence 2; a segment (start, length) means positions start + 1 .. start + length.
void AlignRuns(World& w, int start1, int length1, int start2, int length2);
// The longest run of equal tokens found by the scan of segment a (positions a0 + 1 .. a0 + aLen
// of `a`) against segment b; `run` gets the tokens in 1..L. Returns L.
int LongestCommonRun(const Dna& a, int a0, int aLen, const Dna& b, int b0, int bLen, Dna& run);
// Every start (1-based within the segment) where the whole run (1..runLen) occurs, ascending,
// from entry 1 of `starts`. Returns their number.
int FindRunOccurrences(const Dna& seq, int s0, int sLen, const Dna& run, int runLen,
                       std::vector<int16_t>& starts);
void CrossoverStep(World& w);

} // namespace ostrel

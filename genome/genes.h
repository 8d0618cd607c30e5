// Genes in a DNA: counting them, finding where one begins and ends, and handing a robot's gene
// activity to the gene-activations window. Every `cond`, and every `start` or `else` that does not
// follow the `cond` of the same gene, opens the next gene; the interpreter and the renderer agree.
#pragma once

#include <cstdint>
#include <vector>

#include "genome/dna_token.h"

namespace ostrel {

struct World;

int16_t GeneCount(const Dna& dna);
// The position of the token that opens gene n; 0 when n is 0 or the DNA has fewer genes.
int16_t GeneStart(const Dna& dna, int n);
// For a gene that opens at position p, the position of its last token.
int16_t GeneEndPosition(const Dna& dna, int p);

// True when a dynamic array has at least one element.
template <typename T> bool IsArrayAllocated(const std::vector<T>& array) {
    return !array.empty();
}

// Passes the robot's `geneActive` to the gene-activations window through the host.
void ShowActivations(World& w, int n);

} // namespace ostrel

// Gene utilities.
#include "genome/genes.h"

#include "engine/world.h"

namespace ostrel {

namespace {

// Walks stop at the end token, past position 32000, or where the array ends.
constexpr int kLastPosition = 32000;

// An empty DNA gives -1 and one holding only index 0 gives 0, so walks from 1 never enter the
// loop.
int WalkLimit(const Dna& dna) {
    int last = static_cast<int>(dna.size()) - 1;
    return last < kLastPosition ? last : kLastPosition;
}

bool IsFlow(const DnaToken& t, int16_t code) {
    return t.kind == kTokFlow && t.code == code;
}

} // namespace

// `condOpen` means the last `cond` still awaits its `start` or `else`, which then adds no gene:
// cond, start, else counts 2, the `else` being the second.
int16_t GeneCount(const Dna& dna) {
    int count = 0;
    bool condOpen = false;
    const int last = WalkLimit(dna);
    for (int p = 1; p <= last && !(dna[p] == kEndToken); ++p) {
        const DnaToken& t = dna[p];
        if (IsFlow(t, 1)) {
            count += 1;
            condOpen = true;
        } else if (IsFlow(t, 2) || IsFlow(t, 3)) {
            if (!condOpen) count += 1;
            condOpen = false;
        } else if (IsFlow(t, 4)) {
            condOpen = false;
        }
    }
    // At most 32000 tokens are walked, so the count fits 16 bits.
    return static_cast<int16_t>(count);
}

// Must count by the same rules as GeneCount, or gene numbers and the total drift apart.
int16_t GeneStart(const Dna& dna, int n) {
    if (n <= 0) return 0;
    int count = 0;
    bool condOpen = false;
    const int last = WalkLimit(dna);
    for (int p = 1; p <= last && !(dna[p] == kEndToken); ++p) {
        const DnaToken& t = dna[p];
        if (IsFlow(t, 2) || IsFlow(t, 3)) {
            if (condOpen) {
                condOpen = false;
            } else if (++count == n) {
                return static_cast<int16_t>(p);
            }
        } else if (IsFlow(t, 1)) {
            if (++count == n) return static_cast<int16_t>(p);
            condOpen = true;
        } else if (IsFlow(t, 4)) {
            condOpen = false;
        }
    }
    return 0;
}

// `p` must be the opening token: a `cond` there lets one `start` or `else` pass as part of the
// gene.
int16_t GeneEndPosition(const Dna& dna, int p) {
    const int size = static_cast<int>(dna.size());
    bool condOpen = p >= 1 && p < size && IsFlow(dna[p], 1);
    int q = p < 0 ? 1 : p + 1;
    for (; q <= kLastPosition; ++q) {
        // Past the array's end counts as the end token.
        if (q >= size || dna[q].kind == kTokEnd) return static_cast<int16_t>(q - 1);
        const DnaToken& t = dna[q];
        if (IsFlow(t, 1)) return static_cast<int16_t>(q - 1);
        // A `stop` belongs to the gene it closes; other boundaries belong to the next, hence q - 1
        // there.
        if (IsFlow(t, 4)) return static_cast<int16_t>(q);
        if (IsFlow(t, 2) || IsFlow(t, 3)) {
            // With cond at 1, start at 3 and else at 6, the start is passed and the else gives 5.
            if (!condOpen) return static_cast<int16_t>(q - 1);
            condOpen = false;
        }
    }
    return kLastPosition;
}

void ShowActivations(World& w, int n) {
    if (!w.InUse(n)) return;
    // The interpreter indexes this by gene number and refills it only for the focus robot or one
    // with a console.
    const std::vector<int16_t>& active = w.R(n).geneActive;
    // Shown in the gene-activations window; headless the host shows nothing.
    w.host->ShowGeneActivations(active.data(), static_cast<int>(active.size()));
}

} // namespace ostrel

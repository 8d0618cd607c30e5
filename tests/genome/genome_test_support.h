// Small helpers for the genome tests: a host that records what the core asked of it, DNA built
// from a token list, and text read into a fresh robot.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/dna_text.h"
#include "genome/dna_token.h"
#include "support/recording_host.h"

namespace ostrel::test {

// The shared recording host, also answering file prompts and taking gene activations.
class GenomeHost : public RecordingHost {
  public:
    std::string AskOpenFile(const std::string& title, const std::string&, const std::string&) override {
        openTitles.push_back(title);
        return openAnswer;
    }
    void ShowGeneActivations(const int16_t* geneActive, int count) override {
        shownActivations.assign(geneActive, geneActive + count);
        ++activationCalls;
    }

    std::vector<std::string> openTitles;
    std::string openAnswer;
    std::vector<int16_t> shownActivations;
    int activationCalls = 0;
};

// A DNA of the given tokens at 1..n, closed by the end token.
inline Dna MakeDna(std::initializer_list<DnaToken> tokens) {
    Dna dna(1);
    dna.insert(dna.end(), tokens.begin(), tokens.end());
    dna.push_back(kEndToken);
    return dna;
}

// A fresh robot slot set up as a new robot's defs expect.
inline int NewRobot(World& w) {
    int n = AllocateRobotSlot(w);
    w.R(n).inuse = kTrue;
    w.R(n).nextDef = 1;
    return n;
}

// Reads `text` into a fresh robot; the robot's index, with `ok` telling whether it was read.
inline int ReadText(World& w, const std::string& text, bool* ok = nullptr,
                    const std::string& path = "mem.txt") {
    int n = NewRobot(w);
    bool read = LoadDnaText(w, std::string_view(text), path, n);
    if (ok) *ok = read;
    return n;
}

// The tokens 1..before the first end token.
inline std::vector<DnaToken> Body(const Dna& dna) {
    std::vector<DnaToken> out;
    for (size_t p = 1; p < dna.size() && !(dna[p] == kEndToken); ++p)
        out.push_back(dna[p]);
    return out;
}

} // namespace ostrel::test

namespace ostrel {
inline std::ostream& operator<<(std::ostream& os, const DnaToken& t) {
    return os << "(" << t.kind << "," << t.code << ")";
}
} // namespace ostrel

// Feeds arbitrary bytes to the DNA text reader as a file's text, renders what it read, and checks
// that rendered text is a fixed point: read back and rendered again it gives the same tokens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/numeric.h"
#include "engine/world.h"
#include "genome/dna_text.h"
#include "genome/genes.h"
#include "genome/robot_file.h"

namespace {

ostrel::World& FuzzWorld() {
    // One world for the whole run: building the robot table for every input would dominate.
    static ostrel::World w;
    return w;
}

void Fresh(ostrel::World& w, int n) {
    w.R(n) = ostrel::Robot{};
    w.R(n).inuse = ostrel::kTrue;
    w.R(n).nextDef = 1;
    w.R(n).speciesName = "fuzz.txt";
}

bool SameBody(const ostrel::Dna& a, const ostrel::Dna& b) {
    size_t p = 1;
    for (;; ++p) {
        bool endA = p >= a.size() || a[p] == ostrel::kEndToken;
        bool endB = p >= b.size() || b[p] == ostrel::kEndToken;
        if (endA || endB) return endA == endB;
        if (!(a[p] == b[p])) return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ostrel::World& w = FuzzWorld();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Fresh(w, 1);
    const bool ok = ostrel::LoadDnaText(w, text, "fuzz.txt", 1);
    const ostrel::Dna& dna = w.R(1).dna;
    if (dna.empty() || !(dna.back() == ostrel::kEndToken)) std::abort();
    (void)ostrel::GeneCount(dna);
    (void)ostrel::DnaLength(dna);
    ostrel::InitReadCells(w, 1);
    ostrel::AddReadCells(w, 1);
    const std::string withMarkers = ostrel::DnaToText(w, 1, 0);
    const std::string forFile = ostrel::DnaToText(w, 1, 1);
    std::string hashed = ostrel::DnaHeaderText(w, 1) + forFile;
    if (ostrel::DnaHash(hashed, ostrel::kDnaHashLength).size() != ostrel::kDnaHashLength) std::abort();

    // With no defs every rendered word means the same when read again, after the first pass
    // has put numbers before stores into their name form.
    if (ok && w.R(1).nextDef == 1) {
        for (const std::string* rendered : {&withMarkers, &forFile}) {
            Fresh(w, 2);
            if (!ostrel::LoadDnaText(w, *rendered, "pass1", 2)) std::abort();
            const std::string again = ostrel::DnaToText(w, 2, 1);
            Fresh(w, 3);
            if (!ostrel::LoadDnaText(w, again, "pass2", 3)) std::abort();
            if (!SameBody(w.R(2).dna, w.R(3).dna)) std::abort();
            if (ostrel::DnaToText(w, 3, 1) != again) std::abort();
        }
    }
    return 0;
}

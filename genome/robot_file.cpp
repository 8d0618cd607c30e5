// A robot from a DNA text file.
#include "genome/robot_file.h"

#include <cmath>
#include <vector>

#include "engine/buckets.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/senses.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "genome/cells.h"
#include "genome/dna_text.h"
#include "genome/genes.h"
#include "genome/sysvars.h"
#include "storage/paths.h"

namespace ostrel {

namespace {
constexpr int kReadCellSlots = 1000; // readCells entries 1..1000
// Still fits the int16_t that DnaLength returns.
constexpr int kLengthSearchEnd = 32001;
} // namespace

void SetUpRobotFromFile(World& w, int n, const std::string& path) {
    // Separate statements fix the order of the draws, since C++ does not set the order in which
    // function arguments are evaluated. Reordering them changes what a given random sequence
    // produces.
    const float x = static_cast<float>(RandomInRange(w.rng, 50, w.ScaleWidth));
    const float y = static_cast<float>(RandomInRange(w.rng, 50, w.ScaleHeight));
    MoveRobotTo(w, n, VecMake(x, y));
    Robot& r = w.R(n);
    // Hundredths of a radian: 628 is just short of a full turn.
    r.aim = static_cast<float>(RandomInRange(w.rng, 0, 628) / 100);
    r.aimVector = VecMake(std::cos(r.aim), std::sin(r.aim));
    r.inuse = kTrue;
    RefreshSpotBody(w, r);
    r.bucketPos = VecMake(-2, -2); // not yet filed
    RebucketRobot(w, n);
    Robot& s = w.R(n);
    const int32_t blue = static_cast<int32_t>(RandomInRange(w.rng, 50, 255));
    const int32_t green = static_cast<int32_t>(RandomInRange(w.rng, 50, 255));
    const int32_t red = static_cast<int32_t>(RandomInRange(w.rng, 50, 255));
    // Blue sits in the high byte and red in the low one, as ColorDrift unpacks them: blue 50,
    // green 100, red 200 pack to 3302600.
    s.color = blue * 65536 + green * 256 + red;
    // The next free definition slot, so DefsInUse reports none.
    s.nextDef = 1;
    s.nrg = 20000;
    s.veg = kFalse;
    s.speciesName = FileOfPath(path);
}

// Tokens start at position 1 and the end token is counted: two tokens followed by the end give 3,
// and an empty array gives 1.
int16_t DnaLength(const Dna& dna) {
    const int size = static_cast<int>(dna.size());
    for (int p = 1; p <= kLengthSearchEnd; ++p) {
        // A DNA that lacks its end token ends where the array does.
        if (p >= size) return static_cast<int16_t>(p);
        if (dna[p] == kEndToken) return static_cast<int16_t>(p);
    }
    return kLengthSearchEnd;
}

void RefreshDnaLengths(Robot& r) {
    // Needed after a change to the DNA, because the mutation operators bound their walks by dnalen
    // and the robot reads the two memory cells.
    r.dnalen = DnaLength(r.dna);
    r.genes = GeneCount(r.dna);
    r.mem[cell::kDnaLen] = r.dnalen;
    r.mem[cell::kGenes] = r.genes;
}

void InitReadCells(World& w, int n) {
    const SysvarTableType& table = SysvarTable();
    Robot& r = w.R(n);
    int i = 1;
    // Table entry 0 is blank, so the walk starts at 1 and ends at the first entry without a label.
    for (; i <= kReadCellSlots && !table[i].label.empty(); ++i)
        r.readCells[i] = table[i].number;
    r.readCellCount = static_cast<int16_t>(i - 1);
}

void AddReadCells(World& w, int n) {
    Robot& r = w.R(n);
    // The stored count is used as an index below, so it is brought into 0..1000 first.
    if (r.readCellCount < 0) r.readCellCount = 0;
    if (r.readCellCount > kReadCellSlots) r.readCellCount = kReadCellSlots;
    // One mark per 16-bit value makes "not yet listed" a lookup rather than a scan.
    std::vector<bool> listed(65536, false);
    for (int i = 1; i <= r.readCellCount; ++i)
        listed[static_cast<uint16_t>(r.readCells[i])] = true;
    const int last = static_cast<int>(r.dna.size()) - 1;
    // Codes already listed, including those from the sysvar table, are skipped, so a repeated
    // *number takes one entry.
    for (int p = 1; p <= last && !(r.dna[p] == kEndToken); ++p) {
        const DnaToken& t = r.dna[p];
        if (t.kind != kTokStarNumber || listed[static_cast<uint16_t>(t.code)]) continue;
        // The list holds 1000 entries; the count stops there too.
        if (r.readCellCount >= kReadCellSlots) break;
        r.readCellCount += 1;
        r.readCells[r.readCellCount] = t.code;
        listed[static_cast<uint16_t>(t.code)] = true;
    }
}

int CreateRobotFromDnaFile(World& w, std::string& path) {
    const int n = AllocateRobotSlot(w);
    if (n < 1) return -1;
    SetUpRobotFromFile(w, n, path);
    if (!LoadDnaText(w, path, n)) {
        // The set-up has already marked the slot as in use and filed it in a bucket. Clearing the
        // flag and refreshing both records withdraws the robot again.
        w.R(n).inuse = kFalse;
        RefreshSpotBody(w, w.R(n));
        RebucketRobot(w, n);
        return -1;
    }
    // InitReadCells rewrites the list from entry 1 and resets its count, so it has to run before
    // AddReadCells appends to it.
    InitReadCells(w, n);
    AddReadCells(w, n);
    CountOwnCommands(w, n);
    RefreshDnaLengths(w.R(n));
    return n;
}

} // namespace ostrel

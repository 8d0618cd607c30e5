// The operators that change a DNA when a robot mutates, and the lines they put in front of the
// robot's mutation log (newest first, each ending in CR LF).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/senses.h"
#include "engine/world.h"
#include "genome/genes.h"
#include "genome/interpreter.h"
#include "genome/mutation.h"
#include "genome/robot_file.h"
#include "genome/tokens.h"

namespace ostrel {

namespace {

std::string TokenWord(const World& w, DnaToken t) {
    std::string text;
    ConvertToken(w, text, t, 0, true);
    return text;
}

void PrependLog(Robot& r, const std::string& line) {
    r.mutationLog = line + "\r\n" + r.mutationLog;
}

std::string PlaceAndCycle(const World& w, int p) {
    return " at position" + SignedNumberText(p) + " during cycle" + SignedNumberText(w.A().TotalCycles);
}

// The two spreads arrive in the order deviation, then mean, and callers get a whole number that
// may be zero or negative.
int RoundedGauss(World& w, float deviation, float mean) {
    return static_cast<int>(RoundEven(ClampedGauss(w.rng, deviation, mean)));
}

// Whether a mutation of `type` strikes at one position: one draw, against 1 in its rate.
bool Strikes(World& w, const MutationSettings& m, int type) {
    // A rate is the N of a one-in-N chance: at 5000 a position is struck when u falls below
    // 0.0002, so a DNA of 1001 positions expects about 0.2 strikes. A rate of zero would strike at
    // each position, so MutateRobot calls an operator only when its rate is above zero.
    float u = w.rng.Next();
    return u < 1.0f / m.Rate[type];
}

// How many base pairs a mutation of `type` takes: drawn from its distribution until at least 1.
int DrawRunLength(World& w, const MutationSettings& m, int type) {
    // The loop ends only once a draw reaches 1, which is why each caller first lifts the mean to
    // at least 1 (2 for reversals). A mean below that with no deviation could keep it drawing
    // forever.
    int count;
    do
        count = RoundedGauss(w, m.StdDev[type], m.Mean[type]);
    while (count < 1);
    return count;
}

// Works on the caller's copy of the token; ChangeTokens stores it back and counts the mutation.
void ChangeValue(World& w, int n, int p, int type, DnaToken& t) {
    // An inserted token gets a fresh starting value around 0 before the usual change. Since `old`
    // is taken afterwards, the log's "from" shows this value and not the one the token held on
    // entry.
    if (type == kMutInsertion && t.code != 0) t.code = static_cast<int16_t>(RoundedGauss(w, 500, 0));
    const DnaToken old = t;
    const int v = old.code;
    std::string line;
    if (old.kind == kTokNumber || old.kind == kTokStarNumber) {
        float d;
        // The deviation grows with the value and carries its sign: 40 gives 10, 250 gives 25 and
        // -300 gives -30. The floor of 10 keeps small numbers moving, and a value of 0 has its
        // sign drawn at random.
        if (std::abs(v) < 100) {
            int sign = v > 0 ? 1 : (v < 0 ? -1 : (RandomInRange(w.rng, 0, 1) == 0 ? -1 : 1));
            d = 10.0f * sign;
        } else {
            d = v / 10.0f;
        }
        // Redrawn until the number differs, so a counted and logged change is a real one.
        int code;
        do
            code = RoundedGauss(w, d, static_cast<float>(v));
        while (code == v);
        t.code = static_cast<int16_t>(code);
        line = MutationTypeName(type) + " changed " + TokenTypeName(old.kind) + " from" +
               SignedNumberText(v) + " to" + SignedNumberText(code);
    } else {
        // Words are numbered from 1. ChangeTokens sends classes with fewer than two words to
        // ChangeClass instead, because a class whose one word is already held would leave this
        // loop nothing else to pick.
        const int codes = KeywordCount(old.kind);
        int code;
        do
            code = static_cast<int>(RandomInRange(w.rng, 1, codes));
        while (code == v);
        t.code = static_cast<int16_t>(code);
        line = MutationTypeName(type) + " changed value of " + TokenTypeName(old.kind) + " from " +
               TokenWord(w, old) + " to " + TokenWord(w, t);
    }
    PrependLog(w.R(n), line + PlaceAndCycle(w, p));
}

void ChangeClass(World& w, int n, int p, int type, DnaToken& t) {
    const DnaToken old = t;
    // Draws over kinds 0 to 20 and rejects the present kind and those without a name, so the token
    // ends in another, named class.
    int kind;
    do
        kind = static_cast<int>(RandomInRange(w.rng, 0, 20));
    while (kind == old.kind || TokenTypeName(kind).empty());
    t.kind = static_cast<int16_t>(kind);
    // The two number kinds keep the code as it is. For a word class the code must fit its word
    // list: with 12 words, 250 becomes 250 % 12 = 10, while 24 (remainder 0) and -7 both become 1.
    if (kind > kTokStarNumber) {
        int code = old.code % KeywordCount(kind);
        t.code = static_cast<int16_t>(code < 1 ? 1 : code);
    }
    PrependLog(w.R(n), MutationTypeName(type) + " changed the " + TokenTypeName(old.kind) + ": " +
                           TokenWord(w, old) + " to the " + TokenTypeName(kind) + ": " + TokenWord(w, t) +
                           PlaceAndCycle(w, p));
}

// Shared by the minor and major deletions, which differ in the settings they read and the log
// text.
void DeletionMutation(World& w, int n, int type, const char* text) {
    Robot& r0 = w.R(n);
    // This raises the mean in the robot's own settings, so it outlasts the call.
    if (r0.Mutables.Mean[type] < 1) r0.Mutables.Mean[type] = 1;
    const int length = r0.dnalen;
    // The bound is the length before any deletion. Once the DNA has shrunk, positions past its new
    // end still take their strike draw, but the clipped count below drops them.
    for (int i = 1; i <= length - 1; ++i) {
        Robot& r = w.R(n);
        if (!Strikes(w, r.Mutables, type)) continue;
        int count = DrawRunLength(w, r.Mutables, type);
        // The run is clipped so that the last token and the end token stay. With dnalen 10, a run
        // of 5 at position 7 is cut to 9 - 7 = 2 and takes tokens 7 and 8; at position 9 nothing
        // is left to take.
        if (i + count > r.dnalen - 1) count = r.dnalen - 1 - i;
        if (count < 1) continue;
        DeleteRun(r.dna, i, count, r.dnalen);
        r.dnalen = DnaLength(r.dna);
        CountMutation(r);
        PrependLog(r, std::string(text) + SignedNumberText(count) + " bps at position" + SignedNumberText(i) +
                          " during cycle" + SignedNumberText(w.A().TotalCycles));
    }
}

} // namespace

void CountMutation(Robot& r) {
    // Held at the top of their 16-bit fields rather than wrapping negative.
    if (r.mutations < INT16_MAX) ++r.mutations;
    // MutateRobot compares this count before and after the operators to decide on colour drift and
    // a new sub-species number, so a mutation that is not counted here brings neither.
    if (r.newMutations < INT16_MAX) ++r.newMutations;
}

std::string MutationTypeName(int type) {
    static const char* const kNames[] = {"Point Mutation", "Minor Deletion", "Reversal",   "Insertion",
                                         "Amplification",  "Major Deletion", "Copy Error", "Delta Mutation"};
    // The names follow the order of MutationType. The settings have slots up to 20, and those past
    // 7 give an empty name.
    return type >= 0 && type <= 7 ? kNames[type] : "";
}

void ChangeTokens(World& w, int n, int start, int length, int valuePercent, int type) {
    // Raising a low start to 1 does not extend the run: start -1 with length 3 still ends at
    // position 1.
    for (int p = std::max(start, 1); p <= start + length - 1; ++p) {
        Robot& r = w.R(n);
        // Stopping at the end token keeps it from being altered, which would let the DNA run on
        // past its end.
        if (p >= r.dnalen || p >= static_cast<int>(r.dna.size()) || r.dna[p].kind == kTokEnd) break;
        // With g in 0..99, a percentage of 80 changes the value for 0..79 and the class for
        // 80..99. 0 always changes the class, and 100 changes the value wherever the class has
        // another one.
        int g = static_cast<int>(RandomInRange(w.rng, 0, 99));
        DnaToken t = r.dna[p];
        // A class without words (or an unknown class from a file) has no other value to take.
        const bool wordless = t.kind != kTokNumber && t.kind != kTokStarNumber && KeywordCount(t.kind) < 2;
        if (g < valuePercent && !wordless)
            ChangeValue(w, n, p, type, t);
        else
            ChangeClass(w, n, p, type, t);
        Robot& rr = w.R(n);
        rr.dna[p] = t;
        CountMutation(rr);
    }
}

void CopyErrorMutation(World& w, int n) {
    // Copy errors replace tokens in place, so the length is read once.
    const int length = w.R(n).dnalen;
    for (int i = 1; i <= length - 1; ++i) {
        const MutationSettings& m = w.R(n).Mutables;
        if (!Strikes(w, m, kMutCopyError)) continue;
        // Unlike DrawRunLength this draws once, and a result below 1 cancels the strike. Runs may
        // overlap, as the next position is tested even if this run has just changed it.
        int count = RoundedGauss(w, m.StdDev[kMutCopyError], m.Mean[kMutCopyError]);
        if (count < 1) continue;
        ChangeTokens(w, n, i, count, m.CopyErrorValueChangePercent, kMutCopyError);
    }
}

void InsertionMutation(World& w, int n) {
    // The original length bounds the walk although the DNA grows. Inserted tokens are themselves
    // visited, and tokens pushed beyond the old length are not.
    const int length = w.R(n).dnalen;
    for (int i = 1; i <= length - 1; ++i) {
        Robot& r = w.R(n);
        MutationSettings& m = r.Mutables;
        if (!Strikes(w, m, kMutInsertion)) continue;
        if (m.Mean[kMutInsertion] < 1) m.Mean[kMutInsertion] = 1;
        const int count = DrawRunLength(w, m, kMutInsertion);
        // A strike at 5 with count 2 leaves blanks at 6 and 7 and moves the old token 6 to 8. A
        // refusal, as when the DNA would pass the position limit, skips this strike alone.
        if (!InsertBlankBlocks(r.dna, i, count, r.dnalen)) continue;
        // InsertBlankBlocks leaves a known length untouched, so it is added here. This must come
        // before ChangeTokens, which stops at dnalen and would miss blanks placed next to the old
        // end.
        r.dnalen = static_cast<int16_t>(r.dnalen + count);
        // The first pass gives each blank a class and the second a value from that class. Both
        // passes count their changes, so three inserted tokens add six mutations.
        ChangeTokens(w, n, i + 1, count, 0, kMutInsertion);
        ChangeTokens(w, n, i + 1, count, 100, kMutInsertion);
    }
}

void ReversalMutation(World& w, int n) {
    for (int p = 1; p <= w.R(n).dnalen - 1; ++p) {
        Robot& r = w.R(n);
        MutationSettings& m = r.Mutables;
        if (!Strikes(w, m, kMutReversal)) continue;
        if (m.Mean[kMutReversal] < 2) m.Mean[kMutReversal] = 2;
        // The drawn length becomes a reach on either side of p: 6 and 7 both give 3 and turn round
        // seven tokens, while 1 gives 0 and is skipped.
        int c = DrawRunLength(w, m, kMutReversal) / 2;
        // Both limits shrink the reach equally on the two sides, so p stays the centre and
        // position 0 and the end token stay put. At p = 2 a reach of 3 becomes 1 and covers
        // positions 1 to 3.
        if (p - c < 1) c = p - 1;
        if (p + c > r.dnalen - 1) c = r.dnalen - 1 - p;
        if (c <= 0) continue;
        for (int k = 0; k < c; ++k)
            std::swap(r.dna[p - c + k], r.dna[p + c - k]);
        CountMutation(r);
        PrependLog(r, "Reversal of" + SignedNumberText(2 * c + 1) + "bps centered at " + SignedNumberText(p) +
                          " during cycle" + SignedNumberText(w.A().TotalCycles));
    }
}

void MinorDeletionMutation(World& w, int n) {
    DeletionMutation(w, n, kMutMinorDeletion, "Minor Deletion deleted a run of");
}
void MajorDeletionMutation(World& w, int n) {
    DeletionMutation(w, n, kMutMajorDeletion, "Major Deletion deleted a run of");
}

void MakeBlankToken(DnaToken& token) {
    token = kBlankToken;
}

bool InsertBlankBlocks(Dna& dna, int after, int n, int16_t& length) {
    // `length` is written only when it came in negative, and then holds the length before the
    // insertion. The caller has to add n itself.
    if (length < 0) length = DnaLength(dna);
    // `after` may be 0, which opens the blanks in front of the first token, but not the end
    // token's own position.
    if (after < 0 || after >= length || n <= 0 || length + n > kMaxDnaPositions) return false;
    // The array may end before `length` only when it was damaged; it is grown to hold the move.
    size_t size = std::max(dna.size() + static_cast<size_t>(n), static_cast<size_t>(length + n) + 1);
    dna.resize(size, DnaToken{0, 0});
    // Moves from the top down so that no token is overwritten before it has been copied. With
    // length 4, after 1 and n 2, tokens 4, 3, 2 go to 6, 5, 4 and the blanks remain at 2 and 3.
    for (int k = length; k >= after + 1; --k) {
        dna[k + n] = dna[k];
        MakeBlankToken(dna[k]);
    }
    return true;
}

bool DeleteRun(Dna& dna, int start, int n, int16_t& length) {
    if (length < 0) length = DnaLength(dna);
    // False means a bad start or count. True does not promise a removal: a start at or past the
    // end token, or a run that would swallow it, leaves the tokens as they were.
    if (n <= 0 || start <= 0) return false;
    if (start <= length - 1 && length < static_cast<int>(dna.size())) {
        // The tail, end token included, slides down in ascending order. With length 10, start 4
        // and n 3, positions 7..10 land on 4..7; old tokens remain above until the array is cut
        // after the new end.
        if (start + n <= length)
            for (int k = start + n; k <= length; ++k)
                dna[k - n] = dna[k];
        length = DnaLength(dna);
        if (static_cast<size_t>(length) + 1 < dna.size()) dna.resize(static_cast<size_t>(length) + 1);
    }
    return true;
}

void DeleteGene(Dna& dna, int n) {
    int start = GeneStart(dna, n);
    // No start position means there is no gene n, and the DNA is left alone.
    if (start <= 0) return;
    int end = GeneEndPosition(dna, start);
    // The negative length makes DeleteRun find the end token itself. The result is dropped here,
    // so callers that keep a length must refresh it.
    int16_t length = -1;
    DeleteRun(dna, start, end - start + 1, length);
}

bool DeleteRobotGene(World& w, int robot, int n) {
    if (!w.InUse(robot)) return false;
    {
        Robot& r = w.R(robot);
        // The bound is the stored gene count, so RefreshDnaLengths must have run since the last
        // change to the DNA.
        if (n <= 0 || n > r.genes) return false;
        DeleteGene(r.dna, n);
        // The length and gene count, with their memory cells, are brought up to date before the
        // robot's commands are recounted.
        RefreshDnaLengths(r);
    }
    CountOwnCommands(w, robot);
    return true;
}

} // namespace ostrel

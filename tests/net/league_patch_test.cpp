/*
 * Checks the DNA patch through a table of cases: PatchLeagueBotDna writes seven tokens from
 * position p on when the robot's commandCounts[8] equals the world's LeaguePatchCount, and
 * otherwise leaves the end token at p. The reference has to be set before the patch call, which
 * compares the two numbers. A second test uses robot numbers outside the table.
 */
#include <gtest/gtest.h>

#include "engine/numeric.h"
#include "engine/world.h"
#include "net/league_patch.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

const DnaToken kTail[7] = {{4, 1}, {1, 505}, {2, 23}, {3, 4}, {4, 2}, {4, 3}, {10, 1}};

struct PatchCase {
    const char* what;
    int16_t reference, count;
    size_t dnaSize; // tokens 0..dnaSize-1, the end token at p
    int p;
    bool patched;
    size_t sizeAfter;
};

TEST(LeaguePatch, PatchTable) {
    const PatchCase cases[] = {
        {"equal counts", 4, 4, 10, 9, true, 16},
        {"a count of zero matches the reference of zero", 0, 0, 2, 1, true, 8},
        {"counts differ", 4, 3, 10, 9, false, 10},
        {"spare places after the end token are kept", 2, 2, 20, 9, true, 26},
        {"an end position past the array still gets room", 1, 1, 5, 9, true, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        test::UseDefaults(w);
        SetReferenceEyeReadCount(w, c.reference);
        EXPECT_EQ(w.LeaguePatchCount, c.reference);
        Robot& r = w.R(16);
        r.inuse = kTrue;
        r.dna.assign(c.dnaSize, DnaToken{kTokStarNumber, 501});
        // With five tokens and p at 9 there is no place for the end token, so the write is
        // skipped.
        if (static_cast<size_t>(c.p) < c.dnaSize) r.dna[c.p] = kEndToken;
        r.dnalen = static_cast<int16_t>(c.p);
        r.commandCounts[8] = c.count;
        PatchLeagueBotDna(w, 16, c.p);
        // The first new token takes the end token's place, so 10 tokens become 16 and 20 become
        // 26; 5 tokens are extended to p + 7, again 16.
        EXPECT_EQ(r.dna.size(), c.sizeAfter);
        EXPECT_EQ(r.commandCounts[8], c.count + (c.patched ? 1 : 0));
        EXPECT_EQ(r.dnalen, c.p);
        if (c.patched)
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(r.dna[c.p + i], kTail[i]) << i;
        else
            EXPECT_EQ(r.dna[c.p], kEndToken);
    }
}

TEST(LeaguePatch, OutOfTableRobotIsLeftAlone) {
    World w;
    test::UseDefaults(w);
    PatchLeagueBotDna(w, 0, 1);
    PatchLeagueBotDna(w, w.RobotTableTop() + 1, 1);
    EXPECT_TRUE(w.R(0).dna.empty());
}

} // namespace
} // namespace ostrel

/*
 * Checks the upload file name built from a date, the world's settings and one random number.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "net/upload_name.h"
#include "support/test_support.h"

namespace ostrel {
namespace {

TEST(UploadName, TaggedSettings) {
    World w;
    test::UseDefaults(w);
    SimSettings& s = w.A();
    s.MoveEfficiency = 0.66f;
    s.BrownianMotion = 0.5f;
    s.TagSfValue = 0;
    s.TagAcValue = 0.004f;
    s.Costs[CostStores] = 0.04f;
    s.Costs[CostShot] = 2;
    s.ShotExchangeProportional = 0;
    s.ShotExchangeFixed = 100;
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 15;
    // RandomInRange(0, 99999) of 4711.5 / 100000 gives 4711.
    w.rng.Script({4711.5f / 100000.0f});
    // The year counts from 1900 and the month from 0, so 124, 2 and 15 give 240315.
    EXPECT_EQ(MakeInternetBotFileName(w, when), "dt240315cn00mf66bm50sf0ac0sc3ce200et10000tt2rc4711.ogn");
    s.Costs[CostShot] = 0.29f;
    s.ShotExchangeProportional = -1;
    s.ShotExchangeProportion = 1;
    s.TagAcValue = -0.004f;
    w.rng.Script({0});
    // Hundredths are rounded down, not towards zero: -0.004 times 100 is -0.4 and gives ac-1. The
    // single 0.29f lies just below 0.29, so the cost gives ce28.
    EXPECT_EQ(MakeInternetBotFileName(w, when), "dt240315cn00mf66bm50sf0ac-1sc3ce28et100tt1rc0.ogn");
}

} // namespace
} // namespace ostrel

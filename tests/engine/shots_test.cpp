/*
 * Checks the shot engine: how the shot table grows, packs and shrinks, how shots are made, which
 * robot a shot meets, and what a whole pass does to shots and robots. A test that needs a world
 * builds a fresh one with ShotWorld, adds robots, then adds shots with PutShot or FireShot, calls
 * the engine and reads the fields of the world back. Robots come before the shots that name them
 * as shooter, because PutShot copies the id of the robot at that moment. Slots of robots and shots
 * count from 1, and shooter 0 means no robot. The last group runs equal worlds through the grid
 * and the plain scan and asks for the same bits from both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/shot_effects.h"
#include "engine/shot_grid.h"
#include "engine/shots.h"
#include "genome/cells.h"
#include "shot_fixtures.h"

namespace ostrel {
namespace {

using test::AddBot;
using test::PutShot;
using test::ShotWorld;

// --- the table

TEST(ShotTable, ResetMakesFiftyEmptySlotsAndTheColours) {
    World w;
    ShotWorld(w);
    // The table, its top and the cursor are all moved away from their start values first, so the
    // reset has to shrink as well as clear. The size is one more than the top because slot 0 is
    // not used.
    w.ShotTable.resize(300);
    w.ShotTableTop = 299;
    w.ShotCursor = 120;
    ResetShotTable(w);
    EXPECT_EQ(w.ShotTableTop, 50);
    EXPECT_EQ(w.ShotTable.size(), 51u);
    EXPECT_EQ(w.ShotCursor, 1);
    EXPECT_EQ(test::LiveShots(w), 0);
    const int32_t colours[11] = {0, 0, 0, 0xFFFF00, 0xFF00FF, 0xFFFF, 0xFF00, 0xFF0000, 0xFFFFFF, 255, 0};
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(w.ShotKindColours[i], colours[i]) << "index " << i;
}

// A full table makes FireShot grow it by a tenth, 50 to 55, and use the first new slot. Growth
// puts the cursor on the old top, 50, whatever it was before, so the next search looks at 51,
// finds it taken and stops at 52.
TEST(ShotTable, FiftyFirstShotGrowsToFiftyFiveAndTheSearchGoesOnFromFifty) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 5000, 5000);
    for (int32_t s = 1; s <= 50; ++s)
        PutShot(w, s, VecMake(0, 0), VecMake(0, 0), 50);
    // Any value other than 50 would do here; it shows that the cursor is set by the growth and not
    // left where the search began.
    w.ShotCursor = 17;
    const int32_t s = FireShot(w, n, 50, 1, 1);
    EXPECT_EQ(s, 51);
    EXPECT_EQ(w.ShotTableTop, 55);
    EXPECT_EQ(w.ShotTable.size(), 56u);
    EXPECT_EQ(w.ShotCursor, 50);
    EXPECT_EQ(FindFreeShotSlot(w), 52);
    EXPECT_EQ(w.ShotCursor, 52);
}

// Each new top comes from the one before times 1.1: 61 gives 67.1 and so 67, 67 gives 73.7 and so
// 74, 74 gives 81.4 and so 81. The rounding works on the last top, so the steps do not follow from
// 50 alone.
TEST(ShotTable, GrowsByATenthRoundedToEven) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 5000, 5000);
    std::vector<int32_t> tops;
    for (int round = 0; round < 5; ++round) {
        // The search answers one past the top when no slot is free, so this loop fills the table
        // exactly. The shot after the loop is the one that forces the growth.
        while (FindFreeShotSlot(w) != w.ShotTableTop + 1)
            FireShot(w, n, 50, 1, 1);
        FireShot(w, n, 50, 1, 1);
        tops.push_back(w.ShotTableTop);
    }
    EXPECT_EQ(tops, (std::vector<int32_t>{55, 61, 67, 74, 81}));
}

// From cursor 49 the search passes the end, goes on at slot 1 and finds slot 3, leaving the cursor
// there. With slot 3 taken again it goes round once and returns 51, one past the top, which
// callers must read as "table full" and not as a usable slot.
TEST(ShotTable, SearchWrapsToTheStartAndStopsAfterOneRound) {
    World w;
    ShotWorld(w);
    for (int32_t s = 1; s <= 50; ++s)
        PutShot(w, s, VecMake(0, 0), VecMake(0, 0), 50);
    w.ShotTable[3].inuse = 0;
    w.ShotCursor = 49;
    EXPECT_EQ(FindFreeShotSlot(w), 3);
    EXPECT_EQ(w.ShotCursor, 3);
    w.ShotTable[3].inuse = kTrue;
    EXPECT_EQ(FindFreeShotSlot(w), 51);
    // A cursor left outside the table starts over at 1.
    w.ShotTable[1].inuse = 0;
    // A cursor beyond the top can be left behind when the table gets smaller, so the search must
    // cope with it before it indexes the table.
    w.ShotCursor = 400;
    EXPECT_EQ(FindFreeShotSlot(w), 1);
}

// A pass packs the table when the live shots are fewer than 0.7 of the top. The expected tops are
// 1.2 times the live count but at least 100: 150 live give 180, 200 give 240, and 80 would give 96
// and so get 100. After packing the cursor stands on the last live shot, or on 1 when none is
// left.
TEST(ShotTable, SparsePassPacksAndShrinks) {
    struct Case {
        int32_t top, live, expectTop, expectCursor;
    } cases[] = {
        {200, 80, 100, 80},   {300, 150, 180, 150},
        {100, 0, 100, 7},                         // never below 100 slots: untouched, cursor too
        {300, 0, 100, 1},     {200, 140, 200, 7}, // 200 × 0.7 is not above 140
        {400, 200, 240, 200},
    };
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        w.ShotTable.assign(static_cast<size_t>(c.top) + 1, Shot{});
        w.ShotTableTop = c.top;
        w.ShotCursor = 7;
        // Live shots spread over the table, numbered in slot order.
        for (int k = 0; k < c.live; ++k) {
            // Spreads the shots evenly: with top 300 and 150 live they land on 1, 3, 5 up to 299.
            // With no live shots the loop body does not run, so there is no division by zero.
            const int32_t slot = 1 + static_cast<int32_t>(int64_t(k) * c.top / c.live);
            // Reach 1000 and no speed keep the shot alive and in place during the pass, and the
            // payload k + 1 is the mark by which its order is checked afterwards.
            PutShot(w, slot, VecMake(100, 100), VecMake(0, 0), 50, 0, 100, 1000, static_cast<int16_t>(k + 1));
        }
        ShotsCycle(w);
        SCOPED_TRACE(testing::Message() << "top " << c.top << " live " << c.live);
        EXPECT_EQ(w.ShotsCounted, c.live);
        EXPECT_EQ(w.ShotTableTop, c.expectTop);
        EXPECT_EQ(w.ShotTable.size(), static_cast<size_t>(c.expectTop) + 1);
        EXPECT_EQ(w.ShotCursor, c.expectCursor);
        EXPECT_EQ(test::LiveShots(w), c.live);
        // Only a packed table has its live shots in slots 1 to live; in the other cases they stay
        // where they were spread. Packing must keep their order.
        if (c.expectTop < c.top) {
            for (int k = 0; k < c.live; ++k)
                EXPECT_EQ(w.ShotTable[k + 1].payload, k + 1);
        }
    }
}

// The pass counts 10 live shots, because the 150 new ones lie in slots it has already gone by. A
// new top worked out from that count alone would be 100 and would cut off 60 of the 160 shots, so
// the shrink has to respect what packing really finds.
TEST(ShotTable, ShrinkNeverCutsShotsMadeBehindTheScan) {
    World w;
    ShotWorld(w);
    w.ShotTable.assign(301, Shot{});
    w.ShotTableTop = 300;
    // Ten live shots near the top; a host that makes 150 more in the low free slots when the
    // pass yields at slot 250, behind the scan.
    for (int32_t s = 291; s <= 300; ++s)
        PutShot(w, s, VecMake(100, 100), VecMake(0, 0), 50, 0, 100, 1000);
    // Stands in for a host program that changes the world while the pass lets it run. With 300
    // slots the pass yields once.
    struct Maker : EngineHost {
        World* w = nullptr;
        void Yield() override {
            for (int32_t s = 1; s <= 150; ++s)
                PutShot(*w, s, VecMake(100, 100), VecMake(0, 0), 50, 0, 100, 1000);
        }
    } host;
    host.w = &w;
    w.host = &host;
    ShotsCycle(w);
    // The host is a local object that is destroyed before the world, so the world must not keep a
    // pointer to it.
    w.host = &NullHost();
    EXPECT_EQ(w.ShotsCounted, 10);
    EXPECT_EQ(test::LiveShots(w), 160);
    EXPECT_GE(w.ShotTableTop, 160);
}

// A held virus and its maker point at each other: the shot by shooter and id, the robot by
// virusShot. Packing moves the virus from slot 9 to 2, so the robot's virusShot must follow. A
// held virus whose maker is gone, or whose maker's slot now has another id, is dropped. The
// payloads 1 to 5 tell the shots apart after the move.
TEST(ShotTable, CompactionFollowsHeldVirusesAndDropsOrphans) {
    World w;
    ShotWorld(w);
    const int maker = AddBot(w, 1000, 1000);
    const int gone = AddBot(w, 3000, 1000);
    const int reused = AddBot(w, 5000, 1000);
    PutShot(w, 5, VecMake(1, 1), VecMake(0, 0), 50, 0, 100, 10, 1);
    PutShot(w, 9, VecMake(2, 2), VecMake(0, 0), kShotVirus, maker, 100, 10, 2);
    PutShot(w, 12, VecMake(3, 3), VecMake(0, 0), kShotVirus, gone, 100, 10, 3);
    PutShot(w, 15, VecMake(4, 4), VecMake(0, 0), kShotVirus, reused, 100, 10, 4);
    PutShot(w, 20, VecMake(5, 5), VecMake(0, 0), 50, 0, 100, 10, 5);
    for (int32_t s : {9, 12, 15})
        w.ShotTable[s].held = kTrue;
    // These changes come after the shots were put in, since PutShot starts from a blank record and
    // copies the shooter's id. Changing the id earlier would make shot and robot agree, and the
    // virus would not be an orphan.
    w.R(maker).virusShot = 9;
    w.R(gone).inuse = 0;
    w.R(reused).uniqueId = 999; // another robot took the slot

    CompactShots(w);

    EXPECT_EQ(w.ShotTable[1].payload, 1);
    EXPECT_TRUE(w.ShotTable[2].inuse && w.ShotTable[2].held);
    EXPECT_EQ(w.ShotTable[2].payload, 2);
    EXPECT_EQ(w.R(maker).virusShot, 2);
    // The dropped viruses still take their turn in the packing, as free records.
    EXPECT_FALSE(w.ShotTable[3].inuse || w.ShotTable[3].held);
    EXPECT_FALSE(w.ShotTable[4].inuse || w.ShotTable[4].held);
    EXPECT_EQ(w.ShotTable[5].payload, 5);
    EXPECT_TRUE(w.ShotTable[5].inuse);
    for (int32_t s = 6; s <= w.ShotTableTop; ++s)
        EXPECT_FALSE(w.ShotTable[s].inuse) << s;
    EXPECT_EQ(w.ShotTable[3].cargoLen, 0);
}

// --- creation

TEST(ShotKinds, Normalisation) {
    // Kinds below -8 are folded back into -1 to -8 in steps of eight: -9 becomes -1, -16 becomes
    // -8, and -101 becomes -5 because 101 leaves 5 over 96. Zero counts as -8. The exception is
    // -100, which stays as it is, although folding would give -4.
    const int cases[][2] = {{5, 5},    {999, 999}, {-1, -1},     {-8, -8},   {-9, -1},
                            {-16, -8}, {0, -8},    {-100, -100}, {-101, -5}, {-7, -7}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeShotKind(c[0]), c[1]) << c[0];
}

// In each case the energy is 40 times the reach, as in 11 and 440 or 21 and 840. At body 1000,
// doubling the strength takes the reach from 11 to 21, not 22. Bodies of 10 and less, negative
// ones too, add nothing, so the reach is then just the strength.
TEST(FireShot, ReachAndStrengthGrowWithTheOrganism) {
    struct Case {
        float organismBody, strength, reach, nrg;
    } cases[] = {{1000, 1, 11, 440}, {10, 1, 1, 40}, {1000, 2, 21, 840}, {5, 3, 3, 120}, {-2000, 1, 1, 40}};
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        const int n = AddBot(w, 1000, 1000);
        w.R(n).organismBody = c.organismBody;
        const int32_t s = FireShot(w, n, kShotVenom, 10, c.strength);
        ASSERT_GE(s, 1);
        EXPECT_EQ(w.ShotTable[s].reach, c.reach) << c.organismBody << " " << c.strength;
        EXPECT_EQ(w.ShotTable[s].nrg, c.nrg) << c.organismBody << " " << c.strength;
    }
}

// With heading 0 the shot starts at 1000 + 100 = 1100, on the rim. Its speed is 40 plus the
// robot's own 5, so 45, and the last position is one step back, 1100 - 45 = 1055.
TEST(FireShot, PlacesTheShotOnTheRimAndRecordsTheShooter) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 2000, 100, "beta");
    Robot& r = w.R(n);
    r.vel = VecMake(5, 0);
    r.veg = kTrue;
    r.color = 0x123456;
    r.mem[cell::kVenVal] = 77;
    w.rng.Script({0.3f, 0.5f}); // the unused draw, then no scatter
    const uint64_t before = w.rng.Draws();
    const int32_t s = FireShot(w, n, kShotVenom, 12.7f, 1);
    // The number of draws is part of the contract: one draw more or less would shift the random
    // numbers of everything that comes later in a run.
    EXPECT_EQ(w.rng.Draws() - before, 2u);
    const Shot& sh = w.ShotTable[s];
    EXPECT_TRUE(sh.inuse);
    EXPECT_FALSE(sh.impact || sh.held);
    EXPECT_EQ(sh.age, 0);
    EXPECT_EQ(sh.kind, kShotVenom);
    EXPECT_EQ(sh.payload, 12); // rounded down
    EXPECT_EQ(sh.shooter, n);
    EXPECT_EQ(sh.shooterId, r.uniqueId);
    EXPECT_EQ(sh.shooterSpecies, "beta");
    EXPECT_EQ(sh.byVeg, kTrue);
    EXPECT_EQ(sh.color, 0x123456);
    EXPECT_EQ(sh.targetValue, 77);
    EXPECT_FLOAT_EQ(sh.pos.x, 1100);
    EXPECT_FLOAT_EQ(sh.pos.y, 2000);
    EXPECT_FLOAT_EQ(sh.vel.x, 45);
    EXPECT_NEAR(sh.vel.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(sh.lastPos.x, 1055);
}

TEST(FireShot, ScatterIsATenthOfARadianAtMost) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.rng.Script({0.9f, 0.0f}); // scatter -20 / 200
    const int32_t s = FireShot(w, n, kShotVenom, 1, 1);
    EXPECT_NEAR(w.ShotTable[s].vel.x, 40 * std::cos(-0.1), 1e-4);
    EXPECT_NEAR(w.ShotTable[s].vel.y, -40 * std::sin(-0.1), 1e-4);
}

// The aim cell counts 200 units to the radian. 314 + 1256 loses one full turn and leaves 314,
// which is 1.57 radians or a quarter turn, taken off the heading. The aim wins over the back shot,
// yet both cells are cleared, so neither acts on the next shot.
TEST(FireShot, AimShootTurnsFromTheHeadingEvenWithBackShot) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.R(n).mem[cell::kBackShot] = 1;
    w.R(n).mem[cell::kAimShoot] = 314 + 1256; // reduced modulo one turn
    w.rng.Script({0.0f, 0.5f});
    const int32_t s = FireShot(w, n, kShotVenom, 1, 1);
    EXPECT_NEAR(w.ShotTable[s].vel.x, 40 * std::cos(-1.57), 1e-3);
    EXPECT_NEAR(w.ShotTable[s].vel.y, -40 * std::sin(-1.57), 1e-3);
    EXPECT_EQ(w.R(n).mem[cell::kBackShot], 0);
    EXPECT_EQ(w.R(n).mem[cell::kAimShoot], 0);
}

// The draws are not scripted here, so the scatter may be up to 0.1 either way. The angle can come
// out near pi or near -pi, which is why its absolute value is compared.
TEST(FireShot, BackShotFiresBehind) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.R(n).mem[cell::kBackShot] = 1;
    const int32_t s = FireShot(w, n, kShotVenom, 1, 1);
    const Shot& sh = w.ShotTable[s];
    const double a = std::atan2(-sh.vel.y, sh.vel.x); // heading of the shot
    EXPECT_NEAR(std::fabs(a), std::numbers::pi, 0.1 + 1e-6);
    EXPECT_EQ(w.R(n).mem[cell::kBackShot], 0);
}

// The cases all agree with (v - 1) % 1000 + 1, with the C++ remainder that keeps the sign: 1005
// gives 5, 1000 stays 1000, -3 stays -3, and -1000 gives -1 + 1 = 0. A plain v % 1000 would turn
// cell 1000 into 0.
TEST(FireShot, VenomCellIsBroughtIntoRange) {
    const int cases[][2] = {{1005, 5}, {0, 0},       {-3, -3},   {1001, 1},
                            {7, 7},    {1000, 1000}, {-1000, 0}, {2500, 500}};
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        const int n = AddBot(w, 1000, 1000);
        w.R(n).mem[cell::kVLoc] = static_cast<int16_t>(c[0]);
        const int32_t s = FireShot(w, n, kShotVenom, 1, 1);
        EXPECT_EQ(w.ShotTable[s].targetCell, c[1]) << c[0];
    }
}

// Both limits are tried: 40000 is cut to 32000 and -40000 to -32000, which fit the 16-bit cells
// the value may be written to. For an energy shot the value also becomes the energy of the shot,
// instead of the figure worked out from the reach.
TEST(FireShot, ValuesAreHeldToTheMemoryRange) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    const int32_t e = FireShot(w, n, kShotEnergy, 40000, 1);
    EXPECT_EQ(w.ShotTable[e].payload, 32000);
    EXPECT_EQ(w.ShotTable[e].nrg, 32000);
    EXPECT_EQ(w.ShotTable[e].color, 0xFFFFFF);
    const int32_t m = FireShot(w, n, 50, -40000, 1);
    EXPECT_EQ(w.ShotTable[m].payload, -32000);
}

TEST(FireShot, SpermCarriesTheDnaAndKindZeroIsSperm) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.R(n).dna = test::MakeDna({test::Num(3), test::Num(4)});
    // The length counts from index 1 and includes the end token: the numbers 3 and 4 and the end
    // make 3, while the vector itself holds 4 tokens with the one at index 0.
    w.R(n).dnalen = 3;
    const int32_t s = FireShot(w, n, 0, 1, 1);
    EXPECT_EQ(w.ShotTable[s].kind, kShotSperm);
    EXPECT_EQ(w.ShotTable[s].cargoLen, 3);
    EXPECT_EQ(w.ShotTable[s].dnaCargo, w.R(n).dna);
}

// The caller gets -1 and no slot is taken, so a result must be checked before it is used as an
// index.
TEST(FireShot, NoShotFromAnEmptySlot) {
    World w;
    ShotWorld(w);
    EXPECT_EQ(FireShot(w, 3, kShotVenom, 1, 1), -1);
    EXPECT_EQ(test::LiveShots(w), 0);
}

// Targets above 1000 are reduced so that 2000 gives 1000 and not 0, as for venom, but here a
// negative cell becomes 0 instead of being kept. The value 12.5 goes to the nearest even number,
// 12, whereas FireShot rounds down.
TEST(SpawnShotAt, RangeValueAndTargetCell) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000, 100, "gamma");
    struct Case {
        int16_t ploc, cell;
    } cases[] = {{1500, 500}, {2000, 1000}, {7, 7}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        w.R(n).mem[cell::kPLoc] = c.ploc;
        const int32_t s = SpawnShotAt(w, 100, 200, 3, -4, kShotPoison, n, 12.5f, 240, 0xFFFF);
        const Shot& sh = w.ShotTable[s];
        EXPECT_EQ(sh.targetCell, c.cell) << c.ploc;
        EXPECT_EQ(sh.reach, 7);
        EXPECT_EQ(sh.nrg, 281);
        EXPECT_EQ(sh.payload, 12); // rounded half to even
        EXPECT_EQ(sh.shooterSpecies, "gamma");
        EXPECT_EQ(sh.shooterId, w.R(n).uniqueId);
        EXPECT_FLOAT_EQ(sh.lastPos.x, 97);
        EXPECT_FLOAT_EQ(sh.lastPos.y, 204);
        EXPECT_EQ(sh.cargoLen, 0);
        EXPECT_FALSE(sh.held || sh.impact);
    }
    // With shooter 0 there is no robot to take an id from, so it stays 0. As in FireShot, an
    // energy shot takes its energy from the value, held to 32000, and the range argument does not
    // set it.
    const int32_t e = SpawnShotAt(w, 0, 0, 0, 0, kShotEnergy, 0, 40000, 100, 0);
    EXPECT_EQ(w.ShotTable[e].nrg, 32000);
    EXPECT_EQ(w.ShotTable[e].payload, 32000);
    EXPECT_EQ(w.ShotTable[e].shooterSpecies, "");
    EXPECT_EQ(w.ShotTable[e].shooterId, 0);
}

// Each channel c becomes (255 + c) / 2 with halves going to the even number: 0 gives 127.5 and so
// 128, 1 gives 128, 2 gives 128.5 and so 128, 3 gives 129. That is why 0x010203 becomes 0x808081.
TEST(LightenColor, EachChannelHalfwayToFull) {
    const int32_t cases[][2] = {
        {0, 0x808080}, {0xFFFFFF, 0xFFFFFF}, {0x0000FF, 0x8080FF}, {0x010203, 0x808081}};
    for (const auto& c : cases)
        EXPECT_EQ(LightenColor(c[0]), c[1]) << std::hex << c[0];
}

// --- hit test

TEST(ShotHitTest, OpenIntervalAndContactPoint) {
    // The robot stands at (1000, 1000) with radius 100, so a shot along y = 1000 meets the rim at
    // x = 900. The contact must fall strictly within the step: a step from 800 to 900 or one
    // starting at 900 is no hit, while touching the rim at one point on the way is. A shot that
    // starts inside hits at once and stays where it is.
    struct Case {
        const char* name;
        Vector p, v, robotVel;
        float range;
        int expectHit;
        float expectX, expectY;
    } cases[] = {
        {"ends exactly on the rim", {800, 1000}, {100, 0}, {}, 1000, 0, 800, 1000},
        {"ends short of the rim", {799, 1000}, {100, 0}, {}, 1000, 0, 799, 1000},
        {"reaches past the rim", {801, 1000}, {100, 0}, {}, 1000, 1, 900, 1000},
        {"starts exactly on the rim", {900, 1000}, {100, 0}, {}, 1000, 0, 900, 1000},
        {"starts inside", {950, 1000}, {100, 0}, {}, 1000, 1, 950, 1000},
        {"grazes the top", {800, 900}, {400, 0}, {}, 1000, 1, 1000, 900},
        {"passes above", {800, 850}, {400, 0}, {}, 1000, 0, 800, 850},
        {"meets a robot coming at it",
         {760, 1000},
         {100, 0},
         {-50, 0},
         1000,
         1,
         760 + 100 * 140.0f / 150,
         1000},
        {"runs away from a faster robot", {801, 1000}, {100, 0}, {150, 0}, 1000, 0, 801, 1000},
        {"last position out of range", {801, 1000}, {100, 0}, {}, 299, 0, 801, 1000},
        {"last position just in range", {801, 1000}, {100, 0}, {}, 299.5f, 1, 900, 1000},
    };
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        // The range is measured from the last position, not the present one. A shot at 801 with
        // speed 100 was last at 701, which is 299 from the robot, so a range of 299 misses it and
        // 299.5 does not.
        w.ShotHitRange = c.range;
        const int n = AddBot(w, 1000, 1000);
        // The contact is worked out from the relative speed. A shot at 760 has 140 to go and
        // closes at 100 + 50, so they meet after 140 / 150 of the step. The contact point still
        // lies on the shot's own path, at about 853.
        w.R(n).vel = c.robotVel;
        const int32_t s = PutShot(w, 1, c.p, c.v, 50);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShotHitTest(w, s), c.expectHit);
        EXPECT_NEAR(w.ShotTable[s].pos.x, c.expectX, 1e-3);
        EXPECT_NEAR(w.ShotTable[s].pos.y, c.expectY, 1e-3);
    }
}

// The scan goes by slot and keeps the earliest contact, but stops at the first one within a fifth
// of the step. In the second case robot 1 is met at x = 950, after 150 / 1000 = 0.15 of the step,
// so robot 2 is not looked at, though its rim at 900 comes first. In the third case both are met
// at 920, after 0.3 of the step, and a later robot must be strictly earlier to win.
TEST(ShotHitTest, FirstRobotMetWinsWithTheScanRules) {
    struct Case {
        const char* name;
        Vector a, b; // centres of robots 1 and 2
        Vector p, v;
        int expectHit;
        float expectX;
    } cases[] = {
        // Robot 2 lies first along the path although it comes later in the table.
        {"nearest along the path", {1300, 1000}, {1000, 1000}, {850, 1000}, {600, 0}, 2, 900},
        // A contact in the first fifth of the movement ends the scan.
        {"early contact ends the scan", {1030, 1060}, {1000, 1000}, {800, 1000}, {1000, 0}, 1, 950},
        // Met at the same moment: the robot found first keeps the hit.
        {"tie goes to the lower slot", {1000, 1060}, {1000, 940}, {800, 1000}, {400, 0}, 1, 920},
    };
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        // The fast shot of the second case was last at x = -200, more than 1200 from either centre
        // line of robot 1 and 2 in x, so the fixture's range of 1000 would leave no hit to choose
        // from.
        w.ShotHitRange = 3000;
        AddBot(w, c.a.x, c.a.y);
        AddBot(w, c.b.x, c.b.y);
        const int32_t s = PutShot(w, 1, c.p, c.v, 50);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShotHitTest(w, s), c.expectHit);
        EXPECT_NEAR(w.ShotTable[s].pos.x, c.expectX, 1e-2);
    }
}

// The field is 16000 by 12000. A wrapping edge carries the overshoot across, so -3 becomes 11997
// and 16010 becomes 10, with the velocity unchanged. A solid edge puts the shot on the edge and
// turns that part of the velocity round. Both axes are handled in one call, as the corner case
// shows.
TEST(ShotHitTest, EdgesWrapOrReflect) {
    struct Case {
        bool wrap;
        Vector p, v;
        Vector expectP, expectV;
    } cases[] = {
        {false, {500, -3}, {0, -10}, {500, 0}, {0, 10}},
        {true, {500, -3}, {0, -10}, {500, 11997}, {0, -10}},
        {false, {500, 12005}, {0, 10}, {500, 12000}, {0, -10}},
        {true, {500, 12005}, {0, 10}, {500, 5}, {0, 10}},
        {false, {-3, 500}, {-10, 0}, {0, 500}, {10, 0}},
        {true, {16010, 500}, {10, 0}, {10, 500}, {10, 0}},
        {false, {16010, -1}, {10, -1}, {16000, 0}, {-10, 1}},
    };
    for (const auto& c : cases) {
        World w;
        ShotWorld(w);
        w.A().WrapTopDown = c.wrap ? kTrue : 0;
        w.A().WrapLeftRight = c.wrap ? kTrue : 0;
        const int32_t s = PutShot(w, 1, c.p, c.v, 50);
        EXPECT_EQ(ShotHitTest(w, s), 0);
        const Shot& sh = w.ShotTable[s];
        EXPECT_FLOAT_EQ(sh.pos.x, c.expectP.x);
        EXPECT_FLOAT_EQ(sh.pos.y, c.expectP.y);
        EXPECT_FLOAT_EQ(sh.vel.x, c.expectV.x);
        EXPECT_FLOAT_EQ(sh.vel.y, c.expectV.y);
    }
}

// The shot starts at the centre of robot 5, so only the shooter rule can prevent the hit. The rule
// needs both slot and id: once the id differs from the one the shot recorded, the robot in that
// slot is a target like the others.
TEST(ShotHitTest, NeverItsOwnShooterButTheRobotThatTookItsSlot) {
    World w;
    ShotWorld(w);
    for (int i = 0; i < 5; ++i)
        AddBot(w, 1000 + 1000 * i, 1000);
    const int32_t s = PutShot(w, 1, VecMake(5000, 1000), VecMake(100, 0), 50, 5);
    EXPECT_EQ(ShotHitTest(w, s), 0);
    w.R(5).uniqueId = 4242; // robot 5 died and its slot was given to a newcomer
    EXPECT_EQ(ShotHitTest(w, s), 5);
}

// --- the pass

TEST(ShotsCycle, ShotMovesAgesAndExpires) {
    // The age goes up once a pass and the shot is freed when it exceeds the reach: with reach 2 it
    // lives through ages 1 and 2 and goes at 3. The pass that frees it still counts it, so
    // ShotsCounted is 1 after the last pass.
    World w;
    ShotWorld(w);
    const int32_t s = PutShot(w, 1, VecMake(100, 100), VecMake(30, 40), 50, 0, 100, 2);
    ShotsCycle(w);
    EXPECT_FLOAT_EQ(w.ShotTable[s].pos.x, 130);
    EXPECT_FLOAT_EQ(w.ShotTable[s].lastPos.x, 100);
    EXPECT_EQ(w.ShotTable[s].age, 1);
    ShotsCycle(w);
    EXPECT_TRUE(w.ShotTable[s].inuse);
    ShotsCycle(w);
    EXPECT_FALSE(w.ShotTable[s].inuse); // age 3 > reach 2
    EXPECT_EQ(w.ShotsCounted, 1);

    // A shot of no reach lives for one pass.
    PutShot(w, 2, VecMake(100, 100), VecMake(1, 0), 50, 0, 100, 0);
    ShotsCycle(w);
    EXPECT_FALSE(w.ShotTable[2].inuse);
}

// A hit takes two passes: the first applies the effect and sets impact but keeps the record, the
// second frees it before counting. The cell is cleared in between to show that the effect is not
// applied twice.
TEST(ShotsCycle, HitMarksImpactAndFreesTheShotNextPass) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    const int32_t s = PutShot(w, 1, VecMake(850, 1000), VecMake(100, 0), 50, 0, 100, 10, 7);
    ShotsCycle(w);
    EXPECT_EQ(w.R(n).mem[50], 7);
    EXPECT_TRUE(w.ShotTable[s].impact);
    EXPECT_TRUE(w.ShotTable[s].inuse);
    EXPECT_FLOAT_EQ(w.ShotTable[s].lastPos.x, 900); // drawn at the contact point
    EXPECT_EQ(w.ShotsCounted, 1);
    w.R(n).mem[50] = 0;
    ShotsCycle(w);
    EXPECT_FALSE(w.ShotTable[s].inuse || w.ShotTable[s].impact);
    EXPECT_EQ(w.R(n).mem[50], 0);
    EXPECT_EQ(w.ShotsCounted, 0);
}

// A positive kind names the cell to write, so kind 1507 writes cell 507 and reports 507 as the
// sense. A negative kind such as venom is reported unchanged. The second shot uses slot 2 because
// slot 1 still holds the spent one.
TEST(ShotsCycle, HitSetsShotSenses) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    PutShot(w, 1, VecMake(850, 1000), VecMake(100, 0), 1507, 0, 100, 10, 7);
    ShotsCycle(w);
    EXPECT_EQ(w.R(n).mem[507], 7);
    EXPECT_EQ(w.R(n).mem[202], 507); // .shflav: the cell, reduced modulo 1000
    PutShot(w, 2, VecMake(850, 1000), VecMake(100, 0), kShotVenom, 0, 100, 10, 0);
    ShotsCycle(w);
    EXPECT_EQ(w.R(n).mem[202], kShotVenom);
}

// A robot of age 0 or 1 whose parent id is the shooter's id is passed over. The hit test has by
// then moved the shot to the contact point at 900, so after its step of 100 it stands at 1000 and
// not at 950.
TEST(ShotsCycle, NewbornOfTheShooterIsSparedUntilAgeTwo) {
    for (int age : {0, 1, 2}) {
        World w;
        ShotWorld(w);
        const int parent = AddBot(w, 500, 1000);
        const int child = AddBot(w, 1000, 1000);
        w.R(child).parentId = w.R(parent).uniqueId;
        w.R(child).age = age;
        const int32_t s = PutShot(w, 1, VecMake(850, 1000), VecMake(100, 0), 50, parent, 100, 10, 7);
        ShotsCycle(w);
        SCOPED_TRACE(age);
        if (age <= 1) {
            EXPECT_EQ(w.R(child).mem[50], 0);
            EXPECT_FALSE(w.ShotTable[s].impact);
            EXPECT_FLOAT_EQ(w.ShotTable[s].pos.x, 1000); // from the contact point, flying on
        } else {
            EXPECT_EQ(w.R(child).mem[50], 7);
            EXPECT_TRUE(w.ShotTable[s].impact);
        }
    }
}

// A hit with 100 energy gives the robot 95. At age 5 of reach 10 the falloff leaves about 0.984 of
// that, some 93.5. With decay off, the energy shot is neither weakened nor aged, so its age stays
// 5.
TEST(ShotsCycle, EnergyShotFadesWithAgeUnlessDecayIsOff) {
    const double f = std::atan(-20.0) / std::atan(-40.0); // at half the reach
    for (bool noDecay : {false, true}) {
        World w;
        ShotWorld(w);
        w.A().DontDecayNrgShots = noDecay ? kTrue : 0;
        const int n = AddBot(w, 1000, 1000);
        const int32_t s = PutShot(w, 1, VecMake(850, 1000), VecMake(100, 0), kShotEnergy, 0, 100, 10);
        w.ShotTable[s].age = 5;
        ShotsCycle(w);
        SCOPED_TRACE(noDecay);
        EXPECT_NEAR(w.R(n).nrg, 1000 + 95 * (noDecay ? 1.0 : f), 1e-3);
        EXPECT_EQ(w.ShotTable[s].age, noDecay ? 5 : 6);
    }
    EXPECT_NEAR(f, 0.98, 0.005);
}

// The factor is atan(40 * age / reach - 40) / atan(-40). It is 1 at age 0, uses atan(-4) at age 9
// of 10, and drops to 0 when the age equals the reach. Reach 0 must give 0 as well, without the
// division.
TEST(ShotsCycle, FalloffFactor) {
    World w;
    ShotWorld(w);
    struct Case {
        int16_t age;
        float reach, expect;
    } cases[] = {
        {0, 10, 100}, {9, 10, 100 * float(std::atan(-4.0) / std::atan(-40.0))}, {10, 10, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        const int32_t s = PutShot(w, 1, VecMake(0, 0), VecMake(0, 0), kShotVenom, 0, 100, c.reach);
        w.ShotTable[s].age = c.age;
        ApplyShotFalloff(w, s);
        EXPECT_NEAR(w.ShotTable[s].nrg, c.expect, 1e-3) << c.age << "/" << c.reach;
    }
}

TEST(ShotsCycle, EnergyShotsFeedTheEnergyRing) {
    World w;
    ShotWorld(w);
    // The sum goes to the ring slot that is current during the pass and is added to what is
    // already there. The venom shot is the control: its 20 must not appear in the sum.
    w.EnergyRingSlot = 3;
    w.EnergyRing[3] = 10;
    PutShot(w, 1, VecMake(100, 100), VecMake(0, 0), kShotEnergy, 0, 20.5f, 10);
    PutShot(w, 2, VecMake(100, 100), VecMake(0, 0), kShotVenom, 0, 20, 10);
    ShotsCycle(w);
    EXPECT_EQ(w.EnergyRing[3], 30); // 30.5 rounded half to even
}

// Both shots start at x = 950, inside robot 2, so any hit test would mark them. The virus needs a
// real maker, which is put far away so that it plays no part.
TEST(ShotsCycle, ParticlesAndHeldVirusesAreNotHitTested) {
    World w;
    ShotWorld(w);
    const int maker = AddBot(w, 5000, 5000);
    const int n = AddBot(w, 1000, 1000);
    PutShot(w, 1, VecMake(950, 1000), VecMake(10, 0), kShotParticle, 0, 281, 7);
    const int32_t v = PutShot(w, 2, VecMake(950, 1000), VecMake(10, 0), kShotVirus, maker, 100, 10);
    w.ShotTable[v].held = kTrue;
    ShotsCycle(w);
    EXPECT_FALSE(w.ShotTable[1].impact || w.ShotTable[2].impact);
    EXPECT_EQ(w.ShotTable[v].age, 0); // held: not aged, but moved
    EXPECT_FLOAT_EQ(w.ShotTable[v].pos.x, 960);
    EXPECT_EQ(w.ShotTable[1].age, 1);
    (void)n;
}

// The slots are all empty, so the count depends on the slots gone through and not on live shots:
// 600 slots give a yield at 250 and one at 500.
TEST(ShotsCycle, YieldsEveryTwoHundredFiftySlots) {
    World w;
    ShotWorld(w);
    struct Counter : EngineHost {
        int yields = 0;
        void Yield() override { ++yields; }
    } host;
    w.host = &host;
    w.ShotTable.resize(601);
    w.ShotTableTop = 600;
    ShotsCycle(w);
    w.host = &NullHost();
    EXPECT_EQ(host.yields, 2);
}

// Slot 260 comes after the yield at 250, by which time the robot is gone. Anything gathered about
// robots at the start of the pass therefore has to be checked against the world as it is now.
TEST(ShotsCycle, RobotRemovedDuringAYieldIsNotHit) {
    World w;
    ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.ShotTable.resize(301);
    w.ShotTableTop = 300;
    PutShot(w, 260, VecMake(850, 1000), VecMake(100, 0), 50, 0, 100, 10, 7);
    struct Remover : EngineHost {
        World* w = nullptr;
        int n = 0;
        void Yield() override { RemoveRobot(*w, n); }
    } host;
    host.w = &w;
    host.n = n;
    w.host = &host;
    ShotsCycle(w);
    w.host = &NullHost();
    EXPECT_FALSE(w.ShotTable[260].impact);
}

// The reset leaves 50 slots while the scan stands at 250. Going on with the old top would read
// past the end of the table, so the pass must notice the change after each yield, and it must not
// pack or count the new table either.
TEST(ShotsCycle, NewSimulationDuringAYieldEndsThePass) {
    World w;
    ShotWorld(w);
    w.ShotTable.resize(601);
    w.ShotTableTop = 600;
    for (int32_t s = 1; s <= 600; s += 7)
        PutShot(w, s, VecMake(100, 100), VecMake(0, 0), 50, 0, 100, 100);
    struct Restarter : EngineHost {
        World* w = nullptr;
        void Yield() override { ResetShotTable(*w); }
    } host;
    host.w = &w;
    w.host = &host;
    ShotsCycle(w);
    w.host = &NullHost();
    EXPECT_EQ(w.ShotTableTop, 50);
    EXPECT_EQ(test::LiveShots(w), 0);
}

TEST(ShotsCycle, KillIsCreditedOnlyToTheRobotThatFired) {
    for (bool replaced : {false, true}) {
        World w;
        ShotWorld(w);
        const int shooter = AddBot(w, 3000, 1000);
        const int n = AddBot(w, 1000, 1000);
        // So little energy is left that this one shot kills the robot, whoever is credited.
        w.R(n).nrg = 5;
        PutShot(w, 1, VecMake(850, 1000), VecMake(100, 0), kShotTakeEnergy, shooter, 100, 10, 0);
        // The count starts above 65536 to show that it is kept in more than 16 bits: one more kill
        // gives 65578, while the memory cell can only show 32000.
        w.R(shooter).kills = 65536 + 41;
        if (replaced) w.R(shooter).uniqueId = 777; // the slot now holds another robot
        ShotsCycle(w);
        SCOPED_TRACE(replaced);
        EXPECT_TRUE(w.R(n).dead);
        EXPECT_EQ(w.R(shooter).kills, replaced ? 65577 : 65578);
        EXPECT_EQ(w.R(shooter).mem[cell::kKills], replaced ? 0 : 32000); // the cell is held to 32000
    }
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// --- the grid gives the hits of the plain scan

// A crowded world: robots of every size, some overlapping, some outside the field or at no
// finite place, free slots between them; shots of every speed with shooters among the robots.
void BuildRandomWorld(World& w, uint32_t seed) {
    // A single generator drives the whole layout, so a seed gives the same world each time it is
    // built within one program. An extra draw anywhere changes everything after it.
    std::mt19937 gen(seed);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    test::ShotWorld(w, seed);
    w.A().FieldWidth = pick(2000, 30000);
    w.A().FieldHeight = pick(2000, 30000);
    w.A().WrapLeftRight = pick(0, 1) ? kTrue : 0;
    w.A().WrapTopDown = pick(0, 1) ? kTrue : 0;
    w.ShotHitRange = static_cast<float>(uni(150, 1500));
    const int robots = pick(20, 450);
    for (int i = 0; i < robots; ++i) {
        const float fw = float(w.A().FieldWidth), fh = float(w.A().FieldHeight);
        const int n = AddBot(w, float(uni(-0.05 * fw, 1.05 * fw)), float(uni(-0.05 * fh, 1.05 * fh)),
                             float(uni(10, 420)), pick(0, 1) ? "alpha" : "beta");
        Robot& r = w.R(n);
        r.vel = VecMake(float(uni(-60, 60)), float(uni(-60, 60)));
        // Ages 0 to 3 lie on both sides of the limit up to which a shooter's newborn is spared,
        // and about one robot in five gets a parent id.
        r.age = pick(0, 3);
        r.parentId = pick(0, 4) == 0 ? pick(1, robots) : 0;
        // About one robot in 61 gets a NaN for x and as many an infinite y. Comparisons with NaN
        // are false, so a cell worked out from such a place must not be used as an index, and both
        // ways must treat the robot alike.
        const int odd = pick(0, 60);
        if (odd == 0) r.pos.x = std::numeric_limits<float>::quiet_NaN();
        if (odd == 1) r.pos.y = std::numeric_limits<float>::infinity();
    }
    // Slots are freed only when all robots are in, so that no later AddBot can fill the gaps.
    for (int i = 1; i <= w.HighestRobot; ++i)
        if (pick(0, 9) == 0) w.R(i).inuse = 0;
    const int shots = pick(100, 700);
    const int kinds[] = {50,         320,        kShotEnergy,   kShotTakeEnergy,
                         kShotVenom, kShotWaste, kShotTakeBody, kShotPoison};
    for (int k = 1; k <= shots; ++k) {
        const float fw = float(w.A().FieldWidth), fh = float(w.A().FieldHeight);
        // A quarter of the shots get up to 700 on top of the base speed of 40, so their steps can
        // cross many robots; the rest stay below 100.
        const double speed = pick(0, 3) == 0 ? uni(0, 700) : uni(0, 60);
        const double a = uni(0, 6.3);
        // The shooter may be 0 or a freed slot. PutShot then records no id, which gives shots
        // whose shooter does not match a living robot.
        const int shooter = pick(0, w.HighestRobot);
        const int32_t s = PutShot(w, k, VecMake(float(uni(-200, fw + 200)), float(uni(-200, fh + 200))),
                                  VecMake(float(40 * std::cos(a) + speed * std::cos(a)),
                                          float(-40 * std::sin(a) - speed * std::sin(a))),
                                  kinds[pick(0, 7)], shooter, float(uni(0, 400)), float(pick(0, 12)),
                                  static_cast<int16_t>(pick(-50, 200)));
        // About one shot in eleven gets a last position that has nothing to do with its path. The
        // range is measured from there, so a search that only looked near the path could differ
        // from the scan.
        if (pick(0, 10) == 0) w.ShotTable[s].lastPos = VecMake(float(uni(0, fw)), float(uni(0, fh)));
        w.ShotTable[s].age = static_cast<int16_t>(pick(0, 3));
    }
}

// Compares the floats by their bits, so the smallest rounding difference counts, 0 and -0 differ,
// and a NaN equals the same NaN, which == would deny.
bool SameShot(const Shot& a, const Shot& b) {
    return a.inuse == b.inuse && a.impact == b.impact && a.kind == b.kind && a.age == b.age &&
           std::memcmp(&a.pos, &b.pos, sizeof a.pos) == 0 && std::memcmp(&a.vel, &b.vel, sizeof a.vel) == 0 &&
           std::memcmp(&a.nrg, &b.nrg, sizeof a.nrg) == 0 && a.payload == b.payload;
}

TEST(ShotGrid, SameHitsAsThePlainScanOnRandomWorlds) {
    int hits = 0, insideOrEarly = 0;
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        World w;
        BuildRandomWorld(w, seed);
        BuildShotGrid(w);
        ASSERT_TRUE(w.ShotGrid.built);
        for (int32_t s = 1; s <= w.ShotTableTop; ++s) {
            const Shot before = w.ShotTable[s];
            const int16_t plain = ShotHitTestWith(w, s, false);
            const Shot afterPlain = w.ShotTable[s];
            // The first hit test may have moved or reflected the shot, so it is put back to give
            // the second one the same start.
            w.ShotTable[s] = before;
            const int16_t grid = ShotHitTestWith(w, s, true);
            ASSERT_EQ(grid, plain) << "seed " << seed << " shot " << s;
            ASSERT_TRUE(SameShot(w.ShotTable[s], afterPlain)) << "seed " << seed << " shot " << s;
            hits += plain ? 1 : 0;
            // Counts hits that left x unchanged, as happens when a shot starts inside a robot and
            // is stopped where it is.
            insideOrEarly += plain && afterPlain.pos.x == before.pos.x ? 1 : 0;
        }
    }
    // The worlds are crowded enough to exercise hits, scan stops and misses alike.
    EXPECT_GT(hits, 500);
    EXPECT_GT(insideOrEarly, 50);
}

// Here hits change the robots, and those changes feed the later shots and passes, so one different
// choice would spread. Comparing after four passes catches that in energy, body, memory and kills
// as well as in the shots.
TEST(ShotGrid, WholePassesAgreeWithThePlainScan) {
    for (uint32_t seed = 100; seed < 110; ++seed) {
        World a, b;
        BuildRandomWorld(a, seed);
        BuildRandomWorld(b, seed);
        b.UseShotGrid = false;
        for (int pass = 0; pass < 4; ++pass) {
            ShotsCycle(a);
            ShotsCycle(b);
        }
        SCOPED_TRACE(seed);
        ASSERT_EQ(a.ShotTableTop, b.ShotTableTop);
        EXPECT_EQ(a.ShotsCounted, b.ShotsCounted);
        for (int32_t s = 1; s <= a.ShotTableTop; ++s)
            ASSERT_TRUE(SameShot(a.ShotTable[s], b.ShotTable[s])) << s;
        ASSERT_EQ(a.HighestRobot, b.HighestRobot);
        for (int i = 1; i <= a.HighestRobot; ++i) {
            const Robot &ra = a.R(i), &rb = b.R(i);
            ASSERT_EQ(std::memcmp(&ra.nrg, &rb.nrg, sizeof ra.nrg), 0) << i;
            ASSERT_EQ(std::memcmp(&ra.body, &rb.body, sizeof ra.body), 0) << i;
            ASSERT_EQ(ra.mem, rb.mem) << i;
            ASSERT_EQ(ra.dead, rb.dead) << i;
            ASSERT_EQ(ra.kills, rb.kills) << i;
        }
        // An equal number of draws shows that both worlds used up the same random numbers and
        // would go on alike.
        EXPECT_EQ(a.rng.Draws(), b.rng.Draws());
    }
}

// Robot 2 lies a row of cells below robot 1, so the grid meets it first: the choice must still
// be the one of the scan in slot order.
TEST(ShotGrid, CellOrderMakesTheChoiceOfTheSlotOrder) {
    // The shot flies along y = 1255, 255 from both centres. Radius 300 puts the rim at 1000 -
    // sqrt(300² - 255²), about 842, and radius 320 puts it at about 807. From 820 robot 1 is met
    // after 22 / 200 = 0.11 of the step, inside the first fifth, so it wins although the shot
    // starts within robot 2. From 710 robot 2 is met at 0.48 and robot 1 at 0.66.
    struct Case {
        const char* name;
        float radius2;
        float startX;
        int expectHit;
        float expectX;
    } cases[] = {
        // Both rims at x = 842 at the same moment, past the first fifth.
        {"tie goes to the lower slot", 300, 720, 1, 842},
        // Inside robot 2 from the start, robot 1 met early: the scan stops at robot 1.
        {"early contact of the lower slot ends the scan", 320, 820, 1, 842},
        {"nearest along the path", 320, 710, 2, 807},
    };
    for (const auto& c : cases) {
        for (bool grid : {false, true}) {
            World w;
            ShotWorld(w);
            // The range holds for each axis by itself. From 710 the last position is 510, which is
            // 490 away in x and 255 in y; the straight distance is about 552, yet the hit is
            // expected.
            w.ShotHitRange = 500;
            AddBot(w, 1000, 1510, 300);
            AddBot(w, 1000, 1000, c.radius2);
            const int32_t s = PutShot(w, 1, VecMake(c.startX, 1255), VecMake(200, 0), 50);
            if (grid) {
                BuildShotGrid(w);
                ASSERT_TRUE(w.ShotGrid.built);
                ASSERT_EQ(w.ShotGrid.entries.size(), 2u);
                ASSERT_EQ(w.ShotGrid.entries[0].robot, 2); // the fixture shows the cell order
            }
            SCOPED_TRACE(std::string(c.name) + (grid ? ", grid" : ", scan"));
            EXPECT_EQ(ShotHitTestWith(w, s, grid), c.expectHit);
            EXPECT_NEAR(w.ShotTable[s].pos.x, c.expectX, 0.5);
        }
    }
}

// A hit that grows a robot within the pass: a later shot of the same pass meets its new rim.
TEST(ShotGrid, LaterShotsOfThePassMeetTheRadiusAHitLeft) {
    // The energy shot adds 0.004 * 32000 = 128 to the body, which widens the robot. The second
    // shot flies at a height halfway between the old and the new radius, so it misses unless the
    // search uses the radius as it is after the first hit. The order of the slots matters: the
    // feeding shot must come first.
    for (bool grid : {false, true}) {
        World w;
        ShotWorld(w);
        w.UseShotGrid = grid;
        const int n = AddBot(w, 1000, 1000);
        Robot& r = w.R(n);
        // AddBot gives radius 100 whatever the body is. It is set to fit the body here, so that
        // the growth comes from the hit alone.
        r.radius = RadiusFromBody(w, r.body);
        const float before = r.radius;
        const float after = RadiusFromBody(w, r.body + 0.004f * 32000);
        // Keeps the second shot more than 1 away from both rims, so that rounding cannot decide
        // the result.
        ASSERT_GT(after, before + 2);
        PutShot(w, 1, VecMake(1000 - before - 50, 1000), VecMake(100, 0), kShotEnergy, 0, 32000, 10);
        const float y = 1000 + (before + after) / 2;
        PutShot(w, 2, VecMake(900, y), VecMake(200, 0), 50, 0, 100, 10, 7);
        ShotsCycle(w);
        SCOPED_TRACE(grid ? "grid" : "scan");
        ASSERT_TRUE(w.ShotTable[1].impact);
        EXPECT_FLOAT_EQ(w.R(n).radius, after);
        EXPECT_TRUE(w.ShotTable[2].impact);
        EXPECT_EQ(w.R(n).mem[50], 7);
    }
}

} // namespace
} // namespace ostrel

/*
 * Checks what a corpse, a waste-laden robot and a removed robot throw off: decay shots, waste
 * shots and a burst of particles. Each test builds its own World, adds a robot by hand, calls an
 * engine function and then reads both the robot's stores and the shot table, since the effects
 * land in both. Where exact values depend on chance, the random source is scripted before the
 * call, so the expected numbers also pin the order in which the engine draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/corpses.h"
#include "engine/motion.h"
#include "engine/shots.h"
#include "shot_fixtures.h"

namespace ostrel {
namespace {

using test::AddBot;
using test::ShotsOfKind;

// The body falls by a tenth of DecaySize whether or not a shot leaves, so 100 with size 2 becomes
// 99.8. It may pass below zero: 0.15 - 0.2 = -0.05. A body already negative still shrinks but has
// nothing to fire.
TEST(DecayCorpse, ShedsBodyAsTheSettingsSay) {
    struct Case {
        const char* name;
        float body, size;
        int16_t type;
        int expectKind; // 0: no shot
        float expectBody;
    } cases[] = {
        {"last scrap as waste", 0.15f, 2, 2, kShotWaste, -0.05f},
        {"last scrap as energy", 0.15f, 2, 3, kShotEnergy, -0.05f},
        {"no shot by type 1", 100, 2, 1, 0, 99.8f},
        {"a full step as energy", 100, 2, 3, kShotEnergy, 99.8f},
        {"nothing left to fire", -0.05f, 2, 2, 0, -0.25f},
    };
    for (const auto& c : cases) {
        World w;
        test::ShotWorld(w);
        w.A().DecaySize = c.size;
        w.A().DecayType = c.type;
        w.A().DecayPeriod = 1;
        const int n = AddBot(w, 1000, 1000);
        w.R(n).corpse = kTrue;
        w.R(n).body = c.body;
        // The scripted draw sets the aim: 0.25 × 2π = π/2, which points the aim vector along y.
        w.rng.Script({0.25f});
        DecayCorpse(w, n);
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(w.R(n).body, c.expectBody);
        // The radius must follow the reduced body, even one below zero.
        EXPECT_EQ(w.R(n).radius, RadiusFromBody(w, w.R(n).body));
        EXPECT_NEAR(w.R(n).aim, std::numbers::pi / 2, 1e-6); // a quarter of a turn drawn
        EXPECT_NEAR(w.R(n).aimVector.y, 1, 1e-6);
        // Counting live shots of every kind catches an extra shot of another kind, which the
        // search by kind below would miss.
        EXPECT_EQ(test::LiveShots(w), c.expectKind ? 1 : 0);
        if (c.expectKind) {
            const auto shots = ShotsOfKind(w, c.expectKind);
            ASSERT_EQ(shots.size(), 1u);
            if (c.expectKind == kShotEnergy) {
                EXPECT_FLOAT_EQ(w.ShotTable[shots[0]].nrg, std::min(c.size, c.body));
            }
            // The shot carries the smaller of DecaySize and the body before the decay. The payload
            // is cut to a whole number, so a body of 0.15 gives payload 0 while the energy above
            // keeps 0.15.
            EXPECT_EQ(w.ShotTable[shots[0]].payload, std::floor(std::min(c.size, c.body)));
        }
    }
}

// Type 1 fires nothing, so the loss of body is the sign of a decay. A period of 3 decays on calls
// 3 and 6; zero and negative periods act like 1.
TEST(DecayCorpse, DecaysEveryPeriod) {
    struct Case {
        int16_t period;
        std::vector<int> decayedAt; // calls 1..6 on which body is lost
    } cases[] = {{3, {3, 6}}, {1, {1, 2, 3, 4, 5, 6}}, {0, {1, 2, 3, 4, 5, 6}}, {-4, {1, 2, 3, 4, 5, 6}}};
    for (const auto& c : cases) {
        World w;
        test::ShotWorld(w);
        w.A().DecaySize = 10;
        w.A().DecayType = 1;
        w.A().DecayPeriod = c.period;
        const int n = AddBot(w, 1000, 1000);
        w.R(n).corpse = kTrue;
        std::vector<int> decayed;
        for (int call = 1; call <= 6; ++call) {
            const float before = w.R(n).body;
            DecayCorpse(w, n);
            if (w.R(n).body < before) decayed.push_back(call);
        }
        EXPECT_EQ(decayed, c.decayedAt) << "period " << c.period;
    }
}

// The store drops by 9000 although the shot carries 500, and pwaste grows by a thousandth of the
// payload: 2 + 500 / 1000 = 2.5.
TEST(ExpelWaste, DumpsFiveHundredAndPaysForTheShot) {
    World w;
    test::ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    Robot& r = w.R(n);
    r.waste = 40000;
    r.numties = 1;
    r.pwaste = 2;
    ExpelWaste(w, n);
    EXPECT_FLOAT_EQ(w.R(n).waste, 31000);
    EXPECT_FLOAT_EQ(w.R(n).pwaste, 2.5f);
    EXPECT_FLOAT_EQ(w.R(n).nrg, 1000 - 2.0f / 2); // shot cost shared with the one tie
    const auto shots = ShotsOfKind(w, kShotWaste);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(w.ShotTable[shots[0]].payload, 500);
    EXPECT_EQ(w.ShotTable[shots[0]].shooter, n);
}

// A store of 150 is less than the 500 dumped above, so all of it becomes the payload and pwaste
// gains 150 / 1000 = 0.15.
TEST(ExpelWaste, SmallStoreGoesWhole) {
    World w;
    test::ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    w.R(n).waste = 150;
    ExpelWaste(w, n);
    EXPECT_FLOAT_EQ(w.R(n).waste, 0);
    EXPECT_FLOAT_EQ(w.R(n).pwaste, 0.15f);
    EXPECT_EQ(w.ShotTable[ShotsOfKind(w, kShotWaste).at(0)].payload, 150);
}

// Twenty particles at four draws each make the 80 draws expected. The position draws reach 100 to
// either side: 0.5 keeps the centre, 0 gives 2000 - 100 = 1900, and 0.999 ends at 1100.
TEST(DeathBurst, TwentyParticlesDrawnInOrder) {
    World w;
    test::ShotWorld(w);
    const int n = AddBot(w, 1000, 2000);
    w.R(n).vel = VecMake(1, -1);
    w.R(n).color = 0;
    // Particle 1: speed, x, y, colour; particle 2 likewise.
    w.rng.Script({0.75f, 0.5f, 0.0f, 0.9f, 0.0f, 0.999f, 0.5f, 0.1f});
    const uint64_t before = w.rng.Draws();
    DeathBurst(w, n);
    EXPECT_EQ(w.rng.Draws() - before, 80u);
    const auto shots = ShotsOfKind(w, kShotParticle);
    ASSERT_EQ(shots.size(), 20u);
    for (int32_t s : shots) {
        const Shot& sh = w.ShotTable[s];
        EXPECT_EQ(sh.shooter, 0);
        EXPECT_EQ(sh.reach, 7);
        EXPECT_EQ(sh.nrg, 281);
        EXPECT_EQ(sh.payload, 0);
    }
    // Velocities come out whole: cos 0.32 × 4 + 1 is about 4.8 and is expected as 5. A colour draw
    // of 0.9 yields grey, while 0.1 yields the robot's own colour, 0.
    const Shot& a = w.ShotTable[shots[0]];
    EXPECT_FLOAT_EQ(a.pos.x, 1000);
    EXPECT_FLOAT_EQ(a.pos.y, 1900);
    EXPECT_FLOAT_EQ(a.vel.x, 5);  // cos 0.32 × 4 + 1
    EXPECT_FLOAT_EQ(a.vel.y, -2); // -sin 0.32 × 4 - 1
    EXPECT_EQ(a.color, 0x808080);
    const Shot& b = w.ShotTable[shots[1]];
    EXPECT_FLOAT_EQ(b.pos.x, 1100);
    EXPECT_FLOAT_EQ(b.pos.y, 2000);
    EXPECT_FLOAT_EQ(b.vel.x, 3);
    EXPECT_FLOAT_EQ(b.vel.y, -3);
    EXPECT_EQ(b.color, 0);
}

// The burst has to come from RemoveRobot itself here, and nopoff suppresses it.
TEST(DeathBurst, RemovalBurstsUnlessSwitchedOff) {
    for (bool nopoff : {false, true}) {
        World w;
        test::ShotWorld(w);
        w.nopoff = nopoff ? kTrue : 0;
        int n = AddBot(w, 1000, 1000);
        RemoveRobot(w, n);
        EXPECT_EQ(ShotsOfKind(w, kShotParticle).size(), nopoff ? 0u : 20u);
    }
}

// With a reach of 7 the particles outlive seven calls of ShotsCycle and are gone after the eighth.
// The impact check covers the whole table after each pass, freed slots included.
TEST(DeathBurst, ParticlesFlyEightMovesAndHitNothing) {
    World w;
    test::ShotWorld(w);
    const int n = AddBot(w, 1000, 1000);
    DeathBurst(w, n);
    for (int pass = 1; pass <= 8; ++pass) {
        ShotsCycle(w);
        EXPECT_EQ(test::LiveShots(w), pass < 8 ? 20 : 0) << pass;
        for (int32_t s = 1; s <= w.ShotTableTop; ++s)
            EXPECT_FALSE(w.ShotTable[s].impact);
    }
}

} // namespace
} // namespace ostrel

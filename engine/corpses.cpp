/*
 * Turns what a robot loses into shots. DecayCorpse and ExpelWaste settle the amount from the
 * robot's fields, fire one shot through FireShot and then finish the bookkeeping on the robot.
 * DeathBurst changes nothing on the robot and only spawns particles around its last position.
 */
#include "engine/corpses.h"

#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/shots.h"
#include "engine/spots.h"
#include "engine/world.h"

namespace ostrel {

namespace {
constexpr int kDecayWaste = 2;
constexpr int kDecayEnergy = 3;
} // namespace

void DecayCorpse(World& w, int n) {
    if (!w.InUse(n)) return;
    const SimSettings& st = w.A();
    {
        Robot& r = w.R(n);
        // The sum is an int, so the cap applies before the narrowing and the timer cannot wrap to
        // a negative value.
        r.decayTimer = static_cast<int16_t>(std::min(r.decayTimer + 1, 32767));
        if (r.decayTimer < st.DecayPeriod) return;
        r.decayTimer = 0;
        // The corpse turns at random, so its decay shot flies in a random direction.
        r.aim = static_cast<float>(w.rng.Next() * kTwoPi);
        // Has to follow each change of aim, since the two fields describe the same direction.
        r.aimVector = VecMake(std::cos(r.aim), std::sin(r.aim));
    }
    float b = st.DecaySize;
    {
        const Robot& r = w.R(n);
        // With DecaySize 100 a shot normally carries 100 while body drops by 10; a corpse with
        // only 6 body left fires 6.
        if (st.DecaySize / 10 >= r.body) b = r.body > 0 ? r.body : 0;
    }
    if (b != 0) { // type 1 fires nothing
        if (st.DecayType == kDecayWaste)
            FireShot(w, n, kShotWaste, b, 1);
        else if (st.DecayType == kDecayEnergy)
            FireShot(w, n, kShotEnergy, b, 1);
    }
    Robot& r = w.R(n);
    r.body -= st.DecaySize / 10;
    // The radius derives from body, so it is recomputed after the loss, and the spot is refreshed
    // once both are up to date.
    r.radius = RadiusFromBody(w, r.body);
    RefreshSpotBody(w, r);
}

void ExpelWaste(World& w, int n) {
    if (!w.InUse(n)) return;
    const SimSettings& st = w.A();
    float amount;
    {
        Robot& r = w.R(n);
        // Up to 32000, the dump is at most 200: waste of 150 goes entirely, 5000 leaves 4800.
        amount = r.waste < 200 ? r.waste : 200;
        if (r.waste > 32000) {
            r.waste = 31500;
            amount = 500;
        }
        r.waste -= amount;
        // Ties share the price: with three ties the robot pays a quarter.
        r.nrg -= st.Costs[CostMultiplier] * st.Costs[CostShot] / (r.numties + 1);
    }
    FireShot(w, n, kShotWaste, amount, 1);
    // A thousandth of the dump stays behind as pwaste, so 200 adds 0.2.
    w.R(n).pwaste += amount / 1000;
}

void DeathBurst(World& w, int n) {
    // Checks only the index, not InUse, because the robot has already been taken out of use when
    // this runs.
    if (n < 1 || n > w.RobotTableTop()) return;
    for (int i = 1; i <= 20; ++i) {
        // The robot's fields are read afresh for each particle: a particle may grow the shot
        // table, never the robot table, but indices are kept all the same.
        const Robot& r = w.R(n);
        // Steps of 0.32 radians: the twentieth reaches 6.4, just past a full turn, so the
        // particles spread all round.
        const double a = (32.0 * i) / 100;
        const double speed = RandomInRange(w.rng, 3, 4);
        const int16_t vx = RoundToInt16(std::cos(a) * speed + r.vel.x);
        const int16_t vy = RoundToInt16(-std::sin(a) * speed + r.vel.y);
        const int32_t x =
            RoundToInt32(RandomInRange(w.rng, double(r.pos.x) - r.radius, double(r.pos.x) + r.radius));
        const int32_t y =
            RoundToInt32(RandomInRange(w.rng, double(r.pos.y) - r.radius, double(r.pos.y) + r.radius));
        // The draws for speed, x, y and colour stand in separate statements, which fixes their
        // order; changing it would alter the random sequence from here on.
        const int32_t colour = RandomInRange(w.rng, 1, 2) == 1 ? r.color : LightenColor(r.color);
        SpawnShotAt(w, x, y, vx, vy, kShotParticle, 0, 0, 240, colour);
    }
}

} // namespace ostrel

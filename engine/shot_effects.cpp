/*
 * Carries out what a shot does to the robot it hits. ApplyShotFalloff weakens the stored shot, so
 * it runs first and just once per hit; ApplyShotEffect then picks the handler by kind. The
 * handlers trade energy, body, shell, poison and waste, and after a change of body bring the
 * radius, the spot and the shot grid into line. Draining shots, and memory shots stopped by
 * poison, are answered with a new shot, which may move the records of ShotTable in memory.
 */
#include "engine/shot_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/shot_grid.h"
#include "engine/shots.h"
#include "engine/spots.h"
#include "engine/virus.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0xFFFF;

// What energy- and body-taking shots take: a share of the shot's strength, or a fixed amount.
float ExchangeAmount(const World& w, const Shot& sh) {
    const SimSettings& st = w.A();
    if (!st.ShotExchangeProportional) return st.ShotExchangeFixed;
    // Guards the division. Payload 100, strength 40 and reach 10 at proportion 1 give 4000 / 400 =
    // 10.
    if (sh.reach == 0) return 0;
    return sh.payload * sh.nrg / (40 * sh.reach) * st.ShotExchangeProportion;
}

// The target answers from the point of impact, aimed back along the shot with its own motion.
void ReplyShot(World& w, int target, int32_t s, int kind, float value, int32_t color) {
    // Everything needed from the shot is read before SpawnShotAt, because growing the table can
    // leave this reference dangling.
    const Shot& sh = w.ShotTable[s];
    const Robot& t = w.R(target);
    const int32_t x = RoundToInt32(sh.pos.x), y = RoundToInt32(sh.pos.y);
    // A shot flying at 40 into a target moving at 10 is answered with 15 - 40 = -25.
    const int16_t vx = RoundToInt16(1.5 * t.vel.x - sh.vel.x);
    const int16_t vy = RoundToInt16(1.5 * t.vel.y - sh.vel.y);
    const float range = sh.reach * 80;
    SpawnShotAt(w, x, y, vx, vy, kind, target, value, range, color);
}

// A target drained of body or energy dies at the end of the cycle; its killer is credited.
void DeathByShot(World& w, int target, int32_t s) {
    Robot& t = w.R(target);
    if (!(t.body <= 0.5f || t.nrg <= 0.5f)) return;
    // This sets a flag and leaves the robot in its slot, so TakeBodyHit can still send its reply
    // afterwards.
    t.dead = kTrue;
    const Shot& sh = w.ShotTable[s];
    if (!ShotShooterValid(w, sh)) return;
    Robot& k = w.R(sh.shooter);
    if (k.kills < INT32_MAX) k.kills += 1;
    k.mem[cell::kKills] = static_cast<int16_t>(Clamp32000<int32_t>(k.kills)); // the cell holds at most 32000
}

// A memory cell number from a shot: values above 1000 come back into 1..1000.
int16_t ReducedCell(int16_t cell) {
    // 1000 stays, 1001 becomes 1 and 2000 becomes 1000, where a bare remainder would give 0. Zero
    // and negative values pass through; callers sort them out first.
    if (cell > 1000) return static_cast<int16_t>((cell - 1) % 1000 + 1);
    return cell;
}

} // namespace

float ShotDose(const Shot& sh) {
    const float denom = sh.reach * 40;
    if (denom == 0) return 0;
    return sh.nrg / denom * sh.payload;
}

void ApplyShotFalloff(World& w, int32_t s) {
    Shot& sh = w.ShotTable[s];
    const double t = sh.reach != 0 ? double(sh.age) / sh.reach : double(sh.age) + 1;
    if (w.A().DontDecayNrgShots && sh.kind == kShotEnergy) return;
    // Strength holds for most of the way and drops at the end: about 98 % is left at half the
    // reach, about 86 % at nine tenths, and 0 at the full reach. Beyond it the result turns
    // negative.
    sh.nrg = static_cast<float>(sh.nrg * std::atan(40 * t - 40) / std::atan(-40.0));
}

void ApplyShotEffect(World& w, int target, int32_t s) {
    const int kind = w.ShotTable[s].kind;
    if (kind >= 1) {
        MemoryShotHit(w, target, s);
        return;
    }
    switch (kind) {
    case kShotTakeEnergy:
        TakeEnergyHit(w, target, s);
        break;
    case kShotEnergy:
        EnergyHit(w, target, s);
        break;
    case kShotVenom:
        VenomHit(w, target, s);
        break;
    case kShotWaste:
        WasteHit(w, target, s);
        break;
    case kShotPoison:
        PoisonHit(w, target, s);
        break;
    case kShotTakeBody:
        TakeBodyHit(w, target, s);
        break;
    case kShotVirus:
        VirusHit(w, target, s);
        break;
    case kShotSperm:
        SpermHit(w, target, s);
        break;
    default:
        break;
    }
}

void TakeEnergyHit(World& w, int target, int32_t s) {
    Robot& t = w.R(target); // replies grow the shot table, never the robot table
    if (t.nrg <= 0.5f) return;
    {
        const Shot& sh = w.ShotTable[s];
        // Past its reach a shot has negative strength after the falloff, and would hand energy to
        // the target instead of taking it.
        if (w.A().ShotExchangeProportional && sh.nrg < 0) return;
    }
    float a = ExchangeAmount(w, w.ShotTable[s]);
    if (t.corpse) a *= 0.5f;

    // Enough poison keeps energy and body whole: the target spends 0.9 a of poison and sends a
    // back as a poison shot.
    if (t.poison > a) {
        ReplyShot(w, target, s, kShotPoison, a, kYellow);
        t.poison = std::max(0.0f, t.poison - 0.9f * a);
        t.mem[cell::kPoison] = RoundToInt16(t.poison);
    } else {
        // At a = 100 the target loses 90 energy and 1 body, and 100 flies back. With 45 energy
        // left, a drops to 45 and the energy to 0.
        if (0.9f * a > t.nrg) {
            a = t.nrg;
            t.nrg = 0;
        } else {
            t.nrg -= 0.9f * a;
        }
        if (0.01f * a > t.body)
            t.body = 0;
        else
            t.body -= 0.01f * a;
        ReplyShot(w, target, s, kShotEnergy, a, kWhite);
        // The radius comes first, since RefreshShotGridRadius copies it from the robot.
        t.radius = RadiusFromBody(w, t.body);
        RefreshSpotBody(w, t);
        RefreshShotGridRadius(w, target);
    }
    DeathByShot(w, target, s);
}

void TakeBodyHit(World& w, int target, int32_t s) {
    Robot& t = w.R(target);
    if (t.body <= 0) return;
    float a = ExchangeAmount(w, w.ShotTable[s]);
    if (a > 32000) a = 32000;
    const float stop = 20 * t.shell; // what the shell can stop
    // Beyond the shell, 12.5 times the body is the limit, because 0.08 of that is exactly the
    // whole body.
    a = std::min(a, 12.5f * t.body + stop);

    // Shell 10 stops 200: a hit of 300 wears it to 0 and lets 100 through, while one of 150 leaves
    // 2.5.
    t.shell = std::max(0.0f, t.shell - a / 20);
    t.mem[cell::kShell] = RoundToInt16(t.shell);
    if (a < stop) return;
    float taken = a - stop;
    if (taken <= 0) return;

    if (t.corpse) {
        // A corpse pays in body alone, at 10 units a point: 100 taken from body 30 becomes 300 and
        // uses it up.
        taken = std::min(4 * taken, 10 * t.body);
        t.body -= taken / 10;
    } else {
        float spill = 0;
        // Of 100 taken, energy covers 20 and body 8. With energy 12 and body 50, the missing 8
        // spill over to the body at a tenth: 50 - 8 - 0.8 = 41.2.
        if (0.2f * taken > t.nrg) {
            spill = 0.2f * taken - t.nrg;
            t.nrg = 0;
        } else {
            t.nrg -= 0.2f * taken;
        }
        if (0.08f * taken > t.body) {
            spill = spill + 0.08f * taken - 10 * t.body;
            t.body = 0;
        } else {
            t.body -= 0.08f * taken;
        }
        if (spill > 0) {
            if (t.nrg > 0 && spill < t.nrg) {
                t.nrg -= spill;
                spill = 0;
            } else if (t.nrg > 0 && spill > t.nrg) {
                spill -= t.nrg;
                t.nrg = 0;
            }
            if (t.body > 0 && 10 * t.body > spill)
                t.body -= 0.1f * spill;
            else if (t.body > 0 && 10 * t.body < spill)
                t.body = 0;
        }
    }
    t.radius = RadiusFromBody(w, t.body);
    RefreshSpotBody(w, t);
    RefreshShotGridRadius(w, target);
    DeathByShot(w, target, s);
    ReplyShot(w, target, s, kShotEnergy, taken, kWhite);
}

void EnergyHit(World& w, int target, int32_t s) {
    Robot& t = w.R(target);
    if (t.corpse) return;
    const Shot& sh = w.ShotTable[s];
    const float a = sh.reach < 0.00001f ? 0 : sh.nrg;
    t.nrg += 0.95f * a;
    float over = 0;
    if (t.nrg > 32000) {
        // Energy over the cap becomes body at a tenth: 31990 plus 95 from a shot of 100 leaves 85
        // over, so body gains 0.4 + 8.5.
        over = t.nrg - 32000;
        t.nrg = 32000;
    }
    t.body = std::min(t.body + 0.004f * a + 0.1f * over, 32000.0f);
    t.waste += 0.01f * a;
    t.radius = RadiusFromBody(w, t.body);
    RefreshSpotBody(w, t);
    RefreshShotGridRadius(w, target);
}

void VenomHit(World& w, int target, int32_t s) {
    Robot& t = w.R(target);
    Shot& sh = w.ShotTable[s];
    if (t.corpse || sh.targetCell == cell::kDelGene) return;
    const float dose = ShotDose(sh);
    // Written this way round, the test also turns away a dose that is not a number.
    if (!(dose >= 1)) return;

    if (sh.shooterSpecies == t.speciesName) {
        t.venom = std::min(t.venom + dose, 32000.0f);
        t.mem[cell::kVenom] = RoundToInt16(t.venom);
        return;
    }
    if (dose < 20 * t.shell) {
        t.shell -= dose / 20;
        t.mem[cell::kShell] = RoundToInt16(t.shell);
        return;
    }
    // Needs the shell from before the hit: a dose of 300 on shell 10 lets 100 through.
    const float through = dose - 20 * t.shell;
    t.shell = std::max(0.0f, t.shell - dose / 20);
    t.mem[cell::kShell] = RoundToInt16(t.shell);

    t.paralyzed = kTrue;
    t.paralyzeCount = std::min(t.paralyzeCount + through, 32000.0f);
    if (sh.targetCell > 0) {
        sh.targetCell = ReducedCell(sh.targetCell);
        t.venomLoc = sh.targetCell;
    } else {
        t.venomLoc = static_cast<int16_t>(RandomInRange(w.rng, 1, 1000));
    }
    t.venomVal = sh.targetValue;
}

void WasteHit(World& w, int target, int32_t s) {
    const float dose = ShotDose(w.ShotTable[s]);
    // Negative doses, which the falloff produces past the reach, are dropped. Corpses take waste
    // too.
    if (dose >= 0) w.R(target).waste += dose;
}

void PoisonHit(World& w, int target, int32_t s) {
    Robot& t = w.R(target);
    if (t.corpse) return;
    const Shot& sh = w.ShotTable[s];
    const float dose = ShotDose(sh);
    if (sh.shooterSpecies != t.speciesName) {
        t.poisoned = kTrue;
        t.poisonCount = std::min(t.poisonCount + dose, 32000.0f);
        // Poison passes the shell by, unlike venom. A cell of 0 or less means a random one.
        if (sh.targetCell > 0)
            t.poisonLoc = ReducedCell(sh.targetCell);
        else
            t.poisonLoc = static_cast<int16_t>(RandomInRange(w.rng, 1, 1000));
    } else {
        t.poison = std::min(t.poison + dose, 32000.0f);
        t.mem[cell::kPoison] = RoundToInt16(t.poison);
    }
}

void SpermHit(World& w, int target, int32_t s) {
    const Shot& sh = w.ShotTable[s];
    if (sh.cargoLen == 0) return;
    Robot& t = w.R(target);
    // A later hit replaces the DNA of an earlier one and sets 10 again.
    t.fertilized = 10;
    t.mem[cell::kFertilized] = 10;
    t.spermDna = sh.dnaCargo;
    t.spermLen = sh.cargoLen;
}

void MemoryShotHit(World& w, int target, int32_t s) {
    Shot& sh = w.ShotTable[s];
    // Kind 1500 writes cell 500; the reduced number stays in the shot's record.
    sh.kind = static_cast<int16_t>(sh.kind % 1000);
    const int cell = sh.kind;
    if (cell == cell::kDelGene) return;
    int16_t value = sh.payload;
    if (cell == cell::kStrPoison && value > 100) value = 100;
    if (cell == cell::kFdBody || cell == cell::kStrBody || cell == cell::kStrVenom) value = 100;

    Robot& t = w.R(target);
    // The shot wins when half its strength exceeds the poison: at strength 60, poison 29 gives way
    // and 30 holds.
    if (0.5f * sh.nrg > t.poison || t.poison <= 0) {
        t.mem[cell] = value;
        return;
    }
    // Poison defends the memory: the shot is answered instead of obeyed.
    const float strength = sh.nrg;
    const int32_t x = RoundToInt32(sh.pos.x), y = RoundToInt32(sh.pos.y);
    const int16_t vx = RoundToInt16(-sh.vel.x), vy = RoundToInt16(-sh.vel.y);
    SpawnShotAt(w, x, y, vx, vy, kShotPoison, target, 0.5f * strength, sh.reach * 40, kYellow);
    // Strength 60 costs 27 poison and adds 3 waste, together the 30 that the reply carries. It was
    // copied beforehand because the spawn may have moved the shot's record.
    t.poison = std::max(0.0f, t.poison - 0.45f * strength);
    t.waste += 0.05f * strength;
    t.mem[cell::kPoison] = RoundToInt16(t.poison);
}

} // namespace ostrel

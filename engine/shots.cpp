#include "engine/shots.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/forces.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/senses.h"
#include "engine/shape_motion.h"
#include "engine/shot_effects.h"
#include "engine/shot_grid.h"
#include "engine/spots.h"
#include "engine/virus.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {

constexpr int32_t kFreshShotSlots = 50;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kVirusColour = 0xFFFF00;

// A memory value: the payload of every shot stays within the memory's bounds.
int16_t PayloadOf(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(Clamp32000(v));
}

void FreeShot(Shot& sh) {
    sh.inuse = 0;
    sh.held = 0;
    sh.cargoLen = 0;
    sh.dnaCargo.clear();
}

// A slot for a new shot, growing the table by a tenth when every slot is live.
int32_t TakeShotSlot(World& w) {
    int32_t s = FindFreeShotSlot(w);
    if (s == w.ShotTableTop + 1) {
        const int32_t oldTop = w.ShotTableTop;
        w.ShotCursor = oldTop;
        w.ShotTableTop = RoundToInt32(double(oldTop) * 1.1);
        if (w.ShotTableTop <= oldTop) w.ShotTableTop = oldTop + 1;
        w.ShotTable.resize(static_cast<size_t>(w.ShotTableTop) + 1);
        s = oldTop + 1;
    }
    return s;
}

// After a pass that found the table sparse, pack it and cut it down.
void ShrinkShotTable(World& w, int32_t live) {
    if (w.ShotTableTop * 0.7 > live && w.ShotTableTop > 100) {
        CompactShots(w);
        int32_t top = live <= 89 ? 100 : RoundToInt32(live * 1.2);
        // Shots made during the pass behind its scan were not counted: never cut a live one.
        int32_t packed = w.ShotTableTop;
        while (packed > 0 && !w.ShotTable[packed].inuse)
            --packed;
        top = std::max(top, packed);
        w.ShotTableTop = top;
        w.ShotCursor = live == 0 ? 1 : live;
        w.ShotTable.resize(static_cast<size_t>(top) + 1);
    }
    w.ShotsCounted = live;
}

// A target born to the shooter this cycle or the last is spared its parent's shots.
bool IsShootersNewborn(const World& w, const Shot& sh, int target) {
    const Robot& t = w.R(target);
    return sh.shooterId != 0 && t.parentId == sh.shooterId && t.age <= 1;
}

} // namespace

void FillShotKindColours(World& w) {
    w.ShotKindColours.fill(0);
    w.ShotKindColours[-1 + 10] = 255;
    w.ShotKindColours[-2 + 10] = 0xFFFFFF;
    w.ShotKindColours[-3 + 10] = 0xFF0000;
    w.ShotKindColours[-4 + 10] = 0xFF00;
    w.ShotKindColours[-5 + 10] = 0xFFFF;
    w.ShotKindColours[-6 + 10] = 0xFF00FF;
    w.ShotKindColours[-7 + 10] = 0xFFFF00;
}

void ResetShotTable(World& w) {
    w.ShotTable.clear();
    w.ShotTable.shrink_to_fit();
    w.ShotTable.resize(kFreshShotSlots + 1);
    w.ShotTableTop = kFreshShotSlots;
    w.ShotCursor = 1;
    w.ShotsCounting = 0;
    w.ShotsCounted = 0;
    FillShotKindColours(w);
    ClearShotGrid(w);
}

float ComputeShotHitRange(const World& w) {
    const double v = 2.0 * w.A().MaxVelocity + 40;
    const double r = RadiusFromBody(w, 32000);
    return static_cast<float>(std::sqrt(v * v + r * r));
}

int32_t FindFreeShotSlot(World& w) {
    if (w.ShotCursor < 1 || w.ShotCursor > w.ShotTableTop) w.ShotCursor = 1;
    int32_t i = w.ShotCursor;
    int32_t tries = 1;
    while (i >= 1 && i <= w.ShotTableTop && w.ShotTable[i].inuse) {
        i += 1;
        w.ShotCursor = i;
        if (i > w.ShotTableTop) {
            i = 1;
            w.ShotCursor = 1;
        }
        tries += 1;
        if (tries > w.ShotTableTop) return w.ShotTableTop + 1;
    }
    if (w.ShotTableTop < 1) return 1;
    return i;
}

void CompactShots(World& w) {
    int32_t i = 1;
    for (int32_t j = 1; j <= w.ShotTableTop; ++j) {
        if (!w.ShotTable[j].inuse) continue;
        Shot& sj = w.ShotTable[j];
        if (sj.held) {
            if (ShotShooterValid(w, sj)) {
                w.R(sj.shooter).virusShot = i;
            } else {
                // A held virus without its maker can never be launched.
                sj.inuse = 0;
                sj.held = 0;
                sj.cargoLen = 0;
            }
        }
        if (j != i) {
            w.ShotTable[i] = std::move(w.ShotTable[j]);
            FreeShot(w.ShotTable[j]);
        }
        ++i;
    }
}

int16_t NormalizeShotKind(int kind) {
    if (kind >= 1 || kind == kShotParticle) return static_cast<int16_t>(std::min(kind, 32767));
    int k = -(std::abs(kind) % 8);
    return static_cast<int16_t>(k == 0 ? -8 : k);
}

bool ShotShooterValid(const World& w, const Shot& shot) {
    return w.InUse(shot.shooter) && w.R(shot.shooter).uniqueId == shot.shooterId;
}

int32_t FireShot(World& w, int n, int kind, float value, float strength) {
    if (!w.InUse(n)) return -1;
    const int32_t s = TakeShotSlot(w);
    if (value > 32000) value = 32000;

    Robot& r = w.R(n); // the robot table does not move while shots are made
    Shot& sh = w.ShotTable[s];
    sh = Shot{};
    sh.inuse = kTrue;
    sh.shooter = static_cast<int16_t>(n);
    sh.shooterId = r.uniqueId;
    sh.shooterSpecies = r.speciesName;
    sh.byVeg = r.veg;
    sh.color = r.color;
    sh.payload = PayloadOf(VbInt(value));
    sh.kind = NormalizeShotKind(kind);
    if (sh.kind == kShotEnergy) sh.color = kWhite;

    int cell = r.mem[cell::kVLoc];
    if (cell < 1 || cell > 1000) cell = static_cast<int>(ModSign(cell - 1, 1000)) + 1;
    sh.targetCell = static_cast<int16_t>(cell);
    sh.targetValue = r.mem[cell::kVenVal];

    RandomInRange(w.rng, -2, 2); // drawn and not used
    double a = r.aim;
    if (r.mem[cell::kBackShot] != 0) {
        a = NormalizeAngle(static_cast<float>(r.aim - kPi));
        r.mem[cell::kBackShot] = 0;
    }
    if (r.mem[cell::kAimShoot] != 0) {
        r.mem[cell::kAimShoot] = static_cast<int16_t>(ModSign(r.mem[cell::kAimShoot], 1256));
        a = r.aim - r.mem[cell::kAimShoot] / 200.0;
        r.mem[cell::kAimShoot] = 0;
    }
    a += RandomInRange(w.rng, -20, 20) / 200.0;

    const Vector d = VecMake(static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)));
    sh.pos = VecAdd(r.pos, VecScale(d, r.radius));
    sh.vel = VecAdd(r.vel, VecScale(d, 40));
    sh.lastPos = VecSub(sh.pos, sh.vel);

    if (r.organismBody > 10) {
        const double t = std::log(std::fabs(r.organismBody)) * 60 * strength;
        sh.reach = static_cast<float>(IntDiv(t + 41, 40));
        sh.nrg = sh.reach * 40;
    } else {
        sh.reach = strength;
        sh.nrg = strength * 40;
    }

    if (sh.kind == kShotVirus) {
        sh.color = kVirusColour;
        sh.cargoGene = RoundToInt16(value);
        sh.held = kTrue;
        if (!CopyGeneToShot(w, s, w.ShotTable[s].cargoGene)) {
            FreeShot(w.ShotTable[s]);
            return -1;
        }
    }
    Shot& fired = w.ShotTable[s];
    if (fired.kind == kShotEnergy) fired.nrg = value;
    if (fired.kind == kShotSperm) {
        fired.dnaCargo = r.dna;
        fired.cargoLen = r.dnalen;
    }
    return s;
}

int32_t SpawnShotAt(World& w, int32_t x, int32_t y, int16_t vx, int16_t vy, int kind, int shooter,
                    float value, float range, int32_t color) {
    const int32_t s = TakeShotSlot(w);
    Shot& sh = w.ShotTable[s];
    sh = Shot{};
    sh.shooter = static_cast<int16_t>(shooter);
    int ploc = 0;
    if (w.InUse(shooter)) {
        const Robot& r = w.R(shooter);
        sh.shooterId = r.uniqueId;
        sh.shooterSpecies = r.speciesName;
        sh.byVeg = r.veg;
        ploc = r.mem[cell::kPLoc];
    }
    sh.pos = VecMake(float(x), float(y));
    sh.vel = VecMake(vx, vy);
    sh.lastPos = VecSub(sh.pos, sh.vel);
    sh.color = color;
    sh.inuse = kTrue;

    sh.nrg = range + 41;
    if (value > 32000) value = 32000;
    if (kind == kShotEnergy) sh.nrg = value;
    sh.reach = static_cast<float>(IntDiv(double(range) + 41, 40));
    sh.payload = PayloadOf(RoundEven(value));
    sh.kind = NormalizeShotKind(kind);
    if (ploc > 0) {
        const int c = ploc % 1000;
        sh.targetCell = static_cast<int16_t>(c == 0 ? 1000 : c);
    }
    return s;
}

int32_t LightenColor(int32_t color) {
    int32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int v = (color >> shift) & 0xFF;
        const int lit = RoundToInt32((255.0 - v) / 2 + v);
        out |= lit << shift;
    }
    return out;
}

int16_t ShotHitTest(World& w, int32_t s) {
    return ShotHitTestWith(w, s, w.UseShotGrid);
}

namespace {
// A shot past a side of the field comes in at the other side when the field wraps that way, or
// stops at the side and turns back.
inline void WrapOrBounce(float& pos, float& vel, float side, bool wrap) {
    if (wrap) {
        if (pos > side) pos -= side;
        if (pos < 0) pos += side;
        return;
    }
    if (pos > side) {
        pos = side;
        vel = -std::fabs(vel);
    }
    if (pos < 0) {
        pos = 0;
        vel = std::fabs(vel);
    }
}
} // namespace

namespace {
// When within this cycle's movement a shot at P moving by V meets a robot at (x, y) moving by
// (vx, vy): 0 when the shot starts inside it, a time in (0, 1), or -1 for never.
inline double ContactTime(Vector P, Vector V, float x, float y, float vx, float vy, float radius) {
    const double dx = double(P.x) - x, dy = double(P.y) - y;
    const double dd = dx * dx + dy * dy;
    // The square of a float is exact in a double: at or beyond it the root is no smaller.
    if (dd < double(radius) * radius && std::sqrt(dd) < radius) return 0;
    const double wx = double(V.x) - vx, wy = double(V.y) - vy;
    const double ww = wx * wx + wy * wy;
    if (ww == 0) return -1;
    const double along = wx * dx + wy * dy;
    const double disc = along * along - (dd - double(radius) * radius) * ww;
    if (disc < 0) return -1;
    const double root = std::sqrt(disc);
    const double t1 = (-along - root) / ww, t2 = (-along + root) / ww;
    if (t1 > 0 && t1 < 1) return t1;
    if (t2 > 0 && t2 < 1) return t2;
    return -1;
}

// A meeting this early ends the scan in slot order.
constexpr double kFinalContact = 0.2;
// Relative room for rounding in the bound of the reach of a shot.
constexpr double kBoundSlack = 1e-6;

// A robot a shot at P moving by V meets lies on each axis within its radius plus both movements
// along that axis of P: the largest of these, with room for rounding, rules out the others.
ShotGridBound MeetingBound(const World& w, Vector P, Vector V) {
    const auto& g = w.ShotGrid;
    return ShotGridBound{P.x, P.y, (g.maxRadius + g.maxVx + std::fabs(double(V.x))) * (1 + kBoundSlack) + 1,
                         (g.maxRadius + g.maxVy + std::fabs(double(V.y))) * (1 + kBoundSlack) + 1};
}

// Whether the bound can narrow the grid's window: all its numbers finite.
bool Finite(const ShotGridBound& b) {
    return std::isfinite(b.bx) && std::isfinite(b.by) && std::isfinite(b.px) && std::isfinite(b.py);
}

// Fewer entries than this in the grid, and it stays in the caches by itself.
constexpr size_t kFetchShotGridFrom = 8192;

// Asks the memory for the starts of the grid cells that shot s's hit test will walk, or with
// `entries`, for the robots those cells hold (their starts were asked for before). The window is
// the test's own, taken from where the shot is before the field's sides move it.
void FetchShotGridAhead(const World& w, int32_t s, bool entries) {
    const auto& g = w.ShotGrid;
    if (!w.UseShotGrid || !g.built || g.entries.size() < kFetchShotGridFrom || s < 1 || s > w.ShotTableTop ||
        static_cast<size_t>(s) >= w.ShotTable.size())
        return;
    const Shot& sh = w.ShotTable[static_cast<size_t>(s)];
    if (!sh.inuse || sh.impact) return;
    const ShotGridBound bound = MeetingBound(w, sh.pos, sh.vel);
    ShotGridWindow win;
    if (!ShotGridWindowOf(w, sh.lastPos.x, sh.lastPos.y, Finite(bound) ? &bound : nullptr, win)) return;
    for (int cy = win.cy0; cy <= win.cy1; ++cy) {
        const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(g.nx);
        FetchGridRow(g.start.data(), row + static_cast<size_t>(win.cx0), row + static_cast<size_t>(win.cx1),
                     g.entries.data(), entries);
    }
}
} // namespace

int16_t ShotHitTestWith(World& w, int32_t s, bool useGrid) {
    Shot& sh = w.ShotTable[s];
    const SimSettings& st = w.A();

    const float height = float(st.FieldHeight), width = float(st.FieldWidth);
    WrapOrBounce(sh.pos.y, sh.vel.y, height, st.WrapTopDown);
    WrapOrBounce(sh.pos.x, sh.vel.x, width, st.WrapLeftRight);

    const Vector P = sh.pos, V = sh.vel, last = sh.lastPos;
    const float range = w.ShotHitRange;
    double best = 100;
    int hit = 0;
    const int highest = std::min<int>(w.HighestRobot, w.RobotTableTop());

    const auto& g = w.ShotGrid;
    const ShotGridBound bound = MeetingBound(w, P, V);
    const double bx = bound.bx, by = bound.by;
    const bool bounded = Finite(bound);

    ShotGridWindow win;
    if (useGrid && ShotGridWindowOf(w, last.x, last.y, bounded ? &bound : nullptr, win)) {
        // The scan in slot order takes the lowest slot met by kFinalContact, else the earliest
        // meeting, the lowest slot among equals: the same choice made here in cell order.
        const int shooter = sh.shooter;
        const int32_t shooterId = sh.shooterId;
        int finalHit = INT32_MAX;
        double finalT = 0;
        for (int cy = win.cy0; cy <= win.cy1; ++cy) {
            const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(g.nx);
            const int32_t end = g.start[row + static_cast<size_t>(win.cx1) + 1];
            for (int32_t e = g.start[row + static_cast<size_t>(win.cx0)]; e < end; ++e) {
                const auto& en = g.entries[static_cast<size_t>(e)];
                if (std::fabs(last.x - en.x) >= range || std::fabs(last.y - en.y) >= range) continue;
                if (bounded && (std::fabs(double(P.x) - en.x) > bx || std::fabs(double(P.y) - en.y) > by))
                    continue;
                const int i = en.robot;
                if (i > highest || i >= finalHit) continue;
                // A filed robot is in use: its shooter is here when the ids agree.
                if (i == shooter && en.uniqueId == shooterId) continue;
                const double t = ContactTime(P, V, en.x, en.y, en.vx, en.vy, en.radius);
                if (t < 0) continue;
                if (t <= kFinalContact) {
                    finalHit = i;
                    finalT = t;
                } else if (t < best || (t == best && i < hit)) {
                    best = t;
                    hit = i;
                }
            }
        }
        if (finalHit != INT32_MAX) {
            hit = finalHit;
            best = finalT;
        }
    } else {
        const bool shooterHere = ShotShooterValid(w, sh);
        for (int i = 1; i <= highest; ++i) {
            const Robot& r = w.RobotTable[i];
            if (!r.inuse || (shooterHere && i == sh.shooter)) continue;
            if (std::fabs(last.x - r.pos.x) >= range || std::fabs(last.y - r.pos.y) >= range) continue;
            const double t = ContactTime(P, V, r.pos.x, r.pos.y, r.vel.x, r.vel.y, r.radius);
            if (t < 0) continue;
            if (t < best) {
                best = t;
                hit = i;
            }
            if (best <= kFinalContact) break;
        }
    }

    if (best <= 1) {
        sh.pos.x = static_cast<float>(P.x + V.x * best);
        sh.pos.y = static_cast<float>(P.y + V.y * best);
    }
    return static_cast<int16_t>(hit);
}

void ShotsCycle(World& w) {
    w.ShotsCounting = 0;
    int32_t last = w.ShotTableTop; // shots added above this wait for the next pass
    if (w.UseShotGrid) BuildShotGrid(w);

    for (int32_t s = 1; s <= last; ++s) {
        if (s % 250 == 0) {
            // Menus may run here: they can remove robots or start a new simulation.
            w.host->Yield();
            last = std::min(last, w.ShotTableTop);
            if (s > last) break;
            if (w.UseShotGrid && w.host->YieldMayMoveRobots()) BuildShotGrid(w);
        }
        // In a large world the grid's cells and robots that the hit tests a few shots on will
        // read are asked for ahead.
        FetchShotGridAhead(w, s + 4, false);
        FetchShotGridAhead(w, s + 2, true);
        if (w.ShotTable[s].impact) {
            Shot& sh = w.ShotTable[s];
            FreeShot(sh);
            sh.impact = 0;
        }
        if (!w.ShotTable[s].inuse) continue;

        w.ShotsCounting += 1;
        {
            const Shot& sh = w.ShotTable[s];
            if (sh.kind == kShotEnergy && w.EnergyRingSlot >= 0 && w.EnergyRingSlot <= 100) {
                int32_t& ring = w.EnergyRing[w.EnergyRingSlot];
                ring = RoundToInt32(double(ring) + sh.nrg);
            }
        }

        const Shot& sh = w.ShotTable[s];
        const int target = (sh.kind == kShotParticle || sh.held) ? 0 : ShotHitTest(w, s);
        if (target > 0 && !IsShootersNewborn(w, w.ShotTable[s], target)) {
            ApplyShotFalloff(w, s);
            ApplyShotEffect(w, target, s);
            const Shot& hit = w.ShotTable[s]; // the effect may have grown the table
            ShotSense(w, target, hit.lastPos.x, hit.lastPos.y, hit.kind);
            w.ShotTable[s].impact = kTrue;
        }

        if (w.ObstacleCount > 0) {
            ShotObstacleContact(w, s);
            // An absorbed virus is gone: its maker's launch must not find it held.
            if (!w.ShotTable[s].inuse) w.ShotTable[s].held = 0;
        }

        Shot& mv = w.ShotTable[s];
        mv.lastPos = mv.pos;
        mv.pos = VecAdd(mv.pos, mv.vel);
        if (!mv.held && !(w.A().DontDecayNrgShots && mv.kind == kShotEnergy)) {
            mv.age = static_cast<int16_t>(std::min<int>(mv.age + 1, 32767));
        }
        if (mv.age > mv.reach) FreeShot(mv);
    }

    ClearShotGrid(w);
    ShrinkShotTable(w, w.ShotsCounting);
}

} // namespace ostrel

// The per-cycle tie update: tie counts, organism body, sharing between cells, and the tie
// commands that the DNA stored during the cycle.
#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/spots.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "engine/world.h"

namespace ostrel {

using namespace tiecell;

namespace {

constexpr float kCap = 32000;

// Limits the top only; negative values pass through, so callers see to the lower bound themselves.
float CapTop(float v) {
    return v > kCap ? kCap : v;
}
float Sgn(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// The flash goes on the creating side's entry: our own when we made the tie, else the partner's.
void FlashTransfer(World& w, int n, int k) {
    Tie& t = w.R(n).ties[k];
    if (!t.receiver) {
        t.flashTransfer = kTrue;
        return;
    }
    const int o = t.other;
    const int os = t.otherSlot;
    // The partner's entry is reached by the slot number stored in our tie, so both the robot and
    // the index are checked before the write.
    if (w.InUse(o) && os >= 0 && os <= kTieSlots) w.R(o).ties[os].flashTransfer = kTrue;
}

// Poison in the robot being drained stops the drain and poisons the taker instead.
// True when the defence held.
bool PoisonDefence(World& w, int n, int o, float take) {
    // The defence costs a quarter of the attempted take. A take of 40 needs more than 10 poison in
    // the partner; it then loses 10, and the taker's poisonCount grows by 10. Robots of the same
    // species do not set it off.
    const float p = std::fabs(take) / 4;
    Robot& r = w.R(n);
    Robot& other = w.R(o);
    if (!(other.poison > p) || other.speciesName == r.speciesName) return false;
    r.poisonCount = CapTop(r.poisonCount + p);
    r.poisoned = kTrue;
    other.poison -= p;
    other.mem[kPoison] = RoundToInt16(other.poison);
    // The target cell is the partner's choice if positive, folded into 1..1000; taking 1 off
    // before the remainder and adding it after keeps 1000 itself valid. Otherwise the cell is
    // random.
    const int16_t ploc = other.mem[kPLoc];
    if (ploc > 0)
        r.poisonLoc = static_cast<int16_t>(ModSign(ploc - 1, 1000) + 1);
    else
        r.poisonLoc = static_cast<int16_t>(RandomInRange(w.rng, 1, 1000));
    return true;
}

template <typename F> void ForEachTieNumbered(World& w, int n, int d, F f) {
    for (int k = 1; k <= kMaxTies; ++k) {
        const int o = w.R(n).ties[k].other;
        // Ties fill the slots from 1 without gaps, so the first empty entry ends the list. Several
        // ties may carry the same number, and `f` then runs for each of them.
        if (o <= 0) break;
        if (w.R(n).ties[k].num == d) f(k, o);
    }
}

void EnergyCommand(World& w, int n, int d) {
    Robot& r = w.R(n);
    // Positive values give energy to the partner, negative ones take it. A robot of age 0, or one
    // with negative body or energy, transfers nothing.
    float v = r.mem[kTieVal];
    if (r.body < 0 || r.nrg < 0) v = 0;
    if (v > 0 && v > r.nrg) v = r.nrg;
    if (r.age == 0) v = 0;
    v = ClampRange(v, -3000.0f, 1000.0f);
    // `v` is captured by reference, so a take that is cut down or stopped at one tie stays that
    // way for the ties after it.
    ForEachTieNumbered(w, n, d, [&](int k, int o) {
        Robot& me = w.R(n);
        Robot& other = w.R(o);
        if (v > 0) {
            // Giving 100 costs us 100 and reaches the partner as 70 energy, 2.9 body and 1 waste.
            // At StoreBody's rate of ten energy to one body, that adds up to 100 again.
            other.nrg = CapTop(other.nrg + 0.7f * v);
            other.body = CapTop(other.body + 0.029f * v);
            other.waste += 0.01f * v;
            other.radius = RadiusFromBody(w, other.body);
            RefreshSpotBody(w, other);
            me.nrg -= v;
        } else if (v < 0) {
            // A take is bounded by a tenth of our own body, then by the partner's energy: with
            // body 500 a request of -80 becomes -50, and a partner holding 30 yields 30.
            if (std::fabs(v) > me.body / 10) v = -std::fabs(me.body) / 10;
            if (std::fabs(v) > other.nrg) v = other.nrg > 0 ? -other.nrg : 0;
            // Must come after the limits, because the poison spent depends on the take that would
            // really happen.
            if (PoisonDefence(w, n, o, v)) v = 0;
            other.nrg += v;
            if (other.nrg < 0 && !other.dead) {
                other.dead = kTrue;
                // Stopping at 32000 keeps the count within the 16-bit cell it is copied to.
                me.kills = me.kills + 1 > 32000 ? 32000 : me.kills + 1;
                me.mem[kKills] = static_cast<int16_t>(me.kills);
            }
            // What is taken is split as in a gift: 0.7 to energy, 0.029 to body and 0.01 to waste.
            const float a = std::fabs(v);
            me.nrg = CapTop(me.nrg + 0.7f * a);
            me.body = CapTop(me.body + 0.029f * a);
            me.radius = RadiusFromBody(w, me.body);
            RefreshSpotBody(w, me);
            me.waste += a / 100;
        }
        FlashTransfer(w, n, k);
    });
}

void VenomCommand(World& w, int n, int d) {
    {
        // The request is limited to -100..100 and to the venom held, then written back, because
        // the loop below reads it from the cell for each tie. With 37.4 venom a request of 80
        // becomes 37.
        Robot& r = w.R(n);
        float v = r.mem[kTieVal];
        if (v > 100) v = 100;
        if (v > RoundEven(r.venom)) v = float(RoundEven(r.venom));
        if (v < -100) v = -100;
        r.mem[kTieVal] = RoundToInt16(v);
    }
    ForEachTieNumbered(w, n, d, [&](int k, int o) {
        Robot& me = w.R(n);
        Robot& other = w.R(o);
        const int16_t v = me.mem[kTieVal];
        // A gift of venom acts at once: it lengthens the partner's paralysis instead of joining
        // its store. The cell it strikes comes from kVLoc, held to 999 at most, or is random when
        // kVLoc is not positive.
        if (v > 0) {
            other.paralyzeCount += v;
            other.paralyzed = kTrue;
            if (me.mem[kVLoc] > 0) {
                if (me.mem[kVLoc] > 999) me.mem[kVLoc] = 999;
                other.venomLoc = me.mem[kVLoc];
            } else {
                other.venomLoc = static_cast<int16_t>(RandomInRange(w.rng, 1, 1000));
            }
            other.venomVal = me.mem[kVenVal];
            me.venom -= v;
        } else {
            // A negative request moves venom from the partner's store into ours, at most all that
            // it has.
            const float a = std::fabs(float(v));
            if (a < other.venom) {
                other.venom -= a;
                me.venom += a;
            } else {
                me.venom += other.venom;
                other.venom = 0;
            }
        }
        me.mem[kVenom] = RoundToInt16(me.venom);
        FlashTransfer(w, n, k);
    });
}

void WasteCommand(World& w, int n, int d) {
    {
        // Limited to -1000..1000 and to the waste held, then written back for the loop to read, as
        // in VenomCommand.
        Robot& r = w.R(n);
        float v = r.mem[kTieVal];
        if (v > 1000) v = 1000;
        if (v > RoundEven(r.waste)) v = float(RoundEven(r.waste));
        if (v < -1000) v = -1000;
        r.mem[kTieVal] = RoundToInt16(v);
    }
    ForEachTieNumbered(w, n, d, [&](int k, int o) {
        Robot& me = w.R(n);
        Robot& other = w.R(o);
        const float v = me.mem[kTieVal];
        if (v > 0) {
            // A thousandth of the waste handed over is added to our own pwaste: passing on 500
            // adds 0.5.
            other.waste += v;
            me.waste -= v;
            me.pwaste += v / 1000;
        } else {
            const float a = std::fabs(v);
            if (a < other.waste) {
                other.waste -= a;
                me.waste += a;
                other.pwaste += a / 10;
            } else {
                me.waste += other.waste;
                other.pwaste += other.waste / 10;
                other.waste = 0;
            }
            other.pwaste += a;
        }
        FlashTransfer(w, n, k);
    });
}

void BodyCommand(World& w, int n, int d) {
    Robot& r = w.R(n);
    float v = r.mem[kTieVal];
    // A gift cannot exceed the body we have. The zero for an unfit or newborn robot comes after
    // it, and the last clamp holds the request to -300..100.
    if (v > 0 && v > r.body) v = r.body;
    if (r.body < 0 || r.nrg < 0 || r.age == 0) v = 0;
    v = ClampRange(v, -300.0f, 100.0f);
    ForEachTieNumbered(w, n, d, [&](int k, int o) {
        Robot& me = w.R(n);
        Robot& other = w.R(o);
        if (v > 0) {
            // Giving 100 body reaches the partner as 100 energy, 89 body and 0.1 waste.
            other.nrg = CapTop(other.nrg + v);
            other.body = CapTop(other.body + 0.89f * v);
            other.waste += 0.001f * v;
            other.radius = RadiusFromBody(w, other.body);
            RefreshSpotBody(w, other);
            me.body -= v;
        } else if (v < 0) {
            // A take acts only when it asks for more than a tenth of our body, and takes a tenth.
            if (std::fabs(v) <= me.body / 10)
                v = 0;
            else if (me.body > 0)
                v = -me.body / 10;
            // With body 500 a request of -40 has become 0 by now and one of -80 has become -50; a
            // partner with only 30 body gives up 30. The poison test follows, so that it sees the
            // final amount.
            if (std::fabs(v) > other.body) v = other.body > 0 ? -other.body : 0;
            if (PoisonDefence(w, n, o, v)) v = 0;
            other.body += v;
            const float a = std::fabs(v);
            me.nrg = CapTop(me.nrg + a);
            me.body = CapTop(me.body + 0.89f * a);
            me.waste += 0.001f * a;
            me.radius = RadiusFromBody(w, me.body);
            RefreshSpotBody(w, me);
        }
        FlashTransfer(w, n, k);
    });
}

// The request cell of waste, shell and slime sharing: the percentage kept, 0..99.
int16_t SharePercent(Robot& r, int cell) {
    // The limited value is also written back to the cell, so 150 reads as 99 for the next tie that
    // shares in this pass.
    if (r.mem[cell] >= 100) r.mem[cell] = 99;
    if (r.mem[cell] < 0) r.mem[cell] = 0;
    return r.mem[cell];
}

void SharePool(float& own, float& theirs, int16_t percent) {
    // Both stores are pooled and divided anew: 100 and 50 at 60 percent become 90 and 60. Whatever
    // would lift either side above 32000 is lost.
    const float pool = own + theirs;
    own = CapTop(pool * percent / 100);
    theirs = CapTop(pool * (100 - percent) / 100);
}

} // namespace

void ShareEnergy(World& w, int n, int slot) {
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    Robot& r = w.R(n);
    Robot& other = w.R(o);
    // With either energy below zero nothing is shared, and the request cell is left as it is.
    if (r.nrg < 0 || other.nrg < 0) return;
    int16_t& cell = r.mem[kShareNrg];
    if (cell <= 0)
        cell = 0;
    else {
        // Unlike SharePercent, this folds large values and allows a full 100: 250 becomes 50, 200
        // becomes 100. Folding the result again changes nothing, so later ties read the same
        // percentage.
        cell = static_cast<int16_t>(cell % 100);
        if (cell == 0) cell = 100;
    }
    // The target is our part of the joint energy. With 200 and 800 at 50 percent it is 500, a move
    // of 300; a body of 100 cuts that to 100.
    const float target = CapTop((r.nrg + other.nrg) * cell / 100);
    float delta = target - r.nrg;
    // The sharing robot's body bounds the energy moved in one cycle.
    if (std::fabs(delta) > r.body) delta = Sgn(delta) * r.body;
    // These four tests shorten the move so that neither robot passes 32000 or drops below zero
    // through it.
    if (r.nrg + delta > kCap) delta = kCap - r.nrg;
    if (r.nrg + delta < 0) delta = -r.nrg;
    if (other.nrg - delta > kCap) delta = other.nrg - kCap;
    if (other.nrg - delta < 0) delta = other.nrg;
    r.nrg += delta;
    other.nrg -= delta;
    // The sharing robot pays one percent of the amount moved, whichever way it went.
    r.nrg -= std::fabs(delta) * 0.01f;
    r.nrg = CapTop(r.nrg);
    other.nrg = CapTop(other.nrg);
}

void ShareWaste(World& w, int n, int slot) {
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    const int16_t pc = SharePercent(w.R(n), kShareWaste);
    SharePool(w.R(n).waste, w.R(o).waste, pc);
}

void ShareShell(World& w, int n, int slot) {
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    const int16_t pc = SharePercent(w.R(n), kShareShell);
    SharePool(w.R(n).shell, w.R(o).shell, pc);
    // Both robots' cells are refreshed, since the pool changed both stores.
    w.R(n).mem[kShell] = RoundToInt16(w.R(n).shell);
    w.R(o).mem[kShell] = RoundToInt16(w.R(o).shell);
}

void ShareSlime(World& w, int n, int slot) {
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    const int16_t pc = SharePercent(w.R(n), kShareSlime);
    SharePool(w.R(n).slime, w.R(o).slime, pc);
}

void UpdateTies(World& w, int n) {
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    // Dead ties are dropped first, so the loops below meet only partners that are still there. The
    // tie number is read now and used after the sharing and deletion steps.
    const int16_t d0 = w.R(n).mem[kTieNum];
    w.R(n).organismBody = w.R(n).body;

    for (int k = 1; k <= kMaxTies; ++k) {
        const int o = w.R(n).ties[k].other;
        if (o <= 0) break;
        // For a robot that is not multi, organismBody stays at its own body and nothing is shared.
        if (!w.R(n).multi) continue;
        if (!w.R(n).ties[k].receiver) {
            // Sharing happens from the creating side only.
            if (w.R(n).mem[kShareNrg] > 0) {
                ShareEnergy(w, n, k);
                w.R(n).ties[k].flashShare = kTrue;
            }
            if (w.R(n).mem[kShareWaste] > 0) {
                ShareWaste(w, n, k);
                w.R(n).ties[k].flashShare = kTrue;
            }
            if (w.R(n).mem[kShareShell] > 0) {
                ShareShell(w, n, k);
                w.R(n).ties[k].flashShare = kTrue;
            }
            if (w.R(n).mem[kShareSlime] > 0) {
                ShareSlime(w, n, k);
                w.R(n).ties[k].flashShare = kTrue;
            }
        }
        // Adds directly tied partners only; cells further along the organism are not counted.
        w.R(n).organismBody += w.R(o).body;
    }

    Robot& r = w.R(n);
    // Cleared after the loop, not inside it, so that each tie is served by the same requests.
    r.mem[kShareNrg] = r.mem[kShareWaste] = r.mem[kShareShell] = r.mem[kShareSlime] = 0;
    const int count = CountTies(w, n);
    r.numties = float(count);
    r.mem[kNumTies] = static_cast<int16_t>(count);
    if (count == 0) {
        // The other command cells wait until the robot has a tie again.
        r.multi = kFalse;
        r.mem[kMulti] = 0;
        return;
    }

    if (r.mem[kDelTie] != 0) {
        const int16_t del = r.mem[kDelTie];
        // The tie that moves down into a tested slot is not tested again in this pass.
        for (int k = 1; k <= count; ++k) {
            const Tie& t = w.R(n).ties[k];
            // `count` is not lowered as ties go, so the last passes can meet emptied entries; the
            // test on `other` skips them.
            if (t.num == del && t.other > 0) DeleteTie(w, n, t.other);
        }
        w.R(n).mem[kDelTie] = 0;
    }

    for (int k = 1; k <= 4; ++k) {
        Robot& me = w.R(n);
        // The four angle cells belong to slots 1 to 4 by position, not by tie number. A cell value
        // of 628 sets 3.14, and kUnset leaves the angle alone.
        const int16_t ang = me.mem[kTieAng1 + k - 1];
        if (ang != kUnset) me.ties[k].tieAngle = float(ang) / 200;
    }
    for (int k = 1; k <= 4; ++k) {
        const int16_t len = w.R(n).mem[kTieLen1 + k - 1];
        // Lengths of 120 or less are ignored. A longer one is also set on the partner's entry, so
        // that both ends of the tie agree.
        if (len <= 120) continue;
        w.R(n).ties[k].lengthSet = len;
        const int o = w.R(n).ties[k].other;
        if (o > 0 && w.InUse(o)) {
            const int ps = FindTieTo(w, o, n);
            if (ps > 0) w.R(o).ties[ps].lengthSet = len;
        }
    }

    // The number stored in kTieNum wins over kTiePres. When both are 0 no tie is addressed, and
    // the return leaves the remaining command cells as they are.
    const int16_t d = d0 != 0 ? d0 : w.R(n).mem[kTiePres];
    if (d == 0) return;

    if (w.R(n).multi) {
        for (int k = 1; k <= kMaxTies; ++k) {
            Robot& me = w.R(n);
            Tie& t = me.ties[k];
            const int o = t.other;
            if (o <= 0) break;
            if (t.kind != 3 || t.num != d) continue;
            const int ps = FindTieTo(w, o, n);
            // 0 is a valid angle, so "no request" needs the kUnset marker. A negative value frees
            // the angle; others are folded at 1256 and fix it.
            if (me.mem[kFixAng] != kUnset) {
                if (me.mem[kFixAng] < 0)
                    t.angleFixed = kFalse;
                else {
                    t.tieAngle = float(ModSign(me.mem[kFixAng], 1256)) / 200;
                    t.angleFixed = kTrue;
                }
            }
            if (me.mem[kFixLen] != 0) {
                // The request counts between the robots' edges, so both radii are added: 100 with
                // radii 60 and 55 gives a rest length of 215. Its sign is dropped.
                double len =
                    RoundEven(std::abs(int(me.mem[kFixLen])) + double(me.radius) + double(w.R(o).radius));
                if (len > 32000) len = 32000;
                t.restLength = float(len);
                if (ps > 0) w.R(o).ties[ps].restLength = float(len);
            }
            if (me.mem[kStiffTie] != 0) {
                int16_t& cell = me.mem[kStiffTie];
                // The remainder is taken before the sign test: 250 becomes 50, -30 becomes 1, but
                // -200 leaves 0 and so becomes 100. A value of 40 gives damping 0.2 and stiffness
                // 0.1, set on both ends.
                cell = static_cast<int16_t>(cell % 100);
                if (cell == 0) cell = 100;
                if (cell < 0) cell = 1;
                t.damping = float(cell) * 0.005f;
                t.stiffness = float(cell) * 0.0025f;
                if (ps > 0) {
                    w.R(o).ties[ps].damping = t.damping;
                    w.R(o).ties[ps].stiffness = t.stiffness;
                }
            }
        }
    }
    {
        Robot& me = w.R(n);
        // Reset to kUnset rather than 0, which the next cycle would take as a request for angle 0.
        me.mem[kFixAng] = kUnset;
        me.mem[kFixLen] = 0;
        me.mem[kStiffTie] = 0;
    }

    const int16_t loc = w.R(n).mem[kTieLoc];
    // Negative locations pick a transfer command instead of a cell. Numbers in this range without
    // a case do nothing but are still cleared; values outside it stay in place together with
    // kTieVal.
    if (loc >= -1000 && loc <= -1) {
        if (w.R(n).mem[kTieVal] != 0) {
            switch (loc) {
            case -1:
                EnergyCommand(w, n, d);
                break;
            case -3:
                VenomCommand(w, n, d);
                break;
            case -4:
                WasteCommand(w, n, d);
                break;
            case -6:
                BodyCommand(w, n, d);
                break;
            default:
                break;
            }
        }
        // Cleared once the command has run for all matching ties, since the venom and waste
        // commands read kTieVal inside their loops.
        w.R(n).mem[kTieLoc] = 0;
        w.R(n).mem[kTieVal] = 0;
    }
    w.R(n).mem[kTieNum] = 0;
}

} // namespace ostrel

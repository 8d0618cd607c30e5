// Senses through ties: reading the robot at the far end of a tie, writing into its memory,
// and measuring the addressed tie's angle and length.
#include <cmath>

#include "engine/forces.h"
#include "engine/numeric.h"
#include "engine/tie_cells.h"
#include "engine/ties.h"
#include "engine/world.h"

namespace ostrel {

using namespace tiecell;

namespace {

// Flags the tie on the entry whose `receiver` is false: its own entry when this robot holds that
// side, otherwise the partner's, found through `otherSlot`. The range test keeps a bad stored
// index from writing outside the partner's tie array.
void FlashMemory(World& w, int n, int k) {
    Tie& t = w.R(n).ties[k];
    if (!t.receiver) {
        t.flashMemory = kTrue;
        return;
    }
    const int o = t.other;
    const int os = t.otherSlot;
    if (w.InUse(o) && os >= 0 && os <= kTieSlots) w.R(o).ties[os].flashMemory = kTrue;
}

bool HasTies(const Robot& r) {
    return r.numties > 0 && r.ties[1].other > 0;
}

} // namespace

// Pushes one value from this robot's cells into a tied robot's memory. Ties are picked by number,
// and several may share one. A zero number or a location outside 1 to 1000 returns before anything
// is spent, so the pending value stays in its cell.
void WriteMemoryThroughTies(World& w, int n) {
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    Robot& r = w.R(n);
    const int16_t num = r.mem[kTieNum];
    if (num == 0 || !HasTies(r) || r.mem[kTieLoc] < 1 || r.mem[kTieLoc] > 1000) return;
    for (int k = 1; k <= kMaxTies; ++k) {
        const int o = w.R(n).ties[k].other;
        if (o <= 0) break;
        if (w.R(n).ties[k].num != num) continue;
        Robot& me = w.R(n);
        // Only the first matching tie carries the value: the cells are spent on it.
        if (me.mem[kTieLoc] >= 1 && me.mem[kTieLoc] <= 1000) {
            w.R(o).mem[me.mem[kTieLoc]] = me.mem[kTieVal];
            me.mem[kTieVal] = 0;
            // Zeroing the location makes the range test above fail for later matches, which keeps
            // the value from being written twice.
            me.mem[kTieLoc] = 0;
        }
        // Runs for later ties with the same number too; they are flagged although they receive no
        // value.
        FlashMemory(w, n, k);
    }
}

void ReadSelectedTie(World& w, int n) {
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    const Robot& r = w.R(n);
    if (HasTies(r)) {
        // With no number requested, the read falls back to kTiePres, which MakeTie sets to the
        // newest tie's number.
        const int16_t b = r.mem[kReadTie] != 0 ? r.mem[kReadTie] : r.mem[kTiePres];
        for (int k = 1; k <= kMaxTies && r.ties[k].other > 0; ++k) {
            if (r.ties[k].num == b) {
                ReadTie(w, n, k);
                return;
            }
        }
    }
    // Reached with no ties or no matching number, so readings from an earlier tie don't linger.
    ClearTieReadCells(w, n);
}

// Fills this robot's tie-reading cells from the partner in `slot`. MakeTie also calls it on the
// maker's new entry, so the maker can read the partner at once. A bad slot or an unused partner
// leaves the cells as they were.
void ReadTie(World& w, int n, int slot) {
    if (!w.InUse(n) || slot < 1 || slot > kMaxTies) return;
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    Robot& me = w.R(n);
    Robot& other = w.R(o);
    auto& m = me.mem;
    const auto& om = other.mem;

    m[kTrefBody] = (other.body >= 32000 || other.body <= -32000) ? int16_t(32000) : RoundToInt16(other.body);
    m[kTrefXPos] = om[kXPos];
    m[kTrefYPos] = om[kYPos];
    const float c = std::cos(me.aim), s = std::sin(me.aim);
    // Turns the partner's velocity into this robot's heading, then subtracts this robot's own
    // velocity cell. With aim 0, a partner vel.x of 10 and an own kVelUp of 4 give 6, and the
    // opposite cell gets -6.
    const int16_t myUp = RoundToInt16(c * other.vel.x - s * other.vel.y - float(m[kVelUp]));
    const int16_t myDx = RoundToInt16(s * other.vel.x + c * other.vel.y - float(m[kVelDx]));
    m[kTrefVelMyUp] = myUp;
    m[kTrefVelMyDn] = static_cast<int16_t>(-myUp);
    m[kTrefVelMyDx] = myDx;
    m[kTrefVelMySx] = static_cast<int16_t>(-myDx);
    m[kTrefVelScalar] = om[kVelScalar];
    m[kTrefVelYourSx] = om[kVelSx];
    m[kTrefVelYourDx] = om[kVelDx];
    m[kTrefVelYourDn] = om[kVelDn];
    m[kTrefVelYourUp] = om[kVelUp];
    m[kTrefShell] = RoundToInt16(other.shell);
    // The four movement cells replace the command counts that once stood here; .trefsx takes
    // the other's .dx and .trefdx its .sx.
    m[kTrefUp] = om[kUp];
    m[kTrefDn] = om[kDn];
    m[kTrefSx] = om[kDx];
    m[kTrefDx] = om[kSx];
    m[kTrefAimDx] = other.commandCounts[5];
    m[kTrefAimSx] = other.commandCounts[6];
    m[kTrefShoot] = other.commandCounts[7];
    m[kTrefEye] = other.commandCounts[8];
    // Energy outside this range isn't written, so the cell keeps its previous reading.
    if (other.nrg > -32000 && other.nrg < 32000) m[kTrefNrg] = RoundToInt16(other.nrg);
    // Reads one higher than the stored age: 5 gives 6, and from 31999 on it stays at 32000.
    m[kTrefAge] = other.age >= 32000 ? int16_t(32000) : static_cast<int16_t>(other.age + 1);
    const int16_t loc = m[kTMemLoc];
    if (loc >= 1 && loc <= 1000) {
        m[kTMemVal] = om[loc];
        // Reading an eye cell also changes the partner, by marking its eyes as needed.
        if (loc >= kEye1 && loc <= kEye9) other.eyesNeeded = kTrue;
    }
    m[kTrefFixed] = other.fixed ? 1 : 0;
    m[kTrefAim] = om[kAim];
    for (int i = 0; i < 10; ++i)
        m[kTIn1 + i] = om[kTOut1 + i];
}

void ClearTieReadCells(World& w, int n) {
    if (n < 1 || n > w.RobotTableTop()) return;
    auto& m = w.R(n).mem;
    // .trefshell (449) keeps its last value.
    for (int c = 420; c <= 429; ++c)
        m[c] = 0;
    for (int c = 437; c <= 448; ++c)
        m[c] = 0;
    for (int c = 456; c <= 465; ++c)
        m[c] = 0;
    m[kTMemVal] = 0;
    m[kTrefFixed] = 0;
    m[kTrefAim] = 0;
}

// Both cells are zeroed first, so each later early return leaves 0 rather than an old angle or
// length.
void UpdateTieSenses(World& w, int n) {
    if (n < 1 || n > w.RobotTableTop()) return;
    w.R(n).mem[kTieAng] = 0;
    w.R(n).mem[kTieLen] = 0;
    if (!w.InUse(n)) return;
    DropDeadTies(w, n);
    const Robot& r = w.R(n);
    if (!HasTies(r)) return;
    const int16_t b = r.mem[kTieNum] != 0 ? r.mem[kTieNum] : r.mem[kTiePres];
    if (b == 0) return;
    const int used = CountTies(w, n);
    int k = used;
    // Searches from the last slot down, so among ties sharing a number the highest slot wins;
    // ReadSelectedTie takes the lowest.
    while (k >= 1 && r.ties[k].num != b)
        --k;
    if (k < 1) return;
    const Robot& other = w.R(r.ties[k].other);
    const float rel = AngleDifference(NormalizeAngle(AngleTo(r.pos.x, r.pos.y, other.pos.x, other.pos.y)),
                                      NormalizeAngle(r.aim));
    Robot& me = w.R(n);
    // 200 units per radian with the sign reversed: a relative angle of 0.5 gives -100.
    me.mem[kTieAng] = RoundToInt16(-(rel * 200));
    float dist = VecLengthOf(VecSub(me.pos, other.pos));
    if (dist > 32000) dist = 32000;
    // Measures edge to edge: centres 500 apart with radii of 60 give 380, and overlapping robots
    // give a negative length.
    me.mem[kTieLen] = RoundToInt16(dist - me.radius - other.radius);
}

} // namespace ostrel

// Making, finding, hardening and removing ties. Every tie is two entries, one in each robot,
// packed from slot 1; the first slot whose `other` is 0 or less ends a robot's list.
#include "engine/ties.h"

#include <cmath>

#include "engine/forces.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/tie_cells.h"
#include "engine/world.h"

namespace ostrel {

namespace {

float CentreDistance(const Robot& a, const Robot& b) {
    const float dx = a.pos.x - b.pos.x;
    const float dy = a.pos.y - b.pos.y;
    return std::sqrt(dx * dx + dy * dy);
}

int FirstFreeSlot(const Robot& r) {
    int i = 1;
    while (i < kTieSlots && r.ties[i].other > 0)
        ++i;
    return i;
}

// Removes one side's entry in slot i and packs the later ones down. The partners'
// `otherSlot` values are left as they are.
void RemoveTieSlot(Robot& r, int i) {
    using namespace tiecell;
    r.numties -= 1;
    r.mem[kNumTies] = RoundToInt16(r.numties);
    if (r.mem[kTiePres] == r.ties[i].num) r.mem[kTiePres] = i > 1 ? r.ties[i - 1].num : 0;
    for (int k = i; k < kTieSlots; ++k)
        r.ties[k] = r.ties[k + 1];
    r.ties[kTieSlots].other = 0;
}

void SetCreationValues(Tie& t, int other, int otherSlot, float dist, int lifetime, int num, bool receiver) {
    t.other = static_cast<int16_t>(other);
    t.otherSlot = static_cast<int16_t>(otherSlot);
    t.restLength = static_cast<float>(RoundEven(dist));
    t.spare2 = 0;
    t.lifeCount = static_cast<int16_t>(lifetime);
    t.num = static_cast<int16_t>(num);
    t.receiver = Truth(receiver);
    t.stiffness = 0.01f;
    t.damping = 0.02f;
    t.kind = 0;
}

} // namespace

int CountTies(const World& w, int n) {
    const Robot& r = w.R(n);
    int k = 1;
    while (k <= kMaxTies && r.ties[k].other > 0)
        ++k;
    return k - 1;
}

bool TieIsLive(const World& w, int n, int slot) {
    const int o = w.R(n).ties[slot].other;
    if (o == n || !w.InUse(o)) return false;
    const Robot& other = w.R(o);
    for (int k = 1; k <= kMaxTies && other.ties[k].other > 0; ++k)
        if (other.ties[k].other == n) return true;
    return false;
}

void DropDeadTies(World& w, int n) {
    if (!w.InUse(n)) return;
    int k = 1;
    while (k <= kMaxTies && w.R(n).ties[k].other > 0) {
        if (TieIsLive(w, n, k))
            ++k;
        else
            RemoveTieSlot(w.R(n), k);
    }
}

bool MakeTie(World& w, int a, int b, int length, int lifetime, int number) {
    using namespace tiecell;
    if (!w.InUse(a)) return false;
    const float r = static_cast<float>(RandomInRange(w.rng, 2, 92));
    bool made = false;
    // A tie to a free slot or to the robot itself is never made; the draw and the cost stay.
    if (b != a && w.InUse(b)) {
        const double dist = RoundEven(CentreDistance(w.R(a), w.R(b)));
        if (dist <= 1.5 * double(length)) {
            const bool refused = r < w.R(b).slime;
            if (!refused) {
                DeleteTie(w, a, b);
                const int i = FirstFreeSlot(w.R(a));
                const int j = FirstFreeSlot(w.R(b));
                if (i < kTieSlots && j < kTieSlots) {
                    Robot& ra = w.R(a);
                    SetCreationValues(ra.ties[i], b, j, float(dist), lifetime, number, false);
                    ra.numties = float(i);
                    ra.mem[kNumTies] = static_cast<int16_t>(i);
                    ra.mem[kTiePres] = static_cast<int16_t>(number);
                    ReadTie(w, a, i);
                    Robot& rb = w.R(b);
                    SetCreationValues(rb.ties[j], a, i, float(dist), lifetime, j, true);
                    rb.numties = float(j);
                    rb.mem[kNumTies] = static_cast<int16_t>(j);
                    rb.mem[kTiePres] = static_cast<int16_t>(j);
                    made = true;
                }
            }
        }
        Robot& rb = w.R(b);
        if (rb.slime > 0) {
            rb.slime -= 20;
            if (rb.slime < 0) rb.slime = 0;
        }
    }
    const SimSettings& s = w.A();
    Robot& ra = w.R(a);
    ra.nrg -= s.Costs[CostMultiplier] * s.Costs[CostTie] / (ra.numties + 1);
    return made;
}

bool DeleteTie(World& w, int a, int b) {
    if (!w.InUse(a) || !w.InUse(b)) return false;
    Robot& ra = w.R(a);
    Robot& rb = w.R(b);
    if (ra.numties == 0 || rb.numties == 0) return false;
    int i = 1;
    while (i <= kMaxTies && ra.ties[i].other != b)
        ++i;
    int j = 1;
    while (j <= kMaxTies && rb.ties[j].other != a)
        ++j;
    if (i < kTieSlots) RemoveTieSlot(ra, i);
    // A robot tied to itself (only a damaged file can hold one) loses the one entry.
    if (j < kTieSlots && a != b) RemoveTieSlot(rb, j);
    return i < kTieSlots || j < kTieSlots;
}

void RemoveAllTies(World& w, int n) {
    if (!w.InUse(n)) return;
    for (int pass = 0; pass < kTieSlots; ++pass) {
        const int o = w.R(n).ties[1].other;
        if (o == 0) break;
        DeleteTie(w, n, o);
        // An entry whose partner is gone (or holds no entry for it) is dropped on this side.
        if (w.R(n).ties[1].other == o) RemoveTieSlot(w.R(n), 1);
    }
}

int FindTieTo(const World& w, int n, int target) {
    if (!w.InUse(n)) return 0;
    const Robot& r = w.R(n);
    for (int k = 1; k <= kMaxTies && r.ties[k].other > 0; ++k)
        if (r.ties[k].other == target && r.ties[k].lifeCount < 1) return k;
    return 0;
}

void HardenTie(World& w, int n, int slot) {
    if (!w.InUse(n) || slot < 1 || slot > kMaxTies) return;
    const int o = w.R(n).ties[slot].other;
    if (!w.InUse(o)) return;
    Robot& r = w.R(n);
    const Robot& other = w.R(o);
    Tie& t = r.ties[slot];
    t.kind = 3;
    t.stiffness = 0.05f;
    t.damping = 0.1f;
    t.restLength = CentreDistance(r, other);
    if (!t.receiver) {
        t.tieAngle = AngleDifference(NormalizeAngle(AngleTo(r.pos.x, r.pos.y, other.pos.x, other.pos.y)),
                                     NormalizeAngle(r.aim));
        t.angleFixed = kTrue;
    }
    r.multi = kTrue;
    r.mem[tiecell::kMulti] = 1;
}

} // namespace ostrel

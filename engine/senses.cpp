// The senses. Every value written into a cell is rounded half to even and held to the memory's
// -32000..32000, whatever the stores behind it hold.
#include "engine/senses.h"

#include <algorithm>
#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/species.h"
#include "engine/spots.h"
#include "engine/start.h"
#include "engine/vision.h"
#include "engine/world.h"
#include "net/league_patch.h"

namespace ostrel {

namespace sc = sensecell;

namespace {

// Checks the range only: a slot inside the table may still be unused, so callers that need a
// living record must ask InUse as well.
bool ValidSlot(const World& w, int n) {
    return n >= 1 && n <= w.RobotTableTop();
}

// A real into a memory cell: rounded half to even, held to -32000..32000.
int16_t Cell(double v) {
    // NaN has no integer value, and converting it to int16_t would be undefined, so it becomes 0
    // before the rounding.
    if (std::isnan(v)) return 0;
    return static_cast<int16_t>(RoundEven(Clamp32000(v)));
}

int16_t YesNo(bool b) {
    return b ? 1 : 0;
}

} // namespace

// Measures the direction to the contact in radians and takes the heading off it. With aim 0, a
// contact straight along +x gives 0 (front), one along +y gives 1.57 (right) and one along -x ends
// at 3.14 (back).
int ContactQuadrant(const World& w, int n, double x, double y, double* fOut) {
    const Robot& r = w.R(n);
    double dx = x - static_cast<double>(r.pos.x);
    double dy = y - static_cast<double>(r.pos.y);
    double theta;
    if (dx != 0) {
        theta = std::atan(dy / dx);
        // atan covers only the half plane where dx is positive, so a contact on the other side is
        // turned by half a circle.
        if (dx < 0) theta -= 3.14;
    } else {
        theta = (dy > 0 ? 1 : dy < 0 ? -1 : 0) * 1.57;
    }
    double f = theta - (6.28 - static_cast<double>(r.aim));
    // An infinite or NaN angle would break the wrapping loops below, so it leaves here with no
    // quadrant and an angle of 0.
    if (!std::isfinite(f)) {
        if (fOut) *fOut = 0;
        return -1;
    }
    // Stepping by 6.28 takes too long on a huge angle, and at extreme sizes adding 6.28 no longer
    // changes the value; the remainder shrinks it first.
    if (std::fabs(f) > 1e6) f = std::fmod(f, 6.28);
    while (f < 0)
        f += 6.28;
    while (f > 6.28)
        f -= 6.28;
    if (fOut) *fOut = f;
    // Front is the one quadrant that spans the wrap from 6.28 to 0, hence the "or" where the
    // others use "and".
    if (f > 5.49 || f < 0.78) return 0;
    if (2.36 < f && f < 3.92) return 1;
    if (0.78 < f && f < 2.36) return 2;
    if (3.92 < f && f < 5.49) return 3;
    return -1;
}

int16_t DnaPosition(double coordinate, double divisor) {
    // Written as a negated test so that a NaN divisor is replaced too, not just zero and negative
    // ones.
    if (!(divisor > 0)) divisor = 1; // before a start sets the divisors
    double t = coordinate / divisor;
    if (!std::isfinite(t)) return 0;
    // Takes off whole spans of 32000: 70000 / 2 is 35000, which becomes 3000, and -5 becomes
    // 31995.
    double r = t - VbInt(t / 32000) * 32000;
    // Rounding can reach the upper bound, as 31999.7 does; the remainder turns that 32000 into 0.
    int64_t v = static_cast<int64_t>(RoundEven(r)) % 32000;
    if (v < 0) v += 32000; // only where the reduction above lost precision on a huge value
    return static_cast<int16_t>(v);
}

void ClearContactSenses(World& w, int n) {
    if (!ValidSlot(w, n)) return;
    auto& mem = w.R(n).mem;
    // The angle and flavour cells that ShotSense writes are not in this list. The list is cleared
    // for corpses as well, whereas ClearSeenSenses leaves a corpse alone.
    for (int c : {sc::kHit, sc::kHitUp, sc::kHitDn, sc::kHitDx, sc::kHitSx, sc::kShUp, sc::kShDn, sc::kShDx,
                  sc::kShSx, sc::kEdge})
        mem[c] = 0;
    ClearSeenSenses(w, n);
}

void ClearSeenSenses(World& w, int n) {
    if (!ValidSlot(w, n)) return;
    Robot& r = w.R(n);
    if (r.corpse) return;
    auto& mem = r.mem;
    mem[sc::kRefType] = 0;
    // Clears by cell number, so it depends on the cells between kRefUp and kRefAge being
    // neighbours; renumbering one means revisiting this loop and the one in ShapeRefSenses.
    for (int c = sc::kRefUp; c <= sc::kRefAge; ++c)
        mem[c] = 0;
    for (int c = sc::kIn1; c < sc::kIn1 + 5; ++c)
        mem[c] = 0; // .in6 .. .in10 keep the last view
    for (int c : {sc::kRefAim, sc::kRefTie, sc::kRefShell, sc::kRefBody, sc::kRefXPos, sc::kRefYPos,
                  sc::kRefVelUp, sc::kRefVelDn, sc::kRefVelDx, sc::kRefVelSx, sc::kRefVelScalar,
                  sc::kRefPoison, sc::kRefVenom, sc::kRefKills, sc::kRefMulti, sc::kMemVal, sc::kRefFixed})
        mem[c] = 0;
}

void TouchSense(World& w, int n, float x, float y) {
    if (!ValidSlot(w, n)) return;
    int q = ContactQuadrant(w, n, x, y);
    auto& mem = w.R(n).mem;
    // The quadrant number is used as an offset, so the four direction cells must stay consecutive
    // in the order up, dn, dx, sx. A contact on a bound sets no direction, only the general hit
    // cell.
    if (q >= 0) mem[sc::kHitUp + q] = 1;
    mem[sc::kHit] = 1;
}

void ShotSense(World& w, int n, float x, float y, int value) {
    if (!ValidSlot(w, n)) return;
    double f = 0;
    int q = ContactQuadrant(w, n, x, y, &f);
    auto& mem = w.R(n).mem;
    const int16_t v = Wrap16(value);
    if (q >= 0) mem[sc::kShUp + q] = v;
    // The angle is stored in 200ths of a radian: 1.57, straight to the right, becomes 314. A
    // second shot before the cells are read overwrites the first.
    mem[sc::kShAng] = Cell(f * 200);
    mem[sc::kShFlav] = v;
}

void SunSense(World& w, int n) {
    if (!ValidSlot(w, n)) return;
    Robot& r = w.R(n);
    // True within 0.18 of a quarter turn (1.57), which by the geometry of ContactQuadrant means
    // facing towards smaller y.
    r.mem[sc::kSun] = YesNo(1.39 < r.aim && r.aim < 1.75);
}

int FindSpeciesIndex(const World& w, int n) {
    const SimSettings& s = w.A();
    const int count = std::clamp<int>(s.SpeciesCount, 0, static_cast<int>(s.Specie.size()));
    const std::string& name = w.R(n).speciesName;
    for (int i = 0; i < count; ++i)
        if (SameSpeciesName(s.Specie[i].Name, name)) return i;
    // The count itself means "not found", so callers must compare the result with the same clamped
    // count before indexing Specie.
    return count;
}

// Vision comes before the energy and position cells. Each call compares energy and body with the
// values kept by the call before, so a second call in the same cycle would report no change.
void UpdateRobotSenses(World& w, int n) {
    if (!ValidSlot(w, n)) return;
    SunSense(w, n);
    w.R(n).mem[sc::kTotalBots] = w.TotalPop;
    {
        int species = FindSpeciesIndex(w, n);
        const SimSettings& s = w.A();
        bool listed = species < std::clamp<int>(s.SpeciesCount, 0, static_cast<int>(s.Specie.size()));
        w.R(n).mem[sc::kTotalMySpecies] = listed ? s.Specie[species].Population : int16_t(0);
    }
    if (!w.R(n).disableVision && !w.R(n).corpse) {
        // The ref cells are rewritten only when something is in view; otherwise they keep what the
        // last clearing or view left there.
        if (ComputeVision(w, n) > 0) {
            const Robot& r = w.R(n);
            if (r.lastSeenKind == 0) {
                if (int m = LastSeenRobot(w, n)) RobotRefSenses(w, n, m);
            } else if (r.lastSeenKind == 1) {
                ShapeRefSenses(w, n, r.lastSeen);
            }
        }
    }
    Robot& r = w.R(n);
    auto& mem = r.mem;
    // Energy is brought into 0..32000 before the comparison, so the change reported is between
    // values the cells can hold.
    if (r.nrg > 32000) r.nrg = 32000;
    if (r.lastNrg < 0) r.lastNrg = 0;
    if (r.lastBody < 0) r.lastBody = 0;
    if (r.nrg < 0) r.nrg = 0;
    // Pain and pleasure are the same change with opposite signs: from 1000 down to 950 gives 50
    // and -50. lastNrg must be updated only after both are written.
    mem[sc::kPain] = Cell(static_cast<double>(r.lastNrg) - r.nrg);
    mem[sc::kPleas] = Cell(static_cast<double>(r.nrg) - r.lastNrg);
    mem[sc::kBodLoss] = Cell(static_cast<double>(r.lastBody) - r.body);
    mem[sc::kBodGain] = Cell(static_cast<double>(r.body) - r.lastBody);
    r.lastNrg = r.nrg;
    r.lastBody = r.body;
    mem[sc::kNrg] = Cell(r.nrg);
    // The body cell is filled only for a robot of age 0 whose cell is still 0; later calls leave
    // it alone.
    if (mem[sc::kBody] == 0 && r.age == 0) mem[sc::kBody] = Cell(r.body);
    mem[sc::kFixed] = YesNo(r.fixed != 0);
    mem[sc::kYPos] = DnaPosition(r.pos.y, yDivisor(w));
    mem[sc::kXPos] = DnaPosition(r.pos.x, xDivisor(w));
    mem[sc::kDaytime] = YesNo(w.A().Daytime != 0);
}

namespace {

// The other's velocity in the viewer's frame, less the viewer's own forward and sideways speed.
void RelativeVelocity(World& w, int n, Vector vel) {
    Robot& r = w.R(n);
    auto& mem = r.mem;
    double c, s;
    AimCosSin(r, c, s);
    const double vx = vel.x, vy = vel.y;
    // Turns world velocity into forward and sideways parts, then subtracts the viewer's own speed
    // cells. With aim 0, a velocity of (30, 10), own forward speed 20 and no sideways speed, up is
    // 10 and dx is 10.
    const int16_t up = Cell(c * vx - s * vy - mem[sc::kVelUp]);
    const int16_t dx = Cell(s * vx + c * vy - mem[sc::kVelDx]);
    mem[sc::kRefVelUp] = up;
    // Cell has already held up to -32000..32000, so its negative always fits in 16 bits.
    mem[sc::kRefVelDn] = static_cast<int16_t>(-up);
    mem[sc::kRefVelDx] = dx;
    mem[sc::kRefVelSx] = static_cast<int16_t>(-dx);
    // Uses the two rounded cells, so the length agrees with what the DNA can read: 10 and 10 give
    // 14.
    const double scalar = std::sqrt(double(dx) * dx + double(up) * up);
    mem[sc::kRefVelScalar] = Cell(std::min(scalar, 32000.0));
}

} // namespace

void RobotRefSenses(World& w, int n, int m) {
    if (!ValidSlot(w, n) || !w.InUse(m)) return;
    if (w.R(n).corpse) return;
    const Robot& o = w.R(m);
    {
        auto& mem = w.R(n).mem;
        mem[sc::kRefType] = 0;
        // Copies counts 1 to 8 as CountOwnCommands left them, into eight consecutive cells; a
        // change to the meaning of an index there changes what other robots see here.
        for (int i = 0; i < 8; ++i)
            mem[sc::kRefUp + i] = o.commandCounts[1 + i];
        mem[sc::kRefNrg] = o.nrg < 0 ? int16_t(0) : o.nrg >= 32001 ? int16_t(32000) : Cell(o.nrg);
        mem[sc::kRefAge] = static_cast<int16_t>(Clamp32000(o.age));
        for (int i = 0; i < 10; ++i)
            mem[sc::kIn1 + i] = o.mem[sc::kOut1 + i];
        mem[sc::kRefAim] = o.mem[sc::kAim];
        mem[sc::kRefTie] = o.commandCounts[9];
        mem[sc::kRefShell] = Cell(o.shell);
        mem[sc::kRefBody] = Cell(o.body);
        // The position is taken from the other's memory cells, not worked out from its pos, so it
        // is as fresh as the last write to those cells.
        mem[sc::kRefYPos] = o.mem[sc::kYPos];
        mem[sc::kRefXPos] = o.mem[sc::kXPos];
    }
    RelativeVelocity(w, n, o.vel);
    auto& mem = w.R(n).mem;
    mem[sc::kRefPoison] = o.mem[sc::kPoison];
    mem[sc::kRefVenom] = o.mem[sc::kVenom];
    mem[sc::kRefKills] = static_cast<int16_t>(Clamp32000(o.kills));
    mem[sc::kRefMulti] = YesNo(o.multi != 0);
    const int loc = mem[sc::kMemLoc];
    // The viewer chooses which cell of the other to read. Outside 1..1000 kMemVal keeps its value.
    // For cells 501 to 509 the flag is raised on the robot being seen, not on the viewer.
    if (loc >= 1 && loc <= 1000) {
        mem[sc::kMemVal] = o.mem[loc];
        if (loc >= 501 && loc <= 509) w.R(m).eyesNeeded = kTrue;
    }
    mem[sc::kRefFixed] = YesNo(o.fixed != 0);
}

void FetchSeenRecord(const World& w, int m) {
    if (m < 1 || m > w.RobotTableTop()) return;
    const Robot& o = w.RobotTable[static_cast<size_t>(m)];
    // Fields that share a line cost one request; the record is not line-aligned, so each field
    // is named rather than each line counted.
    const void* fields[] = {&o.inuse,           &o.uniqueId,
                            &o.commandCounts[1], &o.commandCounts[9],
                            &o.nrg,             &o.age,
                            &o.shell,           &o.body,
                            &o.vel,             &o.kills,
                            &o.multi,           &o.fixed,
                            &o.mem[sc::kAim],   &o.mem[sc::kYPos],
                            &o.mem[sc::kXPos],  &o.mem[sc::kOut1],
                            &o.mem[sc::kOut10], &o.mem[sc::kVenom],
                            &o.mem[sc::kPoison]};
    for (const void* f : fields)
        PrefetchLine(f);
}

void ShapeRefSenses(World& w, int n, int k) {
    // Shapes are numbered from 1, and k is tested against both the count and the table size, so a
    // count larger than the table cannot lead to a read beyond it.
    if (!ValidSlot(w, n) || k < 1 || k > w.ObstacleCount || k >= static_cast<int>(w.ObstacleTable.size()))
        return;
    if (w.R(n).corpse) return;
    const Obstacle& o = w.ObstacleTable[k];
    {
        Robot& r = w.R(n);
        auto& mem = r.mem;
        mem[sc::kRefType] = 1;
        for (int c = sc::kRefUp; c <= sc::kRefAge; ++c)
            mem[c] = 0;
        for (int c = sc::kIn1; c < sc::kIn1 + 5; ++c)
            mem[c] = 0;
        for (int c : {sc::kRefAim, sc::kRefTie, sc::kRefShell, sc::kRefBody})
            mem[c] = 0;
        double xd = xDivisor(w), yd = yDivisor(w);
        if (!(xd > 0)) xd = 1;
        if (!(yd > 0)) yd = 1;
        // Uses the point that was seen on the shape, not the shape's own position. The remainder
        // keeps its sign, so a result of -5 stays -5 where DnaPosition would give 31995.
        mem[sc::kRefXPos] = static_cast<int16_t>(RoundToInt32(r.lastSeenPoint.x / xd) % 32000);
        mem[sc::kRefYPos] = static_cast<int16_t>(RoundToInt32(r.lastSeenPoint.y / yd) % 32000);
    }
    RelativeVelocity(w, n, o.vel);
    auto& mem = w.R(n).mem;
    for (int c : {sc::kRefPoison, sc::kRefVenom, sc::kRefKills, sc::kRefMulti, sc::kMemVal})
        mem[c] = 0;
    // A shape has no fixed flag here: it counts as fixed while both parts of its velocity are
    // exactly zero.
    mem[sc::kRefFixed] = YesNo(o.vel.x == 0 && o.vel.y == 0);
}

void CountOwnCommands(World& w, int n) {
    if (!ValidSlot(w, n)) return;
    // Declared outside the block because the place where the scan stopped is needed later, by
    // PatchLeagueBotDna.
    int p = 1;
    {
        Robot& r = w.R(n);
        auto& counts = r.commandCounts;
        for (int i = 1; i <= 12; ++i)
            counts[i] = 0;
        const Dna& dna = r.dna;
        // Signed, so empty DNA gives -1 and the scan is skipped with all counts at zero.
        const int top = static_cast<int>(dna.size()) - 1;
        for (; p <= 32000 && p <= top; ++p) {
            const DnaToken t = dna[p];
            if (t == kEndToken) break;
            if (t.kind == kTokNumber) {
                // A number counts only when a store follows it directly, so 1 then store adds to
                // count 1 while 1 followed by another number adds nothing. The bound on p + 1
                // keeps the look ahead inside the DNA.
                if (t.code >= 1 && t.code <= 7 && p + 1 <= top && dna[p + 1].kind == kTokStore)
                    counts[t.code] += 1;
            } else if (t.kind == kTokStarNumber) {
                // Reads are counted by address alone, whatever token follows; the nine cells 501
                // to 509 share count 8.
                if (t.code >= 501 && t.code <= 509)
                    counts[8] += 1;
                else if (t.code == 330)
                    counts[9] += 1;
                else if (t.code == 826 || t.code == 827)
                    counts[10] += 1;
                else if (t.code == 824 || t.code == 825)
                    counts[11] += 1;
            }
        }
    }
    if (n == 11) SetReferenceEyeReadCount(w, w.R(n).commandCounts[8]);
    if (n >= 16 && n <= 20 && w.LeagueMode) PatchLeagueBotDna(w, n, p);
    // The record is fetched again after the calls above, so no reference taken during the scan is
    // used once the DNA may have been patched.
    Robot& r = w.R(n);
    for (int i = 0; i < 8; ++i)
        r.mem[sc::kMyUp + i] = r.commandCounts[1 + i];
    r.mem[sc::kMyTies] = r.commandCounts[9];
    r.mem[sc::kMyPoison] = r.commandCounts[10];
    r.mem[sc::kMyVenom] = r.commandCounts[11];
}

} // namespace ostrel

/*
 * Carries out requests that a robot leaves in cells of its `mem` array, and keeps its waste within
 * bounds. RobotDefences and BodyStep look for pending requests and call the routine for each,
 * which clears the cell it served; WasteStep works from the waste totals instead. The float fields
 * hold the real amounts, and the cells get rounded copies of them. Stores and body are both paid
 * for from `nrg`, so whatever runs earlier leaves less for the rest.
 */
#include "engine/stores.h"

#include <cmath>

#include "engine/corpses.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/spots.h"
#include "engine/vegetables.h"
#include "engine/world.h"
#include "genome/cells.h"

namespace ostrel {

namespace {

using namespace cell;

enum class Store { Shell, Slime, Venom, Poison };

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// One member of the making family: turns energy into a store at `unit` energy per unit.
void MakeStore(World& w, int n, Store kind) {
    Robot& r = w.R(n);
    // Leaves the request in its cell, so it waits until the robot has energy.
    if (r.nrg <= 0) return;
    int request, mirror, costEntry;
    float unit;
    float* store;
    switch (kind) {
    case Store::Shell: request = kMkShell, mirror = kShell, costEntry = CostShell, unit = 0.1f, store = &r.shell; break;
    case Store::Slime: request = kMkSlime, mirror = kSlime, costEntry = CostSlime, unit = 0.1f, store = &r.slime; break;
    case Store::Venom: request = kStrVenom, mirror = kVenom, costEntry = CostVenom, unit = 1.0f, store = &r.venom; break;
    default: request = kStrPoison, mirror = kPoison, costEntry = CostPoison, unit = 1.0f, store = &r.poison; break;
    }
    r.mem[request] = Clamp32000(r.mem[request]);
    float amount = r.mem[request];
    // The limits apply in turn: what the energy can buy, 100 per call, then a store within
    // 0..32000. With nrg 5 and a shell request of 80, 5 / 0.1 allows 50. A negative request
    // shrinks the store and is charged by its size.
    if (std::fabs(amount) > r.nrg / unit) amount = Sign(amount) * r.nrg / unit;
    if (std::fabs(amount) > 100) amount = Sign(amount) * 100;
    if (*store + amount > 32000) amount = 32000 - *store;
    if (*store + amount < 0) amount = -*store;
    *store += amount;

    const SimSettings& s = w.A();
    const float cost = std::fabs(amount) * s.Costs[costEntry] * s.Costs[CostMultiplier];
    r.nrg -= std::fabs(amount) * unit;
    // A multi-cell robot shares the cost of its armour with its cells; all of it becomes waste.
    const bool shared = r.multi && (kind == Store::Shell || kind == Store::Slime);
    r.nrg -= shared ? cost / (r.numties + 1) : cost;
    r.waste += cost;

    r.mem[request] = 0;
    r.mem[mirror] = kind == Store::Venom ? RoundToInt16(std::floor(*store)) : RoundToInt16(*store);
}

} // namespace

void MakeShell(World& w, int n) { MakeStore(w, n, Store::Shell); }
void MakeSlime(World& w, int n) { MakeStore(w, n, Store::Slime); }
void MakeVenom(World& w, int n) { MakeStore(w, n, Store::Venom); }
void MakePoison(World& w, int n) { MakeStore(w, n, Store::Poison); }

void RobotDefences(World& w, int n) {
    // Each call lowers nrg, so this order decides which store is served first when energy is
    // short.
    if (w.R(n).mem[kStrVenom] != 0) MakeVenom(w, n);
    if (w.R(n).mem[kStrPoison] != 0) MakePoison(w, n);
    if (w.R(n).mem[kMkShell] != 0) MakeShell(w, n);
    if (w.R(n).mem[kMkSlime] != 0) MakeSlime(w, n);
}

void BadWasteScramble(World& w, int n) {
    Robot& r = w.R(n);
    // One write for every four units above the threshold: 440 against 400 gives 10. Request cells
    // can be hit like any others.
    const double count = RoundEven((double(r.pwaste) + double(r.waste) - w.A().WasteThreshold) / 4.0);
    for (double i = 0; i < count; ++i) {
        int cell = static_cast<int>(RandomInRange(w.rng, 1, 1000));
        int value = static_cast<int>(RandomInRange(w.rng, -32000, 32000));
        w.R(n).mem[cell] = static_cast<int16_t>(value);
    }
}

void WasteStep(World& w, int n) {
    if (w.R(n).veg && w.R(n).waste > 0) VegWasteToEnergy(w, n);
    int t = w.A().WasteThreshold;
    // A threshold of 0 is replaced by 400 in the settings themselves; a negative one turns
    // scrambling off.
    if (t == 0) {
        w.A().WasteThreshold = 400;
        t = 400;
    }
    if (t > 0 && w.R(n).pwaste + w.R(n).waste > t) BadWasteScramble(w, n);
    if (w.R(n).waste > 32000) ExpelWaste(w, n);
    Robot& r = w.R(n);
    if (r.pwaste > 32000) r.pwaste = 32000;
    if (r.waste < 0) r.waste = 0;
    // Written after the scramble, which may have overwritten these two cells.
    r.mem[kWaste] = RoundToInt16(r.waste);
    r.mem[kPWaste] = RoundToInt16(r.pwaste);
}

void StoreBody(World& w, int n) {
    Robot& r = w.R(n);
    if (r.mem[kStrBody] > 100) r.mem[kStrBody] = 100;
    // Ten energy make one body: a request of 100 costs 100 energy and adds 10 body.
    r.nrg -= r.mem[kStrBody];
    r.body += r.mem[kStrBody] / 10.0f;
    if (r.body > 32000) r.body = 32000;
    r.radius = RadiusFromBody(w, r.body);
    RefreshSpotBody(w, r);
    r.mem[kStrBody] = 0;
}

void FeedBody(World& w, int n) {
    Robot& r = w.R(n);
    if (r.mem[kFdBody] > 100) r.mem[kFdBody] = 100;
    r.nrg += r.mem[kFdBody];
    if (r.nrg > 32000) r.nrg = 32000;
    r.body -= r.mem[kFdBody] / 10.0f;
    r.radius = RadiusFromBody(w, r.body);
    RefreshSpotBody(w, r);
    r.mem[kFdBody] = 0;
}

void BodyStep(World& w, int n) {
    w.R(n).lastBody = w.R(n).body;
    if (w.R(n).mem[kStrBody] > 0) StoreBody(w, n);
    if (w.R(n).mem[kFdBody] > 0) FeedBody(w, n);
    Robot& r = w.R(n);
    // FeedBody sets no floor, so body is brought back into range here before it is copied to its
    // cell.
    r.body = ClampRange(r.body, 0.0f, 32000.0f);
    r.mem[kBody] = RoundToInt16(r.body);
}

} // namespace ostrel

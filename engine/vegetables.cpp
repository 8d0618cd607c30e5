/*
 * Supplies the world's vegetables: adds new ones on a timer, settles the sun from total energy and
 * a day counter, and turns light into energy and body. Each feeding decides the sun first, which
 * updates Daytime and the counter even when darkness then ends the call early. A body gain is
 * followed by a new radius and a refreshed spot, since vision reads the radius from those copies.
 */
#include "engine/vegetables.h"

#include <cmath>

#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/spots.h"
#include "engine/start.h"
#include "engine/world.h"

namespace ostrel {

void RepopulateVegs(World& w) {
    w.VegRepopTimer += 1;
    if (w.VegRepopTimer < w.A().RepopCooldown) return;
    for (int i = 0; i < w.A().RepopAmount; ++i) {
        if (!w.Active) continue;
        double x = RandomInRange(w.rng, 60, double(w.A().FieldWidth) - 60);
        double y = RandomInRange(w.rng, 60, double(w.A().FieldHeight) - 60);
        AddRobotFromSpecies(w, -1, float(x), float(y));
        w.VegsPop = Wrap16(int64_t(w.VegsPop) + 1);
    }
    // Subtracting keeps any surplus: if the cooldown drops from 10 to 3 while the timer stands at
    // 8, the next call leaves 6 and the one after adds again.
    w.VegRepopTimer -= w.A().RepopCooldown;
}

namespace {

// The sun state of this cycle; also moves Daytime and the day counter.
bool SunThisCycle(World& w) {
    SimSettings& s = w.A();
    bool sun = s.Daytime != 0;
    bool suspend = false;
    // With both thresholds enabled, up at 5000, down at 3000 and energy at 4000, both tests hold
    // and the up branch wins.
    if (w.TotalEnergy < s.SunUpThreshold && s.SunUpEnabled) {
        sun = true;
        // Mode 0 leaves Daytime alone here, so without this hold the day clock below would
        // overwrite sun with it.
        if (s.SunThresholdMode == 0) suspend = true;
        if (s.SunThresholdMode == 1 || s.SunThresholdMode == 2) s.Daytime = kTrue;
        if (s.SunThresholdMode == 2) s.DayNightCounter = 0;
    } else if (w.TotalEnergy > s.SunDownThreshold && s.SunDownEnabled) {
        sun = false;
        if (s.SunThresholdMode == 0) suspend = true;
        if (s.SunThresholdMode == 1 || s.SunThresholdMode == 2) s.Daytime = kFalse;
        if (s.SunThresholdMode == 2) s.DayNightCounter = 0;
    }
    // Both thresholds in toggle mode: only the thresholds move the sun.
    if (s.SunThresholdMode == 1 && s.SunDownEnabled && s.SunUpEnabled) suspend = true;
    if (s.DayNightEnabled && !suspend) {
        s.DayNightCounter += 1;
        // A period of 100 flips on the 101st count.
        if (s.DayNightCounter > s.DayNightPeriod) {
            s.Daytime = s.Daytime ? kFalse : kTrue;
            s.DayNightCounter = 0;
        }
        sun = s.Daytime != 0;
    }
    // The main window's sun box mirrors the state, and its handler writes it back.
    w.host->SunChanged(sun);
    s.Daytime = Truth(sun);
    return sun;
}

} // namespace

void FeedVegetables(World& w, int32_t allotment) {
    if (!SunThisCycle(w)) return;
    const SimSettings& s = w.A();
    const float f = s.VegBodyFraction;
    for (int n = 1; n <= w.HighestRobot && n <= w.RobotTableTop(); ++n) {
        Robot& r = w.R(n);
        if (!r.inuse || !r.veg || r.nrg <= 0) continue;
        float light;
        if (s.PondMode) {
            // y = 4000 gives level 3; with intensity 100 and sediment 2 the light is 100 / 9 + 1,
            // about 12.1.
            double level = RoundEven(double(r.pos.y) / 2000.0 + 1.0);
            if (level < 1) level = 1;
            light = float(double(s.LightIntensity) / std::pow(level, double(s.SedimentLevel)) * (s.Daytime ? 1 : 0) + 1);
        } else {
            light = float(allotment);
        }
        if (light < 0) light = 0;
        float energyGain, bodyGain;
        switch (s.VegEnergyMode) {
        case 1:
            energyGain = (1 - f) * light * r.body / 1000;
            bodyGain = f * light * r.body / 1000 / 10;
            break;
        case 2: {
            const float kb = r.body / 1000;
            // Body 1000 gives k = light exactly; body 2000 gives 301 / 256, about 1.18 times the
            // light.
            const float k = light * (241 + 15 * kb * kb) / 256;
            energyGain = k * (1 - f);
            bodyGain = k * f / 10;
            break;
        }
        default:
            energyGain = (1 - f) * light;
            bodyGain = f * light / 10;
            break;
        }
        r.nrg += energyGain;
        if (r.nrg > 32000) r.nrg = 32000;
        r.body += bodyGain;
        if (r.body > 32000) r.body = 32000;
        r.radius = RadiusFromBody(w, r.body);
        RefreshSpotBody(w, r);
    }
}

void VegWasteToEnergy(World& w, int n) {
    Robot& r = w.R(n);
    // Waste 40 on energy 31990 would make 32010, so nothing changes and the waste stays whole.
    const float e = r.waste / 2 + r.nrg;
    if (e < 32000) {
        r.waste = 0;
        r.nrg = e;
    }
}

} // namespace ostrel

/*
 * Fills a world from code: species entries from DNA files, or robots with a blank DNA placed
 * directly. DnaFilesIn returns paths in the form SetUpSpeciesFromFiles takes, with the "veg:" mark
 * in front where it applies. PlaceBlankRobots needs no species entries, but the field size must
 * already be set.
 */
#include "engine/headless.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/buckets.h"
#include "engine/motion.h"
#include "engine/numeric.h"
#include "engine/random.h"
#include "engine/spots.h"
#include "engine/world.h"
#include "storage/code_page.h"
#include "storage/paths.h"

namespace fs = std::filesystem;

namespace ostrel {

int SetUpSpeciesFromFiles(World& w, const std::vector<std::string>& files, int quantity) {
    SimSettings& s = w.A();
    // The list is refilled from slot 0, so earlier species are replaced; files beyond the 76th are
    // ignored.
    s.SpeciesCount = 0;
    for (const std::string& file : files) {
        if (s.SpeciesCount >= 76) break;
        const bool veg = file.compare(0, 4, "veg:") == 0;
        const fs::path p(veg ? file.substr(4) : file);
        SpeciesEntry& sp = s.Specie[s.SpeciesCount];
        sp = SpeciesEntry{};
        // File-system names become the code-page text that species entries hold.
        sp.Path = Utf8ToCp1252(fs::absolute(p).parent_path().string());
        sp.Name = Utf8ToCp1252(p.filename().string());
        sp.IsVeg = Truth(veg);
        sp.Quantity = static_cast<int16_t>(quantity);
        sp.StartEnergy = 3000;
        sp.PlaceLeft = 0;
        sp.PlaceTop = 0;
        sp.PlaceRight = 1;
        sp.PlaceBottom = 1;
        // Each species gets its own shade by its index: the third one, index 2, has 0x3080F0 +
        // 0x2040 = 0x30A130.
        sp.Color = 0x3080F0 + 0x1020 * s.SpeciesCount;
        SetDefaultMutationRates(sp.Mutables);
        sp.Mutables.Enabled = kTrue;
        sp.Native = kTrue;
        s.SpeciesCount += 1;
    }
    return s.SpeciesCount;
}

std::vector<std::string> DnaFilesIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!e.is_regular_file(ec) || ext != ".txt") continue;
        std::ifstream in(e.path());
        std::string first;
        std::getline(in, first);
        const bool veg = first.find("a vegetable") != std::string::npos;
        out.push_back((veg ? "veg:" : "") + e.path().string());
    }
    // Directory order is not fixed, so sorting makes the species order repeatable. The "veg:" mark
    // takes part: "/r/b.txt" comes before "veg:/r/a.txt".
    std::sort(out.begin(), out.end());
    return out;
}

void PlaceBlankRobots(World& w, int count) {
    const SimSettings& s = w.A();
    for (int k = 0; k < count; ++k) {
        const int n = AllocateRobotSlot(w);
        // Slot 0 means no slot was given, so fewer than `count` robots may be placed.
        if (n == 0) return;
        Robot& r = w.R(n);
        r.inuse = kTrue;
        RefreshSpotBody(w, r);
        r.pos = VecMake(float(RandomInRange(w.rng, 100, s.FieldWidth - 100)),
                        float(RandomInRange(w.rng, 100, s.FieldHeight - 100)));
        r.aim = float(RandomInRange(w.rng, 0, 628)) / 100.0f;
        r.aimVector = VecMake(std::cos(r.aim), std::sin(r.aim));
        r.vel = VecMake(float(RandomInRange(w.rng, -20, 20)), float(RandomInRange(w.rng, -20, 20)));
        r.nrg = 3000;
        r.body = 1000;
        r.mass = 1;
        r.radius = RadiusFromBody(w, r.body);
        RefreshSpotBody(w, r);
        // Every third robot is a vegetable, starting with the first: of 7 robots these are k = 0,
        // 3 and 6.
        r.veg = Truth(k % 3 == 0);
        // Entry 0 is only a filler and the end token sits at index 1, so dnalen is 1 although the
        // list holds two tokens.
        r.dna = {DnaToken{}, kEndToken};
        r.dnalen = 1;
        r.speciesName = r.veg ? "Blank veg" : "Blank";
        r.bucketPos = VecMake(-2, -2);
        RebucketRobot(w, n);
    }
}

int RobotsInUse(const World& w) {
    int k = 0;
    // Robot slots count from 1, and HighestRobot itself is included.
    for (int i = 1; i <= w.HighestRobot; ++i)
        k += w.InUse(i) ? 1 : 0;
    return k;
}

} // namespace ostrel

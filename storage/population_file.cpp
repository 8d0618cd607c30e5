/*
 * Writes the living species of a simulation to a report and appends such reports to the network
 * tables of the World. Reading gathers the entries in a local list and copies them into
 * NetSpeciesTable only once the whole stream has proved good. NetSpeciesCount moves on with each
 * report, but NetSimCount is only read here, so the caller has to advance it or the next total
 * overwrites this one.
 */
#include "storage/population_file.h"

#include <algorithm>
#include <vector>

#include "engine/world.h"
#include "storage/binary_io.h"

namespace ostrel {

namespace {
// Name length, name, population, vegetable flag, colour and end marker.
constexpr size_t kMinEntryBytes = 4 + 2 + 2 + 4 + 3;
} // namespace

bool WritePopulationFile(World& w, const std::string& path) {
    w.host->BusyPointer(true);
    const SimSettings& s = w.A();
    BinaryWriter out;
    out.Text32(w.NetNickname);
    int16_t k = 0;
    // The count precedes the entries, so this pass must use the same test as the writing loop:
    // populations 5, 0 and 3 give a count of 2 and two entries.
    for (int i = 0; i < s.SpeciesCount && i < kSpeciesSlots; ++i)
        if (s.Specie[i].Population > 0) ++k;
    out.I16(k);
    for (int i = 0; i < s.SpeciesCount && i < kSpeciesSlots; ++i) {
        const SpeciesEntry& e = s.Specie[i];
        if (e.Population <= 0) continue;
        out.Text32(e.Name);
        out.I16(e.Population);
        out.I16(e.IsVeg);
        out.I32(e.Color);
        out.EndMarker();
    }
    std::string error;
    // One more try before the failure goes to the caller.
    bool ok = WriteFileAtomically(NativePath(w, path), out.data(), error) ||
              WriteFileAtomically(NativePath(w, path), out.data(), error);
    if (!ok) w.StorageError = error;
    w.host->BusyPointer(false);
    return ok;
}

bool ReadPopulationFile(World& w, const std::string& path) {
    w.host->BusyPointer(true);
    // The destructor switches the busy pointer off on every way out, the early return included.
    struct BusyOff {
        World& w;
        ~BusyOff() { w.host->BusyPointer(false); }
    } busyOff{w};
    std::string data, error;
    if (!ReadWholeFile(NativePath(w, path), data, error)) {
        w.StorageError = error;
        return false;
    }
    return ReadPopulationData(w, std::move(data), path);
}

bool ReadPopulationData(World& w, std::string data, const std::string& name) {
    BinaryReader in(std::move(data));
    in.Text32(); // the nickname is not kept
    int16_t k = in.I16();
    if (in.ok() && (w.NetSimCount < 0 || w.NetSimCount >= kNetSimSlots))
        in.Fail("no room for another simulation");
    // Exactly full is allowed: 499 species held plus 2 make 501 and pass, while 499 plus 3 are
    // refused.
    if (in.ok() && (k < 0 || w.NetSpeciesCount < 0 || w.NetSpeciesCount + k > kNetSpeciesSlots))
        in.Fail("species count out of range");
    in.Need(k, kMinEntryBytes, "species entries");
    struct Entry {
        std::string name;
        int16_t population = 0, isVeg = 0;
        int32_t color = 0;
    };
    std::vector<Entry> entries;
    int32_t total = 0;
    for (int i = 0; i < k && in.ok(); ++i) {
        Entry e;
        e.name = in.Text32();
        e.population = in.I16();
        e.isVeg = in.I16();
        e.color = in.I32();
        if (e.name == "Corpse") e.color = 0;
        in.Skip(3); // the end marker; its bytes are not compared
        total += e.population;
        entries.push_back(std::move(e));
    }
    if (!in.ok()) {
        w.StorageError = "Damaged population report " + name + ": " + in.error();
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        SpeciesEntry& e = w.NetSpeciesTable[w.NetSpeciesCount + i];
        e.Name = std::move(entries[i].name);
        e.Population = entries[i].population;
        e.IsVeg = entries[i].isVeg;
        e.Color = entries[i].color;
    }
    w.NetSpeciesCount = static_cast<int16_t>(w.NetSpeciesCount + k);
    // The sum is kept in 32 bits and capped only here: two species of 20000 give 40000, stored as
    // 32767.
    w.NetSimTable[w.NetSimCount].number = static_cast<int16_t>(std::min<int32_t>(total, INT16_MAX));
    return true;
}

} // namespace ostrel

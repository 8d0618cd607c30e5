// Any bytes as a league table file are either read whole or refused, and a refusal leaves the
// league table and the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/world.h"
#include "net/league_table_file.h"
#include "storage/paths.h"
#include "storage/settings.h"

namespace {

// Joins name, path and comment of each entry into one string, so a single comparison shows a
// changed, added or removed place. The separators keep "ab", "c" apart from "a", "bc".
std::string Places(const ostrel::World& w) {
    std::string s;
    for (const auto& e : w.LeagueTable)
        s += e.species.Name + '|' + e.species.Path + '|' + e.SpareComment + '\n';
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ostrel::World* w = [] {
        auto* world = new ostrel::World;
        char dir[] = "/tmp/fuzz_league_XXXXXX";
        world->MainDir = mkdtemp(dir);
        // An ofstream creates no folders, so the league's folder has to exist before the first
        // input is written.
        std::filesystem::create_directories(world->MainDir + "/Leagues/fuzzleague");
        ostrel::SetBuiltInDefaults(world->settings.pending);
        world->settings.CommitAll();
        return world;
    }();
    const std::string file = ostrel::OpenablePath(ostrel::LeagueTableFile(*w, "fuzz"), w->MainDir);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The world outlives each input, so the baseline is whatever the last accepted table left
    // there, not an empty table.
    const std::string before = Places(*w);
    const int32_t width = w->A().FieldWidth;
    const int16_t r = ostrel::LoadLeagueTable(*w, "fuzz");
    // 0 means the table was read; the checks for an unchanged state apply to the other results.
    if (r != 0 && (Places(*w) != before || w->A().FieldWidth != width)) __builtin_trap();
    if (r != 0 && r != -1 && r != -5) __builtin_trap();
    return 0;
}
